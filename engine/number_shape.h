#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plomvar {

// U+3000 IDEOGRAPHIC SPACE: what a flight tick appends to the display, and what
// may follow a number that is still read as that number.
inline constexpr char32_t TrailSpace = U'\u3000';

// Recognises, one character at a time, a number text of the form
//   -?D+(.D+)?([Ee][+-]?D+)?
// followed by any number of ideographic spaces, and keeps just enough about it
// (where its significant digits are, its exponent) to read its value later
// without walking the text again. A display that grows by a character per key
// or per timer tick therefore costs the same to convert at any length.
class NumberShape {
  public:
    void feed(char32_t c);

    // The value of `text`, which must be exactly the characters fed so far.
    // Empty when the text is no number or the number is beyond a double's range.
    std::optional<double> value(std::u32string_view text) const;

  private:
    enum class State : std::uint8_t {
        Start,
        Sign,
        Int,
        Dot,
        Frac,
        ExpMark,
        ExpSign,
        Exp,
        Trail,
        Invalid
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // Exponents are saturated here; anything beyond is out of range anyway.
    static constexpr std::int64_t kExponentCap = 1'000'000;

    void feedMantissaDigit(char32_t c);
    bool accepting() const;
    char digitAt(std::u32string_view text, std::size_t index) const;
    std::optional<double> settleHead(std::u32string_view text, std::int64_t leading) const;

    State state_ = State::Start;
    bool negative_ = false;
    bool exponentNegative_ = false;
    std::size_t intDigits_ = 0;
    std::size_t fracDigits_ = 0;
    std::size_t firstSignificant_ = kNone;  // index among the mantissa digits
    std::size_t lastSignificant_ = kNone;
    std::int64_t exponent_ = 0;

    // What the first 19 significant digits settle once more digits follow.
    // Those digits never change after that, only their scale may, so typing
    // on into a long number reads it without parsing it again.
    struct Settled {
        std::int64_t leading;         // the scale it was worked out for
        std::optional<double> value;  // empty: the digits after them matter
    };
    mutable std::optional<Settled> settled_;
};

}  // namespace plomvar
