#pragma once

// The window's texts as the engine and the messages hold them.

#include <string>
#include <string_view>

namespace plomvar::wintest {

// UTF-16 to the display's characters; a pair beyond the basic plane is one.
std::u32string Utf32(std::wstring_view text);

// For messages: a text the window holds, as UTF-8.
std::string Narrow(std::wstring_view text);

}  // namespace plomvar::wintest
