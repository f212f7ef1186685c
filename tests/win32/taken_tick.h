#pragma once

// A timer message as the program's window thread took it, as
// in_process_hook.dll keeps it and reports it to a test: with what tells
// whether the machine held the thread back just then. Each is posted as two
// messages.

#include <windows.h>

#include <array>

namespace plomvar::wintest {

struct TakenTick {
    LONGLONG at;  // on the performance counter, which every process reads alike
    UINT_PTR id;  // the timer's
    // Waits for a processor so far while ready to run, the thread's own and
    // any task's of the machine; and how long the server took to answer the
    // thread just then: all in microseconds.
    ULONGLONG waitedUs;
    ULONGLONG machineWaitedUs;
    ULONGLONG serverUs;
};

struct PostedPart {
    WPARAM wParam;
    LPARAM lParam;
};

inline std::array<PostedPart, 2> Posted(const TakenTick& tick) {
    return {{{static_cast<WPARAM>(tick.at), static_cast<LPARAM>(tick.id)},
             {(tick.waitedUs & 0xFFFFFFFF) | (tick.serverUs << 32),
              static_cast<LPARAM>(tick.machineWaitedUs)}}};
}

inline TakenTick FromPosted(const MSG& first, const MSG& second) {
    return {static_cast<LONGLONG>(first.wParam),
            static_cast<UINT_PTR>(first.lParam),
            second.wParam & 0xFFFFFFFF,
            static_cast<ULONGLONG>(second.lParam),
            second.wParam >> 32};
}

}  // namespace plomvar::wintest
