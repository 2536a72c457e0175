#pragma once
// Keys pressed as the keyboard presses them: the key's messages reach the window with the focus
// through the program's own message loop, with the modifier keys held in the thread's keyboard
// state while they are handled.
#include <windows.h>

#include <initializer_list>

namespace quillet::testing {

// Presses and releases `key` with the modifiers (VK_CONTROL, VK_SHIFT, VK_MENU) held.
void PressKey(UINT key, std::initializer_list<UINT> modifiers = {});

} // namespace quillet::testing
