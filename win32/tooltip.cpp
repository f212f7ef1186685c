/*
 * Makes one tooltip control owned by the form's window and registers with it each key whose row in
 * kKeyControls has a text; the control then watches those keys by itself.
 */
#include "win32/tooltip.h"

#include <commctrl.h>

#include <string>

#include "form/design.h"
#include "win32/wide_text.h"

namespace plomvar {

Tooltip::Tooltip(HWND owner, std::span<const HWND> keys) {
    window_ = CreateWindowExW(WS_EX_TOPMOST,
                              TOOLTIPS_CLASSW,
                              nullptr,
                              WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT,
                              CW_USEDEFAULT,
                              CW_USEDEFAULT,
                              CW_USEDEFAULT,
                              owner,
                              nullptr,
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                              nullptr);
    // Row i describes keys[i], so the span must keep the table's order and be no longer than it.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (kKeyControls[i].tooltip == nullptr) {
            continue;
        }
        std::wstring text = WideFromUtf8(kKeyControls[i].tooltip);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // uId is a window handle here, and the control subclasses that key to see its mouse
        // messages, so nobody has to relay them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = owner;
        tool.uId = reinterpret_cast<UINT_PTR>(keys[i]);
        tool.lpszText = text.data();  // copied by the tooltip
        SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Tooltip::SetFont(HFONT font) const {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), font != nullptr);
}

}  // namespace plomvar
