// A library that the settings test hooks into plomvar.exe's thread: on the
// test's message it changes the desktop's message font inside that process,
// as a user changing Windows' text size would, and tells every window. (Wine
// keeps each process's own copy of the system settings, so a change made in
// the test's process would reach the program as a message but not as a font.)

#include <windows.h>

// Sets the message font to `percent` of its height when first asked:
// 150 makes it half as large again, 100 puts it back.
extern "C" {

__declspec(dllexport) LRESULT CALLBACK ScaleMessageFont(int code, WPARAM wParam, LPARAM lParam) {
    static LONG original = 0;
    const UINT asked = RegisterWindowMessageW(L"PlomvarTestScaleMessageFont");
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == asked) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        if (original == 0) {
            original = metrics.lfMessageFont.lfHeight;
        }
        metrics.lfMessageFont.lfHeight = MulDiv(original, static_cast<int>(sent->wParam), 100);
        SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        // As Windows announces a change it keeps (Wine 8 announces only one
        // written to the registry, which would outlast the test).
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(HWND_BROADCAST,
                            WM_SETTINGCHANGE,
                            SPI_SETNONCLIENTMETRICS,
                            reinterpret_cast<LPARAM>(L"WindowMetrics"),
                            SMTO_ABORTIFHUNG,
                            2000,
                            &ignored);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"
