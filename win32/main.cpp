#include <windows.h>

#include <commctrl.h>

#include "form/start_steps.h"
#include "win32/form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    plomvar::MarkStartStep("main");
    // The common controls for the keys and the tooltip. (What the window
    // needs only once it shows, COM for the screen readers' names among it,
    // it sets up then.)
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    plomvar::Form1 form(instance);
    plomvar::MarkStartStep("built");
    ShowWindow(form.handle(), show);
    UpdateWindow(form.handle());
    plomvar::MarkStartStep("shown");
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
