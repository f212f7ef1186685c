// The language a user is spoken to in, from the languages the user wants
// most first, and the texts in it.

#include "form/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plomvar {
namespace {

struct Choice {
    const char* name;
    std::vector<std::string> wanted;
    const char* language;
};

void PrintTo(const Choice& c, std::ostream* out) { *out << c.name; }

class LanguageChoice : public testing::TestWithParam<Choice> {};

TEST_P(LanguageChoice, IsTheFirstWantedThatHasWords) {
    EXPECT_EQ(Texts::ForLanguages(GetParam().wanted).Language(), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Wanted,
    LanguageChoice,
    testing::Values(Choice{"nothing", {}, "en"},
                    Choice{"japanese_tag", {"ja-JP"}, "ja"},
                    Choice{"japanese_locale_name", {"ja_JP.UTF-8"}, "ja"},
                    Choice{"japanese_with_a_modifier", {"ja@modifier"}, "ja"},
                    Choice{"english_before_japanese", {"en-US", "ja-JP"}, "en"},
                    Choice{"no_words_then_japanese", {"de-DE", "de", "ja-JP"}, "ja"},
                    Choice{"no_words_at_all", {"de-DE", "fr"}, "en"},
                    Choice{"the_c_locale", {"C"}, "en"},
                    // A language whose code begins like another's is not that one.
                    Choice{"another_language", {"jv-ID"}, "en"}),
    [](const testing::TestParamInfo<Choice>& info) { return info.param.name; });

TEST(Texts, TranslateTheProgramsOwnWordsOnly) {
    const Texts japanese = Texts::ForLanguages(std::vector<std::string>{"ja"});
    EXPECT_EQ(japanese.Translate("Seven"), "ナナ");
    EXPECT_EQ(Texts{}.Translate("Seven"), "Seven");
    // Not a text of the program's own: said as it is.
    EXPECT_EQ(japanese.Translate("ICBM"), "ICBM");
    EXPECT_FALSE(TextIndex("ICBM").has_value());
}

TEST(Texts, FormatPutsTheArgumentInPlace) {
    EXPECT_EQ(Format("unknown option '%s'", "--bogus"), "unknown option '--bogus'");
    EXPECT_EQ(Format("no argument", "--bogus"), "no argument");
}

}  // namespace
}  // namespace plomvar
