/*
 * Wraps XTEST requests that fake pointer motion, buttons and keys, and turns text into keys:
 * DecodeUtf8 gives code points, KeySymForCharacter gives each one's key symbol, and FindKey gives
 * the keycode and whether Shift is needed. Each fake event is only queued on the display. An
 * optional counter shared with the caller is raised on every button press.
 */
#include "tools/XTestInput.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

namespace corvelhost
{

bool XTestInput::Available(Display* display)
{
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == True;
}

void XTestInput::MoveTo(int rootX, int rootY)
{
  // Absolute root coordinates on the display's default screen; CurrentTime means no delay.
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
}

void XTestInput::MoveBy(int dx, int dy)
{
  XTestFakeRelativeMotionEvent(mDisplay, dx, dy, CurrentTime);
}

void XTestInput::Button(unsigned button, bool press, unsigned long delayMs)
{
  XTestFakeButtonEvent(mDisplay, button, press ? True : False, delayMs);
  // Only presses are counted, not releases, so one click adds one.
  if (press && mPresses) ++*mPresses;
}

void XTestInput::Key(unsigned keycode, bool press)
{
  XTestFakeKeyEvent(mDisplay, keycode, press ? True : False, CurrentTime);
}

bool XTestInput::FindKey(KeySym symbol, unsigned& keycode, bool& shifted) const
{
  if (symbol == NoSymbol) return false;
  const KeyCode code = XKeysymToKeycode(mDisplay, symbol);
  if (code == 0) return false;
  // Level 0 of the first group is the key alone, level 1 the key with Shift.
  keycode = code;
  // A symbol found only at level 1 needs Shift; one at neither level of group 0 is refused even
  // though XKeysymToKeycode found a key for it.
  if (XkbKeycodeToKeysym(mDisplay, code, 0, 0) == symbol)
    shifted = false;
  else if (XkbKeycodeToKeysym(mDisplay, code, 0, 1) == symbol)
    shifted = true;
  else
    return false; // only on another group or level (AltGr): not typed by this host
  return true;
}

unsigned XTestInput::KeyOf(KeySym symbol) const
{
  return XKeysymToKeycode(mDisplay, symbol);
}

KeySym KeySymForCharacter(char32_t character)
{
  // C0 and C1 control characters, for example U+000A or U+0085, give NoSymbol.
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return NoSymbol;
  if (character < 0x100) return static_cast<KeySym>(character);
  // Outside Latin-1 the symbol is the code point with 0x01000000 set: U+20AC gives 0x010020AC.
  return static_cast<KeySym>(0x01000000 | character);
}

bool DecodeUtf8(const std::string& text, std::u32string& characters)
{
  characters.clear();
  for (size_t i = 0; i < text.size();)
  {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80)
      length = 1, value = lead;
    else if ((lead & 0xE0) == 0xC0)
      length = 2, value = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
      length = 3, value = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
      length = 4, value = lead & 0x07;
    else
      return false;
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k)
    {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For example C0 80 decodes to 0 with length 2, below 0x80, and is refused; ED A0 80 gives
    // 0xD800, a surrogate, and is refused too.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    characters.push_back(value);
    i += length;
  }
  return true;
}

} // namespace corvelhost
