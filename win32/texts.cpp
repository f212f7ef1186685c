#include "win32/texts.h"

#include "form/texts.h"
#include "win32/wide_text.h"

namespace plomvar {

std::wstring LoadText(HINSTANCE module, const char* english) {
    if (const auto index = TextIndex(english)) {
        // With no buffer, LoadStringW points into the resource itself and
        // returns the string's length: no copy, no limit.
        const wchar_t* text = nullptr;
        const int length = LoadStringW(module,
                                       static_cast<UINT>(catalogue::kFirstTextId + *index),
                                       reinterpret_cast<LPWSTR>(&text),
                                       0);
        if (length > 0) {
            return {text, static_cast<std::size_t>(length)};
        }
    }
    return WideFromUtf8(english);
}

}  // namespace plomvar
