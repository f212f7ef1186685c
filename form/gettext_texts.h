#pragma once

// The program's words on Linux: the C library's gettext reads them from the
// catalogues that msgfmt made (LANGUAGE/LC_MESSAGES/plomvar.mo under a locale
// folder), in the language that gettext's own rules choose: LANGUAGE, except
// in the C or POSIX locale, then LC_ALL, LC_MESSAGES and LANG, as the
// program's locale was set from them (setlocale(LC_ALL, "")). A locale that
// the system has not generated leaves the C locale, and so English, as it
// does for every program; so does a missing or damaged catalogue.

#include <string>
#include <string_view>

#include "form/texts.h"

namespace plomvar {

class GettextTexts final : public Texts {
  public:
    // Reads the catalogues under `localeFolder` (share/locale of a prefix).
    explicit GettextTexts(const std::string& localeFolder);

    std::string Translate(const char* english) const override;
};

// The locale folder of a program at `executable`, with its catalogues at
// `fromBin` from the executable's folder ("../share/locale"), as both an
// install under any prefix and the build tree have them.
std::string LocaleFolderBeside(std::string_view executable, std::string_view fromBin);

// The locale folder of the running program (LocaleFolderBeside its own file).
std::string OwnLocaleFolder();

}  // namespace plomvar
