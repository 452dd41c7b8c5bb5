#!/usr/bin/env bash
# The suite as a loaded machine runs it. A test that fails here depends on
# an idle machine.
#
#   scripts/test-busy.sh BUILD_DIR...
#
# BUSY_SETTING picks the load:
# - cores (the default): each build's ctest pinned to two cores beside busy
#   loops of normal priority that take them too (a CI machine with two
#   cores shared with other work). BUSY_LOOPS sets how many loops share the
#   two cores: 2 by default, one a core; BUSY_LOOPS=4 is the heavier
#   setting, two a core, where a test gets about a third of a core's time.
#   BUSY_CORES picks the two cores (default: the last two).
# - machine: each build's whole suite at `ctest -j $(nproc)` on every core,
#   beside two busy loops a core at normal priority (BUSY_LOOPS sets their
#   count) and a build of this checkout's programs repeated in a scratch
#   folder at `nice -n 10`, without the compiler cache: the disk and memory
#   traffic of a CI builder's other work, which busy loops alone do not make.
# Exits non-zero when a build's ctest failed; every build is run either way.
set -uo pipefail
setting=${BUSY_SETTING:-cores}
cpus=$(nproc)
case $setting in
  cores)
    last=$(( cpus - 1 ))
    cores=${BUSY_CORES:-$(( last > 0 ? last - 1 : 0 )),$last}
    count=${BUSY_LOOPS:-2}
    pin=(taskset -c "$cores")
    jobs=2
    where="on cores $cores" ;;
  machine)
    count=${BUSY_LOOPS:-$(( 2 * cpus ))}
    pin=()
    jobs=$cpus
    where="on all $cpus cores beside a build at nice 10" ;;
  *) echo "test-busy: BUSY_SETTING is cores or machine, not '$setting'" >&2; exit 2 ;;
esac
case $count in
  ''|*[!0-9]*) echo "test-busy: BUSY_LOOPS must be a number of loops, not '$count'" >&2; exit 2 ;;
esac
source_dir=$(cd "$(dirname "$0")/.." && pwd)
loops=()
builder=
scratch=
stop_load() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
  # The builder runs in a process group of its own: the group is its
  # compilers too.
  if [ -n "$builder" ]; then
    kill -- "-$builder" 2>/dev/null
    wait "$builder" 2>/dev/null
  fi
  if [ -n "$scratch" ]; then rm -rf "$scratch"; fi
}
trap stop_load EXIT
trap 'exit 143' INT TERM HUP
for (( k = 0; k < count; ++k )); do
  "${pin[@]}" sh -c 'while :; do :; done' &
  loops+=($!)
done
if [ "$setting" = machine ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-busy-build.XXXXXX") || exit 2
  setsid bash -c '
    while :; do
      rm -rf "$2/build"
      CCACHE_DISABLE=1 nice -n 10 cmake -S "$1" -B "$2/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >"$2/build.log" 2>&1 || exit 1
      CCACHE_DISABLE=1 nice -n 10 cmake --build "$2/build" -j "$3" >>"$2/build.log" 2>&1 || exit 1
    done' busy-build "$source_dir" "$scratch" "$cpus" &
  builder=$!
fi
status=0
for build in "$@"; do
  echo "== $build: ctest -j $jobs $where, beside $count busy loops"
  start=$(date +%s)
  (cd "$build" && "${pin[@]}" ctest -j "$jobs" --output-on-failure) || status=1
  echo "== $build: $(( $(date +%s) - start )) s, load $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ -n "$builder" ] && ! kill -0 "$builder" 2>/dev/null; then
    echo "test-busy: the scratch build stopped: $(tail -n 5 "$scratch/build.log")" >&2
    status=1
  fi
done
exit $status
