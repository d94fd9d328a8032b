#pragma once
// The tooltip: a small label with a control's tooltip text, shown near the pointer after it rested
// on the control for the hover delay (the graphics context decides when).
#include "platform/graphics/IControl.h"

#include <string>

class ITooltipControl : public IControl
{
public:
  ITooltipControl();

  // Shows text below and to the right of the pointer, moved inside the editor where needed.
  void ShowTooltip(const char* text, float pointerX, float pointerY);
  void HideTooltip();
  bool IsShowing() const { return !mTipText.empty(); }
  const std::string& GetTipText() const { return mTipText; }

  void Draw(IGraphics& g) override;

private:
  IText TipText() const;

  std::string mTipText;
};
