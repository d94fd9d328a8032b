/*
 * Builds the value text from the parameter's display text and label. The drawn style halves the
 * text alpha for a disabled control and scales the size down in proportion to the measured width.
 */
#include "editor/ValueText.h"

#include "core/IParam.h"
#include "platform/graphics/IGraphics.h"

std::string ComposeValueText(const IParam* param, bool showUnit)
{
  if (!param) return "";
  std::string text;
  param->GetDisplay(param->Value(), false, text, true);
  const char* label = param->GetLabel();
  if (showUnit && label && *label)
  {
    text += ' ';
    text += label;
  }
  return text;
}

IText ValueTextStyleFor(const IText& style, bool disabled)
{
  IText drawn = style;
  if (disabled) drawn.mFGColor.A = style.mFGColor.A / 2;
  return drawn;
}

IText FitTextToWidth(const IGraphics& g, const IText& style, const std::string& text, float maxWidth)
{
  IRECT box;
  const float width = g.MeasureText(style, text.c_str(), box);
  // A width of 80 with maxWidth 60 at size 14 gives size 10.5. A non-positive maxWidth leaves the
  // style as it is.
  if (width <= maxWidth || maxWidth <= 0.f) return style;
  IText fitted = style;
  fitted.mSize = style.mSize * maxWidth / width;
  return fitted;
}
