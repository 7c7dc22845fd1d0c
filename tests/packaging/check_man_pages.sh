#!/usr/bin/env bash
# Formats each man page as lintian does (man-db's man with groff's warnings on, at the width of
# the tag's advice and at lintian's own) and fails on any message, so a line groff cannot break
# is caught without building the package.
# Usage: check_man_pages.sh PAGE...   (roff source, gzipped or not)
set -euo pipefail
failed=0
for page in "$@"; do
  for width in 80 120; do
    messages=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=$width \
      man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || messages+=" (man failed)"
    [ -z "$messages" ] || { echo "FAIL: $page at $width columns:" >&2; echo "$messages" >&2; failed=1; }
  done
done
exit $failed
