# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler
# (g++-mingw-w64-x86-64-posix): the Win32 program (bin/plomvar.exe) and the tests:
#   cmake -S . -B build-win --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-win
# The test programs then run under Wine (`ctest --test-dir build-win`, or
# `wine build-win/tests/engine_tests.exe`); scripts/test-windows.sh does both steps.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLOMVAR_MINGW_TRIPLET x86_64-w64-mingw32)
# The "posix" thread model gives std::thread and std::mutex through winpthreads.
set(CMAKE_C_COMPILER ${PLOMVAR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLOMVAR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PLOMVAR_MINGW_TRIPLET}-windres)

# Look for the target's headers and libraries only in the MinGW tree, and for
# programs only on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${PLOMVAR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the compiler's run-time libraries (libstdc++, libgcc, winpthread, libssp)
# into each program, so that a program runs on its own, with no MinGW DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian has no Google Benchmark built for Windows, so the benchmarks are off
# unless asked for, and asked for they are only the minimal window that the
# Linux benchmarks time beside the program. The window needs nothing beyond
# MinGW: it is the Win32 one.
set(PLOMVAR_BENCH OFF CACHE BOOL "Build the benchmarks (off: no Google Benchmark for Windows here)")

# ctest runs the test programs through Wine.
find_program(PLOMVAR_WINE NAMES wine wine64 wine-stable)
if(PLOMVAR_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PLOMVAR_WINE})
endif()
