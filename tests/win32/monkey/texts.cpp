#include "tests/win32/monkey/texts.h"

#include "tests/key_script.h"
#include "tests/win32/monkey/timing.h"

namespace plomvar::wintest {

std::u32string Utf32(std::wstring_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IS_HIGH_SURROGATE(c) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
            out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<char32_t>(c);
        }
    }
    return out;
}

std::string Narrow(std::wstring_view text) { return Utf8(Utf32(text)); }

std::optional<std::wstring> WholeTextOf(HWND control) {
    for (std::size_t room = 256;; room *= 2) {
        std::wstring text(room, L'\0');
        DWORD_PTR copied = 0;
        if (SendMessageTimeoutW(control,
                                WM_GETTEXT,
                                room,
                                reinterpret_cast<LPARAM>(text.data()),
                                SMTO_ABORTIFHUNG,
                                static_cast<UINT>(kAnswer.count()),
                                &copied) == 0) {
            return std::nullopt;
        }
        if (copied + 1 < room) {
            text.resize(copied);
            return text;
        }
    }
}

}  // namespace plomvar::wintest
