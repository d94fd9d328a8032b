#pragma once
// Keys as the editor sees them, from X key events and from the host's VST 3 key codes.
#include "platform/graphics/IInputEvents.h"

#include <cstdint>

namespace X11Keys
{

// A key press from its X keysym, the Latin-1 text XLookupString gave (length bytes) and the X
// modifier state.
IKeyPress FromKeysym(unsigned long keysym, const char* latin1, int length, unsigned int state);
// A key press from the host (IPlugView::onKeyDown): the UTF-16 character, the VST 3 virtual key
// code and its modifier bits.
IKeyPress FromHostKey(char16_t key, int16_t keyCode, int16_t modifiers);

} // namespace X11Keys
