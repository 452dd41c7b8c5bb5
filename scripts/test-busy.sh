#!/usr/bin/env bash
# The suite as a loaded machine runs it. A test that fails here depends on
# an idle machine.
#
#   scripts/test-busy.sh BUILD_DIR...
#   BUSY_SETTING=ci scripts/test-busy.sh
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
# - ci: the load of the machine setting, and beside it, instead of a build's
#   ctest, fresh clones of this checkout's commit each running `.ci/run`
#   with an empty compiler cache of its own, as a loaded CI builder meets a
#   submission. BUSY_RUNS sets how many clones run at once (1 by default):
#   each has the others beside it too. Each clone's line gives its exit
#   status, wall time and processor minutes (user + system of every process
#   it waited for); its log is kept in a folder the run names.
# BUSY_TESTS (a ctest -R pattern) runs only the entries it names, each
# BUSY_REPEAT times (ctest --repeat until-fail), for a test that must pass
# every time under the load: e.g. BUSY_TESTS=korvane_editor_sound_tests
# BUSY_REPEAT=20.
# Exits non-zero when a build's ctest or a clone's CI failed; every build or
# clone is run either way.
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
  machine|ci)
    count=${BUSY_LOOPS:-$(( 2 * cpus ))}
    pin=()
    jobs=$cpus
    where="on all $cpus cores beside a build at nice 10" ;;
  *) echo "test-busy: BUSY_SETTING is cores, machine or ci, not '$setting'" >&2; exit 2 ;;
esac
case $count in
  ''|*[!0-9]*) echo "test-busy: BUSY_LOOPS must be a number of loops, not '$count'" >&2; exit 2 ;;
esac
repeat=${BUSY_REPEAT:-1}
case $repeat in
  ''|*[!0-9]*|0) echo "test-busy: BUSY_REPEAT must be a number of runs, not '$repeat'" >&2; exit 2 ;;
esac
chosen=()
if [ -n "${BUSY_TESTS:-}" ]; then chosen=(-R "$BUSY_TESTS"); fi
if [ "$repeat" -gt 1 ]; then chosen+=(--repeat "until-fail:$repeat"); fi
runs=${BUSY_RUNS:-1}
case $runs in
  ''|*[!0-9]*|0) echo "test-busy: BUSY_RUNS must be a number of clones, not '$runs'" >&2; exit 2 ;;
esac
source_dir=$(cd "$(dirname "$0")/.." && pwd)
loops=()
builder=
clones=()
sessions=()
scratch=
# The scratch build, each clone and each suite run in a session of their
# own, so that everything they start (Ninja's compilers in process groups of
# their own, ctest, the suites' Xvfb and dbus-daemon, the programs under
# test) is found and stopped: an interrupted run (Ctrl+C, a TERM to the
# script or to make) leaves nothing of itself running.
stop_session() {
  pkill -TERM -s "$1" 2>/dev/null || return 0
  for (( tries = 0; tries < 100; ++tries )); do
    pgrep -s "$1" >/dev/null || return 0
    sleep 0.1
  done
  pkill -KILL -s "$1" 2>/dev/null
}
stop_load() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${sessions[@]}"; do stop_session "$pid"; done
  for pid in "${sessions[@]}"; do wait "$pid" 2>/dev/null; done
  if [ -n "$scratch" ]; then rm -rf "$scratch"; fi
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
for (( k = 0; k < count; ++k )); do
  "${pin[@]}" sh -c 'while :; do :; done' &
  loops+=($!)
done
if [ "$setting" != cores ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-busy-build.XXXXXX") || exit 2
  setsid bash -c '
    while :; do
      rm -rf "$2/build"
      CCACHE_DISABLE=1 nice -n 10 cmake -S "$1" -B "$2/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >"$2/build.log" 2>&1 || exit 1
      CCACHE_DISABLE=1 nice -n 10 cmake --build "$2/build" -j "$3" >>"$2/build.log" 2>&1 || exit 1
    done' busy-build "$source_dir" "$scratch" "$cpus" &
  builder=$!
  sessions+=("$builder")
fi
status=0
builder_stopped() {
  if [ -n "$builder" ] && ! kill -0 "$builder" 2>/dev/null; then
    echo "test-busy: the scratch build stopped: $(tail -n 5 "$scratch/build.log")" >&2
    return 0
  fi
  return 1
}
if [ "$setting" = ci ]; then
  # The commit, not the working tree: what a CI builder is handed.
  commit=$(git -C "$source_dir" rev-parse HEAD) || exit 2
  logs=$(mktemp -d "${TMPDIR:-/tmp}/korvane-busy-ci.XXXXXX") || exit 2
  for (( r = 1; r <= runs; ++r )); do
    clone=$scratch/clone-$r
    git clone -q --no-checkout "$source_dir" "$clone" && git -C "$clone" checkout -q "$commit" || exit 2
    mkdir -p "$scratch/ccache-$r" "$scratch/tmp-$r"
    echo "== clone $r of $commit: bash .ci/run with an empty compiler cache, beside $count busy loops $where; log $logs/ci-$r.log"
    # Its temporary files (the virtual screens' authority files among them)
    # in the scratch folder too.
    setsid bash -c '
      cd "$1" || exit 2
      export CCACHE_DIR=$2 TMPDIR=$3
      TIMEFORMAT="%R %U %S"
      { time bash .ci/run >"$4.log" 2>&1; echo $? >"$4.rc"; } 2>"$4.time"' \
      ci-clone "$clone" "$scratch/ccache-$r" "$scratch/tmp-$r" "$logs/ci-$r" &
    clones+=($!)
    sessions+=($!)
  done
  for (( r = 1; r <= runs; ++r )); do
    wait "${clones[r - 1]}"
    rc=$(cat "$logs/ci-$r.rc" 2>/dev/null || echo '?')
    # The last line: a clone stopped by a signal has the shell's word for it
    # before the times.
    read -r wall user sys < <(tail -n 1 "$logs/ci-$r.time" 2>/dev/null)
    echo "== clone $r: rc $rc, $(printf '%.0f' "${wall:-0}") s, $(awk -v u="${user:-0}" -v s="${sys:-0}" 'BEGIN { printf "%.1f", (u + s) / 60 }') processor minutes, load $(cut -d' ' -f1-3 /proc/loadavg)"
    [ "$rc" = 0 ] || status=1
  done
  builder_stopped && status=1
  exit $status
fi
for build in "$@"; do
  echo "== $build: ctest -j $jobs ${chosen[*]} $where, beside $count busy loops"
  start=$(date +%s)
  # Waited for in the background: a signal to this script is acted on at
  # once, not once the suite ends.
  (cd "$build" && exec setsid "${pin[@]}" ctest -j "$jobs" "${chosen[@]}" --output-on-failure) &
  sessions+=($!)
  wait $! || status=1
  echo "== $build: $(( $(date +%s) - start )) s, load $(cut -d' ' -f1-3 /proc/loadavg)"
  builder_stopped && status=1
done
exit $status
