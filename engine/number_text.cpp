/*
 * Converts between number texts and doubles: reading goes through a NumberShape, writing through
 * std::to_chars, so neither depends on the locale.
 */
#include "engine/number_text.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>

namespace plomvar {

std::optional<double> TextToNumber(std::u32string_view text) {
    NumberShape shape;
    for (const char32_t c : text) {
        shape.feed(c);
    }
    // The shape holds positions, not characters, so it needs the same text again.
    return shape.value(text);
}

// Uses the display text's own shape instead of feeding every character again.
std::optional<double> TextToNumber(const DisplayText& text) {
    return text.shape().value(text.view());
}

std::u32string NumberToText(double value) {
    assert(std::isfinite(value));
    if (value == 0) {
        return U"0";  // also for -0, so the next digit replaces it like any "0"
    }
    constexpr int kSignificantDigits = 15;
    // The longest output, such as "-1.23456789012345e-308", takes 22 characters, so the conversion
    // cannot run out of room.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(),
                                   buffer.data() + buffer.size(),
                                   value,
                                   std::chars_format::general,
                                   kSignificantDigits)
                         .ptr;
    std::u32string text;
    for (auto it = buffer.data(); it != end; ++it) {
        text.push_back(*it == 'e' ? U'E' : static_cast<char32_t>(*it));
    }
    return text;
}

}  // namespace plomvar
