#include "engine/number_shape.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace plomvar {
namespace {

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// More significant digits than this cannot change how a decimal rounds to a
// double (767 is the most an exact double needs); beyond them only whether any
// further digit is nonzero matters.
constexpr std::size_t kMaxDigits = 800;

// Beyond this decimal exponent of the leading digit a double overflows, below
// the negative of it everything underflows; the parse decides in between.
constexpr std::int64_t kExponentLimit = 400;

// Enough digits to tell most numbers' double apart (a double needs 17).
constexpr std::size_t kFastDigits = 19;

// Reads "[-]<digits>E<exponent>", a whole number of digits times a power of ten.
std::optional<double> Scaled(bool negative, std::string_view digits, std::int64_t exponent) {
    std::array<char, kMaxDigits + 32> buffer;  // written before it is read
    std::size_t out = 0;
    if (negative) {
        buffer[out++] = '-';
    }
    for (const char d : digits) {
        buffer[out++] = d;
    }
    buffer[out++] = 'E';
    const auto end = std::to_chars(&buffer[out], buffer.data() + buffer.size(), exponent).ptr;
    double result = 0;
    const auto [ptr, ec] = std::from_chars(buffer.data(), end, result);
    if (ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return result;
}

}  // namespace

void NumberShape::feedMantissaDigit(char32_t c) {
    const std::size_t index = intDigits_ + fracDigits_;
    if (c != U'0') {
        if (firstSignificant_ == kNone) {
            firstSignificant_ = index;
        }
        lastSignificant_ = index;
    }
}

void NumberShape::feed(char32_t c) {
    const bool digit = isDigit(c);
    switch (state_) {
        case State::Start:
            if (c == U'-') {
                negative_ = true;
                state_ = State::Sign;
                return;
            }
            [[fallthrough]];
        case State::Sign:
        case State::Int:
            if (digit) {
                feedMantissaDigit(c);
                ++intDigits_;
                state_ = State::Int;
                return;
            }
            if (state_ == State::Int && c == U'.') {
                state_ = State::Dot;
                return;
            }
            break;
        case State::Dot:
        case State::Frac:
            if (digit) {
                feedMantissaDigit(c);
                ++fracDigits_;
                state_ = State::Frac;
                return;
            }
            break;
        case State::ExpMark:
            if (c == U'+' || c == U'-') {
                exponentNegative_ = c == U'-';
                state_ = State::ExpSign;
                return;
            }
            [[fallthrough]];
        case State::ExpSign:
        case State::Exp:
            if (digit) {
                exponent_ = std::min(exponent_ * 10 + (c - U'0'), kExponentCap);
                state_ = State::Exp;
                return;
            }
            break;
        case State::Trail:
        case State::Invalid:
            break;
    }
    if ((state_ == State::Int || state_ == State::Frac) && (c == U'E' || c == U'e')) {
        state_ = State::ExpMark;
    } else if (c == TrailSpace && accepting()) {
        state_ = State::Trail;
    } else {
        state_ = State::Invalid;
    }
}

bool NumberShape::accepting() const {
    return state_ == State::Int || state_ == State::Frac || state_ == State::Exp ||
           state_ == State::Trail;
}

char NumberShape::digitAt(std::u32string_view text, std::size_t index) const {
    const std::size_t sign = negative_ ? 1 : 0;
    const std::size_t point = index < intDigits_ ? 0 : 1;
    return static_cast<char>(text[sign + index + point]);
}

// A long mantissa lies between its first 19 digits and those plus one unit in
// the last place; when both ends round to the same double, so does everything
// between them, and the rest of the digits need not be read.
std::optional<double> NumberShape::settleHead(std::u32string_view text,
                                              std::int64_t leading) const {
    std::uint64_t head = 0;
    for (std::size_t i = firstSignificant_; i < firstSignificant_ + kFastDigits; ++i) {
        head = head * 10 + static_cast<std::uint64_t>(digitAt(text, i) - '0');
    }
    const std::int64_t scale = leading - static_cast<std::int64_t>(kFastDigits - 1);
    char low[24], high[24];
    const auto lowEnd = std::to_chars(low, low + sizeof low, head).ptr;
    const auto highEnd = std::to_chars(high, high + sizeof high, head + 1).ptr;
    const auto lower = Scaled(negative_, {low, lowEnd}, scale);
    const auto upper = Scaled(negative_, {high, highEnd}, scale);
    if (lower && upper && *lower == *upper) {
        return lower;
    }
    return std::nullopt;
}

std::optional<double> NumberShape::value(std::u32string_view text) const {
    if (!accepting()) {
        return std::nullopt;
    }
    if (firstSignificant_ == kNone) {
        return negative_ ? -0.0 : 0.0;
    }
    const std::int64_t written = exponentNegative_ ? -exponent_ : exponent_;
    const std::int64_t leading = static_cast<std::int64_t>(intDigits_) - 1 -
                                 static_cast<std::int64_t>(firstSignificant_) + written;
    if (leading > kExponentLimit || leading < -kExponentLimit) {
        return std::nullopt;
    }

    if (lastSignificant_ - firstSignificant_ >= kFastDigits) {
        if (!settled_ || settled_->leading != leading) {
            settled_ = Settled{leading, settleHead(text, leading)};
        }
        if (settled_->value) {
            return settled_->value;
        }
    }

    // Otherwise all the significant digits, up to the most that can matter.
    std::array<char, kMaxDigits + 1> digits{};
    std::size_t count = 0;
    const std::size_t last = std::min(lastSignificant_, firstSignificant_ + kMaxDigits - 1);
    for (std::size_t i = firstSignificant_; i <= last; ++i) {
        digits[count++] = digitAt(text, i);
    }
    if (last < lastSignificant_) {
        digits[count++] = '1';  // stands for the nonzero digits that were cut off
    }
    return Scaled(
        negative_, {digits.data(), count}, leading - static_cast<std::int64_t>(count - 1));
}

}  // namespace plomvar
