#pragma once
// What a mouse or keyboard event carries to the editor: modifier state and keys.

// Buttons and modifiers held during a mouse event. On Linux the control modifier (C) is the one
// that plays the role of the command key elsewhere.
struct IMouseMod
{
  bool L = false; // left button
  bool R = false; // right button
  bool S = false; // shift
  bool C = false; // control
  bool A = false; // alt

  IMouseMod() = default;
  IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
      : L(l), R(r), S(s), C(c), A(a)
  {
  }
};

// Keys that are not text.
enum EVirtualKey
{
  kVKNone = 0,
  kVKBack,
  kVKTab,
  kVKReturn,
  kVKEscape,
  kVKSpace,
  kVKPageUp,
  kVKPageDown,
  kVKEnd,
  kVKHome,
  kVKLeft,
  kVKUp,
  kVKRight,
  kVKDown,
  kVKInsert,
  kVKDelete,
};

// One key press: the text it types (UTF-8, empty for keys that type nothing), its virtual key
// (kVKNone for text keys) and the modifiers held.
struct IKeyPress
{
  char utf8[8] = {};
  int VK = kVKNone;
  bool S = false;
  bool C = false;
  bool A = false;

  IKeyPress() = default;
  IKeyPress(const char* text, int vk, bool s = false, bool c = false, bool a = false)
      : VK(vk), S(s), C(c), A(a)
  {
    for (int i = 0; text && text[i] && i < 7; ++i)
      utf8[i] = text[i];
  }
};
