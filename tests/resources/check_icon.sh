#!/usr/bin/env bash
# Checks a hand-drawn XPM icon against what the desktops and the Windows icon
# need: square at the size given, at most 16 colours, and every pixel opaque
# (no "None" colour), with each row complete and using only colours it
# declares. A smaller drawing of the same picture is checked to use no colour
# that the reference drawing does not have.
#   check_icon.sh <icon.xpm> <size> [<reference.xpm>]
set -euo pipefail
xpm=$1 size=$2 reference=${3:-}

# Checks one drawing and prints its colours (#RRGGBB), one a line. An XPM is a
# C array of strings: a header, one string per colour, one per row.
colours_of() {
    grep -o '"[^"]*"' "$1" | sed 's/^"//; s/"$//' | awk '
        function fail(message) { print FILENAME_ ": " message > "/dev/stderr"; failed = 1; exit 1 }
        NR == 1 {
            if (NF < 4) fail("header \"" $0 "\" is not \"width height colours chars-per-pixel\"")
            width = $1; height = $2; colours = $3; cpp = $4
            if (size != "" && (width != size || height != size))
                fail("icon is " width "x" height ", not " size "x" size)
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
            for (value in values) print value
        }
    ' FILENAME_="$1" size="$2"
}

colours=$(colours_of "$xpm" "$size")
[ -n "$reference" ] || exit 0
reference_colours=$(colours_of "$reference" "")
foreign=$(comm -23 <(sort <<<"$colours") <(sort <<<"$reference_colours"))
if [ -n "$foreign" ]; then
    echo "$xpm: colours that $(basename "$reference") does not have: $(echo $foreign)" >&2
    exit 1
fi
