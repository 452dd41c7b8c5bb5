#!/bin/sh
# Compiler and linker launcher of the compiled-alone check (`make
# test-alone`): runs each compile as the build gives it, syntax only (no code
# is generated, so a file costs a fraction of its compile), and leaves an
# empty object behind, so that Ninja keeps the file's dependencies and checks
# again only what changed. A link only leaves its empty output: the programs
# that test programs wait for are built in name only.
#
# The precompiled header (GoogleTest's, see cmake/unity.cmake) is compiled
# for real. GCC writes it with different bytes each time, and the compiler
# cache keys every file that names it on those bytes: a new build folder
# would miss the cache for every test file. The header is therefore named
# through the quote search path rather than by its path, where the cache does
# not look for a precompiled form: each file is keyed on the text of the
# headers the compiler lists as its dependencies (-fpch-deps), which the
# cache reads from the compiler's own dependency file rather than running
# the preprocessor (depend mode).
export CCACHE_DEPEND=1
case " $* " in
  *" -x c++-header "*) exec "$@" ;;
esac
out=
prev=
quoted=
compile=false
for arg; do
  shift
  case $prev in
    -o) out=$arg ;;
    -include)
      if [ -e "$arg.gch" ]; then
        quoted=$(dirname "$arg")
        arg=$(basename "$arg")
      fi ;;
  esac
  [ "$arg" = -c ] && compile=true
  set -- "$@" "$arg"
  prev=$arg
done
[ -z "$quoted" ] || set -- "$@" -iquote "$quoted"
if $compile; then
  "$@" -fsyntax-only || exit
fi
[ -z "$out" ] || : >"$out"
