/*
 * Chooses one catalogue from a list of wanted languages and looks texts up in it, the English text
 * being both key and fallback. ForLanguages fixes an index into kTranslations, and Translate and
 * Language read through it, a negative index meaning English.
 */
#include "form/texts.h"

#include <array>
#include <cstddef>

namespace plomvar {
namespace {

struct Translation {
    std::string_view language;
    std::array<std::string_view, std::size(catalogue::kEnglish)> texts;
};

constexpr Translation kTranslations[] = {
#include "catalogue_translations.inc"
};

// A language tag's language alone: "ja" of "ja-JP", "ja_JP.UTF-8" or "ja".
std::string_view PrimaryLanguage(std::string_view tag) {
    return tag.substr(0, tag.find_first_of("-_.@"));
}

// The first matching row wins, so row order decides between regional variants of one language.
std::optional<int> CatalogueOf(std::string_view tag, bool wholeTag) {
    for (std::size_t i = 0; i < std::size(kTranslations); ++i) {
        const std::string_view language = kTranslations[i].language;
        if (wholeTag ? language == tag : PrimaryLanguage(language) == PrimaryLanguage(tag)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

// Replaces only the first "%s"; a pattern without one comes back unchanged.
std::string Format(std::string_view pattern, std::string_view argument) {
    std::string text(pattern);
    if (const auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, argument);
    }
    return text;
}

Texts Texts::ForLanguages(std::span<const std::string> wanted) {
    Texts texts;
    for (const std::string& tag : wanted) {
        // English ends the search, so "en-GB" before "ja" stays English.
        if (PrimaryLanguage(tag) == "en") {
            return texts;
        }
        // An exact tag beats an earlier row that shares only its language.
        auto found = CatalogueOf(tag, true);
        if (!found) {
            found = CatalogueOf(tag, false);
        }
        if (found) {
            texts.language_ = *found;
            return texts;
        }
    }
    return texts;
}

// An untranslated result is the caller's own view, valid only as long as its characters.
std::string_view Texts::Translate(std::string_view english) const {
    const auto index = TextIndex(english);
    if (language_ < 0 || !index) {
        return english;
    }
    return kTranslations[language_].texts[*index];
}

std::string_view Texts::Language() const {
    return language_ < 0 ? "en" : kTranslations[language_].language;
}

}  // namespace plomvar
