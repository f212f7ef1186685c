#pragma once

// Drives FormState through the engine's key handlers from a script such as
// "1 2 + 3 =", one key per word: the digits, + - * / =, and CA.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keys.h"

namespace plomvar::test {

inline KeyResult PressKey(FormState& s, std::string_view key) {
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
        return PressDigit(s, static_cast<char32_t>(key[0]));
    }
    if (key == "+")
        return Command12_Click(s);
    if (key == "=")
        return Command13_Click(s);
    if (key == "-")
        return Command14_Click(s);
    if (key == "*")
        return Command15_Click(s);
    if (key == "/")
        return Command16_Click(s);
    if (key == "CA")
        return Command11_Click(s);
    throw std::invalid_argument("unknown key: " + std::string(key));
}

inline std::vector<std::string> Words(std::string_view script) {
    std::istringstream in{std::string(script)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Presses every key of the script; returns the result of the last one.
inline KeyResult PressKeys(FormState& s, std::string_view script) {
    KeyResult last = KeyResult::Done;
    for (const auto& key : Words(script)) {
        last = PressKey(s, key);
    }
    return last;
}

inline FormState Loaded() {
    FormState s;
    Form_Load(s);
    return s;
}

// The display as UTF-8, for readable test failures.
inline std::string Utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline std::string Shown(const FormState& s) { return Utf8(s.Display.view()); }

}  // namespace plomvar::test
