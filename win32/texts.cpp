#include "win32/texts.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "catalogue_ids.h"
#include "win32/wide_text.h"

namespace plomvar {
namespace {

// The place of an English text among the catalogues' texts, which is its
// string's id less catalogue::kFirstTextId; none for a text that is not the
// program's own (a key caption, the tooltip).
std::optional<int> TextIndex(std::string_view english) {
    const auto& all = catalogue::kEnglish;
    const auto* found = std::lower_bound(std::begin(all), std::end(all), english);
    if (found == std::end(all) || *found != english) {
        return std::nullopt;
    }
    return static_cast<int>(found - std::begin(all));
}

std::string Utf8FromWide(std::wstring_view text) {
    const int length = WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8,
                        0,
                        text.data(),
                        static_cast<int>(text.size()),
                        utf8.data(),
                        length,
                        nullptr,
                        nullptr);
    return utf8;
}

}  // namespace

std::wstring StringTableTexts::Wide(const char* english) const {
    if (const auto index = TextIndex(english)) {
        // With no buffer, LoadStringW points into the resource itself and
        // returns the string's length: no copy, no limit.
        const wchar_t* text = nullptr;
        const int length = LoadStringW(module_,
                                       static_cast<UINT>(catalogue::kFirstTextId + *index),
                                       reinterpret_cast<LPWSTR>(&text),
                                       0);
        if (length > 0) {
            return {text, static_cast<std::size_t>(length)};
        }
    }
    return WideFromUtf8(english);
}

std::string StringTableTexts::Translate(const char* english) const {
    return Utf8FromWide(Wide(english));
}

}  // namespace plomvar
