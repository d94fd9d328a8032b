#pragma once
// Every text printed on the background: the controls' labels, the knobs' scale figures and units,
// the product name and the maker's name. The background draws this list and the generator's
// layout report measures it, so the report always tells where the texts really are.
#include "resources/common/Text.h"

#include <string>
#include <vector>

namespace corvelart
{

struct PanelText
{
  std::string owner; // the control it belongs to; empty for the maker's name
  std::string text;  // lines separated by '\n', stacked downwards from the first baseline
  corvelres::TextStyle style;
  double x = 0; // anchor, editor units
  double baseline = 0;
  corvelres::Align align = corvelres::Align::Centre;
  size_t accentFrom = std::string::npos; // characters from here on are drawn in the accent colour
};

// A tick of a knob's scale: its place in the knob's range (0..1) and whether it is a major one.
struct ScaleTick
{
  double position;
  bool major;
};

struct KnobScale
{
  std::string control;
  std::string stem;
  std::vector<ScaleTick> ticks;
};

const std::vector<KnobScale>& KnobScales();
std::vector<PanelText> PanelTexts();

// The lines of a text and the distance between their baselines.
std::vector<std::string> TextLines(const PanelText& text);
double LineSpacing(const PanelText& text);

} // namespace corvelart
