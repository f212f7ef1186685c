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
#include "win32/texts.h"

namespace plomvar::wintest {
namespace {

struct Said {
    const char* english;
    const wchar_t *inEnglish, *inJapanese;
};
constexpr Said kSaid[] = {
    {"Seven", L"Seven", L"ナナ"},
    {"Multiply", L"Multiply", L"かける"},
    {"Clear all", L"Clear all", L"オールクリア"},
    {"Display", L"Display", L"表示部"},
    {"The window could not be opened.",
     L"The window could not be opened.",
     L"ウィンドウを開けませんでした。"},
    // The key's caption and its tooltip are the window's own.
    {"ICBM", L"ICBM", L"ICBM"},
    {"ICBM発射", L"ICBM発射", L"ICBM発射"},
};

std::string ExpectedLanguage() {
    const char* language = std::getenv("EXPECTED_LANGUAGE");
    return language ? language : "en";
}

TEST(Texts, AreInTheUsersLanguage) {
    const bool japanese = ExpectedLanguage() == "ja";
    ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE, japanese)
        << "the user's interface language is 0x" << std::hex << GetUserDefaultUILanguage()
        << ", not " << ExpectedLanguage();
    const HMODULE program = LoadLibraryExW(
        ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << "plomvar.exe could not be read";
    for (const Said& said : kSaid) {
        EXPECT_EQ(LoadText(program, said.english), japanese ? said.inJapanese : said.inEnglish)
            << "for \"" << said.english << "\" in " << ExpectedLanguage();
    }
    FreeLibrary(program);
}

}  // namespace
}  // namespace plomvar::wintest
