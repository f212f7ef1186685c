#pragma once

// The keyboard keys a random user presses, and what each does to the
// calculator as a user reads its keys: the digits and operators press the key
// of that caption, Enter presses "=", Escape and Delete press "CA", a decimal
// point is refused with a beep, and any other key does nothing.

#include <array>
#include <string_view>

namespace plomvar::monkey {

// The keys that type no character: each toolkit's driver names its own code
// for each of them.
enum class Special { None, Enter, Escape, Delete, BackSpace, F5, Left };

struct KeyboardKey {
    std::string_view name;  // as a run's line writes it; the character it types, if any
    Special special = Special::None;
};

inline constexpr std::array kKeyboardKeys = {
    KeyboardKey{"0"},
    KeyboardKey{"1"},
    KeyboardKey{"2"},
    KeyboardKey{"3"},
    KeyboardKey{"4"},
    KeyboardKey{"5"},
    KeyboardKey{"6"},
    KeyboardKey{"7"},
    KeyboardKey{"8"},
    KeyboardKey{"9"},
    KeyboardKey{"+"},
    KeyboardKey{"-"},
    KeyboardKey{"*"},
    KeyboardKey{"/"},
    KeyboardKey{"="},
    KeyboardKey{"Enter", Special::Enter},
    KeyboardKey{"Escape", Special::Escape},
    KeyboardKey{"Delete", Special::Delete},
    KeyboardKey{"BackSpace", Special::BackSpace},
    KeyboardKey{"."},
    KeyboardKey{","},
    KeyboardKey{"x"},
    KeyboardKey{"c"},
    KeyboardKey{"%"},
    KeyboardKey{"F5", Special::F5},
    KeyboardKey{"Left", Special::Left},
};

// The keyboard key of that name, or none.
constexpr const KeyboardKey* FindKeyboardKey(std::string_view name) {
    for (const KeyboardKey& key : kKeyboardKeys) {
        if (key.name == name) {
            return &key;
        }
    }
    return nullptr;
}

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
