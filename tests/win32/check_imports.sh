#!/usr/bin/env bash
# The program runs from a folder that holds nothing but itself: every DLL it
# imports is one of the system's (one that Wine provides as Windows does),
# none of the compiler's run time (libstdc++, libgcc, winpthread, libssp).
#   check_imports.sh OBJDUMP PLOMVAR.exe
set -euo pipefail
objdump=$1 program=$2
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

mapfile -t imports < <("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p')
if [ ${#imports[@]} -eq 0 ]; then
    echo "FAIL: $program imports no DLL at all (not a Windows program?)" >&2
    exit 1
fi
failed=0
for dll in "${imports[@]}"; do
    lower=${dll,,}
    if [[ $lower == lib* ]] || [ ! -e "$system_dlls/$lower" ]; then
        echo "FAIL: $program imports $dll, which is no system DLL" >&2
        failed=1
    fi
done
echo "Imports: ${imports[*]}"
exit $failed
