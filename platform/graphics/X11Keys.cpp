/*
 * Turns key presses into the editor's IKeyPress from two sources: X key events (keysym, Latin-1
 * text and modifier state) and the host's VST 3 key codes with a UTF-16 character. Each source
 * first looks for a virtual key for control and navigation keys. Only when none is found does the
 * character become UTF-8 text, so a press carries a virtual key or text, never both. Both sources
 * share one UTF-8 encoder and report the same shift, control and alt flags.
 */
#include "platform/graphics/X11Keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace X11Keys
{
namespace
{
// Keypad keys give the same virtual key as their main-block twins, and ISO_Left_Tab (the Shift+Tab
// keysym on many layouts) still counts as Tab.
int VirtualKeyForKeysym(unsigned long keysym)
{
  switch (keysym)
  {
  case XK_BackSpace:
    return kVKBack;
  case XK_Tab:
  case XK_ISO_Left_Tab:
    return kVKTab;
  case XK_Return:
  case XK_KP_Enter:
    return kVKReturn;
  case XK_Escape:
    return kVKEscape;
  case XK_space:
    return kVKSpace;
  case XK_Page_Up:
  case XK_KP_Page_Up:
    return kVKPageUp;
  case XK_Page_Down:
  case XK_KP_Page_Down:
    return kVKPageDown;
  case XK_End:
  case XK_KP_End:
    return kVKEnd;
  case XK_Home:
  case XK_KP_Home:
    return kVKHome;
  case XK_Left:
  case XK_KP_Left:
    return kVKLeft;
  case XK_Up:
  case XK_KP_Up:
    return kVKUp;
  case XK_Right:
  case XK_KP_Right:
    return kVKRight;
  case XK_Down:
  case XK_KP_Down:
    return kVKDown;
  case XK_Insert:
  case XK_KP_Insert:
    return kVKInsert;
  case XK_Delete:
  case XK_KP_Delete:
    return kVKDelete;
  default:
    return kVKNone;
  }
}

// UTF-8 for one code point below 0x10000 (enough for what a key types here).
void EncodeUtf8(unsigned code, char* out)
{
  // Writes one, two or three bytes plus a terminating zero, so the caller's 8-byte buffer always
  // has room; for example é (0xE9) gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
  if (code < 0x80)
  {
    out[0] = static_cast<char>(code);
    out[1] = 0;
  }
  else if (code < 0x800)
  {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    out[2] = 0;
  }
  else
  {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    out[3] = 0;
  }
}
} // namespace

IKeyPress FromKeysym(unsigned long keysym, const char* latin1, int length, unsigned int state)
{
  const int vk = VirtualKeyForKeysym(keysym);
  // Zeroed, so a key that types nothing carries an empty string.
  char text[8] = {};
  // Only printable characters type text; control keys are known by their virtual key.
  if (vk == kVKNone && length == 1 && static_cast<unsigned char>(latin1[0]) >= 0x20 &&
      static_cast<unsigned char>(latin1[0]) != 0x7F)
    EncodeUtf8(static_cast<unsigned char>(latin1[0]), text);
  // Mod1 is taken as Alt.
  return IKeyPress(text, vk, (state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}

IKeyPress FromHostKey(char16_t key, int16_t keyCode, int16_t modifiers)
{
  // The host's virtual key codes (VST 3: 1 back, 2 tab, 4 return, 6 escape, 7 space, 8 end... in
  // its own order) and modifier bits (1 shift, 2 alternate, 4 command, 8 control).
  int vk = kVKNone;
  switch (keyCode)
  {
  case 1:
    vk = kVKBack;
    break;
  case 2:
    vk = kVKTab;
    break;
  case 4:
  case 19:
    vk = kVKReturn;
    break;
  case 6:
    vk = kVKEscape;
    break;
  case 7:
    vk = kVKSpace;
    break;
  case 8:
    vk = kVKPageDown;
    break;
  case 9:
    vk = kVKEnd;
    break;
  case 10:
    vk = kVKHome;
    break;
  case 11:
    vk = kVKLeft;
    break;
  case 12:
    vk = kVKUp;
    break;
  case 13:
    vk = kVKRight;
    break;
  case 14:
    vk = kVKDown;
    break;
  case 15:
    vk = kVKPageUp;
    break;
  case 16:
    vk = kVKPageDown;
    break;
  case 21:
    vk = kVKInsert;
    break;
  case 22:
    vk = kVKDelete;
    break;
  default:
    // Hosts that give no key code send the control characters themselves.
    switch (key)
    {
    case u'\b':
      vk = kVKBack;
      break;
    case u'\t':
      vk = kVKTab;
      break;
    case u'\r':
    case u'\n':
      vk = kVKReturn;
      break;
    case 0x1B:
      vk = kVKEscape;
      break;
    case 0x7F:
      vk = kVKDelete;
      break;
    default:
      break;
    }
    break;
  }
  char text[8] = {};
  // Lone UTF-16 surrogate halves are dropped, since one half alone is no code point the encoder
  // can write.
  if (vk == kVKNone && key >= 0x20 && key != 0x7F && !(key >= 0xD800 && key <= 0xDFFF))
    EncodeUtf8(static_cast<unsigned>(key), text);
  const bool shift = modifiers & 1;
  const bool alt = modifiers & 2;
  // The command bit and the control bit both count as control.
  const bool control = (modifiers & 4) || (modifiers & 8);
  return IKeyPress(text, vk, shift, control, alt);
}

} // namespace X11Keys
