#pragma once

// Reads a compiled message catalogue (.mo), as msgfmt --check writes it once
// it has accepted the catalogue: every text it holds is translated, not
// fuzzy, and keeps its format directives. A reader of the .mo reads nothing
// that msgfmt did not accept. Plain C++, for the build machine's tools.

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace plomvar::mo {

// The English texts and their translations; the header (the empty text) apart.
struct Catalogue {
    std::string header;
    std::map<std::string, std::string> translations;
};

inline Catalogue Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    auto fail = [&](const char* what) { throw std::runtime_error(file + ": " + what); };
    if (!in && data.empty()) {
        fail("cannot be read");
    }
    // msgfmt writes the machine's own byte order; gettext reads either.
    auto word = [&](std::size_t at, bool swapped) {
        if (at + 4 > data.size()) {
            fail("is cut short: not a catalogue that msgfmt wrote");
        }
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i]));
            w |= byte << (8 * (swapped ? 3 - i : i));
        }
        return w;
    };
    constexpr std::uint32_t kMagic = 0x950412de;
    const bool swapped = word(0, false) != kMagic;
    if (word(0, swapped) != kMagic) {
        fail("is not a compiled message catalogue");
    }
    const std::uint32_t count = word(8, swapped);
    const std::uint32_t originals = word(12, swapped);
    const std::uint32_t translations = word(16, swapped);
    auto text = [&](std::uint32_t table, std::uint32_t i) {
        const std::uint32_t length = word(table + 8 * i, swapped);
        const std::uint32_t offset = word(table + 8 * i + 4, swapped);
        if (std::uint64_t{offset} + length > data.size()) {
            fail("names a text beyond its end");
        }
        return data.substr(offset, length);
    };
    Catalogue catalogue;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string english = text(originals, i);
        if (english.find('\0') != std::string::npos || english.find('\x04') != std::string::npos) {
            fail("has plural forms or contexts, which the program does not use");
        }
        if (english.empty()) {
            catalogue.header = text(translations, i);
        } else {
            catalogue.translations.emplace(std::move(english), text(translations, i));
        }
    }
    return catalogue;
}

// The value of a header field ("Language"), empty where there is none.
inline std::string HeaderField(const Catalogue& catalogue, const std::string& name) {
    std::istringstream lines(catalogue.header);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(name + ": ")) {
            return line.substr(name.size() + 2);
        }
    }
    return {};
}

}  // namespace plomvar::mo
