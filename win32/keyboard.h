#pragma once

// What a key typed on the keyboard does, whichever control has the focus:
// from the characters of WM_CHAR and the keys of WM_KEYDOWN that type none.

#include <windows.h>

#include <cstddef>

namespace plomvar {

struct KeyboardAction {
    enum Kind { None, Press, Copy, Refuse };
    Kind kind = None;
    std::size_t key = 0;  // for Press: the row of kKeyControls
};

// A character of WM_CHAR: digits, operators, '=' and Enter press their keys,
// Escape clears, Ctrl+C copies, a decimal point is refused.
KeyboardAction ActionForCharacter(WPARAM character);

// A key of WM_KEYDOWN: only Delete, which types no character, presses a key.
KeyboardAction ActionForKeyDown(WPARAM virtualKey);

// Tab and Shift+Tab (`back`) in `window`, which has no dialog manager: the
// focus moves from `from` (the window itself or one of its controls) to the
// next control in tab order, or the one before, and shows where it is.
void MoveFocusAlongTabOrder(HWND window, HWND from, bool back);

}  // namespace plomvar
