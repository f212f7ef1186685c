// The two conversions between display text and numbers.

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "engine/number_text.h"
#include "key_script.h"

namespace plomvar::test {
namespace {

// Widens byte by byte, which suits ASCII alone: each byte of a longer UTF-8 sequence would become
// a character of its own.
std::u32string Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// The reference reading of a plain ASCII number, for long texts.
double Reference(const std::string& ascii) {
    // from_chars knows no locale and rounds to the nearest double. Text beyond the range leaves
    // the value at 0, so callers pass only texts that fit.
    double value = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return value;
}

struct Written {
    double value;
    std::string text;
};

void PrintTo(const Written& row, std::ostream* out) {
    *out << row.value << " written \"" << row.text << '"';
}

class NumberToTextCase : public ::testing::TestWithParam<Written> {};

TEST_P(NumberToTextCase, WritesTheGeneralFormatAndReadsBack) {
    const auto& [value, text] = GetParam();
    EXPECT_EQ(Utf8(NumberToText(value)), text);
    const auto back = TextToNumber(NumberToText(value));
    ASSERT_TRUE(back.has_value());
    // Compared with the reading of the text, not with the value, because 15 digits can lose some:
    // 0.1 + 0.2 is 0.30000000000000004 but is written, and so read back, as 0.3.
    EXPECT_EQ(*back, Reference(text));
}

// The rows sit on the edges of the format: 15 significant digits, an exponent from 1E+15 up
// (999999999999999 is still plain) and below 0.0001, and at least two digits in that exponent.
// 9999999999999999 has sixteen digits and rounds up to 1E+16; the sign of -0 is dropped.
INSTANTIATE_TEST_SUITE_P(Table,
                         NumberToTextCase,
                         ::testing::Values(Written{0, "0"},
                                           Written{-0.0, "0"},
                                           Written{8, "8"},
                                           Written{-5, "-5"},
                                           Written{123456789012345.0, "123456789012345"},
                                           Written{999999999999999.0, "999999999999999"},
                                           Written{1e15, "1E+15"},
                                           Written{2e15, "2E+15"},
                                           Written{9999999999999999.0, "1E+16"},
                                           Written{1e-5, "1E-05"},
                                           Written{1.0 / 3, "0.333333333333333"},
                                           Written{-2.0 / 3, "-0.666666666666667"},
                                           Written{3.5, "3.5"},
                                           Written{0.1 + 0.2, "0.3"},
                                           Written{0.0001, "0.0001"},
                                           Written{1e100, "1E+100"},
                                           Written{-2.5e-7, "-2.5E-07"},
                                           Written{4.9e-324, "4.94065645841247E-324"},
                                           Written{1.7e308, "1.7E+308"}),
                         [](const auto& info) {
                             // The index keeps the names apart where the texts are equal, as in
                             // the rows for 0 and -0.0; GoogleTest rejects duplicate names.
                             return std::to_string(info.index) + "_" +
                                    TextName(Wide(info.param.text));
                         });

struct Read {
    std::u32string text;
    std::optional<double> value;  // empty: the text must not convert
};

void PrintTo(const Read& row, std::ostream* out) {
    *out << '"' << Utf8(row.text) << "\" reads as ";
    if (row.value) {
        *out << *row.value;
    } else {
        *out << "no number";
    }
}

class TextToNumberCase : public ::testing::TestWithParam<Read> {};

TEST_P(TextToNumberCase, ReadsNumbersAndNothingElse) {
    const auto& [text, value] = GetParam();
    const auto got = TextToNumber(text);
    ASSERT_EQ(got.has_value(), value.has_value()) << Utf8(text);
    if (value) {
        EXPECT_EQ(*got, *value) << Utf8(text);
        EXPECT_EQ(std::signbit(*got), std::signbit(*value)) << Utf8(text);  // -0 is not 0
    }
    // A display built a character at a time reads the same as the whole text.
    DisplayText typed;
    for (const char32_t c : text) {
        typed.append(c);
    }
    EXPECT_EQ(TextToNumber(typed), got) << Utf8(text);
}

std::string ReadName(const ::testing::TestParamInfo<Read>& info) {
    return std::to_string(info.index) + "_" + TextName(info.param.text);
}

// 1E+155 and 1E-055 are what 1E+15 and 1E-05 become when a 5 is typed after them, so an exponent
// may have three digits and a leading zero. Ideographic spaces (U+3000) are allowed after the
// number, and a minus sign survives in front of zero.
INSTANTIATE_TEST_SUITE_P(
    Numbers,
    TextToNumberCase,
    ::testing::Values(Read{U"0", 0.0},
                      Read{U"7", 7.0},
                      Read{U"123", 123.0},
                      Read{U"-5", -5.0},
                      Read{U"3.5", 3.5},
                      Read{U"0.125", 0.125},
                      Read{U"1E+15", 1e15},
                      Read{U"1E+155", 1e155},
                      Read{U"1E-05", 1e-5},
                      Read{U"1E-055", 1e-55},
                      Read{U"1.5e3", 1500.0},
                      Read{U"2E5", 2e5},
                      Read{U"007", 7.0},
                      Read{U"4.94065645841247E-324", 4.9e-324},
                      // A number the flight pushed left still reads as that number.
                      Read{U"12\u3000\u3000\u3000", 12.0},
                      Read{U"0\u3000", 0.0},
                      Read{U"-0.5\u3000", -0.5},
                      Read{U"-0", -0.0},
                      Read{U"-0.000", -0.0}),
    ReadName);

// A U+3000 before the number or between its digits spoils it. A point needs a digit on both sides,
// an exponent at least one. 1.79769313486232E+308 is the largest double rounded to 15 digits,
// which lands just above it; 1E-400 is too small for a double and is refused rather than read as
// 0. The longest exponent overflows a signed 64-bit integer and must not wrap round into the
// range.
INSTANTIATE_TEST_SUITE_P(
    NotNumbers,
    TextToNumberCase,
    ::testing::Values(Read{U"", {}},
                      Read{U"<ICBM", {}},
                      Read{U"<ICBM\u3000\u3000", {}},
                      Read{U"\u30C9\u30AB\u30FC\u30FC\u30FC\u30FC\u30FC\u30F3\uFF01", {}},
                      Read{U"\u3000", {}},
                      Read{U"\u300012", {}},
                      Read{U"1\u30002", {}},
                      Read{U"12\u3000\u30003", {}},
                      Read{U"1 2", {}},
                      Read{U" 12", {}},
                      Read{U"-", {}},
                      Read{U".5", {}},
                      Read{U"5.", {}},
                      Read{U"1E", {}},
                      Read{U"1E+", {}},
                      Read{U"+5", {}},
                      Read{U"--5", {}},
                      Read{U"1.2.3", {}},
                      Read{U"inf", {}},
                      Read{U"nan", {}},
                      Read{U"1E+309", {}},
                      Read{U"1.79769313486232E+308", {}},
                      Read{U"1E-400", {}},
                      Read{U"1E+3089", {}},
                      Read{U"1E+99999999999999999999", {}},
                      Read{U"\uFF11", {}}),
    ReadName);

TEST(TextToNumber, LongDigitStringsReadExactlyUntilTheyLeaveTheRange) {
    // 308 nines are just under 1E+308 and fit below the largest double, about 1.798E+308; one more
    // nine makes about ten times that.
    for (const int length : {16, 100, 308, 309}) {
        const std::string digits(length, '9');
        const auto got = TextToNumber(Wide(digits));
        if (length < 309) {
            ASSERT_TRUE(got.has_value()) << length;
            EXPECT_EQ(*got, Reference(digits)) << length;
        } else {
            EXPECT_FALSE(got.has_value()) << length;  // 10^309 - 1 is beyond a double
        }
    }
    const std::string largest = LargestDoubleDigits();
    EXPECT_EQ(TextToNumber(Wide(largest)), std::numeric_limits<double>::max());
}

TEST(TextToNumber, LongFractionsRoundCorrectlyPastTheDigitsThatMatter) {
    // Exactly halfway between 1 and the next double rounds to even (1); any
    // nonzero digit after it, however far out, rounds up.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(TextToNumber(Wide(halfway)), 1.0);
    // After 2000 zeros the final 1 still decides the rounding, so a reader that kept a fixed
    // number of digits and forgot the rest would return 1.
    const std::string zeros(2000, '0');
    EXPECT_EQ(TextToNumber(Wide(halfway + zeros)), 1.0);
    EXPECT_EQ(TextToNumber(Wide(halfway + zeros + "1")), std::nextafter(1.0, 2.0));
    EXPECT_EQ(TextToNumber(Wide(halfway + zeros + "1") + U"\u3000\u3000"),
              std::nextafter(1.0, 2.0));

    const std::string third = "0." + std::string(5000, '3');
    EXPECT_EQ(TextToNumber(Wide(third)), 1.0 / 3);
    EXPECT_FALSE(TextToNumber(Wide("0." + zeros + "5")).has_value());  // underflows
    // Three zeros and 300 more come before the 5, which puts it at the 304th decimal: 5E-304,
    // still in range.
    EXPECT_EQ(TextToNumber(Wide("0.000" + zeros.substr(0, 300) + "5")), Reference("5E-304"));
}

TEST(TextToNumber, LongNumbersReadAsTheWholeTextSays) {
    // Random mantissas of up to a thousand digits, some of them just beside a
    // halfway point between two doubles, against reading the whole text at once.
    std::mt19937_64 random(20261212);
    const std::string halfway = "100000000000000011102230246251565404236316680908203125";
    for (int round = 0; round < 3000; ++round) {
        // Every third round starts from the halfway digits, the others from one digit 1 to 9.
        // Either way the mantissa is not zero, so a failed reading can only mean a number out of
        // range.
        std::string text = round % 3 == 0 ? halfway : std::to_string(random() % 9 + 1);
        const auto length = static_cast<std::size_t>(random() % 1000);
        const char filler = "0123456789"[random() % 10];
        for (std::size_t i = 0; i < length; ++i) {
            // About three in four digits are the same filler, which makes long runs; a filler of 0
            // after the halfway digits keeps the number close to the tie.
            text += random() % 4 == 0 ? static_cast<char>('0' + random() % 10) : filler;
        }
        // The point lies in 1 .. size, so a digit always stands before it; at size none is
        // inserted, because TextToNumber refuses "5.".
        const auto point = 1 + static_cast<std::size_t>(random() % text.size());
        if (point < text.size()) {
            text.insert(point, ".");
        }
        // Exponents run from -350 to 349, and the whole part can itself pass 309 digits, so the
        // texts can leave the range at either end.
        text += "E" + std::to_string(static_cast<int>(random() % 700) - 350);
        const auto got = TextToNumber(Wide(text));
        double expected = 0;
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(got.has_value(), ec == std::errc{}) << text;
        if (got) {
            ASSERT_EQ(*got, expected) << text;
        }
    }
}

TEST(TextToNumber, ADisplayReadAfterEveryTypedDigitReadsAsItsWholeText) {
    // The display remembers what the first digits of a long number settle;
    // digits typed after that, into the fraction, the whole part or the
    // exponent, must still read exactly.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    // The first text passes the halfway point only at the 1 behind 300 zeros. The second leaves
    // the range at its 309th digit, since 4.4E+308 is beyond a double. The last two grow the
    // exponent: E-1 to E-12, and E+2 through E+29 to E+299.
    const std::string typed[] = {
        halfway + std::string(300, '0') + "1" + std::string(50, '7'),
        std::string(30, '4') + std::string(280, '9'),
        "-0.000" + std::string(40, '3') + "E-1" + "2",
        "2.5" + std::string(40, '0') + "E+2" + "9" + "9",
    };
    for (const std::string& text : typed) {
        // One display takes the whole text, so each reading can build on what the earlier ones
        // left in it; a fresh display per prefix would not test that.
        DisplayText display;
        for (std::size_t i = 0; i < text.size(); ++i) {
            display.append(static_cast<char32_t>(text[i]));
            if (text[i] < '0' || text[i] > '9') {
                continue;  // "1." or "2E" is no number here, though from_chars takes it
            }
            double expected = 0;
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + i + 1, expected);
            // Each prefix that gets here ends in a digit and is well formed, so false means that
            // the range has been left, as in the second text.
            const bool whole = ec == std::errc{} && ptr == text.data() + i + 1;
            const auto got = TextToNumber(display);
            ASSERT_EQ(got.has_value(), whole) << text.substr(0, i + 1);
            if (got) {
                ASSERT_EQ(*got, expected) << text.substr(0, i + 1);
            }
        }
    }
}

// Whoever shows the display tells a change by its count alone, so every
// change must count, even one far from the end of a long text, and a text
// replaced by itself must not.
TEST(DisplayTextChanges, CountEveryChangeAndNothingElse) {
    const std::u32string ones(300, U'1');
    std::u32string otherStart = ones;
    otherStart.front() = U'2';
    // The steps run in order on one display, and each starts from the text the last one left:
    // "copy another text" leaves "0", which makes the move of "0" after it no change. Reordering
    // them changes the expected results.
    const struct {
        const char* name;
        void (*act)(DisplayText&, std::u32string_view other);
        bool changes;
    } steps[] = {
        {"append", [](DisplayText& d, std::u32string_view) { d.append(U'1'); }, true},
        {"assign the same text",
         [](DisplayText& d, std::u32string_view) { d.assign(d.view()); },
         false},
        {"assign another start", [](DisplayText& d, std::u32string_view o) { d.assign(o); }, true},
        {"copy an equal text",
         [](DisplayText& d, std::u32string_view) {
             // The source is a separate object with a count of its own; the display must go on
             // from its own count, not take over that one.
             const DisplayText same(d.view());
             d = same;
         },
         false},
        {"copy another text",
         [](DisplayText& d, std::u32string_view) {
             const DisplayText zero(U"0");
             d = zero;
         },
         true},
        {"move an equal text",
         [](DisplayText& d, std::u32string_view) { d = DisplayText(U"0"); },
         false},
        {"move another text",
         [](DisplayText& d, std::u32string_view o) { d = DisplayText(o); },
         true},
    };
    DisplayText display(ones);
    display.append(U'1');
    for (const auto& step : steps) {
        const std::uint64_t before = display.changes();
        step.act(display, otherStart);
        EXPECT_EQ(display.changes() - before, step.changes ? 1u : 0u) << step.name;
    }
    EXPECT_EQ(display.view(), otherStart);
}

// Whoever shows a long display keeps a copy and extends it by what was
// appended since it last looked; any replacement since, even one followed by
// appends, leaves nothing to extend, and the copy is taken whole again.
TEST(DisplayTextChanges, AppendedSinceIsWhatAppendsAloneAdded) {
    const struct {
        const char* name;
        void (*act)(DisplayText&);
        // An empty text means the copy is up to date; no value means it must be taken whole.
        std::optional<std::u32string_view> appended;
    } cases[] = {
        {"nothing", [](DisplayText&) {}, U""},
        {"two appends",
         [](DisplayText& d) {
             d.append(U'\u3000');
             d.append(U'5');
         },
         U"\u30005"},
        {"the same text assigned, then an append",
         [](DisplayText& d) {
             // Assigning the same text is no change, so it does not cut off the append that
             // follows.
             d.assign(d.view());
             d.append(U'5');
         },
         U"5"},
        {"an equal text moved", [](DisplayText& d) { d = DisplayText(d.view()); }, U""},
        {"an append, then another text",
         [](DisplayText& d) {
             d.append(U'5');
             d.assign(U"0");
         },
         std::nullopt},
        {"another text, then an append",
         [](DisplayText& d) {
             d.assign(U"0");
             d.append(U'5');
         },
         std::nullopt},
        {"another text copied",
         [](DisplayText& d) {
             const DisplayText zero(U"0");
             d = zero;
         },
         std::nullopt},
        {"another text moved", [](DisplayText& d) { d = DisplayText(U"0"); }, std::nullopt},
    };
    for (const auto& c : cases) {
        DisplayText display(U"<ICBM");
        display.append(U'\u3000');  // the last change before the copy is an append
        // This count stands for the moment a viewer copied the text; act then plays what happens
        // before it looks again.
        const std::uint64_t copied = display.changes();
        c.act(display);
        EXPECT_EQ(display.appendedSince(copied), c.appended) << c.name;
        // A count above the current one matches no state the display has had, so the answer must
        // be no value, not an empty text.
        EXPECT_EQ(display.appendedSince(display.changes() + 1), std::nullopt)
            << "a count yet to come, after " << c.name;
    }
}

}  // namespace
}  // namespace plomvar::test
