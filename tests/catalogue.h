#pragma once

// What the tests expect the program to say in another language: the
// catalogue's own translation (po/LANGUAGE.po, as gettext's msgexec reads
// it), so that a translator may reword it; and the language to say it in,
// set as a user sets it, for a test's scope.

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "tests/scoped_variable.h"

namespace plomvar::test {

// The translation of `english` in the catalogue `po`; empty where it has none.
inline std::string CatalogueTranslation(const std::string& po, const char* english) {
    const ScopedVariable wanted("PLOMVAR_WANTED_TEXT", english);
    const std::string command =
        "msgexec -i '" + po +
        "' sh -c 'test \"$MSGEXEC_MSGID\" = \"$PLOMVAR_WANTED_TEXT\" && cat' "
        "2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    std::array<char, 512> buffer{};
    for (std::size_t n;
         pipe && (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) {
        text.append(buffer.data(), n);
    }
    return text;
}

inline std::string JapaneseOf(const char* english) {
    return CatalogueTranslation(PLOMVAR_JAPANESE_CATALOGUE, english);
}

// The process's locale and LANGUAGE (none: unset) for a scope, as a user's
// environment sets them and setlocale(LC_ALL, "") reads them.
class UsersLanguage {
  public:
    UsersLanguage(const char* locale, const char* language) : language_("LANGUAGE", language) {
        set_ = std::setlocale(LC_ALL, locale) != nullptr;
    }
    ~UsersLanguage() { std::setlocale(LC_ALL, "C"); }
    UsersLanguage(const UsersLanguage&) = delete;
    UsersLanguage& operator=(const UsersLanguage&) = delete;

    // False where the system has not generated the locale.
    bool Set() const { return set_; }

  private:
    const ScopedVariable language_;
    bool set_ = false;
};

}  // namespace plomvar::test
