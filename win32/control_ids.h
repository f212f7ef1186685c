#pragma once

// How Windows knows the window and its controls: the window's class, and
// each control's id, by which accessibility tools, automation and the tests
// find them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "form/design.h"

namespace plomvar {

inline constexpr wchar_t kFormClassName[] = L"PlomvarForm1";
inline constexpr int kDisplayId = 100;

// A key's control id is the number in its control name: Command7 is 7.
constexpr int ControlId(const char* name) {
    int id = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            id = id * 10 + (*c - '0');
        }
    }
    return id;
}

// The key row of kKeyControls for each control id, worked out once, so that
// a click finds its key without going through the names.
inline constexpr auto kKeyRowByControlId = [] {
    constexpr int kHighest = [] {
        int highest = 0;
        for (const KeyControl& key : kKeyControls) {
            highest = std::max(highest, ControlId(key.name));
        }
        return highest;
    }();
    std::array<std::optional<std::size_t>, kHighest + 1> rows{};
    for (std::size_t row = 0; row < kKeyControls.size(); ++row) {
        rows[static_cast<std::size_t>(ControlId(kKeyControls[row].name))] = row;
    }
    return rows;
}();
static_assert(kKeyRowByControlId.size() <= kDisplayId, "no key shares the display's id");

constexpr std::optional<std::size_t> KeyWithControlId(int id) {
    return id >= 0 && static_cast<std::size_t>(id) < kKeyRowByControlId.size()
               ? kKeyRowByControlId[static_cast<std::size_t>(id)]
               : std::nullopt;
}

}  // namespace plomvar
