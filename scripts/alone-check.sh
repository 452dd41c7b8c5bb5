#!/usr/bin/env bash
# The compiled-alone check (`make test-alone`) over what a change can have
# broken: a batched file compiles alone exactly as it did before unless the
# file, a header it includes (through any number of the checkout's headers)
# or its compile command changed. Every change is checked so, and the
# unchanged files were checked with the change that last touched them.
#
#   scripts/alone-check.sh [--list] BUILD_DIR JOBS
#
# --list prints the files it would check, one a line, and checks none.
# BUILD_DIR is configured with -DKORVANE_SYNTAX_ONLY=ON. The change is the
# working tree (commits, staged, unstaged and new files) against ALONE_BASE,
# by default where HEAD left origin/main, or main where there is no
# origin/main; on main itself, the commits of the day before HEAD. ALONE=all,
# or no such base (no git, a tarball), checks every batched file. Where the change touched the build's own files (a
# CMakeLists.txt, cmake/, the syntax-only launcher), the base is configured
# in a scratch folder too and each file whose compile command differs from
# the base's is checked as well.
set -uo pipefail
list=false
if [ "${1:-}" = --list ]; then list=true; shift; fi
build=$(cd "$1" && pwd) || exit 2
jobs=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir" || exit 2

# Each checked file and its object: "file<TAB>object" from the compile
# database (its files are the batched ones; the build compiles the rest alone).
# GoogleTest's precompiled header, made in the build folder, is built for
# the files that use it.
objects() {
  awk -v root="$source_dir/" -v bld="$1/" '
    /^  "command": / { out = $0; sub(/.* -o /, "", out); sub(/ .*/, "", out) }
    /^  "file": / {
      file = $0; sub(/^  "file": "/, "", file); sub(/",?$/, "", file)
      if (index(file, root) == 1 && index(file, bld) != 1) print substr(file, length(root) + 1) "\t" out
    }
  ' "$1/compile_commands.json"
}
# Each file's compile command, with the checkout's and the build's folders
# named alike whatever they are: "file<TAB>command".
commands() {
  awk -v root="$2/" -v bld="$1" -v broot="$2" '
    function swap(s, from, to,   i) {
      while ((i = index(s, from)) > 0) s = substr(s, 1, i - 1) to substr(s, i + length(from))
      return s
    }
    function norm(s) { return swap(swap(s, bld, "@BUILD"), broot, "@SOURCE") }
    /^  "command": / { cmd = $0; sub(/^  "command": "/, "", cmd); sub(/",?$/, "", cmd); sub(/ -o [^ ]+/, "", cmd) }
    /^  "file": / { file = $0; sub(/^  "file": "/, "", file); sub(/",?$/, "", file); if (index(file, root) == 1) file = substr(file, length(root) + 1); print file "\t" norm(cmd) }
  ' "$1/compile_commands.json" | sort
}

all=$(objects "$build" | wc -l)
base=
if [ "${ALONE:-change}" != all ] && git rev-parse --git-dir >/dev/null 2>&1; then
  if [ -n "${ALONE_BASE:-}" ]; then
    base=$(git merge-base HEAD "$ALONE_BASE") || { echo "test-alone: no base '$ALONE_BASE'" >&2; exit 2; }
  else
    # Not the branch's upstream: a clone of a branch has the branch itself
    # there, which would leave the change out.
    for ref in origin/main main; do
      if base=$(git merge-base HEAD "$ref" 2>/dev/null); then break; fi
    done
    # On main itself (a CI clone, or work committed on main) there is no
    # change against it: the change is then the day's work, the commits
    # since the newest commit of main's own line a day older than HEAD,
    # merged branches whole. A history younger than that checks every file.
    if [ -n "$base" ] && [ "$(git rev-parse "$base")" = "$(git rev-parse HEAD)" ]; then
      day=$(( $(git log -1 --format=%ct HEAD) - 86400 ))
      base=$(git rev-list -1 --first-parent --before="$(date -u -d "@$day" '+%Y-%m-%d %H:%M:%S +0000')" HEAD)
    fi
  fi
fi

if [ -z "$base" ]; then
  if $list; then objects "$build" | cut -f1; exit 0; fi
  echo "test-alone: every batched file ($all) compiled alone"
  exec cmake --build "$build" -j "$jobs"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-alone.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
{ git diff --name-only "$base" --; git ls-files --others --exclude-standard; } | sort -u >"$scratch/changed"

# A build file changed: the files whose compile command is not the base's.
if grep -qE '(^|/)CMakeLists\.txt$|^cmake/|^scripts/syntax-only\.sh$' "$scratch/changed"; then
  mkdir "$scratch/source"
  cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  cc=$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  # The base's build folder stands where this one does beside its checkout:
  # the compile commands name the checkout from the build folder.
  base_build=$scratch/build
  case $build in "$source_dir"/*) base_build=$scratch/source/${build#"$source_dir"/} ;; esac
  if git archive "$base" | tar -x -C "$scratch/source" &&
     cmake -S "$scratch/source" -B "$base_build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DKORVANE_SYNTAX_ONLY=ON \
       -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" >"$scratch/configure.log" 2>&1; then
    commands "$base_build" "$scratch/source" >"$scratch/base-commands"
    commands "$build" "$source_dir" >"$scratch/commands"
    comm -13 "$scratch/base-commands" "$scratch/commands" | cut -f1 >>"$scratch/changed"
    sort -u -o "$scratch/changed" "$scratch/changed"
  else
    if $list; then objects "$build" | cut -f1; exit 0; fi
    echo "test-alone: the base $(git rev-parse --short "$base") did not configure: every batched file ($all) compiled alone"
    cmake --build "$build" -j "$jobs"
    exit
  fi
fi

# Every file of the checkout that includes a changed one, through any number
# of includes. A quoted include is looked for beside the file, then in the
# include folders the targets give (src, tests, tools, the checkout).
{ git ls-files; git ls-files --others --exclude-standard; } | grep -E '\.(h|hpp|cpp|inc|tbl)$' >"$scratch/files"
xargs -d '\n' grep -Ho '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' <"$scratch/files" 2>/dev/null |
  sed 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"/\t/; s/"$//' >"$scratch/includes"
awk -F'\t' '
  function clean(p,   n, i, parts, out, k) {
    n = split(p, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == ".." && k > 0) { k--; continue }
      out[++k] = parts[i]
    }
    p = ""; for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
    return p
  }
  FILENAME == ARGV[1] { exists[$0] = 1; next }
  FILENAME == ARGV[2] { affected[$0] = 1; next }
  {
    dir = $1; sub(/[^\/]*$/, "", dir)
    split(dir "|src/|tests/|tools/|", places, "|")
    for (i = 1; i <= 5; i++) {
      target = clean(places[i] $2)
      if (target in exists) { edges[target] = edges[target] "\t" $1; break }
    }
  }
  END {
    for (f in affected) queue[++tail] = f
    for (head = 1; head <= tail; head++) {
      n = split(edges[queue[head]], from, "\t")
      for (i = 2; i <= n; i++) if (!(from[i] in affected)) { affected[from[i]] = 1; queue[++tail] = from[i] }
    }
    for (f in affected) print f
  }
' "$scratch/files" "$scratch/changed" "$scratch/includes" | sort >"$scratch/affected"

objects "$build" | sort >"$scratch/objects"
join -t $'\t' "$scratch/affected" "$scratch/objects" >"$scratch/chosen"
if $list; then cut -f1 "$scratch/chosen"; exit 0; fi
chosen=$(wc -l <"$scratch/chosen")
echo "test-alone: $chosen of the $all batched files compiled alone: those the change since $(git rev-parse --short "$base") touched, itself, through a header or in its compile command (ALONE=all: every one)"
[ "$chosen" -gt 0 ] || exit 0
cut -f2 "$scratch/chosen" | xargs -d '\n' cmake --build "$build" -j "$jobs" --target
