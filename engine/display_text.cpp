/*
 * Keeps a text, its number shape and two change counters in step, so that a caller holding an
 * earlier count can fetch just the characters appended since.
 */
#include "engine/display_text.h"

#include <utility>

namespace plomvar {

DisplayText& DisplayText::operator=(const DisplayText& other) {
    if (this != &other && !(*this == other.view())) {
        text_ = other.text_;
        shape_ = other.shape_;
        // Counts on from this object's own number, not `other`'s, so the counts callers remember
        // stay comparable.
        replacedAt_ = ++changes_;
    }
    return *this;
}

DisplayText& DisplayText::operator=(DisplayText&& other) noexcept {
    if (this != &other && !(*this == other.view())) {
        text_ = std::move(other.text_);
        shape_ = other.shape_;
        replacedAt_ = ++changes_;
    }
    return *this;
}

void DisplayText::assign(std::u32string_view text) {
    if (*this == text) {
        return;
    }
    text_.assign(text);
    shape_ = NumberShape{};
    for (const char32_t c : text_) {
        shape_.feed(c);
    }
    replacedAt_ = ++changes_;
}

void DisplayText::append(char32_t c) {
    text_.push_back(c);
    shape_.feed(c);
    // `replacedAt_` stays put, which lets appendedSince() reach back across this change.
    ++changes_;
}

std::optional<std::u32string_view> DisplayText::appendedSince(std::uint64_t changes) const {
    if (changes < replacedAt_ || changes > changes_) {
        return std::nullopt;
    }
    // Each append adds one character.
    const std::u32string_view all = text_;
    // With `changes_` at 7 and 5 asked for, this gives the last two characters.
    return all.substr(all.size() - static_cast<std::size_t>(changes_ - changes));
}

std::u32string_view DisplayText::tail(std::size_t count) const {
    const std::u32string_view all = text_;
    // The size test comes first because the unsigned subtraction would wrap.
    return count >= all.size() ? all : all.substr(all.size() - count);
}

}  // namespace plomvar
