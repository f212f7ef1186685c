#!/usr/bin/env bash
# Validates the metainfo file as a software centre's tools read it; any error
# or warning fails. The calculator has no web site, so the file names no
# homepage: AppStream 1.0.2 and later warn of that (url-homepage-missing) and
# let a component without one lower that warning, and that warning alone, to a
# note. Earlier validators neither warn nor know the tag.
#   check_metainfo.sh <metainfo file>
set -euo pipefail
metainfo=$1

appstreamcli validate --no-net "$metainfo" && exit 0
echo "Again with url-homepage-missing lowered to a note, as the calculator has no homepage:"
appstreamcli validate --no-net --override=url-homepage-missing=info "$metainfo"
