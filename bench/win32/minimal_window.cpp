// The yardstick for the Windows program's start-up and memory: a plain Win32
// window of the same size with one label and 17 push buttons, and nothing
// else (no timers, no icon; the program's manifest, see CMakeLists.txt), but
// the steps of its start, told as the program tells its own, when asked.

#include <windows.h>

#include "form/start_steps.h"

namespace {

LRESULT CALLBACK MinimalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    plomvar::MarkStartStep("main");
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MinimalProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"MinimalWindow";
    RegisterClassExW(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, 137, 153};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND window = CreateWindowExW(0,
                                  L"MinimalWindow",
                                  L"Minimal",
                                  style,
                                  CW_USEDEFAULT,
                                  CW_USEDEFAULT,
                                  frame.right - frame.left,
                                  frame.bottom - frame.top,
                                  nullptr,
                                  nullptr,
                                  instance,
                                  nullptr);
    CreateWindowExW(0,
                    L"STATIC",
                    L"0",
                    WS_CHILD | WS_VISIBLE | WS_BORDER | SS_RIGHT,
                    7,
                    8,
                    122,
                    16,
                    window,
                    nullptr,
                    instance,
                    nullptr);
    for (int i = 0; i < 17; ++i) {
        wchar_t caption[4] = {static_cast<wchar_t>(L'A' + i), 0};
        CreateWindowExW(0,
                        L"BUTTON",
                        caption,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        8 + (i % 4) * 32,
                        32 + (i / 4) * 24,
                        25,
                        17,
                        window,
                        nullptr,
                        instance,
                        nullptr);
    }
    plomvar::MarkStartStep("built");
    ShowWindow(window, show);
    UpdateWindow(window);
    plomvar::MarkStartStep("shown");

    // Ready for a key once no message waits, as the program tells it.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        if (message.message == WM_QUIT) {
            return static_cast<int>(message.wParam);
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    plomvar::MarkStartStep("ready");
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
