#!/usr/bin/env bash
# Checks the hand-drawn XPM icon against what the desktops and the Windows
# icon need: 32x32 pixels, at most 16 colours, and every pixel opaque (no
# "None" colour), with each row complete and using only colours it declares.
#   check_icon.sh <icon.xpm>
set -euo pipefail
xpm=$1

# An XPM is a C array of strings: a header, one string per colour, one per row.
grep -o '"[^"]*"' "$xpm" | sed 's/^"//; s/"$//' | awk '
    function fail(message) { print FILENAME_ ": " message > "/dev/stderr"; failed = 1; exit 1 }
    NR == 1 {
        if (NF < 4) fail("header \"" $0 "\" is not \"width height colours chars-per-pixel\"")
        width = $1; height = $2; colours = $3; cpp = $4
        if (width != 32 || height != 32) fail("icon is " width "x" height ", not 32x32")
        if (colours > 16) fail("icon has " colours " colours, more than 16")
        next
    }
    NR <= 1 + colours {
        key = substr($0, 1, cpp)
        if (key in palette) fail("colour key \"" key "\" is declared twice")
        # After the key come pairs of a context (c, m, g, g4, s) and a value.
        split(substr($0, cpp + 1), fields, " ")
        value = ""
        for (i = 1; i in fields; i += 2) {
            if (tolower(fields[i + 1]) == "none") fail("colour \"" key "\" is transparent (None)")
            if (fields[i] == "c") value = toupper(fields[i + 1])
        }
        if (value == "") fail("colour \"" key "\" has no visual (c) value")
        if (value in values) fail("colours \"" values[value] "\" and \"" key "\" are both " value)
        palette[key] = value; values[value] = key
        next
    }
    NR <= 1 + colours + height {
        row = NR - 1 - colours
        if (length($0) != width * cpp) fail("row " row " has " length($0) / cpp " pixels, not " width)
        for (i = 1; i <= length($0); i += cpp)
            if (!(substr($0, i, cpp) in palette)) fail("row " row " uses undeclared colour \"" substr($0, i, cpp) "\"")
        next
    }
    { fail("more strings than the header announces") }
    END {
        if (failed) exit 1
        if (NR < 1 + colours + height) fail("only " NR - 1 - colours " of " height " rows")
    }
' FILENAME_="$xpm"
