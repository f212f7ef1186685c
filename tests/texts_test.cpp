// The program's words on Linux, through gettext from the build's catalogues:
// the language gettext's rules choose from the locale and LANGUAGE, English
// where a catalogue is missing or damaged, and the texts that are the
// window's own never translated.

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

#include "catalogue.h"
#include "form/gettext_texts.h"

namespace plomvar {
namespace {

constexpr const char* kEnglish = "Seven";

struct Choice {
    const char* name;
    const char* locale;
    const char* language;  // LANGUAGE, or none
    bool japanese;
};

void PrintTo(const Choice& c, std::ostream* out) { *out << c.name; }

class LanguageChoice : public testing::TestWithParam<Choice> {};

TEST_P(LanguageChoice, FollowsGettextsRules) {
    const Choice& c = GetParam();
    const test::UsersLanguage user(c.locale, c.language);
    ASSERT_TRUE(user.Set()) << "the locale " << c.locale << " is not generated";
    const GettextTexts texts(PLOMVAR_BUILD_LOCALE_DIR);
    const std::string expected = c.japanese ? test::JapaneseOf(kEnglish) : kEnglish;
    ASSERT_FALSE(expected.empty()) << "po/ja.po does not translate \"" << kEnglish << "\"";
    EXPECT_EQ(texts.Translate(kEnglish), expected)
        << "under the locale " << c.locale
        << " and LANGUAGE=" << (c.language ? c.language : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(
    Users,
    LanguageChoice,
    testing::Values(Choice{"japanese_locale", "ja_JP.UTF-8", nullptr, true},
                    Choice{"english_locale", "en_US.UTF-8", nullptr, false},
                    Choice{"language_before_the_locale", "en_US.UTF-8", "ja", true},
                    Choice{"first_language_with_a_catalogue", "de_DE.UTF-8", "de:ja", true},
                    // A script that sets LC_ALL=C to read a program's output gets English.
                    Choice{"language_ignored_in_the_c_locale", "C", "ja", false},
                    Choice{"language_ignored_in_posix", "POSIX", "ja", false}),
    [](const testing::TestParamInfo<Choice>& info) { return info.param.name; });

TEST(Texts, TranslateTheProgramsOwnWordsOnly) {
    const test::UsersLanguage user("ja_JP.UTF-8", nullptr);
    const GettextTexts texts(PLOMVAR_BUILD_LOCALE_DIR);
    // Not a text of the program's own: said as it is.
    EXPECT_EQ(texts.Translate("ICBM"), "ICBM");
    EXPECT_EQ(Texts{}.Translate(kEnglish), kEnglish);
}

// The window takes the words as UTF-8, also where the locale's character set
// (LC_CTYPE) cannot spell them.
TEST(Texts, AreUtf8WhateverTheLocalesCharacterSet) {
    const test::UsersLanguage user("ja_JP.UTF-8", nullptr);
    ASSERT_TRUE(user.Set()) << "the locale ja_JP.UTF-8 is not generated";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(GettextTexts(PLOMVAR_BUILD_LOCALE_DIR).Translate(kEnglish),
              test::JapaneseOf(kEnglish))
        << "under LC_MESSAGES=ja_JP.UTF-8 and LC_CTYPE=C";
}

// A folder with no catalogue, or a damaged one, leaves the texts English.
TEST(Texts, AreEnglishWithoutAReadableCatalogue) {
    const std::filesystem::path folder = std::filesystem::path(PLOMVAR_TEST_SCRATCH_DIR) / "locale";
    std::filesystem::remove_all(folder);
    const std::filesystem::path mo = folder / "ja" / "LC_MESSAGES" / "plomvar.mo";
    std::filesystem::create_directories(mo.parent_path());
    const test::UsersLanguage user("ja_JP.UTF-8", nullptr);
    EXPECT_EQ(GettextTexts(folder.string() + "/none").Translate(kEnglish), kEnglish);
    // The start of a real catalogue, cut short.
    std::ifstream real(
        std::filesystem::path(PLOMVAR_BUILD_LOCALE_DIR) / "ja" / "LC_MESSAGES" / "plomvar.mo",
        std::ios::binary);
    std::string start(64, '\0');
    real.read(start.data(), static_cast<std::streamsize>(start.size()));
    std::ofstream(mo, std::ios::binary) << start;
    EXPECT_EQ(GettextTexts(folder.string()).Translate(kEnglish), kEnglish);
}

TEST(Texts, AreFoundBesideTheProgram) {
    EXPECT_EQ(LocaleFolderBeside("/usr/bin/plomvar", "../share/locale"), "/usr/share/locale");
    EXPECT_EQ(LocaleFolderBeside("/opt/p/bin/plomvar", "../share/locale"), "/opt/p/share/locale");
}

TEST(Texts, FormatPutsTheArgumentInPlace) {
    EXPECT_EQ(Format("unknown option '%s'", "--bogus"), "unknown option '--bogus'");
    EXPECT_EQ(Format("no argument", "--bogus"), "no argument");
}

}  // namespace
}  // namespace plomvar
