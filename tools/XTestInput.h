#pragma once
// Pointer and keyboard input made by the X server itself (the XTEST extension): the server decides
// which window gets each event, from the pointer's position and the keyboard focus, exactly as for a
// user's mouse and keyboard. Requests are only queued; the caller syncs and lets the windows react.
#include <X11/Xlib.h>

#include <string>

namespace corvelhost
{

class XTestInput
{
public:
  // presses, when given, counts the button presses made (a window manager that holds presses
  // handles each in turn: see EditorHost::SyncWithWindowManager).
  explicit XTestInput(Display* display, int* presses = nullptr) : mDisplay(display), mPresses(presses) {}

  // Whether the server offers XTEST.
  static bool Available(Display* display);

  void MoveTo(int rootX, int rootY);
  // Moves by an offset from wherever the pointer is now (it may have been warped meanwhile).
  void MoveBy(int dx, int dy);
  // delayMs: the server makes the event that long after it reads the request (its own clock, so
  // the gap holds however busy the sender is).
  void Button(unsigned button, bool press, unsigned long delayMs = 0);
  void Key(unsigned keycode, bool press);

  // The key that types a key symbol and whether Shift must be held for it; false when no key of
  // the keyboard map gives the symbol.
  bool FindKey(KeySym symbol, unsigned& keycode, bool& shifted) const;
  // The key of a key symbol at its first level (modifier keys, named keys); 0 when unmapped.
  unsigned KeyOf(KeySym symbol) const;

private:
  Display* mDisplay;
  int* mPresses;
};

// The key symbol that types a Unicode character: Latin-1 characters are their own symbols, others
// take the Unicode symbol range; control characters have no symbol (0).
KeySym KeySymForCharacter(char32_t character);

// The characters of a UTF-8 text; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string& text, std::u32string& characters);

} // namespace corvelhost
