/*
 * Builds the editor's fixed tables once each, as function-local statics: the image list, the
 * control placements and the knob geometries. Controls takes each control's width and height from
 * its image through Image, so a visible control is always exactly one frame of its image in size.
 * Image, Control and KnobFor find an entry with a scan and throw std::out_of_range when nothing
 * matches. The references they return point into the static tables and stay valid for the whole
 * run.
 */
#include "resources/artwork/EditorLayout.h"

#include <stdexcept>

namespace corvelart
{

namespace
{

// The first row's images leave 3 units clear on their left, so that every box of the row shows the
// same 4-unit gap although the controls' corners are 64 to 69 units apart.
constexpr int kRowHeight = 26;
// With 3 units clear on the left, a 63-unit image holds a 60-unit box. Quality at x 15 has its box
// at 18..78, the field starts at 82 and ends at 150, and Unit Gain's box starts at 154: a 4-unit
// gap on each side.
constexpr int kRowImageWidth = 63;
constexpr int kFieldWidth = 68; // "22000 Hz" in DejaVu Sans 14 is 66 units of ink

// Also sets the Resize control's size and its corner, 420 - 16 = 404 and 400 - 16 = 384, so the
// handle touches the editor's bottom-right corner.
constexpr int kResizeSize = 16;

} // namespace

// Frame counts follow the strip convention, so "gain" with 49 frames shows the value k / 48 in
// frame k.
const std::vector<ImageSpec>& Images()
{
  static const std::vector<ImageSpec> images = {
      {"background", 1, kEditorWidth, kEditorHeight},
      {"led_active", 2, 48, 40},
      {"clip_protection", 2, kRowImageWidth, kRowHeight},
      {"auto_gain", 2, kRowImageWidth, kRowHeight},
      {"led_limit", 2, 60, 40},
      {"DA_button", 3, 74, 24},
      {"selector_filtermode", 5, kRowImageWidth, kRowHeight},
      {"selector_chanmode", 5, kRowImageWidth, kRowHeight},
      {"simple_parameter", 1, kFieldWidth, kRowHeight},
      {"balance_gain", 31, 254, 254},
      {"mix", 21, 62, 84},
      {"gain", 49, 62, 84},
      {"led_clip", 11, 92, 10},
      {"button_resize", 2, kResizeSize, kResizeSize},
      {"pluginmenu", 2, 24, 24},
      {"iconupdateavailable", 2, 12, 12},
  };
  return images;
}

// Returns the first entry with this stem.
const ImageSpec& Image(const std::string& stem)
{
  for (const ImageSpec& image : Images())
    if (image.stem == stem) return image;
  throw std::out_of_range("no image " + stem);
}

const std::vector<ControlSpec>& Controls()
{
  // The lambda runs only on the first call. It puts Title first, then the table in its order, then
  // Resize, which gives the attach order.
  static const std::vector<ControlSpec> controls = []
  {
    // A placement gives only the corner; the size is taken from the image.
    struct Placement
    {
      const char* name;
      const char* stem;
      ControlKind kind;
      int x;
      int y;
    };
    const Placement placements[] = {
        {"Background", "background", ControlKind::Background, 0, 0},
        {"Plugin menu", "pluginmenu", ControlKind::Visible, 7, 7},
        {"Update icon", "iconupdateavailable", ControlKind::Visible, 406, 8},
        {"ByPass", "led_active", ControlKind::Visible, 26, 129},
        {"Clip Protection", "clip_protection", ControlKind::Visible, 215, 57},
        {"Unit Gain", "auto_gain", ControlKind::Visible, 151, 57},
        {"Limit Spectrum", "led_limit", ControlKind::Visible, 348, 129},
        {"Filter Mode", "DA_button", ControlKind::Visible, 8, 368},
        {"Quality", "selector_filtermode", ControlKind::Visible, 15, 57},
        {"Channel Mode", "selector_chanmode", ControlKind::Visible, 279, 57},
        {"Monitor Mode", "selector_chanmode", ControlKind::Visible, 343, 57},
        {"Center Frequency", "simple_parameter", ControlKind::Visible, 82, 57},
        {"Slope", "balance_gain", ControlKind::Visible, 83, 131},
        {"Mix", "mix", ControlKind::Visible, 348, 219},
        {"Gain", "gain", ControlKind::Visible, 20, 219},
        {"Clip indicator", "led_clip", ControlKind::Visible, 164, 100},
    };
    std::vector<ControlSpec> list;
    // The hidden title area is spanned by its corners: 278..408 by 7..32 gives 130 x 25 units.
    list.push_back({"Title", "", ControlKind::Hidden, 278, 7, 408 - 278, 32 - 7});
    for (const Placement& p : placements)
    {
      // An unknown stem throws here, so a misspelt stem fails the first call to Controls.
      const ImageSpec& image = Image(p.stem);
      list.push_back({p.name, p.stem, p.kind, p.x, p.y, image.width, image.height});
    }
    list.push_back({"Resize", "button_resize", ControlKind::Visible, kEditorWidth - kResizeSize,
                    kEditorHeight - kResizeSize, kResizeSize, kResizeSize});
    return list;
  }();
  return controls;
}

// Looks up by name, not stem, because Channel Mode and Monitor Mode share one image.
const ControlSpec& Control(const std::string& name)
{
  for (const ControlSpec& control : Controls())
    if (control.name == name) return control;
  throw std::out_of_range("no control " + name);
}

// Geometries are keyed by image stem. Their fields are in KnobGeometry's order: centre, cap, ring,
// ring width, tick radii, figure radius, sweep, fromCentre. The slope centre 127 is half of its
// 254-unit frame.
const KnobGeometry& KnobFor(const std::string& stem)
{
  // The large "Slope" knob is the editor's centre piece; "Gain" and "Mix" are its small pair.
  static const KnobGeometry slope = {127, 121, 60, 74, 6, 84, 93, 89, 104, 135, true};
  // Gain and Mix differ only in fromCentre: the gain arc grows from the middle of the range, the
  // mix arc from its start.
  static const KnobGeometry gain = {31, 45, 18.5, 24, 3.5, 28, 32, 30, 39.5, 135, true};
  static const KnobGeometry mix = {31, 45, 18.5, 24, 3.5, 28, 32, 30, 39.5, 135, false};
  if (stem == "balance_gain") return slope;
  if (stem == "gain") return gain;
  if (stem == "mix") return mix;
  throw std::out_of_range("no knob " + stem);
}

} // namespace corvelart
