#pragma once

// The random user's keyboard: typing.h's key names as the keys of a US
// layout, pressed through the system's input.

#include <windows.h>

#include <string_view>
#include <vector>

namespace plomvar::wintest {

struct Stroke {
    WORD key = 0;
    bool shift = false;
};

// The key that types `name`; throws when the layout has none.
Stroke StrokeOf(std::string_view name);

// A key pressed `downs` times without being let go (the keyboard's repeat),
// then let go; Shift held around it where the layout needs it.
void AddStroke(std::vector<INPUT>& inputs, const Stroke& stroke, int downs);

// How many of the inputs carry `flag` (KEYEVENTF_KEYUP, ...).
int Count(const std::vector<INPUT>& inputs, DWORD flag);

}  // namespace plomvar::wintest
