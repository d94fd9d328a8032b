/*
 * Maps an image stem to a function that draws one frame of that image from the frame's index and
 * the frame count. Knob and meter strips turn the index into a value from 0 to 1. Two-state images
 * treat frame 1 as on or hovered, and selectors use the index to pick their option text. Any stem
 * not listed throws.
 */
#include "resources/artwork/Drawings.h"

#include <stdexcept>

namespace corvelart
{

namespace
{

double FrameValue(int frame, int frames)
{
  // Frame 3 of 11 gives 0.3, and the last frame gives 1. A single frame gives 0, which avoids
  // dividing by zero.
  return frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0.0;
}

} // namespace

FrameDrawer DrawerFor(const std::string& stem)
{
  static const char* const kQuality[] = {"Low", "Eco", "Medium", "High", "Max"};
  static const char* const kChannels[] = {"Stereo", "Left", "Right", "Mid", "Side"};

  if (stem == "background") return [](const Canvas& c, int, int) { DrawBackground(c); };
  // The lambda captures stem by value, so the returned function keeps its own copy.
  if (stem == "balance_gain" || stem == "gain" || stem == "mix")
    return [stem](const Canvas& c, int frame, int frames) { DrawKnob(c, stem, FrameValue(frame, frames)); };
  // The switches' boxes: the first-row pair leaves 3 units clear on the left (see EditorLayout).
  if (stem == "auto_gain" || stem == "clip_protection")
    return [](const Canvas& c, int frame, int) { DrawLedSwitch(c, 3, 60, frame == 1); };
  if (stem == "led_active")
    return [](const Canvas& c, int frame, int) { DrawLedSwitch(c, 1, 46, frame == 1); };
  if (stem == "led_limit")
    return [](const Canvas& c, int frame, int) { DrawLedSwitch(c, 7, 46, frame == 1); };
  if (stem == "selector_filtermode")
    return [](const Canvas& c, int frame, int) { DrawSelector(c, kQuality[frame]); };
  if (stem == "selector_chanmode")
    return [](const Canvas& c, int frame, int) { DrawSelector(c, kChannels[frame]); };
  if (stem == "simple_parameter") return [](const Canvas& c, int, int) { DrawValueField(c); };
  // The button sits 12 units into its image: centred under "ByPass" and "Gain" on the left column.
  if (stem == "DA_button")
    return [](const Canvas& c, int frame, int) { DrawFilterModeButton(c, 12, 60, frame); };
  if (stem == "led_clip")
    return [](const Canvas& c, int frame, int frames) { DrawClipMeter(c, FrameValue(frame, frames)); };
  if (stem == "pluginmenu") return [](const Canvas& c, int frame, int) { DrawMenuButton(c, frame == 1); };
  if (stem == "iconupdateavailable")
    return [](const Canvas& c, int frame, int) { DrawUpdateIcon(c, frame == 1); };
  if (stem == "button_resize")
    return [](const Canvas& c, int frame, int) { DrawResizeHandle(c, frame == 1); };
  // Reached only for a stem with no drawing above.
  throw std::out_of_range("no drawing for " + stem);
}

} // namespace corvelart
