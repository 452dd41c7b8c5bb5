#!/bin/sh
# Compiler and linker launcher of the compiled-alone check (`make
# test-alone`): runs each compile as the build gives it, syntax only (no code
# is generated, so a file costs a fraction of its compile), and leaves an
# empty object behind, so that Ninja keeps the file's dependencies and checks
# again only what changed. A link only leaves its empty output: the programs
# that test programs wait for are built in name only.
out=
prev=
compile=false
for arg; do
  [ "$prev" = -o ] && out=$arg
  [ "$arg" = -c ] && compile=true
  prev=$arg
done
if $compile; then
  "$@" -fsyntax-only || exit
fi
[ -z "$out" ] || : >"$out"
