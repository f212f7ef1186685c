#pragma once

// The steps of the program's start, told on standard error when the
// environment asks for them: where the time between launch and a usable
// window goes, for the start-up benchmark. Otherwise a step costs one getenv.
//
// Each step is one line, "plomvar start step NAME MICROSECONDS", the time
// being the system clock's (microseconds since 1970), which any other process
// on the machine reads alike, under Wine too.

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace plomvar {

inline constexpr char kStartStepsVariable[] = "PLOMVAR_START_STEPS";
// Each line begins with this, the step's name and time follow.
inline constexpr char kStartStepPrefix[] = "plomvar start step ";

inline void MarkStartStep(const char* step) {
    if (std::getenv(kStartStepsVariable) == nullptr) {
        return;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(
        stderr,
        "%s%s %lld\n",
        kStartStepPrefix,
        step,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stderr);
}

}  // namespace plomvar
