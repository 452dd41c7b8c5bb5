#!/usr/bin/env bash
# The compiled-alone check chooses what a change can have broken: on a small
# project in a git repository of its own, a change to a header and to one
# target's compile options, the files it lists are those that include the
# header (directly, through another header, by a path with "..") and those
# whose compile command changed; an unchanged file is left out, and ALONE=all
# lists every one.
#
#   tests/install/test_alone_check.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

repo=$work/repo
mkdir -p "$repo/scripts" "$repo/src/core" "$repo/src/other" "$repo/tests"
cp "$src/scripts/alone-check.sh" "$repo/scripts/"
cd "$repo"
printf '#pragma once\nint a();\n' >src/core/a.h
printf '#pragma once\n#include "core/a.h"\n' >src/core/b.h
printf '#pragma once\n#include "../core/a.h"\n' >src/other/d.h
printf '#pragma once\nint helper();\n' >tests/helper.h
printf '#include "core/b.h"\nint x() { return a(); }\n' >src/x.cpp
printf 'int y() { return 1; }\n' >src/y.cpp
printf '#include "other/d.h"\nint z() { return a(); }\n' >src/z.cpp
printf 'int w() { return 2; }\n' >src/w.cpp
printf '#include "core/a.h"\nint t() { return a(); }\n' >tests/t.cpp
printf '#include "helper.h"\nint u() { return helper(); }\n' >tests/u.cpp
cat >CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(alone CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(l OBJECT src/x.cpp src/y.cpp src/z.cpp tests/t.cpp tests/u.cpp)
target_include_directories(l PRIVATE src tests)
add_library(w OBJECT src/w.cpp)
EOF
git init -q -b main
git add -A
git -c user.name=test -c user.email=test@localhost commit -q -m base
git checkout -q -b change
printf '#pragma once\nint a();\nint a2();\n' >src/core/a.h
echo 'target_compile_definitions(w PRIVATE CHANGED=1)' >>CMakeLists.txt
git -c user.name=test -c user.email=test@localhost commit -q -am change
cmake -S . -B build-alone -G Ninja >"$work/configure.log" 2>&1 || fail "the project does not configure: $(tail -5 "$work/configure.log")"

expected=$(printf '%s\n' src/w.cpp src/x.cpp src/z.cpp tests/t.cpp)
listed=$(bash scripts/alone-check.sh --list build-alone 1 | sort)
[ "$listed" = "$expected" ] || fail "against main it lists [$(echo $listed)], not [$(echo $expected)]"
echo "ok: the change since main: $(echo $listed)"

# An uncommitted edit of a header only one file includes adds that file.
printf '#pragma once\nint helper();\nint helper2();\n' >tests/helper.h
listed=$(ALONE_BASE=main bash scripts/alone-check.sh --list build-alone 1 | sort)
expected=$(printf '%s\n' src/w.cpp src/x.cpp src/z.cpp tests/t.cpp tests/u.cpp)
[ "$listed" = "$expected" ] || fail "with tests/helper.h edited it lists [$(echo $listed)], not [$(echo $expected)]"
echo "ok: with an uncommitted edit: $(echo $listed)"

listed=$(ALONE=all bash scripts/alone-check.sh --list build-alone 1 | sort)
expected=$(printf '%s\n' src/w.cpp src/x.cpp src/y.cpp src/z.cpp tests/t.cpp tests/u.cpp)
[ "$listed" = "$expected" ] || fail "ALONE=all lists [$(echo $listed)], not [$(echo $expected)]"
echo "ok: ALONE=all: $(echo $listed)"
