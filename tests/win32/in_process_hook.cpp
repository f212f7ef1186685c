// A library that tests hook into plomvar.exe's thread, to do there what only
// that process can: change the system's settings as the program sees them,
// read its window's icons, tell the window of a change of dpi, ask as a
// screen reader's hook in the process would, and keep the time of each timer
// message the thread takes. Each is asked for with a registered message sent
// to the window (in_process.h).

#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "taken_tick.h"

namespace {

// Sets the message font to `percent` of its height when first asked: 150
// makes it half as large again, 100 puts it back; then tells every window, as
// a user changing Windows' text size would. (Wine keeps each process's own
// copy of the system settings, so a change made in the test's process would
// reach the program as a message but not as a font.)
void ScaleMessageFont(int percent) {
    static LONG original = 0;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    if (original == 0) {
        original = metrics.lfMessageFont.lfHeight;
    }
    metrics.lfMessageFont.lfHeight = MulDiv(original, percent, 100);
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

// The width of an icon's image in pixels, or 0 for none.
LPARAM IconWidth(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || GetIconInfo(icon, &info) == FALSE) {
        return 0;
    }
    BITMAP image{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof image, &image);
    if (info.hbmColor != nullptr) {
        DeleteObject(info.hbmColor);
    }
    DeleteObject(info.hbmMask);
    return image.bmWidth;
}

// The icon the system shows for `window`: its own, else its class's.
HICON ShownIcon(HWND window, WPARAM which, int classIndex) {
    const auto own = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    return own != nullptr ? own : reinterpret_cast<HICON>(GetClassLongPtrW(window, classIndex));
}

// Posts the widths of the window's large and small icons to the thread `asker`.
void ReportIcons(HWND window, DWORD asker) {
    PostThreadMessageW(asker,
                       RegisterWindowMessageW(L"PlomvarTestIconWidths"),
                       static_cast<WPARAM>(IconWidth(ShownIcon(window, ICON_BIG, GCLP_HICON))),
                       IconWidth(ShownIcon(window, ICON_SMALL, GCLP_HICONSM)));
}

// The rectangle last suggested to the window with WM_DPICHANGED.
RECT suggested{};

// Tells the window that its monitor is now of `dpi`, as Windows does when the
// window is dragged onto a monitor of another dpi: it asks the window for its
// size there (WM_GETDPISCALEDSIZE) and, where the window does not answer,
// scales the whole window, caption and frame too; then it suggests that size
// where the drag has taken the window, a little off where it stood.
void ChangeDpi(HWND window, UINT dpi) {
    constexpr int kDragged = 40;
    RECT now{};
    GetWindowRect(window, &now);
    const int was = static_cast<int>(GetDpiForWindow(window));
    SIZE size{MulDiv(now.right - now.left, static_cast<int>(dpi), was),
              MulDiv(now.bottom - now.top, static_cast<int>(dpi), was)};
    SIZE answered = size;
    if (SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&answered)) !=
        FALSE) {
        size = answered;
    }
    suggested = {now.left + kDragged,
                 now.top + kDragged,
                 now.left + kDragged + size.cx,
                 now.top + kDragged + size.cy};
    RECT given = suggested;  // the window may not change the one kept
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&given));
}

// Posts the last suggested rectangle to the thread `asker`: left and top in
// the high and low halves of wParam, right and bottom likewise in lParam.
void ReportSuggested(DWORD asker) {
    const auto pair = [](LONG high, LONG low) {
        return (static_cast<ULONG_PTR>(static_cast<UINT32>(high)) << 32) | static_cast<UINT32>(low);
    };
    PostThreadMessageW(asker,
                       RegisterWindowMessageW(L"PlomvarTestSuggested"),
                       pair(suggested.left, suggested.top),
                       static_cast<LPARAM>(pair(suggested.right, suggested.bottom)));
}

// What a screen reader's hook in the process may do as soon as the window has
// a child: ask the window and every control made so far for its accessible
// object. Asked at each child's making; `namedWhileMade` tells whether the
// program set up its names for screen readers (which loads the system's
// accessibility library) before its last control was made.
struct WhileMade {
    int asked = 0;
    bool named = false;
};
WhileMade whileMade;

BOOL CALLBACK AskForObject(HWND window, LPARAM) {
    SendMessageW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    return TRUE;
}

void AskWhileMade(HWND form) {
    AskForObject(form, 0);
    EnumChildWindows(form, AskForObject, 0);
    ++whileMade.asked;
    whileMade.named = whileMade.named || GetModuleHandleW(L"oleacc.dll") != nullptr;
}

bool IsForm(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return lstrcmpW(name, L"PlomvarForm1") == 0;
}

// Posts to `asker` how many times the window was asked while it was made
// (wParam), whether it was named meanwhile (bit 0 of lParam) and whether it
// is named by now (bit 1).
void ReportNaming(DWORD asker) {
    const bool namedNow = GetModuleHandleW(L"oleacc.dll") != nullptr;
    PostThreadMessageW(asker,
                       RegisterWindowMessageW(L"PlomvarTestNaming"),
                       static_cast<WPARAM>(whileMade.asked),
                       (whileMade.named ? 1 : 0) | (namedNow ? 2 : 0));
}

// At the program's end, after all of its own code has run: the icons its
// window still hands out to whoever asks (the taskbar, say), and how many of
// those have been freed, posted to the thread that asked to watch.
struct IconWatch {
    HWND window = nullptr;
    DWORD asker = 0;
};
IconWatch iconWatch;

void ReportIconsAtExit() {
    int held = 0, freed = 0;
    for (const WPARAM which : {ICON_BIG, ICON_SMALL}) {
        const auto icon =
            reinterpret_cast<HICON>(SendMessageW(iconWatch.window, WM_GETICON, which, 0));
        ICONINFO info{};
        if (icon == nullptr) {
            continue;
        }
        ++held;
        if (GetIconInfo(icon, &info) == FALSE) {
            ++freed;
            continue;
        }
        if (info.hbmColor != nullptr) {
            DeleteObject(info.hbmColor);
        }
        DeleteObject(info.hbmMask);
    }
    PostThreadMessageW(
        iconWatch.asker, RegisterWindowMessageW(L"PlomvarTestIconsAtExit"), held, freed);
}

// The first number after `key` in a file of Linux's /proc, or 0 where the
// file cannot be read (on Windows itself).
ULONGLONG NumberInProc(const wchar_t* path, const char* key) {
    const HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    char text[256] = {};
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, nullptr);
    CloseHandle(file);
    const char* at = std::strstr(text, key);
    ULONGLONG number = 0;
    for (at = at != nullptr ? at + std::strlen(key) : ""; *at >= '0' && *at <= '9'; ++at) {
        number = number * 10 + static_cast<ULONGLONG>(*at - '0');
    }
    return number;
}

// How long the calling thread has waited for a processor while ready to run:
// the second of "time on a processor, time waiting for one, time slices", in ns.
ULONGLONG WaitedForProcessorUs() {
    return NumberInProc(L"\\\\?\\unix\\proc\\thread-self\\schedstat", " ") / 1000;
}

// How long any task of the machine (the X server, the Wine server, ...) has
// waited for a processor while ready to run, in microseconds.
ULONGLONG MachineWaitedUs() { return NumberInProc(L"\\\\?\\unix\\proc\\pressure\\cpu", "total="); }

// How long one round trip to the Wine server takes for the calling thread
// (asking after the thread itself), in microseconds.
ULONGLONG ServerRoundTripUs() {
    // The counter's frequency is fixed at boot.
    static const LONGLONG frequency = [] {
        LARGE_INTEGER read{};
        QueryPerformanceFrequency(&read);
        return read.QuadPart;
    }();
    LARGE_INTEGER before{}, after{};
    QueryPerformanceCounter(&before);
    DWORD status = 0;
    GetExitCodeThread(GetCurrentThread(), &status);
    QueryPerformanceCounter(&after);
    return static_cast<ULONGLONG>((after.QuadPart - before.QuadPart) * 1000000 / frequency);
}

using plomvar::wintest::TakenTick;

// The window's timer messages as its thread takes them from its queue.
constexpr int kMostTicks = 1024;
struct TickWatch {
    TakenTick ticks[kMostTicks];
    int count = 0;
    bool marked = false;  // the test's mark has come through the hook
};
TickWatch tickWatch;

void KeepTick(UINT_PTR id) {
    if (tickWatch.count == kMostTicks) {
        return;
    }
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    tickWatch.ticks[tickWatch.count++] = {
        now.QuadPart, id, WaitedForProcessorUs(), MachineWaitedUs(), ServerRoundTripUs()};
}

// Posts each tick taken since the last report to the thread `asker` and
// forgets them.
void ReportTicks(DWORD asker) {
    const UINT message = RegisterWindowMessageW(L"PlomvarTestTick");
    for (int i = 0; i < tickWatch.count; ++i) {
        for (const auto& part : plomvar::wintest::Posted(tickWatch.ticks[i])) {
            PostThreadMessageW(asker, message, part.wParam, part.lParam);
        }
    }
    tickWatch.count = 0;
}

}  // namespace

extern "C" {

// A hook on the messages the thread takes from its queue (WH_GETMESSAGE):
// posted ones only, so that it costs the window nothing while it paints.
__declspec(dllexport) LRESULT CALLBACK TickHook(int code, WPARAM removed, LPARAM lParam) {
    static const UINT mark = RegisterWindowMessageW(L"PlomvarTestTickMark");
    const auto* taken = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removed == PM_REMOVE) {
        if (taken->message == WM_TIMER) {
            KeepTick(taken->wParam);
        } else if (taken->message == mark) {
            tickWatch.marked = true;
        }
    }
    return CallNextHookEx(nullptr, code, removed, lParam);
}

__declspec(dllexport) LRESULT CALLBACK InProcessHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION) {
        if (sent->message == RegisterWindowMessageW(L"PlomvarTestScaleMessageFont")) {
            ScaleMessageFont(static_cast<int>(sent->wParam));
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestReportIcons")) {
            ReportIcons(sent->hwnd, static_cast<DWORD>(sent->wParam));
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestChangeDpi")) {
            ChangeDpi(sent->hwnd, static_cast<UINT>(sent->wParam));
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestReportSuggested")) {
            ReportSuggested(static_cast<DWORD>(sent->wParam));
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestReportNaming")) {
            ReportNaming(static_cast<DWORD>(sent->wParam));
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestReportTicks")) {
            ReportTicks(static_cast<DWORD>(sent->wParam));
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestReportTickMark")) {
            PostThreadMessageW(static_cast<DWORD>(sent->wParam),
                               RegisterWindowMessageW(L"PlomvarTestTickMarked"),
                               tickWatch.marked ? 1 : 0,
                               0);
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestWatchIconsAtExit")) {
            iconWatch = {sent->hwnd, static_cast<DWORD>(sent->wParam)};
        } else if (sent->message == WM_PARENTNOTIFY && LOWORD(sent->wParam) == WM_CREATE &&
                   IsForm(sent->hwnd)) {
            AskWhileMade(sent->hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"

// Kept in the program's process until it ends, whatever unhooks it, so that
// what it watches lasts and it sees the end.
extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID ending) {
    if (reason == DLL_PROCESS_ATTACH) {
        HMODULE pinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                           reinterpret_cast<LPCWSTR>(self),
                           &pinned);
    } else if (reason == DLL_PROCESS_DETACH && ending != nullptr && iconWatch.asker != 0) {
        ReportIconsAtExit();
    }
    return TRUE;
}
