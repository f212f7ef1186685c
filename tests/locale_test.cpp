// Qt sets the C library's locale from the environment, and a German or French
// one writes and reads "3,5". The display must show and read numbers the same
// under every locale: "." as the decimal point, "E+16" for exponents.

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>

#include "engine/number_text.h"
#include "key_script.h"
#include "locale_names.h"

namespace plomvar::test {
namespace {

struct Calculation {
    std::string keys;
    std::string shown;
    double value;  // what the display reads as
};

const Calculation kCalculations[] = {
    {"7 / 2 =", "3.5", 3.5},
    {"1 / 3 =", "0.333333333333333", 0.333333333333333},
    {"2 / 3 =", "0.666666666666667", 0.666666666666667},
    {"1 - 8 / 1 6 =", "-0.4375", -0.4375},
    {"1 / 1 0 0 0 0 0 =", "1E-05", 1e-5},
    {"1 0 0 0 0 0 0 0 0 * 1 0 0 0 0 0 0 0 0 =", "1E+16", 1e16},
    // A shown result is read back as the next operand, and digits typed on it extend it.
    {"1 / 3 = * 3 =", "0.999999999999999", 0.999999999999999},
    {"7 / 2 = 5 * 2 =", "7.1", 7.1},
    {"1 0 0 0 0 0 0 0 0 * 1 0 0 0 0 0 0 0 0 = 5 / 1 0 =", "1E+164", 1e164},
};

class UnderLocale : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, GetParam()) == nullptr) {
            GTEST_SKIP() << GetParam() << " is not available on this machine "
                         << "(on Linux, scripts/install-deps.sh test generates it)";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

  private:
    std::string saved_;
};

TEST_P(UnderLocale, KeysShowAndReadNumbersAsInTheCLocale) {
    for (const Calculation& c : kCalculations) {
        SCOPED_TRACE(c.keys);
        FormState s = Loaded();
        ASSERT_EQ(PressKeys(s, c.keys), KeyResult::Done);
        EXPECT_EQ(Shown(s), c.shown);
        EXPECT_EQ(TextToNumber(s.Display), c.value);
    }
    // A decimal comma is no number, whatever the locale writes.
    EXPECT_FALSE(TextToNumber(U"3,5").has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Locales,
    UnderLocale,
    ::testing::Values("C", kEnglishLocale, kGermanLocale, kFrenchLocale, kJapaneseLocale),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

}  // namespace
}  // namespace plomvar::test
