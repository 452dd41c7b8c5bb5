#!/usr/bin/env bash
# The manual pages in docs/man are what the programs' --help and --version
# make of them now (`make man-pages` writes them again).
#   tests/install/test_man_pages.sh SOURCE_DIR PROGRAM...
set -euo pipefail
src=$1
shift
status=0
for program in "$@"; do
  page="$src/docs/man/$(basename "$program").1"
  if ! diff -u "$page" <(bash "$src/scripts/man-page.sh" "$program"); then
    echo "FAIL: $page is not what $(basename "$program") --help says now: run make man-pages" >&2
    status=1
  fi
done
exit $status
