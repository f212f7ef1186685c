// The calculator's keys through the real window: clicked, and typed on the
// keyboard whichever control has the focus, with the results read back from
// the display as any program reads a window's text, and from the clipboard.

#include <gtest/gtest.h>

#include <string>

#include "calculator.h"

namespace plomvar::wintest {
namespace {

struct KeyCase {
    const char* name;
    const wchar_t* keys;  // captions, separated by spaces
    const wchar_t* shown;
};

// One calculator for all the cases, cleared with "CA" before each.
class Clicked : public testing::TestWithParam<KeyCase> {
  protected:
    static void SetUpTestSuite() { calculator = new Calculator; }
    static void TearDownTestSuite() {
        delete calculator;
        calculator = nullptr;
    }
    void SetUp() override {
        calculator->Click(L"CA");
        ASSERT_EQ(calculator->DisplayText(), L"0") << "\"CA\" clears the display";
    }
    static inline Calculator* calculator = nullptr;
};

TEST_P(Clicked, ShowsWhatTheCalculatorWorksOut) {
    calculator->ClickAll(GetParam().keys);
    EXPECT_EQ(calculator->DisplayText(), GetParam().shown) << "after " << GetParam().name;
}

const KeyCase kClickedCases[] = {
    {"AddThenEquals", L"1 2 + 3 =", L"15"},
    {"DivideToAFraction", L"7 / 2 =", L"3.5"},
    {"OneThirdToFifteenDigits", L"1 / 3 =", L"0.333333333333333"},
    {"DivideByZeroGivesZero", L"8 / 0 =", L"0"},
    {"LeftToRight", L"2 + 3 * 4 =", L"20"},
    {"EqualsRepeatsTheDisplay", L"5 + =", L"10"},
    {"SubtractToZeroLeavesNothingPending", L"9 - 9 - 2 =", L"2"},
    {"LeadingZerosDropped", L"0 0 7", L"7"},
    {"ClearAll", L"1 2 3 + 4 CA", L"0"},
    {"DigitAfterResultExtendsIt", L"5 + 3 = 2", L"82"},
    {"NegativeResult", L"3 - 8 =", L"-5"},
    {"LargeProductInExponentForm", L"9 9 9 9 9 9 9 9 * 9 9 9 9 9 9 9 9 =", L"9.9999998E+15"},
};
INSTANTIATE_TEST_SUITE_P(Keys, Clicked, testing::ValuesIn(kClickedCases), [](const auto& info) {
    return std::string(info.param.name);
});

class Keyboard : public testing::Test {
  protected:
    Calculator calculator;
};

// A number beyond a double: the operator key that would need it is refused and
// nothing changes.
TEST_F(Keyboard, RefusedKeyChangesNothing) {
    const std::wstring tooLong(310, L'9');
    for (std::size_t i = 0; i < tooLong.size(); ++i) {
        calculator.Click(L"9");
    }
    ASSERT_EQ(calculator.DisplayText(), tooLong) << "310 nines";
    calculator.Click(L"+");
    calculator.Click(L"=");
    EXPECT_EQ(calculator.DisplayText(), tooLong) << "\"+\" and \"=\" on a number beyond a double";
}

TEST_F(Keyboard, TypedCharactersPressTheKeys) {
    calculator.Type(L"12+3=");
    EXPECT_EQ(calculator.WaitForDisplay(L"15"), L"15") << "typed 12+3=";
    // '*' is Shift+8 on the keyboard; it must multiply, not type an 8.
    calculator.Type(L"*4=");
    EXPECT_EQ(calculator.WaitForDisplay(L"60"), L"60") << "then typed *4=";
    calculator.Type(L"-10/5=");
    EXPECT_EQ(calculator.WaitForDisplay(L"10"), L"10") << "then typed -10/5=";
}

TEST_F(Keyboard, EnterEqualsEvenWhenAKeyHasTheFocus) {
    // The click leaves the focus on "3": Enter still means "=", not that key.
    calculator.ClickAll(L"5 + 3");
    calculator.Press(VK_RETURN);
    EXPECT_EQ(calculator.WaitForDisplay(L"8"), L"8") << "5 + 3 clicked, then Enter";
}

TEST_F(Keyboard, EscapeAndDeleteClearAll) {
    calculator.Type(L"42+");
    calculator.Press(VK_ESCAPE);
    calculator.Type(L"7");
    EXPECT_EQ(calculator.WaitForDisplay(L"7"), L"7") << "42+, Escape, 7";
    calculator.Type(L"1");
    calculator.Press(VK_DELETE);
    // "3" after a clear starts afresh; "=" then finds nothing pending.
    calculator.Type(L"3=");
    EXPECT_EQ(calculator.WaitForDisplay(L"3"), L"3") << "71, Delete, 3=";
}

TEST_F(Keyboard, DecimalPointsChangeNothing) {
    calculator.Type(L"5.,5");
    EXPECT_EQ(calculator.WaitForDisplay(L"55"), L"55") << "5, a point and a comma, 5";
}

TEST_F(Keyboard, KeysWorkWhicheverControlHasTheFocus) {
    calculator.Click(L"CA");  // the focus is on "CA" now
    calculator.Type(L"6*7=");
    EXPECT_EQ(calculator.WaitForDisplay(L"42"), L"42") << "6*7= typed after clicking \"CA\"";
}

class Clipboard : public testing::Test {
  protected:
    Calculator calculator;
};

TEST_F(Clipboard, ControlCCopiesTheDisplay) {
    ASSERT_TRUE(PutOnClipboard(L"before"));
    calculator.ClickAll(L"1 / 8 =");
    calculator.Press('C', VK_CONTROL);
    EXPECT_EQ(WaitForClipboard({L"0.125"}), L"0.125");
}

// The whole display, also one far longer than the box shows: a long number,
// then an operator, and a second long number that replaces the first and
// grows a digit at a time. The window's own text (read as any program reads
// it) holds the same.
TEST_F(Clipboard, ControlCCopiesALongDisplayWhole) {
    std::wstring first, second;
    for (int i = 0; i < 200; ++i) {
        first += static_cast<wchar_t>(L'1' + i % 9);
        second += static_cast<wchar_t>(L'9' - i % 9);
    }
    calculator.Type(first);
    ASSERT_EQ(calculator.WaitForDisplay(first), first) << "200 typed digits";
    calculator.Type(L"*" + second);
    ASSERT_EQ(calculator.WaitForDisplay(second), second) << "\"*\", then 200 other digits";
    ASSERT_TRUE(PutOnClipboard(L"before"));
    calculator.Press('C', VK_CONTROL);
    EXPECT_EQ(WaitForClipboard({second}), second);
}

// Another program holding the clipboard open for a moment neither loses the
// copy nor stops the window answering. The clipboard is held until the
// program has taken Ctrl+C and answered the key typed after it (keys are
// taken in order), so it has found the clipboard taken at least once; it is
// let go only then, and the copy must still come.
TEST_F(Clipboard, ControlCWhileTheClipboardIsHeldCopiesOnceItIsFree) {
    ASSERT_TRUE(PutOnClipboard(L"before"));
    calculator.ClickAll(L"1 2");
    ASSERT_TRUE(OpenClipboard(nullptr)) << "this program holds the clipboard";
    calculator.Press('C', VK_CONTROL);
    calculator.Type(L"3");
    const std::wstring answered = calculator.WaitForDisplay(L"123");
    std::wstring held;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        held = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    ASSERT_EQ(answered, L"123") << "a key typed while the clipboard was held";
    EXPECT_EQ(held, L"before") << "nothing copied while the clipboard was held";
    EXPECT_EQ(WaitForClipboard({L"12"}), L"12") << "what the display read at Ctrl+C";
}

TEST_F(Clipboard, CopiesTheJapaneseExplosionText) {
    calculator.Click(L"ICBM");
    ASSERT_EQ(calculator.WaitForDisplay(L"ドカーーーーーン！"), L"ドカーーーーーン！")
        << "the blast";
    ASSERT_TRUE(PutOnClipboard(L"before"));
    calculator.Press('C', VK_CONTROL);
    const std::wstring copied =
        WaitForClipboard({L"ドカーーーーーン！", L"ドカーーーーーン！\u3000"});
    EXPECT_EQ(copied.substr(0, 9), L"ドカーーーーーン！") << "an explosion text, in UTF-16";
}

}  // namespace
}  // namespace plomvar::wintest
