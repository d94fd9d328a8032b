#pragma once
// The drawing of each image, frame by frame. Frame k of a strip of N frames shows the control's
// value k / (N - 1) (k from 0); two-frame switches show off and on, hover strips normal and hover.
#include "resources/artwork/Canvas.h"

#include <functional>
#include <string>

namespace corvelart
{

using FrameDrawer = std::function<void(const Canvas& canvas, int frame, int frames)>;

// The drawer of an image of EditorLayout's table.
FrameDrawer DrawerFor(const std::string& stem);

void DrawBackground(const Canvas& canvas);
void DrawKnob(const Canvas& canvas, const std::string& stem, double value);
// A switch box with an LED and its state; wide boxes put the LED beside the text, tall ones above.
void DrawLedSwitch(const Canvas& canvas, double boxLeft, double boxWidth, bool on);
void DrawSelector(const Canvas& canvas, const char* option);
void DrawValueField(const Canvas& canvas);
void DrawFilterModeButton(const Canvas& canvas, double boxLeft, double boxWidth, int mode);
void DrawClipMeter(const Canvas& canvas, double level);
void DrawMenuButton(const Canvas& canvas, bool hover);
void DrawUpdateIcon(const Canvas& canvas, bool lit);
void DrawResizeHandle(const Canvas& canvas, bool hover);

} // namespace corvelart
