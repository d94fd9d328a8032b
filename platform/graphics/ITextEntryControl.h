#pragma once
// The in-window text entry: a one-line edit field shown over a control, in the control's font,
// size and alignment, for typing a value.
//
// It opens with the whole text selected, so typing replaces it. Keys: characters insert (up to the
// length limit), Left/Right/Home/End move the caret (with Shift they extend the selection),
// BackSpace/Delete remove the selection or one character, Return commits (the control gets
// OnTextEntryCompletion), Escape cancels. A press inside places the caret; a press outside
// cancels (the graphics context sends it here). While open it takes all key input of the editor.
#include "platform/graphics/IControl.h"

#include <string>

class ITextEntryControl : public IControl
{
public:
  ITextEntryControl();

  // Opens the entry for caller's slot over bounds with str; at most maxLength characters
  // (unlimited for maxLength <= 0).
  void CreateTextEntry(IControl& caller, const IText& text, const IRECT& bounds, const char* str, int valIdx,
                       int maxLength);
  bool IsEditing() const { return mCaller != nullptr; }
  // The text so far (UTF-8), the caret and the selection (character positions).
  const std::string& GetEditText() const { return mEditText; }
  int GetCaret() const { return mCaret; }
  int GetSelectionStart() const { return std::min(mCaret, mAnchor); }
  int GetSelectionEnd() const { return std::max(mCaret, mAnchor); }
  int GetMaxLength() const { return mMaxLength; }
  // The rectangle the entry covers (editor units).
  const IRECT& GetEntryRect() const { return mEntryRect; }

  // Return: closes the entry and hands the text to the control.
  void Commit();
  // Escape or a press outside: closes the entry; the control hears nothing.
  void Cancel();

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void OnResize() override;
  void Draw(IGraphics& g) override;

private:
  int NChars() const;
  // Byte offset of character position pos.
  size_t ByteOffset(int pos) const;
  void DeleteSelection();
  void Insert(const char* utf8);
  void MoveCaret(int pos, bool extend);
  // The style the entry draws in: the control's font, size and alignment.
  IText EntryText() const;
  // Text origin: where character 0 starts (keeps the caret visible in a long text).
  float TextLeft(IGraphics& g, const IText& style) const;
  float WidthOfPrefix(IGraphics& g, const IText& style, int pos) const;
  void Damage();

  IControl* mCaller = nullptr;
  int mValIdx = 0;
  int mMaxLength = 0;
  IRECT mEntryRect;
  IText mCallerText;
  std::string mEditText;
  int mCaret = 0;
  int mAnchor = 0; // the other end of the selection
};
