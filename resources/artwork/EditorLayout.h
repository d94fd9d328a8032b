#pragma once
// The editor's picture as the artwork sees it: every image with its frame count and frame size,
// every control with its top-left corner, and the geometry that a control's image and the
// background both draw from (knob centres and radii), so that a scale printed on the background
// lines up with the knob drawn in the film strip.
#include <string>
#include <vector>

namespace corvelart
{

constexpr int kEditorWidth = 420;
constexpr int kEditorHeight = 400;

struct ImageSpec
{
  std::string stem; // file name without ".png"
  int frames;       // stacked vertically
  int width;        // one frame, editor units
  int height;
};

enum class ControlKind
{
  Background,
  Visible,
  Hidden, // a click area without an image (the title)
};

struct ControlSpec
{
  std::string name; // the parameter's name, or the control's role
  std::string stem; // its image; empty for a hidden area
  ControlKind kind;
  int x; // top-left corner, editor units
  int y;
  int width; // one frame of the image, or the hidden area's size
  int height;
};

const std::vector<ImageSpec>& Images();
const ImageSpec& Image(const std::string& stem);

// In the editor's attach order; the resize handle last, at the bottom-right corner.
const std::vector<ControlSpec>& Controls();
const ControlSpec& Control(const std::string& name);

// A knob's drawing, in its frame's units: the cap, the value ring around it, the ticks outside.
struct KnobGeometry
{
  double cx;
  double cy;
  double capRadius;
  double ringRadius; // middle of the value ring
  double ringWidth;
  double tickInner;
  double tickOuter;      // major ticks
  double tickMinorOuter; // minor ticks
  double figureRadius;   // centre of the scale's figures
  double sweep;          // degrees either side of straight up
  bool fromCentre;       // the value arc grows from the middle of the range (bipolar parameters)
};

const KnobGeometry& KnobFor(const std::string& stem);

} // namespace corvelart
