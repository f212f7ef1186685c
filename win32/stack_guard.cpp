// The stack protector's guard value, drawn from the system's random number
// generator before anything runs that it guards.
//
// MinGW's stack protector library seeds its guard at start, unless it is set
// already, through CryptAcquireContext: a whole cryptographic provider loaded
// (rsaenh, crypt32, bcrypt and the rest) before the window can show, for eight
// bytes. RtlGenRandom (advapi32's SystemFunction036, which that library
// already imports) gives them from the same generator without a provider.

#if defined(__MINGW32__) && (defined(__SSP__) || defined(__SSP_STRONG__) || \
                             defined(__SSP_ALL__) || defined(__SSP_EXPLICIT__))

#include <windows.h>

#include <ntsecapi.h>

extern "C" void* __stack_chk_guard;  // NOLINT: the library's own name

namespace {

// Before the library's own seeding, which runs with the other constructors of
// default priority; and unguarded itself, since the guard changes under it.
__attribute__((constructor(101), no_stack_protector)) void SeedStackGuard() {
    void* guard = nullptr;
    if (RtlGenRandom(&guard, sizeof guard) != FALSE && guard != nullptr) {
        __stack_chk_guard = guard;
    }
}

}  // namespace

#endif
