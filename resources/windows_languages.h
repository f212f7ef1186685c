#pragma once

// The languages a catalogue may be in, as Windows and the installer name
// them: the catalogue's code (po/LINGUAS), Windows' primary language and
// sublanguage (winnt.h's LANG_* and SUBLANG_*), which its string table is
// marked with, and NSIS's name of its language file. A language whose
// variants Windows tells apart is listed by its variants; gettext's "pt" is
// Portugal's. A new language is added here once.

#include <stdexcept>
#include <string>
#include <string_view>

namespace plomvar {

struct WindowsLanguage {
    std::string_view code;
    int primary;
    int sublanguage;
    std::string_view nsisName;
};

inline constexpr WindowsLanguage kWindowsLanguages[] = {
    {"ja", 0x11, 0x01, "Japanese"},         // SUBLANG_JAPANESE_JAPAN
    {"de", 0x07, 0x01, "German"},           // SUBLANG_GERMAN
    {"fr", 0x0C, 0x01, "French"},           // SUBLANG_FRENCH
    {"es", 0x0A, 0x03, "Spanish"},          // SUBLANG_SPANISH_MODERN
    {"it", 0x10, 0x01, "Italian"},          // SUBLANG_ITALIAN
    {"nl", 0x13, 0x01, "Dutch"},            // SUBLANG_DUTCH
    {"pt", 0x16, 0x02, "Portuguese"},       // SUBLANG_PORTUGUESE
    {"pt_PT", 0x16, 0x02, "Portuguese"},    // SUBLANG_PORTUGUESE
    {"pt_BR", 0x16, 0x01, "PortugueseBR"},  // SUBLANG_PORTUGUESE_BRAZILIAN
    {"ru", 0x19, 0x01, "Russian"},          // SUBLANG_RUSSIAN_RUSSIA
    {"ko", 0x12, 0x01, "Korean"},           // SUBLANG_KOREAN
    {"pl", 0x15, 0x01, "Polish"},           // SUBLANG_POLISH_POLAND
    {"sv", 0x1D, 0x01, "Swedish"},          // SUBLANG_SWEDISH
    {"zh_CN", 0x04, 0x02, "SimpChinese"},   // SUBLANG_CHINESE_SIMPLIFIED
    {"zh_TW", 0x04, 0x01, "TradChinese"},   // SUBLANG_CHINESE_TRADITIONAL
};

// The language of the catalogue po/CODE.po; stops the build where none is known.
inline const WindowsLanguage& WindowsLanguageOf(std::string_view code) {
    for (const WindowsLanguage& language : kWindowsLanguages) {
        if (language.code == code) {
            return language;
        }
    }
    const std::string name(code);
    throw std::runtime_error("po/" + name + ".po: Windows knows no language '" + name +
                             "': add its ids to kWindowsLanguages (resources/windows_languages.h)");
}

}  // namespace plomvar
