#pragma once

// How Windows knows the window and its controls: the window's class, and
// each control's id, by which accessibility tools, automation and the tests
// find them.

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
static_assert(ControlId("Command1") == 1 && ControlId("Command17") == 17);

}  // namespace plomvar
