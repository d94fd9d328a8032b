#include "resources/artwork/PanelTexts.h"

#include "resources/artwork/EditorLayout.h"
#include "resources/common/Palette.h"

#include <cmath>

namespace corvelart
{

using corvelres::Align;
using corvelres::FontId;
using corvelres::TextStyle;
namespace palette = corvelres::palette;

namespace
{

const TextStyle kLabel = {FontId::Roboto, 9.5, 0.3, palette::kTextSecondary};
const TextStyle kUnit = {FontId::Roboto, 9, 0.2, palette::kTextSecondary};
const TextStyle kBigUnit = {FontId::Roboto, 10, 0.3, palette::kTextSecondary};
const TextStyle kFigure = {FontId::DejaVu, 9, 0, palette::kTextSecondary};
const TextStyle kBigFigure = {FontId::DejaVu, 10, 0, palette::kTextSecondary};
const TextStyle kKnobName = {FontId::Roboto, 11, 1.2, palette::kTextSecondary};
const TextStyle kTitle = {FontId::DejaVuBold, 17, 0.2, palette::kTextPrimary};
const TextStyle kMaker = {FontId::Roboto, 9, 2.4, palette::kTextSecondary};

// Cap height of Roboto and DejaVu figures is about 0.71 em: a baseline this far below a text's
// vertical centre centres it. Baselines fall on whole units, which are whole pixels at 1x, 2x and
// 3x, so the hinted glyphs sit sharp on the pixel grid.
double CentredBaseline(double centreY, const TextStyle& style)
{
  return std::round(centreY + 0.36 * style.size);
}

std::vector<ScaleTick> EvenTicks(int count, int majorEvery)
{
  std::vector<ScaleTick> ticks;
  for (int i = 0; i < count; ++i)
    ticks.push_back({static_cast<double>(i) / (count - 1), i % majorEvery == 0});
  return ticks;
}

struct Point
{
  double x;
  double y;
};

// Where a figure for a place of the knob's range (0..1) is centred: on the figure circle, except
// the end figures of the small knobs, which sit right under their end ticks so that they stay
// within the knob's narrow image.
Point FigureCentre(const ControlSpec& c, double position)
{
  const KnobGeometry& g = KnobFor(c.stem);
  const double degrees = -g.sweep + 2 * g.sweep * position;
  const double angle = degrees * M_PI / 180.0;
  const bool small = g.capRadius < 30;
  if (small && std::abs(degrees) > 90)
    return {c.x + g.cx + g.tickOuter * std::sin(angle), c.y + g.cy - g.tickOuter * std::cos(angle) + 7.5};
  return {c.x + g.cx + g.figureRadius * std::sin(angle), c.y + g.cy - g.figureRadius * std::cos(angle)};
}

PanelText FigureAt(const std::string& control, const std::string& text, double position,
                   const TextStyle& style)
{
  const Point p = FigureCentre(Control(control), position);
  return {control, text, style, p.x, CentredBaseline(p.y, style), Align::Centre};
}

// A label centred above a control's visible box (the box may sit inside a wider image).
PanelText LabelAbove(const std::string& control, const std::string& text, double boxLeft, double boxWidth)
{
  const ControlSpec& c = Control(control);
  return {control, text, kLabel, c.x + boxLeft + boxWidth / 2, c.y - 6.0, Align::Centre};
}

} // namespace

const std::vector<KnobScale>& KnobScales()
{
  static const std::vector<KnobScale> scales = {
      {"Slope", "balance_gain", EvenTicks(13, 2)}, // -6 .. +6 dB/oct, a tick per dB/oct
      {"Gain", "gain", EvenTicks(9, 2)},           // -24 .. +24 dB, a tick per 6 dB
      {"Mix", "mix", EvenTicks(11, 5)},            // 0 .. 100 %, a tick per 10 %
  };
  return scales;
}

std::vector<std::string> TextLines(const PanelText& text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  while (true)
  {
    const size_t end = text.text.find('\n', start);
    lines.push_back(text.text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

double LineSpacing(const PanelText& text)
{
  return std::round(text.style.size * 1.15);
}

std::vector<PanelText> PanelTexts()
{
  std::vector<PanelText> texts;

  // First row: the boxes start 3 units inside their images (the value field fills its own).
  texts.push_back(LabelAbove("Quality", "QUALITY", 3, 60));
  texts.push_back(LabelAbove("Center Frequency", "CENTER FREQ", 0, 68));
  texts.push_back(LabelAbove("Unit Gain", "UNIT GAIN", 3, 60));
  texts.push_back(LabelAbove("Clip Protection", "CLIP PROTECT", 3, 60));
  texts.push_back(LabelAbove("Channel Mode", "CHANNEL", 3, 60));
  texts.push_back(LabelAbove("Monitor Mode", "MONITOR", 3, 60));

  const ControlSpec& clip = Control("Clip indicator");
  texts.push_back({clip.name, "CLIP", kLabel, clip.x - 7.0,
                   CentredBaseline(clip.y + clip.height / 2.0, kLabel), Align::Right});

  texts.push_back(LabelAbove("ByPass", "BYPASS", 1, 46));
  // Too long for one line over its box.
  PanelText limit = LabelAbove("Limit Spectrum", "LIMIT\nSPECTRUM", 7, 46);
  limit.baseline -= LineSpacing(limit);
  texts.push_back(limit);
  texts.push_back(LabelAbove("Filter Mode", "FILTER MODE", 12, 60));

  // Knobs: figures at the ends and the centre of each scale, the name and unit under the knob.
  const char* minus = "\u2212";
  for (int step = -6; step <= 6; step += 2)
  {
    const std::string figure = step < 0   ? minus + std::to_string(-step)
                               : step > 0 ? "+" + std::to_string(step)
                                          : "0";
    texts.push_back(FigureAt("Slope", figure, (step + 6) / 12.0, kBigFigure));
  }
  texts.push_back(FigureAt("Gain", std::string(minus) + "24", 0.0, kFigure));
  texts.push_back(FigureAt("Gain", "0", 0.5, kFigure));
  texts.push_back(FigureAt("Gain", "+24", 1.0, kFigure));
  texts.push_back(FigureAt("Mix", "0", 0.0, kFigure));
  texts.push_back(FigureAt("Mix", "100", 1.0, kFigure));

  // Under each knob: the unit in the gap between the end figures, the name below it.
  struct KnobName
  {
    const char* control;
    const char* name;
    const char* unit;
  };
  const KnobName names[] = {{"Slope", "SLOPE", "dB/oct"}, {"Gain", "GAIN", "dB"}, {"Mix", "MIX", "%"}};
  for (const KnobName& n : names)
  {
    const ControlSpec& c = Control(n.control);
    const KnobGeometry& g = KnobFor(c.stem);
    const bool large = c.stem == "balance_gain";
    const double endY = FigureCentre(c, 0.0).y;
    const TextStyle& unitStyle = large ? kBigUnit : kUnit;
    texts.push_back({c.name, n.unit, unitStyle, c.x + g.cx, CentredBaseline(endY, unitStyle), Align::Centre});
    const TextStyle& nameStyle = large ? kKnobName : kLabel;
    texts.push_back(
        {c.name, n.name, nameStyle, c.x + g.cx, std::round(endY + (large ? 30 : 17)), Align::Centre});
  }

  const ControlSpec& title = Control("Title");
  texts.push_back({title.name, "CorvelV2", kTitle, title.x + title.width - 8.0,
                   CentredBaseline(title.y + title.height / 2.0, kTitle), Align::Right, 6});
  const ControlSpec& menu = Control("Plugin menu");
  texts.push_back({"", "ORVANTA", kMaker, menu.x + menu.width + 10.0,
                   CentredBaseline(menu.y + menu.height / 2.0, kMaker), Align::Left});
  return texts;
}

} // namespace corvelart
