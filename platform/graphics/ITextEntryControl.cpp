/*
 * An edit session runs from CreateTextEntry, which records the asking control and slot, sizes the
 * box and selects the whole text, to Commit or Cancel, which clear mCaller, the flag IsEditing
 * tests. Key and mouse handlers edit mEditText through character positions, which ByteOffset maps
 * to UTF-8 bytes. Each handler damages the box so that the next Draw repaints the panel,
 * selection, text and caret. All of these are placed from the origin TextLeft computes.
 */
#include "platform/graphics/ITextEntryControl.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/OverlayStyle.h"

#include <algorithm>

namespace
{
// A UTF-8 continuation byte never starts a character.
bool StartsCharacter(char c)
{
  // Continuation bytes look like 10xxxxxx, so masking the top two bits and comparing with 0x80
  // finds them.
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Room between the entry's border and its text, and the least height of an entry, relative to the
// font size.
constexpr float kTextInset = 0.3f;
constexpr float kMinHeight = 1.35f;
} // namespace

ITextEntryControl::ITextEntryControl() : IControl(IRECT()) {}

void ITextEntryControl::CreateTextEntry(IControl& caller, const IText& text, const IRECT& bounds,
                                        const char* str, int valIdx, int maxLength)
{
  // A session still open is dropped without a callback, so its control never gets this text.
  if (IsEditing()) Cancel();
  mCaller = &caller;
  mValIdx = valIdx;
  mMaxLength = maxLength;
  mCallerText = text;
  mEditText = str ? str : "";
  // A box too low for its font grows around its centre.
  const float minHeight = kMinHeight * text.mSize;
  // Example: with size 14, minHeight is 18.9, so a 40 x 10 box becomes 40 x 18.9 about the same
  // centre; its width stays because 40 is more than 28.
  mEntryRect = bounds.H() < minHeight ? bounds.GetCentredInside(bounds.W(), minHeight) : bounds;
  if (mEntryRect.W() < 2.f * text.mSize)
    mEntryRect = mEntryRect.GetCentredInside(2.f * text.mSize, mEntryRect.H());
  SetTargetAndDrawRECTs(mEntryRect);
  // Anchor at 0 and caret at the end select everything, so the first typed character replaces the
  // old text.
  mAnchor = 0;
  mCaret = NChars();
  Damage();
}

int ITextEntryControl::NChars() const
{
  return static_cast<int>(std::count_if(mEditText.begin(), mEditText.end(), StartsCharacter));
}

size_t ITextEntryControl::ByteOffset(int pos) const
{
  int chars = 0;
  for (size_t i = 0; i < mEditText.size(); ++i)
    if (StartsCharacter(mEditText[i]) && chars++ == pos) return i;
  return mEditText.size();
}

void ITextEntryControl::DeleteSelection()
{
  const int from = GetSelectionStart();
  const int to = GetSelectionEnd();
  if (from == to) return;
  const size_t a = ByteOffset(from);
  // Both ends are converted to bytes before the erase, because the erase shifts every later
  // offset.
  mEditText.erase(a, ByteOffset(to) - a);
  mCaret = mAnchor = from;
}

void ITextEntryControl::Insert(const char* utf8)
{
  // Control characters never enter the text.
  if (!utf8 || static_cast<unsigned char>(utf8[0]) < 0x20 || utf8[0] == 0x7F) return;
  const int selected = GetSelectionEnd() - GetSelectionStart();
  // Characters that the insertion replaces count as free: 5 characters with 2 selected and a limit
  // of 5 still accept one.
  if (mMaxLength > 0 && NChars() - selected >= mMaxLength) return;
  DeleteSelection();
  mEditText.insert(ByteOffset(mCaret), utf8);
  // The caret steps by one, so utf8 is taken as a single character.
  mCaret = mAnchor = mCaret + 1;
}

void ITextEntryControl::MoveCaret(int pos, bool extend)
{
  // Clamping lets callers pass caret - 1 at position 0 or caret + 1 at the end without checks.
  mCaret = std::clamp(pos, 0, NChars());
  if (!extend) mAnchor = mCaret;
}

void ITextEntryControl::Commit()
{
  if (!IsEditing()) return;
  IControl* caller = mCaller;
  // The caller, text and slot are copied and mCaller is cleared before the callback, so the
  // control may open a new entry from OnTextEntryCompletion without these values changing under
  // it.
  const std::string text = mEditText;
  const int valIdx = mValIdx;
  Damage();
  mCaller = nullptr;
  caller->OnTextEntryCompletion(text.c_str(), valIdx);
}

void ITextEntryControl::Cancel()
{
  if (!IsEditing()) return;
  Damage();
  mCaller = nullptr;
}

bool ITextEntryControl::OnKeyDown(float, float, const IKeyPress& key)
{
  if (!IsEditing()) return false;
  const int n = NChars();
  switch (key.VK)
  {
  case kVKReturn:
    Commit();
    return true;
  case kVKEscape:
    Cancel();
    return true;
  case kVKLeft:
    // Without Shift, a selection collapses to its near end instead of moving the caret.
    MoveCaret(GetSelectionEnd() > GetSelectionStart() && !key.S ? GetSelectionStart() : mCaret - 1, key.S);
    break;
  case kVKRight:
    MoveCaret(GetSelectionEnd() > GetSelectionStart() && !key.S ? GetSelectionEnd() : mCaret + 1, key.S);
    break;
  case kVKHome:
    MoveCaret(0, key.S);
    break;
  case kVKEnd:
    MoveCaret(n, key.S);
    break;
  case kVKBack:
    // An empty selection first grows by one character to the left and is then deleted; at position
    // 0 the clamp leaves it empty and nothing is removed.
    if (GetSelectionEnd() == GetSelectionStart()) MoveCaret(mCaret - 1, true);
    DeleteSelection();
    break;
  case kVKDelete:
    if (GetSelectionEnd() == GetSelectionStart()) MoveCaret(mCaret + 1, true);
    DeleteSelection();
    break;
  case kVKSpace:
    Insert(" ");
    break;
  default:
    if (key.utf8[0] && !key.C) Insert(key.utf8);
    break;
  }
  Damage();
  // The entry is modal: keys it does not use go nowhere else.
  return true;
}

void ITextEntryControl::OnMouseDown(float x, float, const IMouseMod& mod)
{
  IGraphics* ui = GetUI();
  if (!IsEditing() || !ui) return;
  const IText style = EntryText();
  const float left = TextLeft(*ui, style);
  // The caret goes to the character boundary nearest the press.
  int best = 0;
  float bestDistance = 1e30f;
  for (int pos = 0; pos <= NChars(); ++pos)
  {
    // y is ignored because the entry has one line; each boundary is measured once, so a press
    // costs one measurement per character.
    const float distance = std::abs(left + WidthOfPrefix(*ui, style, pos) - x);
    if (distance < bestDistance)
    {
      bestDistance = distance;
      best = pos;
    }
  }
  MoveCaret(best, mod.S);
  Damage();
}

void ITextEntryControl::OnResize()
{
  // The entry sits over a control placed for the old editor size: typing on would be misleading.
  if (IsEditing()) Cancel();
}

IText ITextEntryControl::EntryText() const
{
  IText style = mCallerText;
  style.mFGColor = OverlayStyle::kTextPrimary;
  style.mVAlign = EVAlign::Middle;
  style.mAngle = 0.f;
  return style;
}

float ITextEntryControl::WidthOfPrefix(IGraphics& g, const IText& style, int pos) const
{
  IRECT box;
  return g.MeasureText(style, mEditText.substr(0, ByteOffset(pos)).c_str(), box);
}

float ITextEntryControl::TextLeft(IGraphics& g, const IText& style) const
{
  const float inset = kTextInset * style.mSize;
  const float inner = mEntryRect.W() - 2.f * inset;
  const float full = WidthOfPrefix(g, style, NChars());
  if (full <= inner)
  {
    switch (style.mAlign)
    {
    case EAlign::Near:
      return mEntryRect.L + inset;
    case EAlign::Center:
      return mEntryRect.MW() - 0.5f * full;
    case EAlign::Far:
      return mEntryRect.R - inset - full;
    }
  }
  // A text wider than the box scrolls so that the caret stays inside.
  const float caret = WidthOfPrefix(g, style, mCaret);
  // Example: W 100, size 10, inset 3 and inner 94, with the text 150 wide and the caret at 120:
  // the origin is L + 3 - 26, which puts the caret at L + 97, the inner right edge.
  return mEntryRect.L + inset - std::max(0.f, caret - inner);
}

void ITextEntryControl::Damage()
{
  // The box is damaged with a 7-unit margin on every side.
  if (GetUI()) GetUI()->AddDirtyRect(mEntryRect.GetPadded(7.f));
}

void ITextEntryControl::Draw(IGraphics& g)
{
  cairo_t* cr = g.GetDrawContext();
  if (!IsEditing() || !cr) return;
  OverlayStyle::DrawPanel(cr, mEntryRect, OverlayStyle::kDeep, OverlayStyle::kAccent);

  const IText style = EntryText();
  const float left = TextLeft(g, style);
  const float line = OverlayStyle::HairlineWidth(cr);
  const IRECT inner = OverlayStyle::SnapToPixels(cr, mEntryRect).GetPadded(-line);
  cairo_save(cr);
  cairo_rectangle(cr, inner.L, inner.T, inner.W(), inner.H());
  // The clip keeps the scrolled text and the selection inside the hairline border.
  cairo_clip(cr);

  const float textH = 1.2f * style.mSize;
  const float top = mEntryRect.MH() - 0.5f * textH;
  if (GetSelectionEnd() > GetSelectionStart())
  {
    const float x0 = left + WidthOfPrefix(g, style, GetSelectionStart());
    const float x1 = left + WidthOfPrefix(g, style, GetSelectionEnd());
    // The selection is filled before the text so that the text lies on top of it.
    cairo_rectangle(cr, x0, top, x1 - x0, textH);
    OverlayStyle::SetColor(cr, OverlayStyle::kAccent, 0.35f);
    cairo_fill(cr);
  }
  IText drawn = style;
  drawn.mAlign = EAlign::Near;
  // Near alignment in a very wide box starting at left makes TextLeft, not the style's alignment,
  // decide where the text sits.
  g.DrawText(drawn, mEditText.c_str(), IRECT(left, mEntryRect.T, left + 1e5f, mEntryRect.B));

  // The caret: one device pixel (at least) of accent.
  const float caretX = left + WidthOfPrefix(g, style, mCaret);
  cairo_rectangle(cr, caretX, top, line, textH);
  OverlayStyle::SetColor(cr, OverlayStyle::kAccent);
  cairo_fill(cr);
  cairo_restore(cr);
}
