#!/usr/bin/env bash
# The suite as a loaded machine runs it: each build's ctest pinned to two
# cores beside busy loops of normal priority that take them too (a CI
# machine with two cores shared with other work). A test that fails here
# depends on an idle machine.
#
#   scripts/test-busy.sh BUILD_DIR...
#
# BUSY_LOOPS sets how many loops share the two cores: 2 by default, one a
# core; BUSY_LOOPS=4 (`make test-busy BUSY_LOOPS=4`) is the heavier setting,
# two a core, where a test gets about a third of a core's time. BUSY_CORES
# picks the two cores (default: the last two). Exits non-zero when a
# build's ctest failed; every build is run either way.
set -uo pipefail
last=$(( $(nproc) - 1 ))
cores=${BUSY_CORES:-$(( last > 0 ? last - 1 : 0 )),$last}
count=${BUSY_LOOPS:-2}
case $count in
  ''|*[!0-9]*) echo "test-busy: BUSY_LOOPS must be a number of loops, not '$count'" >&2; exit 2 ;;
esac
loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
}
trap stop_loops EXIT
trap 'exit 143' INT TERM HUP
for (( k = 0; k < count; ++k )); do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  loops+=($!)
done
status=0
for build in "$@"; do
  echo "== $build: ctest on cores $cores beside $count busy loops"
  start=$(date +%s)
  (cd "$build" && taskset -c "$cores" ctest -j 2 --output-on-failure) || status=1
  echo "== $build: $(( $(date +%s) - start )) s"
done
exit $status
