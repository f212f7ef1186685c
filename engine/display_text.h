#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/number_shape.h"

namespace plomvar {

// The calculator's one-line display: a Unicode text handled by character.
// It can grow without bound (a missile flight that cannot end appends a
// character every 40 ms), so appending, comparing and reading its value cost
// the same whatever its length.
class DisplayText {
  public:
    DisplayText() = default;
    explicit DisplayText(std::u32string_view text) { assign(text); }
    DisplayText(const DisplayText&) = default;
    DisplayText(DisplayText&&) = default;
    // Replacing the text counts as a change only when the text differs.
    DisplayText& operator=(const DisplayText& other);
    DisplayText& operator=(DisplayText&& other) noexcept;
    ~DisplayText() = default;

    void assign(std::u32string_view text);
    void append(char32_t c);

    std::u32string_view view() const { return text_; }
    std::size_t size() const { return text_.size(); }
    // The last `count` characters, or all of them when there are fewer.
    std::u32string_view tail(std::size_t count) const;
    const NumberShape& shape() const { return shape_; }
    // How many times the text has changed so far. Whoever shows the text keeps
    // the count it last showed, and so tells a change at once, however long
    // the text is and wherever in it the change is.
    std::uint64_t changes() const { return changes_; }
    // What was appended since changes() was `changes`, when every change since
    // then was an append; nothing when the text was replaced since (or
    // `changes` is yet to come). Whoever keeps a copy of a long text extends
    // it by this instead of copying the whole text again.
    std::optional<std::u32string_view> appendedSince(std::uint64_t changes) const;

    // Compares lengths first, so a long text is never walked against a short one.
    bool operator==(std::u32string_view other) const {
        return text_.size() == other.size() && std::u32string_view(text_) == other;
    }

  private:
    std::u32string text_;
    NumberShape shape_;
    std::uint64_t changes_ = 0;
    std::uint64_t replacedAt_ = 0;  // the count of changes when the text was last replaced
};

}  // namespace plomvar
