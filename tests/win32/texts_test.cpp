// The program's words as the Windows resource loader gives them from
// plomvar.exe's string tables: in Japanese where the user's interface
// language is Japanese (under Wine, a Japanese Unix locale), in English
// otherwise; the window's own texts the same in both. The ctest that runs
// this names the language it set in EXPECTED_LANGUAGE.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "calculator.h"
#include "resources/mo_file.h"
#include "win32/texts.h"
#include "win32/wide_text.h"

namespace plomvar::wintest {
namespace {

// The program's own words, and the window's own texts, which are the same
// in every language.
constexpr const char* kOwnWords[] = {
    "Seven", "Multiply", "Clear all", "Display", "The window could not be opened."};
constexpr const char* kWindowsOwn[] = {"ICBM", "ICBM発射"};

std::string ExpectedLanguage() {
    const char* language = std::getenv("EXPECTED_LANGUAGE");
    return language ? language : "en";
}

// The Japanese of an English text, as msgfmt compiled po/ja.po for the build.
std::string JapaneseOf(const char* english) {
    const auto catalogue = mo::Read(PLOMVAR_JAPANESE_MO);
    const auto found = catalogue.translations.find(english);
    return found == catalogue.translations.end() ? std::string() : found->second;
}

TEST(Texts, AreInTheUsersLanguage) {
    const bool japanese = ExpectedLanguage() == "ja";
    ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE, japanese)
        << "the user's interface language is 0x" << std::hex << GetUserDefaultUILanguage()
        << ", not " << ExpectedLanguage();
    const HMODULE program = LoadLibraryExW(
        ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << "plomvar.exe could not be read";
    const StringTableTexts texts(program);
    for (const char* english : kOwnWords) {
        const std::string expected = japanese ? JapaneseOf(english) : english;
        ASSERT_FALSE(expected.empty()) << "po/ja.po does not translate \"" << english << "\"";
        EXPECT_EQ(texts.Translate(english), expected)
            << "for \"" << english << "\" in " << ExpectedLanguage();
        EXPECT_EQ(texts.Wide(english), WideFromUtf8(expected)) << "for \"" << english << "\"";
    }
    for (const char* own : kWindowsOwn) {
        EXPECT_EQ(texts.Translate(own), own) << "the window's own text, in " << ExpectedLanguage();
    }
    FreeLibrary(program);
}

}  // namespace
}  // namespace plomvar::wintest
