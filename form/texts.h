#pragma once

// The program's own words in the user's language. English is the source: the
// sources write each text in English, marked with N_ where it is written, and
// the message catalogues in po/ give its translation into each language. The
// build turns them into a table (catalogue_translations.inc) for the Linux
// program and into string tables for the Windows one (catalogue_strings.rc),
// whose ids are found here. What the window shows of its own ("Plomvar", the
// key captions, the launch and explosion texts) is the same in every language
// and is never marked.

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue_ids.h"

namespace plomvar {

// Marks an English text for translation where it is written (gettext's
// name for it, which xgettext looks for); Texts::Translate finds it where it
// is said.
constexpr const char* N_(const char* english) { return english; }

// The place of an English text in the catalogue, which is also its string's
// id in the Windows string tables less catalogue::kFirstTextId; none for a
// text that is not the program's own.
constexpr std::optional<int> TextIndex(std::string_view english) {
    const auto& all = catalogue::kEnglish;
    const auto* found = std::lower_bound(std::begin(all), std::end(all), english);
    if (found == std::end(all) || *found != english) {
        return std::nullopt;
    }
    return static_cast<int>(found - std::begin(all));
}

// A text with its one "%s" replaced by `argument`.
std::string Format(std::string_view pattern, std::string_view argument);

// The texts of one language: English, or one of the catalogues' languages.
class Texts {
  public:
    Texts() = default;  // English

    // The first of the user's languages, most wanted first ("ja-JP", "ja",
    // "en_GB", ...), that is English or has a catalogue, matched by the
    // whole tag and then by its language alone; English if none is.
    static Texts ForLanguages(std::span<const std::string> wanted);

    // The translation of an English text; the text itself where the language
    // is English or the catalogue has none for it.
    std::string_view Translate(std::string_view english) const;

    // The language's code as the catalogue names it ("ja"), "en" for English.
    std::string_view Language() const;

  private:
    int language_ = -1;  // the catalogue's place, or -1 for English
};

}  // namespace plomvar
