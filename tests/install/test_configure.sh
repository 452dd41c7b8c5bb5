#!/usr/bin/env bash
# Configures the project as `make run`, `make install` and packagers do, each
# in a folder of its own on a machine view without GoogleTest, and checks the
# compile line each gives the library: the packager's optimisation level wins
# over the build type's, and what keeps the renders the same on every machine
# (-ffp-contract=off) is always there. The commands that build and run the
# programs need no test tool: none is installed or looked for.
#
#   tests/install/test_configure.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The library's first compile line in a configured folder.
library_line() { grep -m1 '"command": .*korvane_core\.dir' "$1/compile_commands.json"; }
# The optimisation level that line ends with (the last -O wins).
level_of() { grep -oE '(^| )-O[0-9sgz]?( |$)' <<<"$1" | tr -d ' ' | tail -1; }

# check NAME CXXFLAGS EXPECTED_LEVEL CONFIGURE_ARGUMENTS... (CFLAGS as CXXFLAGS)
check() {
  local name=$1 cxxflags=$2 expected=$3
  shift 3
  local dir="$work/${name// /_}"
  (cd "$src" && CFLAGS="$cxxflags" CXXFLAGS="$cxxflags" cmake -S . -B "$dir" -G Ninja \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "$@") >"$dir.log" 2>&1 ||
    fail "$name: the configure stopped: $(grep -m3 -iE 'error|could not' "$dir.log")"
  local line
  line=$(library_line "$dir")
  [ "$(level_of "$line")" = "$expected" ] || fail "$name: the library compiles at $(level_of "$line"), not $expected: $line"
  grep -q -- ' -ffp-contract=off ' <<<"$line" || fail "$name: no -ffp-contract=off: $line"
  echo "ok: $name ($expected)"
}

# The commands that build and run the programs (`make run`, `make browse`)
# and `make install` ask for no test tool: the packages they install are of
# the lists for building, running and the compiler cache, and their
# configure, with GoogleTest absent and its build folder moved here, looks
# for no test tool. Read from what `make -n` would run.
declare -A configured
programs_lists=$(bash "$src/scripts/install-deps.sh" --list build run develop | sort -u)
for target in run browse install; do
  commands=$(make -s -n -C "$src" "$target")
  deps_line=$(grep -m1 'scripts/install-deps\.sh' <<<"$commands" || true)
  if [ -n "$deps_line" ]; then
    read -ra lists <<<"${deps_line#*install-deps.sh}"
    extra=$(comm -23 <(bash "$src/scripts/install-deps.sh" --list "${lists[@]}" | sort -u) <(echo "$programs_lists"))
    [ -z "$extra" ] || fail "make $target installs what the programs do not need: $(echo $extra)"
  fi
  configure_line=$(grep -m1 '^cmake -S' <<<"$commands") || fail "make $target configures nothing"
  # The commands that configure alike are configured once.
  dir=${configured[$configure_line]:-}
  if [ -z "$dir" ]; then
    dir="$work/make_$target"
    configured[$configure_line]=$dir
    read -ra configure <<<"$configure_line"
    for i in "${!configure[@]}"; do
      [ "${configure[$i]}" = -B ] && configure[i+1]=$dir
    done
    (cd "$src" && "${configure[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON) >"$dir.log" 2>&1 ||
      fail "make $target's configure stopped: $(grep -m3 -iE 'error|could not' "$dir.log")"
  fi
  for tool in XVFB XAUTH DBUS_RUN_SESSION GTest_DIR GTEST_INCLUDE_DIR __pkg_config_checked_XTST __pkg_config_checked_MAGICKWAND; do
    ! grep -q "^$tool:" "$dir/CMakeCache.txt" || fail "make $target's configure looked for $tool"
  done
  [ "$(level_of "$(library_line "$dir")")" = -O2 ] || fail "make $target's build is not at -O2"
  echo "ok: make $target, no test tool installed or looked for"
done
# Going from `make run` to `make test` configures build/ again but compiles
# nothing of the programs again: with the tests on, their compile commands
# are the same.
programs_commands() { grep '"command":' "$1/compile_commands.json" | grep -v ' -o tests/' | sort; }
before=$(programs_commands "$work/make_run")
read -ra configure <<<"$(make -s -n -C "$src" build | grep -m1 '^cmake -S')"
for i in "${!configure[@]}"; do
  [ "${configure[$i]}" = -B ] && configure[i+1]="$work/make_run"
done
(cd "$src" && "${configure[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=OFF) >"$work/make_build.log" 2>&1 ||
  fail "make build's configure stopped: $(grep -m3 -iE 'error|could not' "$work/make_build.log")"
grep -q '^BUILD_TESTING:BOOL=ON$' "$work/make_run/CMakeCache.txt" || fail "make build's configure turns no test on"
[ "$before" = "$(programs_commands "$work/make_run")" ] ||
  fail "the programs compile otherwise with the tests on: $(diff <(echo "$before") <(programs_commands "$work/make_run") | head -4)"
echo "ok: make run's build/ configured as make test's, the programs' compile commands the same"

fedora='-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall -Wp,-D_FORTIFY_SOURCE=2 -fstack-protector-strong'
check "Fedora RelWithDebInfo" "$fedora" -O3 -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O3 -g"
check "Fedora Release with -Os" "-Os -g" -Os -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG
check "CXXFLAGS -O0, the default Release" "-O0 -g" -O0 -DBUILD_TESTING=OFF
grep -q -- '_FORTIFY_SOURCE' <<<"$(library_line "$work/CXXFLAGS_-O0,_the_default_Release")" &&
  fail "_FORTIFY_SOURCE at -O0"
check "Release flags given" "" -O3 -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG"
check "the default" "" -O2 -DBUILD_TESTING=OFF
# CXXFLAGS' level wins whatever the build type: no type's flags carry one
# of their own then. Without one, each type has its own (Release -O2).
check "CXXFLAGS -O3, RelWithDebInfo" "-O3 -g" -O3 -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
for case in "CXXFLAGS_-O3,_RelWithDebInfo DEBUG -g" "CXXFLAGS_-O3,_RelWithDebInfo RELEASE -DNDEBUG" \
            "CXXFLAGS_-O3,_RelWithDebInfo RELWITHDEBINFO -g -DNDEBUG" "CXXFLAGS_-O3,_RelWithDebInfo MINSIZEREL -DNDEBUG" \
            "make_run DEBUG -g" "make_run RELEASE -O2 -DNDEBUG" \
            "make_run RELWITHDEBINFO -O2 -g -DNDEBUG" "make_run MINSIZEREL -Os -DNDEBUG"; do
  read -r folder type flags <<<"$case"
  for lang in C CXX; do
    got=$(grep "^CMAKE_${lang}_FLAGS_$type:STRING=" "$work/$folder/CMakeCache.txt" | cut -d= -f2-)
    [ "$got" = "$flags" ] || fail "$folder: the $lang flags of $type are '$got', not '$flags'"
  done
done
echo "ok: each build type's flags, with CXXFLAGS' level and without"

# A build folder configured before the defaults went to the cache holds
# CMake's own Release flags there: configured again, it gets -O2.
old="$work/the_default"
sed -i -e 's/^CMAKE_CXX_FLAGS_RELEASE:STRING=.*/CMAKE_CXX_FLAGS_RELEASE:STRING=-O3 -DNDEBUG/' \
  -e '/^KORVANE_FLAG_DEFAULTS_SET:/d' "$old/CMakeCache.txt"
cmake "$old" >/dev/null 2>&1 || fail "the older build folder does not configure again"
[ "$(level_of "$(library_line "$old")")" = -O2 ] || fail "an older build folder keeps CMake's -O3"
echo "ok: an older build folder configured again (-O2)"

# The tests' own files keep their -O1 in the Release build.
if grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
  line=$(grep -m1 '"command": .*korvane_tests\.dir' "$build/compile_commands.json")
  [ "$(level_of "$line")" = -O1 ] || fail "the tests' files compile at $(level_of "$line"), not -O1"
  echo "ok: the tests' files at -O1"
fi
echo "configure test passed"
