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
#
# One awk process reads every file: a process per include made the check
# take minutes on a loaded machine.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -co --exclude-standard -- 'src/*.h' 'src/*.cpp' 'tools/*.h' 'tools/*.cpp' | awk '
BEGIN {
  n = split("platform:0 colour:1 noise:2 engine:3 components:4 treefiles:4 media:4 effects:4 ui:5 editor:6 browser:6 tools:7", kv, " ")
  for (i = 1; i <= n; ++i) { split(kv[i], p, ":"); floor_of[p[1]] = p[2] + 0 }
  status = 0
  npairs = 0
}

function allowed(file, header) {
  return file == "src/engine/core/registry.cpp" && header == "components/family_tables.h"
}

{
  file = $0
  if (file ~ /^tools\//) from = "tools"
  else { split(file, part, "/"); from = part[2] }
  if (!(from in floor_of)) {
    print "check-layers: " file ": folder '\''" from "'\'' has no floor; give it one in scripts/check-layers.sh"
    status = 1
    next
  }
  while ((getline line < file) > 0) {
    if (line !~ /^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"/) continue
    header = line
    sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", header)
    sub(/".*/, "", header)
    to = header
    sub(/\/.*/, "", to)
    if (!(to in floor_of)) continue   # a system or library header
    if (to == from || allowed(file, header)) continue
    if (floor_of[to] > floor_of[from]) {
      print "check-layers: " file " includes " header ": " to " is above " from
      status = 1
    } else if (floor_of[to] == floor_of[from]) {
      ++npairs
      pfrom[npairs] = from; pto[npairs] = to; pfile[npairs] = file; pheader[npairs] = header
      leans[from " " to] = 1
    }
  }
  close(file)
}

END {
  # Folders of one floor may lean on each other in one direction only.
  for (i = 1; i <= npairs; ++i)
    if ((pto[i] " " pfrom[i]) in leans) {
      print "check-layers: " pfile[i] " includes " pheader[i] ", and " pto[i] " includes " pfrom[i] ": one of them must move"
      status = 1
    }
  if (status == 0) print "check-layers: every include goes down the floors"
  exit status
}'
