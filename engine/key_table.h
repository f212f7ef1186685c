#pragma once

// The calculator's keys as their handlers see them: the caption, the control
// name and the click handler of every key. launch/handler_table.h adds the
// "ICBM" key and the timers; the window adds only what is its own (places,
// keyboard keys, accessible names; form/design.h).

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/keys.h"

namespace plomvar {

struct KeyHandler {
    const char* caption;
    const char* name;  // the control's name
    KeyResult (*click)(FormState&);
};

// The keys of the calculator itself, Command1 to Command16.
inline constexpr KeyHandler kEngineKeys[] = {
    {.caption = "1", .name = "Command1", .click = Command1_Click},
    {.caption = "2", .name = "Command2", .click = Command2_Click},
    {.caption = "3", .name = "Command3", .click = Command3_Click},
    {.caption = "4", .name = "Command4", .click = Command4_Click},
    {.caption = "5", .name = "Command5", .click = Command5_Click},
    {.caption = "6", .name = "Command6", .click = Command6_Click},
    {.caption = "7", .name = "Command7", .click = Command7_Click},
    {.caption = "8", .name = "Command8", .click = Command8_Click},
    {.caption = "9", .name = "Command9", .click = Command9_Click},
    {.caption = "0", .name = "Command10", .click = Command10_Click},
    {.caption = "CA", .name = "Command11", .click = Command11_Click},
    {.caption = "+", .name = "Command12", .click = Command12_Click},
    {.caption = "=", .name = "Command13", .click = Command13_Click},
    {.caption = "-", .name = "Command14", .click = Command14_Click},
    {.caption = "*", .name = "Command15", .click = Command15_Click},
    {.caption = "/", .name = "Command16", .click = Command16_Click},
};

// The row of `keys` with this caption (or, with `byName`, this control name).
constexpr std::optional<std::size_t> FindKeyIn(std::span<const KeyHandler> keys,
                                               std::string_view text,
                                               bool byName = false) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if ((byName ? keys[i].name : keys[i].caption) == text) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace plomvar
