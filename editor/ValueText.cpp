#include "editor/ValueText.h"

#include "core/IParam.h"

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
