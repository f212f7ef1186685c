#pragma once

// What the build's small tools share: writing their output, and reading the
// catalogues they are given as LANGUAGE=CATALOGUE.mo.

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace plomvar::tool {

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error(path + ": cannot be written");
    }
}

// "ja=build/share/locale/ja/LC_MESSAGES/plomvar.mo": the language and the file.
inline std::pair<std::string, std::string> LanguageAndCatalogue(const std::string& argument) {
    const auto equals = argument.find('=');
    if (equals == std::string::npos) {
        throw std::runtime_error("'" + argument + "': LANGUAGE=CATALOGUE.mo was expected");
    }
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

}  // namespace plomvar::tool
