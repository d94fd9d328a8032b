// Keys as the editor receives them: from X key events and from the host's VST 3 key codes.
#include "platform/graphics/X11Keys.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

// Each case gives X11Keys::FromHostKey a character, a host key code and modifier bits, then checks
// the virtual key, the UTF-8 text and the shift, control and alt flags. In these cases a nonzero
// code names a key with no text, and a zero code leaves the character to decide.
TEST(Keys, HostKeyCodesBecomeTheEditorsKeys)
{
  struct Case
  {
    // The character the host sent, 0 when only a code is given.
    char16_t key;
    // The host's key code, 0 when the host gives none.
    int16_t code;
    // Modifier bits as listed below; both command (4) and control (8) are expected to set the
    // control flag.
    int16_t modifiers;
    // kVKNone where the press only carries text.
    int vk;
    // The case for U+00E9 expects its two-byte UTF-8 form; 0x1F is expected to give neither key
    // nor text.
    std::string text;
    bool shift, control, alt;
  };
  // The host's codes: 1 back, 2 tab, 4 return, 6 escape, 7 space, 9 end, 10 home, 11..14 arrows
  // (left, up, right, down), 15 page up, 16 page down, 19 enter, 22 delete; modifiers 1 shift,
  // 2 alt, 4 command, 8 control. Hosts that give no code send the key's character alone.
  const std::vector<Case> cases = {
      {0, 1, 0, kVKBack, "", false, false, false},
      {0, 2, 0, kVKTab, "", false, false, false},
      {0, 4, 0, kVKReturn, "", false, false, false},
      {0, 19, 0, kVKReturn, "", false, false, false},
      {0, 6, 0, kVKEscape, "", false, false, false},
      {0, 7, 0, kVKSpace, "", false, false, false},
      {0, 9, 0, kVKEnd, "", false, false, false},
      {0, 10, 0, kVKHome, "", false, false, false},
      {0, 11, 1, kVKLeft, "", true, false, false},
      {0, 12, 0, kVKUp, "", false, false, false},
      {0, 13, 0, kVKRight, "", false, false, false},
      {0, 14, 0, kVKDown, "", false, false, false},
      {0, 15, 0, kVKPageUp, "", false, false, false},
      {0, 16, 0, kVKPageDown, "", false, false, false},
      {0, 22, 0, kVKDelete, "", false, false, false},
      {u'k', 0, 0, kVKNone, "k", false, false, false},
      {u'K', 0, 1, kVKNone, "K", true, false, false},
      {u'2', 0, 8, kVKNone, "2", false, true, false},
      {u'a', 0, 4, kVKNone, "a", false, true, false},
      {u'x', 0, 2, kVKNone, "x", false, false, true},
      {u'\u00e9', 0, 0, kVKNone, "\xc3\xa9", false, false, false},
      {0x1F, 0, 0, kVKNone, "", false, false, false},
      // Without a key code, the control characters name their keys.
      {u'\r', 0, 0, kVKReturn, "", false, false, false},
      {u'\n', 0, 0, kVKReturn, "", false, false, false},
      {0x1B, 0, 0, kVKEscape, "", false, false, false},
      {u'\b', 0, 0, kVKBack, "", false, false, false},
      {u'\t', 0, 1, kVKTab, "", true, false, false},
      {0x7F, 0, 0, kVKDelete, "", false, false, false},
  };
  for (const Case& c : cases)
  {
    const IKeyPress key = X11Keys::FromHostKey(c.key, c.code, c.modifiers);
    // The code and character are printed because the loop's assertions do not name the failing
    // case.
    EXPECT_EQ(key.VK, c.vk) << c.code << " " << static_cast<int>(c.key);
    EXPECT_EQ(std::string(key.utf8), c.text) << c.code << " " << static_cast<int>(c.key);
    EXPECT_EQ(key.S, c.shift);
    EXPECT_EQ(key.C, c.control);
    EXPECT_EQ(key.A, c.alt);
  }
}

// Named keys such as Return, keypad Enter and Space should come back as keys with no text, and
// others as their Latin-1 text re-encoded as UTF-8.
TEST(Keys, XKeysymsBecomeTheEditorsKeys)
{
  struct Case
  {
    unsigned long keysym;
    // The Latin-1 bytes X gave for the key, empty for keys such as Home.
    const char* latin1;
    unsigned int state;
    int vk;
    std::string text;
  };
  const std::vector<Case> cases = {
      {XK_Return, "\r", 0, kVKReturn, ""},
      {XK_KP_Enter, "\r", 0, kVKReturn, ""},
      {XK_Escape, "\x1b", 0, kVKEscape, ""},
      {XK_BackSpace, "\b", 0, kVKBack, ""},
      {XK_Delete, "\x7f", 0, kVKDelete, ""},
      {XK_KP_Left, "", 0, kVKLeft, ""},
      {XK_Home, "", ShiftMask, kVKHome, ""},
      {XK_2, "2", 0, kVKNone, "2"},
      {XK_k, "k", 0, kVKNone, "k"},
      {XK_K, "K", ShiftMask, kVKNone, "K"},
      {XK_eacute, "\xe9", 0, kVKNone, "\xc3\xa9"},
      {XK_space, " ", 0, kVKSpace, ""},
  };
  for (const Case& c : cases)
  {
    // The length comes from the C string, so it stops at the first zero byte.
    const IKeyPress key =
        X11Keys::FromKeysym(c.keysym, c.latin1, static_cast<int>(std::string(c.latin1).size()), c.state);
    EXPECT_EQ(key.VK, c.vk) << c.keysym;
    EXPECT_EQ(std::string(key.utf8), c.text) << c.keysym;
    // Only the shift flag is checked, read from ShiftMask in the state.
    EXPECT_EQ(key.S, (c.state & ShiftMask) != 0);
  }
}
