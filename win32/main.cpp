#include <windows.h>

#include <commctrl.h>

#include <string>

#include "form/design.h"
#include "form/start_steps.h"
#include "win32/form1.h"
#include "win32/texts.h"
#include "win32/wide_text.h"

namespace {

// Dispatches every message that waits; false once the program is to end,
// with the exit status in `message`.
bool DispatchWaiting(MSG& message) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        if (message.message == WM_QUIT) {
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

// Shows the window and runs its messages until it closes; the exit status.
// The window is ready for a key once no message waits after it shows; only
// then, and between messages, does it finish setting itself up.
int Run(plomvar::Form1& form, int show) {
    ShowWindow(form.handle(), show);
    UpdateWindow(form.handle());
    plomvar::MarkStartStep("shown");
    MSG message{};
    if (!DispatchWaiting(message)) {
        return static_cast<int>(message.wParam);
    }
    plomvar::MarkStartStep("ready");
    while (form.FinishWhileIdle()) {
        if (!DispatchWaiting(message)) {
            return static_cast<int>(message.wParam);
        }
    }
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    plomvar::MarkStartStep("main");
    // The common controls for the keys and the tooltip. (What the window
    // needs only once it is ready for a key, COM for the screen readers'
    // names among it, it sets up then.)
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    plomvar::Form1 form(instance);
    if (form.handle() == nullptr) {
        // Without a window the program would wait for nothing, unseen.
        const std::wstring caption = plomvar::WideFromUtf8(plomvar::kCaption);
        const std::wstring text = plomvar::StringTableTexts(instance).Wide(
            plomvar::N_("The window could not be opened."));
        MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR);
        return 1;
    }
    plomvar::MarkStartStep("built");
    return Run(form, show);
}
