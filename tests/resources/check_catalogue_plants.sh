#!/usr/bin/env bash
# The catalogue check refuses each fault a translator or a change of the
# sources can leave in a catalogue: each planted in a copy of it, in FOLDER.
#   check_catalogue_plants.sh <check_catalogue.sh> <plomvar.pot> <LANGUAGE.po> <FOLDER>
set -uo pipefail
check=$1
template=$2
po=$3
folder=$4
mkdir -p "$folder"

# A text with a format, as the catalogue translates it on one line.
format_id=$(sed -n 's/^msgid "\(.*%s.*\)"$/\1/p' "$po" | head -n 1)
[ -n "$format_id" ] || { echo "FAIL: $po has no text with %s to plant faults in" >&2; exit 1; }

# name | what gettext's tools say of it
plants=(
    "dropped_format|format specifications"
    "written_twice|duplicate message definition"
    "not_translated|untranslated"
    "fuzzy|fuzzy"
    "stale|#~ msgid"
)
plant() {  # name copy
    case $1 in
        dropped_format) msgfilter --keep-header -i "$po" -o "$2" sed -e 's/%s//' ;;
        written_twice) { cat "$po"; printf '\nmsgid "%s"\nmsgstr "%%s"\n' "$format_id"; } >"$2" ;;
        not_translated) awk -v id="msgid \"$format_id\"" '
                $0 == id { print; found = 1; next }
                found && /^msgstr/ { print "msgstr \"\""; found = 0; skipping = 1; next }
                skipping && /^"/ { next }
                { skipping = 0; print }' "$po" >"$2" ;;
        fuzzy) awk -v id="msgid \"$format_id\"" '$0 == id { print "#, fuzzy" } { print }' "$po" >"$2" ;;
        stale) { cat "$po"; printf '\nmsgid "A text no source has"\nmsgstr "どのソースにもない文"\n'; } >"$2" ;;
    esac
}
failures=0
for row in "${plants[@]}"; do
    IFS='|' read -r name expected <<<"$row"
    copy="$folder/$name.po"
    plant "$name" "$copy"
    if said=$(bash "$check" "$template" "$copy" 2>&1); then
        echo "FAIL: the check passes a catalogue with a fault planted ($name)" >&2
        failures=$((failures + 1))
    elif [[ $said != *"$expected"* ]]; then
        echo "FAIL: the check refuses the planted fault ($name) without gettext's \"$expected\":" >&2
        printf '%s\n' "$said" >&2
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ]
