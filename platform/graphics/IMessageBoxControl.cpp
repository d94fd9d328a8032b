#include "platform/graphics/IMessageBoxControl.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/OverlayStyle.h"

#include <algorithm>

namespace
{
// Editor units at box scale 1.
constexpr float kEdgeMargin = 14.f;
constexpr float kPad = 16.f;
constexpr float kCaptionSize = 15.f;
constexpr float kBodySize = 13.f;
constexpr float kLineHeight = 1.35f; // of the font size
constexpr float kCaptionGap = 10.f;
constexpr float kButtonGap = 14.f;
constexpr float kButtonW = 72.f;
constexpr float kButtonH = 26.f;
constexpr float kMinPanelW = 220.f;

IText Style(float size, const IColor& color, EAlign align = EAlign::Near)
{
  return IText(size, color, kDefaultFontID, align, EVAlign::Middle);
}
} // namespace

IMessageBoxControl::IMessageBoxControl() : IControl(IRECT()) {}

void IMessageBoxControl::Show(const char* text, const char* caption, std::function<void()> closed)
{
  mMessage = text ? text : "";
  mCaption = caption ? caption : "";
  mClosed = std::move(closed);
  mShowing = true;
  mButtonHover = false;
  Layout();
}

void IMessageBoxControl::Close()
{
  if (!mShowing) return;
  mShowing = false;
  if (GetUI()) GetUI()->AddDirtyRect(GetUI()->GetBounds());
  std::function<void()> closed = std::move(mClosed);
  mClosed = nullptr;
  if (closed) closed();
}

std::vector<std::string> IMessageBoxControl::WrapLine(const std::string& line, float maxWidth) const
{
  std::vector<std::string> out;
  const IGraphics* ui = GetUI();
  const IText style = Style(kBodySize, OverlayStyle::kTextPrimary);
  auto width = [&](const std::string& s)
  {
    IRECT box;
    return ui ? ui->MeasureText(style, s.c_str(), box) : 0.f;
  };
  std::string rest = line;
  while (!rest.empty() && width(rest) > maxWidth)
  {
    // The longest prefix that fits, preferably ending at a space.
    size_t fit = 0;
    size_t lastSpace = std::string::npos;
    for (size_t i = 1; i <= rest.size(); ++i)
    {
      if (i < rest.size() && (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80) continue;
      if (width(rest.substr(0, i)) > maxWidth) break;
      fit = i;
      if (i < rest.size() && rest[i] == ' ') lastSpace = i;
    }
    if (fit == 0) fit = 1;
    const size_t cut = (lastSpace != std::string::npos && lastSpace > 0) ? lastSpace : fit;
    out.push_back(rest.substr(0, cut));
    rest = rest.substr(cut);
    while (!rest.empty() && rest[0] == ' ')
      rest.erase(0, 1);
  }
  out.push_back(rest);
  return out;
}

void IMessageBoxControl::Layout()
{
  IGraphics* ui = GetUI();
  if (!ui) return;
  const IRECT editor = ui->GetBounds();
  SetTargetAndDrawRECTs(editor);
  const float maxPanelW = std::max(kMinPanelW, editor.W() - 2.f * kEdgeMargin);
  const float maxTextW = maxPanelW - 2.f * kPad;

  // Lines: a text ending in a line feed has no empty last line.
  mLines.clear();
  std::string message = mMessage;
  if (!message.empty() && message.back() == '\n') message.pop_back();
  size_t start = 0;
  while (true)
  {
    const size_t end = message.find('\n', start);
    const std::string line =
        message.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (const std::string& piece : WrapLine(line, maxTextW))
      mLines.push_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }

  float textW = 0.f;
  IRECT box;
  for (const std::string& line : mLines)
    textW = std::max(textW, ui->MeasureText(Style(kBodySize, OverlayStyle::kTextPrimary), line.c_str(), box));
  textW = std::max(textW,
                   ui->MeasureText(Style(kCaptionSize, OverlayStyle::kTextPrimary), mCaption.c_str(), box));
  const float panelW = std::clamp(textW + 2.f * kPad, kMinPanelW, maxPanelW);
  const float captionH = mCaption.empty() ? 0.f : kLineHeight * kCaptionSize + kCaptionGap;
  const float panelH = 2.f * kPad + captionH + static_cast<float>(mLines.size()) * kLineHeight * kBodySize +
                       kButtonGap + kButtonH;

  // Shrink as a whole when the editor is too small for the message.
  const float availW = editor.W() - 2.f * kEdgeMargin;
  const float availH = editor.H() - 2.f * kEdgeMargin;
  mScale = 1.f;
  if (panelH > availH && availH > 0.f) mScale = std::min(mScale, availH / panelH);
  if (panelW > availW && availW > 0.f) mScale = std::min(mScale, availW / panelW);
  mPanel = editor.GetCentredInside(panelW * mScale, panelH * mScale);
  mButton = IRECT(mPanel.R - (kPad + kButtonW) * mScale, mPanel.B - (kPad + kButtonH) * mScale,
                  mPanel.R - kPad * mScale, mPanel.B - kPad * mScale);
  ui->AddDirtyRect(editor);
}

void IMessageBoxControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  if (mShowing && mButton.Contains(x, y)) Close();
}

void IMessageBoxControl::OnMouseMove(float x, float y)
{
  const bool hover = mShowing && mButton.Contains(x, y);
  if (hover == mButtonHover) return;
  mButtonHover = hover;
  if (GetUI()) GetUI()->AddDirtyRect(mButton.GetPadded(2.f));
}

bool IMessageBoxControl::OnKeyDown(float, float, const IKeyPress& key)
{
  if (!mShowing) return false;
  if (key.VK == kVKReturn || key.VK == kVKEscape) Close();
  // Modal: every key stops here while the box shows.
  return true;
}

void IMessageBoxControl::OnResize()
{
  if (mShowing) Layout();
}

void IMessageBoxControl::Draw(IGraphics& g)
{
  cairo_t* cr = g.GetDrawContext();
  if (!mShowing || !cr) return;
  const IRECT editor = g.GetBounds();
  cairo_rectangle(cr, editor.L, editor.T, editor.W(), editor.H());
  OverlayStyle::SetColor(cr, COLOR_BLACK, 0.5f);
  cairo_fill(cr);
  OverlayStyle::DrawPanel(cr, mPanel);

  const float k = mScale;
  float y = mPanel.T + kPad * k;
  const float left = mPanel.L + kPad * k;
  const float right = mPanel.R - kPad * k;
  if (!mCaption.empty())
  {
    const float h = kLineHeight * kCaptionSize * k;
    g.DrawText(Style(kCaptionSize * k, OverlayStyle::kTextPrimary), mCaption.c_str(),
               IRECT(left, y, right, y + h));
    y += h;
    OverlayStyle::DrawHairline(cr, left, right, y + 0.5f * kCaptionGap * k, OverlayStyle::kBorder);
    y += kCaptionGap * k;
  }
  const float lineH = kLineHeight * kBodySize * k;
  for (const std::string& line : mLines)
  {
    g.DrawText(Style(kBodySize * k, OverlayStyle::kTextPrimary), line.c_str(),
               IRECT(left, y, right, y + lineH));
    y += lineH;
  }

  OverlayStyle::DrawPanel(cr, mButton, mButtonHover ? OverlayStyle::kRaisedHover : OverlayStyle::kPanel,
                          OverlayStyle::kAccent);
  g.DrawText(Style(kBodySize * k, OverlayStyle::kTextPrimary, EAlign::Center), "OK", mButton);
}
