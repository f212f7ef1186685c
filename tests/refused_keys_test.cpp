// A key whose display cannot be read, or whose result is beyond a double, is
// refused: the handler says so and the state is exactly as before the key.

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "key_script.h"

namespace plomvar::test {
namespace {

void ExpectSame(const FormState& a, const FormState& b) {
    EXPECT_EQ(Shown(a), Shown(b));
    EXPECT_EQ(a.AddOperand, b.AddOperand);
    EXPECT_EQ(a.SubOperand, b.SubOperand);
    EXPECT_EQ(a.MulOperand, b.MulOperand);
    EXPECT_EQ(a.DivOperand, b.DivOperand);
    EXPECT_EQ(a.LastEntry, b.LastEntry);
    EXPECT_EQ(a.FlashCount, b.FlashCount);
}

std::string Digits(std::string_view digits) {
    std::string keys;
    for (const char d : digits) {
        keys += d;
        keys += ' ';
    }
    return keys;
}

struct Refusal {
    std::string name;
    std::string setup;       // keys that lead up to the refused one
    std::u32string display;  // if not empty, put on the display after the setup
    std::string key;
};

void PrintTo(const Refusal& row, std::ostream* out) { *out << row.name; }

class RefusedKey : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedKey, LeavesTheStateUnchanged) {
    const Refusal& row = GetParam();
    FormState s = Loaded();
    ASSERT_EQ(PressKeys(s, row.setup), KeyResult::Done);
    if (!row.display.empty()) {
        s.Display.assign(row.display);
    }
    const FormState before = s;
    EXPECT_EQ(PressKey(s, row.key), KeyResult::Refused);
    ExpectSame(s, before);
}

const std::string k310Nines = Digits(std::string(310, '9'));
const std::string kTenTo300 = Digits("1" + std::string(300, '0'));

INSTANTIATE_TEST_SUITE_P(
    Table,
    RefusedKey,
    ::testing::Values(
        Refusal{"DigitsBeyondADoubleThenOperator", k310Nines, U"", "+"},
        Refusal{"DigitsBeyondADoubleAsRightOperand", "5 * " + k310Nines, U"", "="},
        Refusal{"ProductBeyondADouble", kTenTo300 + "* " + kTenTo300, U"", "="},
        Refusal{"ProductBeyondADoubleByOperator", kTenTo300 + "* " + kTenTo300, U"", "-"},
        Refusal{"SumBeyondADouble",
                Digits(LargestDoubleDigits()) + "+ " + Digits(LargestDoubleDigits()),
                U"",
                "="},
        Refusal{"DifferenceBeyondADouble",
                "1 - " + kTenTo300 + "= - " + Digits(LargestDoubleDigits()),
                U"",
                "="},
        Refusal{"QuotientBeyondADouble", kTenTo300 + "/ 1", U"0.0000000001", "="},
        // The largest double is shown rounded to 15 digits, which no double holds.
        Refusal{"ResultWhoseTextIsBeyondADouble", Digits(LargestDoubleDigits()) + "/ 1", U"", "="},
        Refusal{"ExponentGrownBeyondADouble",
                "1 0 0 0 0 0 0 0 0 * 1 0 0 0 0 0 0 0 0 = 9 9 9",
                U"",
                "+"},
        Refusal{"EqualsOnTheMissile", "", U"<ICBM\u3000\u3000", "="},
        Refusal{"OperatorOnTheMissile", "", U"<ICBM", "*"},
        Refusal{"OperatorWithPendingOnTheMissile", "4 +", U"<ICBM\u3000", "/"},
        Refusal{"EqualsWithPendingOnTheMissile", "4 -", U"<ICBM\u30007", "="},
        Refusal{"OperatorOnTheBlastText", "4 +", kBlastTextA, "+"}),
    [](const auto& info) { return info.param.name; });

TEST(RefusedKey, ANumberBeyondADoubleIsRefusedUntilCleared) {
    FormState s = Loaded();
    PressKeys(s, k310Nines);
    EXPECT_EQ(PressKey(s, "="),
              KeyResult::Refused);  // "=" reads the display even with nothing pending
    EXPECT_EQ(PressKey(s, "+"), KeyResult::Refused);
    EXPECT_EQ(s.Display.size(), 310u);
    EXPECT_EQ(PressKey(s, "CA"), KeyResult::Done);
    EXPECT_EQ(PressKeys(s, "2 + 2 ="), KeyResult::Done);
    EXPECT_EQ(Shown(s), "4");
}

}  // namespace
}  // namespace plomvar::test
