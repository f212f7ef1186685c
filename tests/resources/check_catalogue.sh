#!/usr/bin/env bash
# Checks a message catalogue with gettext's own tools against the template of
# every text the build translates, and fails with their messages:
#   - msgfmt --check --statistics: the header, formats, texts written twice,
#     and no fuzzy or untranslated text;
#   - the same on the catalogue merged with the template (msgmerge), whose
#     format flags xgettext set: a translation that lost its flag is checked too;
#   - msgcmp: every text of the template is in the catalogue;
#   - none that the template no longer has (msgmerge makes it obsolete).
#   check_catalogue.sh <plomvar.pot> <LANGUAGE.po>
set -uo pipefail
template=$1
po=$2

failures=0
# The texts of what msgattrib printed, without the header.
texts() { grep -E '^(#~ )?msgid ' | grep -vx 'msgid ""'; }
fail() { printf 'FAIL: %s: %s\n' "$po" "$1" >&2; [ -z "${2:-}" ] || printf '%s\n' "$2" >&2; failures=$((failures + 1)); }

if ! said=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
    fail "msgfmt --check refuses it" "$said"
elif [[ $said == *fuzzy* || $said == *untranslated* ]]; then
    fail "texts left to translate (msgfmt: $said)" \
        "$({ msgattrib --no-obsolete --only-fuzzy "$po"; msgattrib --no-obsolete --untranslated "$po"; } | texts)"
fi

if ! merged=$(msgmerge --quiet --no-fuzzy-matching -o - "$po" "$template" 2>&1); then
    fail "msgmerge cannot merge it with the template" "$merged"
else
    said=$(printf '%s\n' "$merged" | msgfmt --check -o /dev/null - 2>&1) ||
        fail "msgfmt --check refuses it as merged with the template's formats" "$said"
    stale=$(printf '%s\n' "$merged" | msgattrib --only-obsolete - 2>&1)
    stale=$(printf '%s\n' "$stale" | texts)
    [ -z "$stale" ] || fail "texts the sources no longer have (remove them: docs/translating.md)" "$stale"
fi

said=$(msgcmp "$po" "$template" 2>&1) || fail "texts of the template it lacks (run msgmerge: docs/translating.md)" "$said"
[ $failures -eq 0 ]
