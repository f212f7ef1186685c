/*
 * Turns UTF-8 and UTF-32 text into UTF-16 strings.
 */
#include "win32/wide_text.h"

#include <windows.h>

namespace plomvar {

std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // This first call only counts the UTF-16 units; with an explicit size, no terminator is added
    // to the count.
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::wstring WideFromUtf32(std::u32string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x10000) {
            wide += static_cast<wchar_t>(c);
        } else {
            // U+1F600 leaves 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten, 0x200,
            // give 0xDE00.
            const char32_t above = c - 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (above >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (above & 0x3FF));
        }
    }
    return wide;
}

}  // namespace plomvar
