#include "platform/graphics/IMessageBoxControl.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/OverlayStyle.h"

#include <algorithm>

namespace
{
// Body text smaller than this many device pixels is hard to read: below it the box switches to its
// compact metrics and may grow beyond its normal size to fill the editor.
constexpr float kReadableBodyPixels = 9.5f;
constexpr float kCaptionSize = 15.f;
constexpr float kBodySize = 13.f;
constexpr float kMinPanelW = 220.f;

// Editor units at box scale 1: the normal box, and the compact one for small editors.
constexpr IMessageBoxControl::Metrics kNormalMetrics{14.f, 16.f, 1.35f, 10.f, 14.f, 72.f, 26.f};
constexpr IMessageBoxControl::Metrics kCompactMetrics{3.f, 6.f, 1.08f, 4.f, 6.f, 56.f, 19.f};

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
  mMetrics = kNormalMetrics;
  LayoutWith(1.f);
  // A small editor would shrink the text below reading size: use the compact metrics and let the
  // box fill the editor, up to the scale at which the text reads well.
  const float pixelsPerUnit = ui->GetTotalScale();
  if (kBodySize * mScale * pixelsPerUnit < kReadableBodyPixels && pixelsPerUnit > 0.f)
  {
    mMetrics = kCompactMetrics;
    // The largest box scale up to the readable one at which the message, wrapped for that scale,
    // still fits (a larger scale wraps into more lines, so the search is over the scale).
    float fits = 1.f;
    float tooLarge = std::max(1.f, kReadableBodyPixels / (kBodySize * pixelsPerUnit));
    LayoutWith(tooLarge);
    if (mScale < tooLarge)
    {
      for (int step = 0; step < 6; ++step)
      {
        const float mid = 0.5f * (fits + tooLarge);
        LayoutWith(mid);
        (mScale >= mid ? fits : tooLarge) = mid;
      }
      LayoutWith(fits);
    }
  }
  ui->AddDirtyRect(ui->GetBounds());
}

void IMessageBoxControl::LayoutWith(float targetScale)
{
  IGraphics* ui = GetUI();
  const Metrics& m = mMetrics;
  const IRECT editor = ui->GetBounds();
  SetTargetAndDrawRECTs(editor);
  const float availW = editor.W() - 2.f * m.edgeMargin;
  const float availH = editor.H() - 2.f * m.edgeMargin;
  const float maxPanelW = std::max(std::min(kMinPanelW, availW), availW / targetScale);
  const float maxTextW = maxPanelW - 2.f * m.pad;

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
  const float panelW = std::clamp(textW + 2.f * m.pad, std::min(kMinPanelW, maxPanelW), maxPanelW);
  const float captionH = mCaption.empty() ? 0.f : m.lineHeight * kCaptionSize + m.captionGap;
  const float panelH = 2.f * m.pad + captionH + static_cast<float>(mLines.size()) * m.lineHeight * kBodySize +
                       m.buttonGap + m.buttonH;

  // The target scale, unless the editor is too small for the message: then as large as fits.
  mScale = targetScale;
  if (availH > 0.f) mScale = std::min(mScale, availH / panelH);
  if (availW > 0.f) mScale = std::min(mScale, availW / panelW);
  mPanel = editor.GetCentredInside(panelW * mScale, panelH * mScale);
  mButton = IRECT(mPanel.R - (m.pad + m.buttonW) * mScale, mPanel.B - (m.pad + m.buttonH) * mScale,
                  mPanel.R - m.pad * mScale, mPanel.B - m.pad * mScale);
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
  const Metrics& m = mMetrics;
  float y = mPanel.T + m.pad * k;
  const float left = mPanel.L + m.pad * k;
  const float right = mPanel.R - m.pad * k;
  if (!mCaption.empty())
  {
    const float h = m.lineHeight * kCaptionSize * k;
    g.DrawText(Style(kCaptionSize * k, OverlayStyle::kTextPrimary), mCaption.c_str(),
               IRECT(left, y, right, y + h));
    y += h;
    OverlayStyle::DrawHairline(cr, left, right, y + 0.5f * m.captionGap * k, OverlayStyle::kBorder);
    y += m.captionGap * k;
  }
  const float lineH = m.lineHeight * kBodySize * k;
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
