#pragma once

// The keyboard keys a random user presses, and what each does to the
// calculator as a user reads its keys: the digits and operators press the key
// of that caption, Enter presses "=", Escape and Delete press "CA", a decimal
// point is refused with a beep, and any other key does nothing.

#include <array>
#include <string_view>

namespace plomvar::monkey {

inline constexpr std::array<std::string_view, 26> kKeyboardKeys = {
    "0", "1", "2",     "3",      "4",      "5",         "6", "7", "8", "9", "+", "-",  "*",
    "/", "=", "Enter", "Escape", "Delete", "BackSpace", ".", ",", "x", "c", "%", "F5", "Left"};

struct Typing {
    std::string_view caption;  // the key it presses; empty for none
    bool beeps = false;        // refused with a beep
};

constexpr Typing WhatTyping(std::string_view key) {
    if (key.size() == 1 &&
        std::string_view("0123456789+-*/=").find(key[0]) != std::string_view::npos) {
        return {key};
    }
    if (key == "Enter") {
        return {"="};
    }
    if (key == "Escape" || key == "Delete") {
        return {"CA"};
    }
    if (key == "." || key == ",") {
        return {"", true};
    }
    return {};
}

}  // namespace plomvar::monkey
