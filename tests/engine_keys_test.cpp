// Key sequences from load: what the display shows and what is left pending.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "key_script.h"

namespace plomvar::test {
namespace {

struct Row {
    std::string keys;
    std::string display;
    double add = 0, sub = 0, mul = 0, div = 0;  // the operands after the keys
    std::optional<double> lastEntry = std::nullopt;
};

std::string Repeat(std::string_view keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += std::string(keys) + " ";
    }
    return out;
}

class KeySequence : public ::testing::TestWithParam<Row> {};

TEST_P(KeySequence, ShowsAndLeavesPending) {
    const Row& row = GetParam();
    FormState s = Loaded();
    for (const auto& key : Words(row.keys)) {
        ASSERT_EQ(PressKey(s, key), KeyResult::Done) << "key " << key;
    }
    EXPECT_EQ(Shown(s), row.display);
    EXPECT_EQ(s.AddOperand, row.add);
    EXPECT_EQ(s.SubOperand, row.sub);
    EXPECT_EQ(s.MulOperand, row.mul);
    EXPECT_EQ(s.DivOperand, row.div);
    if (row.lastEntry) {
        EXPECT_EQ(s.LastEntry, *row.lastEntry);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NumberEntry,
    KeySequence,
    ::testing::Values(Row{"", "0", 0, 0, 0, 0, 0},
                      Row{"1 2 3", "123"},
                      Row{"0 0 7", "7"},
                      Row{"0", "0"},
                      Row{"7 0 0", "700"},
                      Row{Repeat("1 2 3 4 5 6 7 8 9 0", 3), "123456789012345678901234567890"},
                      // The digit right after an operator starts anew, the next one extends.
                      Row{"5 +", "5", 5, 0, 0, 0, 5},
                      Row{"5 + 3", "3", 5, 0, 0, 0, 0},
                      Row{"5 + 3 4", "34", 5, 0, 0, 0, 0},
                      // A result of exactly "0" is replaced without touching LastEntry.
                      Row{"5 - =", "0", 0, 0, 0, 0, 5},
                      Row{"5 - = 7", "7", 0, 0, 0, 0, 5},
                      Row{"5 - = 7 8", "8", 0, 0, 0, 0, 0},
                      Row{"1 2 + 3 CA", "0", 0, 0, 0, 0, 0},
                      Row{"9 * CA 4", "4", 0, 0, 0, 0, 0}));

INSTANTIATE_TEST_SUITE_P(
    Operations,
    KeySequence,
    ::testing::Values(Row{"1 2 + 3 =", "15"},
                      Row{"5 + 3 =", "8"},
                      Row{"5 + 3 = 2", "82"},
                      Row{"5 + =", "10", 0, 0, 0, 0, 5},
                      Row{"5 + = 2", "2"},
                      Row{"2 + 3 *", "5", 0, 0, 5, 0, 5},
                      Row{"2 + 3 * 4 =", "20"},
                      Row{"2 + 3 * 4 - 5 / 3 =", "5"},
                      Row{"7 / 2 =", "3.5"},
                      Row{"5 + +", "10", 10, 0, 0, 0, 10},
                      Row{"3 * *", "9", 0, 0, 9, 0, 9},
                      Row{"6 / /", "1", 0, 0, 0, 1, 1},
                      Row{"4 - -", "0", 0, 0, 0, 0, 0},
                      Row{"0 - 5 =", "5"},
                      Row{"9 - 9 - 2 =", "2"},
                      Row{"3 - 5 =", "-2"},
                      Row{"3 - 5 = 7", "-27"},
                      Row{"3 - 5 = * 4 =", "-8"},
                      // A negative times 0 is a negative zero; it shows as "0" and is replaced.
                      Row{"3 - 5 = * 0 =", "0"},
                      Row{"3 - 5 = * 0 = 6", "6"},
                      Row{"1 / 3 =", "0.333333333333333"},
                      // Precision passes through the display: the shown third times 3.
                      Row{"1 / 3 * 3 =", "0.999999999999999"},
                      Row{"1 / 8 =", "0.125"},
                      Row{"1 / 1 0 0 0 0 0 =", "1E-05"},
                      Row{"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 0 =", "999999999999999"},
                      Row{"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 1 =", "1E+15"},
                      // Digits typed after an exponent form extend the exponent.
                      Row{"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 1 = 5", "1E+155"},
                      Row{"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 1 = 5 + 1 =", "1E+155"},
                      Row{Repeat("1 2 3 4 5 6 7 8 9 0", 3) + "+ 1 =", "1.23456789012346E+29"}));

INSTANTIATE_TEST_SUITE_P(ZeroRules,
                         KeySequence,
                         ::testing::Values(
                             // A display reading 0 leaves nothing pending.
                             Row{"0 +", "0", 0, 0, 0, 0, 0},
                             Row{"8 / 0 =", "0"},
                             Row{"8 / 0 +", "0"},
                             Row{"8 / 0 *", "0"},
                             Row{"=", "0"},
                             Row{"= = =", "0"},
                             Row{"5 = = =", "5"},
                             Row{"5 - 5 =", "0"},
                             Row{"5 - 5 = 7", "7"},
                             Row{"5 * 0 =", "0"},
                             Row{"5 + 0 =", "5"}));

TEST(FormLoad, ZeroesTheRecordButLeavesTheDesign) {
    FormState s;
    s.FlashCount = 3;
    s.LastEntry = 1;
    s.AddOperand = s.SubOperand = s.MulOperand = s.DivOperand = 2;
    Form_Load(s);
    EXPECT_EQ(s.FlashCount, 0);
    EXPECT_EQ(s.LastEntry, 0);
    EXPECT_EQ(s.AddOperand + s.SubOperand + s.MulOperand + s.DivOperand, 0);
    EXPECT_EQ(Shown(s), "0");
    EXPECT_FALSE(s.Timer1Enabled || s.Timer2Enabled || s.Timer3Enabled);
    EXPECT_EQ(s.BackColor, 0x00A4D1D2u);
}

TEST(Lock, BlastTimersLockTheKeysButOperatorsFinishWhatIsPending) {
    for (const auto timer : {&FormState::Timer2Enabled, &FormState::Timer3Enabled}) {
        FormState s = Loaded();
        PressKeys(s, "1 2 + 3");
        s.*timer = true;
        for (const auto* key : {"7", "0", "CA", "="}) {
            EXPECT_EQ(PressKey(s, key), KeyResult::Locked) << key;
        }
        EXPECT_EQ(Shown(s), "3");
        EXPECT_EQ(s.AddOperand, 12);
        // Something is pending, so the operator goes on without asking the lock.
        EXPECT_EQ(PressKey(s, "*"), KeyResult::Done);
        EXPECT_EQ(Shown(s), "15");
        EXPECT_EQ(s.MulOperand, 15);
        s.MulOperand = 0;
        EXPECT_EQ(PressKey(s, "-"), KeyResult::Locked);
        EXPECT_EQ(s.SubOperand, 0);
    }
}

TEST(Lock, TheFlightTimerDoesNotLock) {
    FormState s = Loaded();
    s.Timer1Enabled = true;
    EXPECT_EQ(PressKeys(s, "4 2 + 1 ="), KeyResult::Done);
    EXPECT_EQ(Shown(s), "43");
}

}  // namespace
}  // namespace plomvar::test
