#pragma once

// The design's texts as the Win32 API takes them: UTF-16.

#include <string>
#include <string_view>

namespace plomvar {

// UTF-8 (the design's captions and tooltip) to UTF-16.
std::wstring WideFromUtf8(std::string_view text);

// The display's characters to UTF-16; those beyond the basic plane become pairs.
std::wstring WideFromUtf32(std::u32string_view text);

}  // namespace plomvar
