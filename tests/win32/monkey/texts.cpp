/*
 * Converts the window's UTF-16 text to whole code points, and through them to UTF-8 for messages.
 */
#include "tests/win32/monkey/texts.h"

#include <windows.h>
#include "tests/key_script.h"

namespace plomvar::wintest {

std::u32string Utf32(std::wstring_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IS_HIGH_SURROGATE(c) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
            // For example, 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate
            // without its partner is copied unchanged below.
            out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<char32_t>(c);
        }
    }
    return out;
}

std::string Narrow(std::wstring_view text) { return Utf8(Utf32(text)); }

}  // namespace plomvar::wintest
