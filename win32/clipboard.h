#pragma once

#include <windows.h>

#include <string>

namespace plomvar {

// Puts `text` on the clipboard as Unicode text, owned by `owner`; false if
// the clipboard could not be had (another program holding it open).
bool CopyToClipboard(HWND owner, const std::wstring& text);

}  // namespace plomvar
