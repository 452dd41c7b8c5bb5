#!/usr/bin/env bash
# Configures the project as `make install` and as packagers do, each in a
# folder of its own on a machine view without GoogleTest and Xlib's CMake
# files, and checks the compile line each gives the library: the packager's
# optimisation level wins over the project's default, and what keeps the
# renders the same on every machine (-ffp-contract=off) is always there.
# `make install` configures without the tests: no test tool is looked for.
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

# check NAME CXXFLAGS EXPECTED_LEVEL CONFIGURE_ARGUMENTS...
check() {
  local name=$1 cxxflags=$2 expected=$3
  shift 3
  local dir="$work/${name// /_}"
  (cd "$src" && CXXFLAGS="$cxxflags" cmake -S . -B "$dir" -G Ninja \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON "$@") >"$dir.log" 2>&1 ||
    fail "$name: the configure stopped: $(grep -m3 -iE 'error|could not' "$dir.log")"
  local line
  line=$(library_line "$dir")
  [ "$(level_of "$line")" = "$expected" ] || fail "$name: the library compiles at $(level_of "$line"), not $expected: $line"
  grep -q -- ' -ffp-contract=off ' <<<"$line" || fail "$name: no -ffp-contract=off: $line"
  echo "ok: $name ($expected)"
}

# The configure `make install` runs, with its build folder moved here.
read -ra install_configure <<<"$(make -s -n -C "$src" install | grep -m1 '^cmake -S')"
for i in "${!install_configure[@]}"; do
  [ "${install_configure[$i]}" = -B ] && install_configure[i+1]="$work/make_install"
done
(cd "$src" && "${install_configure[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON) \
  >"$work/make_install.log" 2>&1 || fail "make install's configure stopped: $(grep -m3 -iE 'error|could not' "$work/make_install.log")"
for tool in XVFB_RUN DBUS_RUN_SESSION GTest_DIR XTST_FOUND; do
  ! grep -q "^$tool:" "$work/make_install/CMakeCache.txt" || fail "make install's configure looked for $tool"
done
[ "$(level_of "$(library_line "$work/make_install")")" = -O2 ] || fail "make install's build is not at -O2"
echo "ok: make install's configure, no test tool looked for"

fedora='-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall -Wp,-D_FORTIFY_SOURCE=2 -fstack-protector-strong'
check "Fedora RelWithDebInfo" "$fedora" -O3 -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O3 -g"
check "Fedora Release with -Os" "-Os -g" -Os -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG
check "CXXFLAGS -O0, the default Release" "-O0 -g" -O0 -DBUILD_TESTING=OFF
grep -q -- '_FORTIFY_SOURCE' <<<"$(library_line "$work/CXXFLAGS_-O0,_the_default_Release")" &&
  fail "_FORTIFY_SOURCE at -O0"
check "Release flags given" "" -O3 -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG"
check "the default" "" -O2 -DBUILD_TESTING=OFF

# A build folder configured when the defaults were plain variables holds
# CMake's own Release flags in its cache: configured again, it gets -O2.
old="$work/the_default"
sed -i -e 's/^CMAKE_CXX_FLAGS_RELEASE:STRING=.*/CMAKE_CXX_FLAGS_RELEASE:STRING=-O3 -DNDEBUG/' \
  -e '/^KORVANE_RELEASE_DEFAULTS_SET:/d' "$old/CMakeCache.txt"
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
