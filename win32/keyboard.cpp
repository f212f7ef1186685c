/*
 * Maps a typed character or Delete to an action for the caller to carry out, looking up keys in
 * kKeyControls, and moves the focus for Tab.
 */
#include "win32/keyboard.h"

#include <string_view>

#include "form/design.h"

namespace plomvar {
namespace {

constexpr WPARAM kCtrlC = 0x03;  // the control character Ctrl+C types

// The first row that matches wins, so table order decides between two candidates; with no match
// the action stays None.
KeyboardAction PressFirst(auto pressedBy) {
    for (std::size_t i = 0; i < std::size(kKeyControls); ++i) {
        if (pressedBy(kKeyControls[i])) {
            return {KeyboardAction::Press, i};
        }
    }
    return {};
}

NamedKey NamedCharacter(WPARAM character) {
    switch (character) {
        case L'\r':
            return NamedKey::Enter;
        case 0x1B:
            return NamedKey::Escape;
        default:
            return NamedKey::None;
    }
}

}  // namespace

KeyboardAction ActionForCharacter(WPARAM character) {
    if (character == kCtrlC) {
        return {KeyboardAction::Copy};
    }
    if (const NamedKey named = NamedCharacter(character); named != NamedKey::None) {
        return PressFirst([named](const KeyControl& k) { return k.PressedBy(named); });
    }
    const char32_t typed = KeyCharacter(static_cast<char32_t>(character));
    if (typed == 0) {
        return {};
    }
    // Tested before the key search, so a refused character presses nothing even if a row matches
    // it.
    if (RefusedWhenTyped(typed)) {
        return {KeyboardAction::Refuse};
    }
    return PressFirst([typed](const KeyControl& k) { return k.PressedBy(typed); });
}

KeyboardAction ActionForKeyDown(WPARAM virtualKey) {
    if (virtualKey != VK_DELETE) {
        return {};
    }
    return PressFirst([](const KeyControl& k) { return k.PressedBy(NamedKey::Delete); });
}

void MoveFocusAlongTabOrder(HWND window, HWND from, bool back) {
    // GetNextDlgTabItem takes a child control or null as its starting point, so the window itself
    // is passed as null.
    SetFocus(GetNextDlgTabItem(window, from == window ? nullptr : from, back ? TRUE : FALSE));
    // Windows can hide focus rectangles until the keyboard is used; clearing the flag makes the
    // new focus visible.
    SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

}  // namespace plomvar
