# Writes Debian's machine-readable copyright file from the project's LICENSE,
# so that the licence text is kept in one place.
#   cmake -DLICENSE=<LICENSE> -DOUTPUT=<copyright> -DUPSTREAM_NAME=<name> -P DebianCopyright.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${LICENSE}" lines)
list(POP_FRONT lines title)
if(title STREQUAL "MIT License")
    set(short_name Expat)  # Debian's name for it
else()
    message(FATAL_ERROR "${LICENSE}: no Debian short name for \"${title}\"")
endif()

# The holders stand on the "Copyright (c) <years> <holders>" line; the licence's
# own text follows it.
set(holders)
set(text)
foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\([cC]\\) (.+)$")
        set(holders "${CMAKE_MATCH_1}")
        set(text)
    elseif(line STREQUAL "")
        # In a field, an empty line is written as a lone full stop.
        string(APPEND text " .\n")
    else()
        string(APPEND text " ${line}\n")
    endif()
endforeach()
if(NOT holders)
    message(FATAL_ERROR "${LICENSE}: no \"Copyright (c) ...\" line")
endif()
string(REGEX REPLACE "^( \\.\n)+" "" text "${text}")
string(REGEX REPLACE "( \\.\n)+$" "" text "${text}")

file(WRITE "${OUTPUT}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${UPSTREAM_NAME}

Files: *
Copyright: ${holders}
License: ${short_name}
${text}")
