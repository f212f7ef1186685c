/*
 * Turns a key's name into a virtual key and its Shift state, then into a row of key-down and
 * key-up inputs. StrokeOf's result feeds AddStroke, which appends to the caller's vector, so
 * several strokes can gather there before Count tallies them by flag.
 */
#include "tests/win32/monkey/input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tests/monkey/typing.h"
#include "tests/win32/calculator.h"

namespace plomvar::wintest {

Stroke StrokeOf(std::string_view name) {
    const monkey::KeyboardKey* key = monkey::FindKeyboardKey(name);
    if (key == nullptr) {
        throw std::runtime_error("no keyboard key \"" + std::string(name) + "\"");
    }
    switch (key->special) {
        case monkey::Special::None:
            break;
        case monkey::Special::Enter:
            return {VK_RETURN};
        case monkey::Special::Escape:
            return {VK_ESCAPE};
        case monkey::Special::Delete:
            return {VK_DELETE};
        case monkey::Special::BackSpace:
            return {VK_BACK};
        case monkey::Special::F5:
            return {VK_F5};
        case monkey::Special::Left:
            return {VK_LEFT};
    }
    const SHORT scan = VkKeyScanW(static_cast<wchar_t>(name[0]));
    if (scan == -1) {
        throw std::runtime_error("no key on the keyboard for \"" + std::string(name) + "\"");
    }
    // The low byte is the virtual key and bit 0 of the high byte is Shift: on a US layout "*"
    // gives 0x0138, so key 0x38 with Shift.
    return {LOBYTE(scan), (HIBYTE(scan) & 1) != 0};
}

void AddStroke(std::vector<INPUT>& inputs, const Stroke& stroke, int downs) {
    if (stroke.shift) {
        inputs.push_back(KeyInput(VK_SHIFT, false));
    }
    for (int i = 0; i < downs; ++i) {
        inputs.push_back(KeyInput(stroke.key, false));
    }
    // One release ends the stroke however many downs came before: a shifted stroke with downs 3
    // adds six inputs in all.
    inputs.push_back(KeyInput(stroke.key, true));
    if (stroke.shift) {
        inputs.push_back(KeyInput(VK_SHIFT, true));
    }
}

// An input counts once if it shares any bit with `flag`.
int Count(const std::vector<INPUT>& inputs, DWORD flag) {
    return static_cast<int>(std::count_if(inputs.begin(), inputs.end(), [flag](const INPUT& i) {
        return (i.ki.dwFlags & flag) != 0;
    }));
}

}  // namespace plomvar::wintest
