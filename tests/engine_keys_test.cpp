// Key sequences from load: what the display shows and what is left pending.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "key_script.h"

namespace plomvar::test {
namespace {

struct Row {
    std::string keys;
    std::string display;
    // An operand that a row leaves out is still compared, against 0, so each row also states that
    // no other operation is pending.
    double add = 0, sub = 0, mul = 0, div = 0;  // the operands after the keys
    // Compared only in the rows that give it.
    std::optional<double> lastEntry = std::nullopt;
};

// Each copy ends in a space, so more keys can be appended directly, as in the row that adds "+ 1
// =" to thirty digits.
std::string Repeat(std::string_view keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += std::string(keys) + " ";
    }
    return out;
}

void PrintTo(const Row& row, std::ostream* out) {
    *out << '"' << row.keys << "\" shows \"" << row.display << '"';
}

// The name comes from the keys alone, and gtest rejects equal names within one instantiation, so a
// key sequence may stand only once in each table.
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return ScriptName(info.param.keys);
}

class KeySequence : public ::testing::TestWithParam<Row> {};

// Each row starts from a freshly loaded state. A key that is not Done ends the row at once, since
// the checks below would then describe a shorter sequence than the row names. The numbers are
// compared exactly, without a tolerance.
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

// Whether a digit extends the display depends on LastEntry as well as on the text shown. In "5 - =
// 7 8" the "=" shows 5 - 5 = 0 and LastEntry stays 5. The 7 replaces the "0" and leaves LastEntry
// alone, so the 8 still counts as the first digit after an operator: it starts anew and sets
// LastEntry to 0.
INSTANTIATE_TEST_SUITE_P(
    NumberEntry,
    KeySequence,
    ::testing::Values(Row{.keys = "", .display = "0", .lastEntry = 0},
                      Row{.keys = "1 2 3", .display = "123"},
                      Row{.keys = "0 0 7", .display = "7"},
                      Row{.keys = "0", .display = "0"},
                      Row{.keys = "7 0 0", .display = "700"},
                      Row{.keys = Repeat("1 2 3 4 5 6 7 8 9 0", 3),
                          .display = "123456789012345678901234567890"},
                      // The digit right after an operator starts anew, the next one extends.
                      Row{.keys = "5 +", .display = "5", .add = 5, .lastEntry = 5},
                      Row{.keys = "5 + 3", .display = "3", .add = 5, .lastEntry = 0},
                      Row{.keys = "5 + 3 4", .display = "34", .add = 5, .lastEntry = 0},
                      // A result of exactly "0" is replaced without touching LastEntry.
                      Row{.keys = "5 - =", .display = "0", .lastEntry = 5},
                      Row{.keys = "5 - = 7", .display = "7", .lastEntry = 5},
                      Row{.keys = "5 - = 7 8", .display = "8", .lastEntry = 0},
                      Row{.keys = "1 2 + 3 CA", .display = "0", .lastEntry = 0},
                      Row{.keys = "9 * CA 4", .display = "4", .lastEntry = 0}),
    RowName);

// Operators work from left to right without precedence: "2 + 3 * 4 - 5 / 3 =" runs through 5, 20
// and 15 to 5. An operator pressed with nothing typed since the last one uses the shown number
// twice, so "5 + +" gives 10. After "=" a digit extends the result if LastEntry is 0, as in "5 + 3
// = 2" with 82, but replaces it in "5 + = 2", where LastEntry is still 5. "9 - 9 - 2 =" shows 2
// because the second minus finds a 0 on the display and leaves nothing pending.
INSTANTIATE_TEST_SUITE_P(
    Operations,
    KeySequence,
    ::testing::Values(
        Row{.keys = "1 2 + 3 =", .display = "15"},
        Row{.keys = "5 + 3 =", .display = "8"},
        Row{.keys = "5 + 3 = 2", .display = "82"},
        Row{.keys = "5 + =", .display = "10", .lastEntry = 5},
        Row{.keys = "5 + = 2", .display = "2"},
        Row{.keys = "2 + 3 *", .display = "5", .mul = 5, .lastEntry = 5},
        Row{.keys = "2 + 3 * 4 =", .display = "20"},
        Row{.keys = "2 + 3 * 4 - 5 / 3 =", .display = "5"},
        Row{.keys = "7 / 2 =", .display = "3.5"},
        Row{.keys = "5 + +", .display = "10", .add = 10, .lastEntry = 10},
        Row{.keys = "3 * *", .display = "9", .mul = 9, .lastEntry = 9},
        Row{.keys = "6 / /", .display = "1", .div = 1, .lastEntry = 1},
        Row{.keys = "4 - -", .display = "0", .lastEntry = 0},
        Row{.keys = "0 - 5 =", .display = "5"},
        Row{.keys = "9 - 9 - 2 =", .display = "2"},
        Row{.keys = "3 - 5 =", .display = "-2"},
        Row{.keys = "3 - 5 = 7", .display = "-27"},
        Row{.keys = "3 - 5 = * 4 =", .display = "-8"},
        // A negative times 0 is a negative zero; it shows as "0" and is replaced.
        Row{.keys = "3 - 5 = * 0 =", .display = "0"},
        Row{.keys = "3 - 5 = * 0 = 6", .display = "6"},
        Row{.keys = "1 / 3 =", .display = "0.333333333333333"},
        // Precision passes through the display: the shown third times 3.
        Row{.keys = "1 / 3 * 3 =", .display = "0.999999999999999"},
        Row{.keys = "1 / 8 =", .display = "0.125"},
        Row{.keys = "1 / 1 0 0 0 0 0 =", .display = "1E-05"},
        Row{.keys = "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 0 =", .display = "999999999999999"},
        Row{.keys = "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 1 =", .display = "1E+15"},
        // Digits typed after an exponent form extend the exponent.
        Row{.keys = "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 1 = 5", .display = "1E+155"},
        Row{.keys = "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 + 1 = 5 + 1 =", .display = "1E+155"},
        Row{.keys = Repeat("1 2 3 4 5 6 7 8 9 0", 3) + "+ 1 =", .display = "1.23456789012346E+29"}),
    RowName);

// Dividing by zero shows 0, not an infinity or an error, and the operator after it leaves every
// operand at 0. With nothing pending, "=" keeps the display as it is, however often it is pressed.
INSTANTIATE_TEST_SUITE_P(ZeroRules,
                         KeySequence,
                         ::testing::Values(
                             // A display reading 0 leaves nothing pending.
                             Row{.keys = "0 +", .display = "0", .lastEntry = 0},
                             Row{.keys = "8 / 0 =", .display = "0"},
                             Row{.keys = "8 / 0 +", .display = "0"},
                             Row{.keys = "8 / 0 *", .display = "0"},
                             Row{.keys = "=", .display = "0"},
                             Row{.keys = "= = =", .display = "0"},
                             Row{.keys = "5 = = =", .display = "5"},
                             Row{.keys = "5 - 5 =", .display = "0"},
                             Row{.keys = "5 - 5 = 7", .display = "7"},
                             Row{.keys = "5 * 0 =", .display = "0"},
                             Row{.keys = "5 + 0 =", .display = "5"}),
                         RowName);

// "CA" drops whichever operation is pending: the number typed after it is
// shown as it stands by "=".
INSTANTIATE_TEST_SUITE_P(
    ClearAll,
    KeySequence,
    ::testing::Values(Row{.keys = "9 + CA", .display = "0", .lastEntry = 0},
                      Row{.keys = "9 - CA", .display = "0", .lastEntry = 0},
                      Row{.keys = "9 * CA", .display = "0", .lastEntry = 0},
                      Row{.keys = "9 / CA", .display = "0", .lastEntry = 0},
                      Row{.keys = "9 + CA 4 =", .display = "4"},
                      Row{.keys = "9 - CA 4 =", .display = "4"},
                      Row{.keys = "9 * CA 4 =", .display = "4"},
                      Row{.keys = "9 / CA 4 =", .display = "4"},
                      Row{.keys = "9 - CA 4 +", .display = "4", .add = 4, .lastEntry = 4},
                      Row{.keys = "9 / CA 4 -", .display = "4", .sub = 4, .lastEntry = 4}),
    RowName);

// The fields are filled with other values first, so that the zeros found afterwards must come from
// Form_Load and not from a new FormState.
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
    // The test never sets the colour, so this is the design's own value, which loading has to
    // leave in place.
    EXPECT_EQ(s.BackColor, 0x00A4D1D2u);
}

// The lock covers digits, "CA" and "=", even with an addition pending. An operator is refused only
// when no operation is pending.
TEST(Lock, BlastTimersLockTheKeysButOperatorsFinishWhatIsPending) {
    // Pointers to members run the same steps for both timers, each on a state of its own, so
    // either timer must lock without the other.
    for (const auto timer : {&FormState::Timer2Enabled, &FormState::Timer3Enabled}) {
        FormState s = Loaded();
        PressKeys(s, "1 2 + 3");
        s.*timer = true;
        for (const auto* key : {"7", "0", "CA", "="}) {
            EXPECT_EQ(PressKey(s, key), KeyResult::Locked) << key;
        }
        // The refused keys must have changed nothing: 3 is still shown and 12 still waits to be
        // added.
        EXPECT_EQ(Shown(s), "3");
        EXPECT_EQ(s.AddOperand, 12);
        // Something is pending, so the operator goes on without asking the lock.
        EXPECT_EQ(PressKey(s, "*"), KeyResult::Done);
        // The operator finished 12 + 3 and took the result as its own operand.
        EXPECT_EQ(Shown(s), "15");
        EXPECT_EQ(s.MulOperand, 15);
        // Clears the pending product by hand, since the lock would refuse the keys that could do
        // it. With no operand left, the minus below has to ask the lock, although the display
        // still reads 15.
        s.MulOperand = 0;
        EXPECT_EQ(PressKey(s, "-"), KeyResult::Locked);
        EXPECT_EQ(s.SubOperand, 0);
    }
}

// A missile in flight leaves the calculator usable, "=" included, which the other two timers would
// refuse.
TEST(Lock, TheFlightTimerDoesNotLock) {
    FormState s = Loaded();
    s.Timer1Enabled = true;
    EXPECT_EQ(PressKeys(s, "4 2 + 1 ="), KeyResult::Done);
    EXPECT_EQ(Shown(s), "43");
}

// Lookups of keys that are not in the table must end at its last row: read at
// compile time, a read past the end does not even build.
static_assert(!FindKeyIn(kEngineKeys, "ICBM"));
// The form's design gives this name to the ICBM key, so that key must be missing from the engine's
// table under its name as well as its caption.
static_assert(!FindKeyIn(kEngineKeys, "Command17", /*byName=*/true));
static_assert(!FindKeyIn(kEngineKeys, ""));

// A lookup compares the whole text with one column, captions or names, and yields the row's index.
// Expecting the index and not just a hit also catches a match on the wrong row. "C" and "CA "
// guard against matching a prefix or trimming spaces, and rows 0 and 15 are the first and last
// keys, "1" and "/".
TEST(KeyTable, FindsEachKeyByCaptionOrNameAndNothingElse) {
    const struct {
        const char* text;
        bool byName;
        std::optional<std::size_t> row;
    } cases[] = {
        {"1", false, 0},
        {"CA", false, 10},
        {"/", false, 15},
        {"Command1", true, 0},
        {"Command16", true, 15},
        {"ICBM", false, std::nullopt},  // the launch's key, not the calculator's
        {"Command17", true, std::nullopt},
        {"Command1", false, std::nullopt},  // a name is no caption
        {"1", true, std::nullopt},          // nor a caption a name
        {"", false, std::nullopt},
        {"C", false, std::nullopt},  // a part of a caption
        {"CA ", false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindKeyIn(kEngineKeys, c.text, c.byName), c.row)
            << '"' << c.text << (c.byName ? "\" as a name" : "\" as a caption");
    }
}

}  // namespace
}  // namespace plomvar::test
