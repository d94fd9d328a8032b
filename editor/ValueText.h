#pragma once
// The value text of the value field and the knob, and the style it is drawn in.
#include "platform/graphics/IText.h"

#include <string>

class IGraphics;
class IParam;

// The display text of the parameter's current value (with its display texts), followed by " " and
// the unit label when showUnit is set and the label is not empty; "" without a parameter.
std::string ComposeValueText(const IParam* param, bool showUnit);

// The control's text style as drawn: a disabled control's text at half its colour's alpha.
IText ValueTextStyleFor(const IText& style, bool disabled);

// The style for drawing text within maxWidth editor units: the style itself when the text fits,
// else the same style at the size that makes it fit.
IText FitTextToWidth(const IGraphics& g, const IText& style, const std::string& text, float maxWidth);
