#!/usr/bin/env bash
# Fails when a source file includes a header from a floor above its own, or
# when two folders of one floor include each other: the layers only go down,
# so any floor can be built, tested and understood without those above it.
#
#   platform < colour < noise < engine
#            < components, treefiles, media, effects < ui < editor, browser < tools
#
# The one deliberate exception: the registry (engine) reaches the family
# tables of the components, because binding a node means finding its row.
set -euo pipefail
cd "$(dirname "$0")/.."

floor_of() {
  case "$1" in
    platform) echo 0 ;;
    colour) echo 1 ;;
    noise) echo 2 ;;
    engine) echo 3 ;;
    components | treefiles | media | effects) echo 4 ;;
    ui) echo 5 ;;
    editor | browser) echo 6 ;;
    tools) echo 7 ;;
    *) echo "" ;;
  esac
}

allowed() {  # file, included header
  [ "$1" = src/engine/core/registry.cpp ] && [ "$2" = components/family_tables.h ]
}

status=0
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT

while IFS= read -r file; do
  if [[ $file == tools/* ]]; then from=tools; else from=$(cut -d/ -f2 <<<"$file"); fi
  from_floor=$(floor_of "$from")
  if [ -z "$from_floor" ]; then
    echo "check-layers: $file: folder '$from' has no floor; give it one in scripts/check-layers.sh"
    status=1
    continue
  fi
  while IFS= read -r header; do
    to=${header%%/*}
    to_floor=$(floor_of "$to")
    [ -z "$to_floor" ] && continue   # a system or library header
    [ "$to" = "$from" ] && continue
    allowed "$file" "$header" && continue
    if [ "$to_floor" -gt "$from_floor" ]; then
      echo "check-layers: $file includes $header: $to is above $from"
      status=1
    elif [ "$to_floor" -eq "$from_floor" ]; then
      echo "$from $to $file $header" >>"$pairs"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files -co --exclude-standard -- 'src/*.h' 'src/*.cpp' 'tools/*.h' 'tools/*.cpp')

# Folders of one floor may lean on each other in one direction only.
while read -r from to file header; do
  if grep -q "^$to $from " "$pairs"; then
    echo "check-layers: $file includes $header, and $to includes $from: one of them must move"
    status=1
  fi
done <"$pairs"

[ $status -eq 0 ] && echo "check-layers: every include goes down the floors"
exit $status
