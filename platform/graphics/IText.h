#pragma once
// A text style: font ID, size in editor units, colour, alignment in its box, angle, and the colours
// a text entry shown in this style would use.
#include "platform/graphics/IColor.h"

#include <string>

enum class EAlign
{
  Near, // left
  Center,
  Far, // right
};

enum class EVAlign
{
  Top,
  Middle,
  Bottom,
};

// The font ID of the framework's default text styles.
inline constexpr const char* kDefaultFontID = "Roboto-Regular";
inline constexpr float kDefaultTextSize = 14.f;

struct IText
{
  float mSize = kDefaultTextSize; // em size in editor units
  IColor mFGColor = COLOR_BLACK;
  std::string mFont = kDefaultFontID; // a font ID given to IGraphics::LoadFont
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f; // degrees, clockwise, about the text's anchor
  IColor mTextEntryBGColor = COLOR_WHITE;
  IColor mTextEntryFGColor = COLOR_BLACK;

  IText() = default;
  explicit IText(float size, const IColor& color = COLOR_BLACK, const char* fontID = nullptr,
                 EAlign align = EAlign::Center, EVAlign valign = EVAlign::Middle, float angle = 0.f,
                 const IColor& textEntryBGColor = COLOR_WHITE, const IColor& textEntryFGColor = COLOR_BLACK)
      : mSize(size), mFGColor(color), mFont(fontID ? fontID : kDefaultFontID), mAlign(align), mVAlign(valign),
        mAngle(angle), mTextEntryBGColor(textEntryBGColor), mTextEntryFGColor(textEntryFGColor)
  {
  }
};

// The framework's default label style: Roboto 19, black, white entry background with black entry
// text, centred horizontally, aligned to the top.
inline IText DefaultLabelText()
{
  return IText(19.f, COLOR_BLACK, kDefaultFontID, EAlign::Center, EVAlign::Top, 0.f, COLOR_WHITE,
               COLOR_BLACK);
}
