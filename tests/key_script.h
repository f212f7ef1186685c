#pragma once

// Drives FormState through the engine's key handlers from a script such as
// "1 2 + 3 =", one key per word, each the caption of a key.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/key_table.h"

namespace plomvar {

// So that a failure says "Refused", not a byte dump.
inline void PrintTo(KeyResult result, std::ostream* out) {
    switch (result) {
        case KeyResult::Done:
            *out << "Done";
            return;
        case KeyResult::Locked:
            *out << "Locked";
            return;
        case KeyResult::Refused:
            *out << "Refused";
            return;
    }
    *out << "KeyResult(" << static_cast<int>(result) << ")";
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

// A display compared in a test prints as the text it shows.
inline void PrintTo(const DisplayText& text, std::ostream* out) {
    *out << '"' << Utf8(text.view()) << '"';
}

}  // namespace plomvar

namespace plomvar::test {

// The texts of the launch as the user sees them, spelled here rather than taken
// from the program, so that a typo there shows. U+3000 is the ideographic space.
inline const std::u32string kMissileText = U"<ICBM";
inline const std::u32string kBlastTextA = U"ドカーーーーーン！";
inline const std::u32string kBlastTextB = U"ドカーーーーーン！\u3000";
// The missile after `ticks` flight ticks: one ideographic space more each tick.
inline std::u32string FlightText(int ticks) {
    return kMissileText + std::u32string(static_cast<std::size_t>(ticks), U'\u3000');
}
// The window's own colour (its value is pinned once, by the engine's tests)
// and the red of the flashes, as 0x00BBGGRR.
inline constexpr Colour kOwnColour = FormColour, kRed = 0x000000FF;

// The largest double written out in full: 309 digits.
inline std::string LargestDoubleDigits() {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::numeric_limits<double>::max());
    return text;
}

// Presses the key with this caption ("0".."9", "+", "-", "*", "/", "=", "CA").
inline KeyResult PressKey(FormState& s, std::string_view caption) {
    const auto row = FindKeyIn(kEngineKeys, caption);
    if (!row) {
        throw std::invalid_argument("unknown key: " + std::string(caption));
    }
    return kEngineKeys[*row].click(s);
}

// A test name made of a key script, readable in ctest's list:
// "1 2 + 3 =" gives "12_Plus_3_Equals".
inline std::string ScriptName(std::string_view script) {
    static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
        {"+", "Plus"}, {"-", "Minus"}, {"*", "Times"}, {"/", "Over"}, {"=", "Equals"}};
    std::string name;
    bool digits = false;
    std::istringstream in{std::string(script)};
    for (std::string word; in >> word;) {
        const bool digit = word.size() == 1 && word[0] >= '0' && word[0] <= '9';
        if (!name.empty() && !(digit && digits)) {
            name += '_';
        }
        digits = digit;
        const auto* found = std::find_if(
            std::begin(kWords), std::end(kWords), [&](const auto& w) { return w.first == word; });
        name += found != std::end(kWords) ? std::string(found->second) : word;
    }
    return name.empty() ? "NoKey" : name;
}

// A test name made of a text, readable in ctest's list: "-0.5" then an
// ideographic space gives "Minus0Point5Sp"; other non-ASCII characters are
// written as their code point.
inline std::string TextName(std::u32string_view text) {
    std::string name;
    for (const char32_t c : text) {
        if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) {
            name += static_cast<char>(c);
        } else if (c == U'-') {
            name += "Minus";
        } else if (c == U'+') {
            name += "Plus";
        } else if (c == U'.') {
            name += "Point";
        } else if (c == U'\u3000') {
            name += "Sp";
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "U%04X", static_cast<unsigned>(c));
            name += code;
        }
    }
    return name.empty() ? "Empty" : name;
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
inline std::string Shown(const FormState& s) { return Utf8(s.Display.view()); }

}  // namespace plomvar::test
