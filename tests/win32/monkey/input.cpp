/*
 * Turns key names into keyboard events: a name becomes a Stroke, AddStroke appends its presses and
 * release to the caller's list, and Count tells how many events in such a list carry a flag.
 */
#include "tests/win32/monkey/input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tests/win32/calculator.h"

namespace plomvar::wintest {

Stroke StrokeOf(std::string_view name) {
    struct Named {
        std::string_view name;
        Stroke stroke;
    };
    static constexpr Named kNamed[] = {{"Enter", {VK_RETURN}},
                                       {"Escape", {VK_ESCAPE}},
                                       {"Delete", {VK_DELETE}},
                                       {"BackSpace", {VK_BACK}},
                                       {"F5", {VK_F5}},
                                       {"Left", {VK_LEFT}}};
    for (const Named& named : kNamed) {
        if (named.name == name) {
            return named.stroke;
        }
    }
    // VkKeyScanW returns the virtual key in the low byte and the shift state in the high one, or
    // -1 for a character the layout lacks.
    const SHORT scan = name.size() == 1 ? VkKeyScanW(static_cast<wchar_t>(name[0])) : -1;
    if (scan == -1) {
        throw std::runtime_error("no key on the keyboard for \"" + std::string(name) + "\"");
    }
    return {LOBYTE(scan), (HIBYTE(scan) & 1) != 0};
}

void AddStroke(std::vector<INPUT>& inputs, const Stroke& stroke, int downs) {
    if (stroke.shift) {
        inputs.push_back(KeyInput(VK_SHIFT, false));
    }
    for (int i = 0; i < downs; ++i) {
        inputs.push_back(KeyInput(stroke.key, false));
    }
    // One release whatever `downs` is: 3 gives down, down, down, up, and 0 still gives a lone up.
    inputs.push_back(KeyInput(stroke.key, true));
    if (stroke.shift) {
        inputs.push_back(KeyInput(VK_SHIFT, true));
    }
}

int Count(const std::vector<INPUT>& inputs, DWORD flag) {
    return static_cast<int>(std::count_if(inputs.begin(), inputs.end(), [flag](const INPUT& i) {
        return (i.ki.dwFlags & flag) != 0;
    }));
}

}  // namespace plomvar::wintest
