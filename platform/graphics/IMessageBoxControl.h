#pragma once
// The in-window message box: a modal panel over the dimmed editor with a caption, the message (line
// feeds break lines; long lines wrap at spaces) and an OK button. While it shows, the graphics
// context sends it every mouse and key event; Return, Escape or a press on OK closes it. A message
// too long for the editor shrinks as a whole until it fits; in a small editor (a low draw scale) the
// box takes compact margins and fills more of the editor, so that its text stays readable.
#include "platform/graphics/IControl.h"

#include <functional>
#include <string>
#include <vector>

class IMessageBoxControl : public IControl
{
public:
  // Spacing of the box in editor units at box scale 1.
  struct Metrics
  {
    float edgeMargin; // between the box and the editor's edges
    float pad;        // inside the box
    float lineHeight; // of the font size
    float captionGap;
    float buttonGap;
    float buttonW;
    float buttonH;
  };

  IMessageBoxControl();

  // closed runs after the box closed (the graphics context shows the next waiting box there).
  void Show(const char* text, const char* caption, std::function<void()> closed);
  void Close();
  bool IsShowing() const { return mShowing; }
  const std::string& GetMessageText() const { return mMessage; }
  const std::string& GetCaption() const { return mCaption; }
  // Geometry of the open box (editor units).
  const IRECT& GetPanelRect() const { return mPanel; }
  const IRECT& GetButtonRect() const { return mButton; }
  // The message as drawn: one entry per line after wrapping.
  const std::vector<std::string>& GetLines() const { return mLines; }
  float GetBoxScale() const { return mScale; }

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseMove(float x, float y);
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void OnResize() override;
  void Draw(IGraphics& g) override;

private:
  void Layout();
  // Wraps and places the box for a wished box scale, limited by the editor's size.
  void LayoutWith(float targetScale);
  std::vector<std::string> WrapLine(const std::string& line, float maxWidth) const;

  bool mShowing = false;
  bool mButtonHover = false;
  std::string mMessage;
  std::string mCaption;
  std::function<void()> mClosed;
  std::vector<std::string> mLines;
  float mScale = 1.f;
  Metrics mMetrics{};
  IRECT mPanel;
  IRECT mButton;
};
