#include "form/gettext_texts.h"

#include <libintl.h>

#include <filesystem>
#include <system_error>

namespace plomvar {

GettextTexts::GettextTexts(const std::string& localeFolder) {
    bindtextdomain(PLOMVAR_TEXT_DOMAIN, localeFolder.c_str());
    // The window (Qt) and the catalogues both speak UTF-8, whatever the
    // locale's own character set.
    bind_textdomain_codeset(PLOMVAR_TEXT_DOMAIN, "UTF-8");
}

std::string GettextTexts::Translate(const char* english) const {
    return dgettext(PLOMVAR_TEXT_DOMAIN, english);
}

std::string LocaleFolderBeside(std::string_view executable, std::string_view fromBin) {
    const std::filesystem::path program(executable);
    return (program.parent_path() / fromBin).lexically_normal().string();
}

std::string OwnLocaleFolder() {
    std::error_code failed;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
    // Without /proc, the prefix the program was configured for.
    return failed ? std::string(PLOMVAR_INSTALLED_LOCALE_FOLDER)
                  : LocaleFolderBeside(self.string(), PLOMVAR_LOCALE_FROM_BIN);
}

}  // namespace plomvar
