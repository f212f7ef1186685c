#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <string>

#include "form/design.h"
#include "win32/form1.h"
#include "win32/wide_text.h"

namespace {

// Shows the window and runs its messages until it closes; the exit status.
int Run(HWND window, int show) {
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // COM for the accessibility annotations; the common controls for the tooltip.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    int status = 0;
    {
        plomvar::Form1 form(instance);
        if (form.handle() != nullptr) {
            status = Run(form.handle(), show);
        } else {
            // Without a window the program would wait for nothing, unseen.
            const std::wstring caption = plomvar::WideFromUtf8(plomvar::kCaption);
            MessageBoxW(nullptr, L"The window could not be opened.", caption.c_str(), MB_ICONERROR);
            status = 1;
        }
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return status;
}
