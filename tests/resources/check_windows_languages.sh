#!/usr/bin/env bash
# The Windows string tables' languages, from the table of Windows languages:
# the variants that Windows tells apart get tables of their own ids, two
# catalogues of one Windows language and a language the table lacks stop the
# build, naming the catalogue.
#   check_windows_languages.sh <string_tables> <english.mo> <a catalogue.mo> <folder>
set -uo pipefail
tool=$1 english=$2 mo=$3 folder=$4
mkdir -p "$folder"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$tool" "$folder" "$english" zh_CN="$mo" zh_TW="$mo" pt_BR="$mo" pt_PT="$mo" ||
    fail "string_tables refuses zh_CN, zh_TW, pt_BR and pt_PT together"
# LANG_CHINESE 4 with SUBLANG_CHINESE_SIMPLIFIED 2 and _TRADITIONAL 1;
# LANG_PORTUGUESE 22 with SUBLANG_PORTUGUESE_BRAZILIAN 1 and SUBLANG_PORTUGUESE 2.
languages=$(grep '^LANGUAGE' "$folder/catalogue_strings.rc" | tr '\n' ' ')
[ "$languages" = "LANGUAGE 9, 1 LANGUAGE 4, 2 LANGUAGE 4, 1 LANGUAGE 22, 1 LANGUAGE 22, 2 " ] ||
    fail "the string tables are marked $languages"

for refused in "xx|po/xx.po: Windows knows no language 'xx'" "zh|po/zh.po: Windows knows no language 'zh'" \
               "pt pt_PT|are one language to Windows"; do
    IFS='|' read -r codes expected <<<"$refused"
    arguments=()
    for code in $codes; do arguments+=("$code=$mo"); done
    if said=$("$tool" "$folder" "$english" "${arguments[@]}" 2>&1); then
        fail "string_tables accepts the catalogues $codes"
    elif [[ $said != *"$expected"* ]]; then
        fail "string_tables refuses $codes without saying \"$expected\": $said"
    fi
done
[ $failures -eq 0 ]
