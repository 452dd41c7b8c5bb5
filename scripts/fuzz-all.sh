#!/bin/sh
# Fuzzes every built target for the given seconds each, from its seeds into a
# corpus kept in the build folder, and ends with each target's executions per
# second and total. Stops at the first target that finds a fault.
# Usage: scripts/fuzz-all.sh <build folder> <seconds>
set -u
build=$1
seconds=$2
summary=""
for t in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus="$build/corpus/$name"
  log="$build/$name.log"
  mkdir -p "$corpus"
  # FFmpeg may ask much memory of a hostile container before it refuses it;
  # a sound header may size the resampler by its claimed rate.
  extra=""
  [ "$name" = fuzz_movie_input ] && extra=-rss_limit_mb=1024
  [ "$name" = fuzz_sound_file ] && extra="-rss_limit_mb=1024 -timeout=10"
  echo "== $name"
  if ! LSAN_OPTIONS=suppressions=tests/lsan_suppressions.txt "$t" -max_total_time="$seconds" -max_len=65536 \
       -timeout=25 -print_final_stats=1 $extra "$corpus" "tests/fuzz/seeds/${name#fuzz_}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$name found a fault: the input is named in $log"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  summary="$summary$(printf '%-28s %10s inputs/s %12s inputs' "$name" "$rate" "$runs")
"
done
echo "== executions per target"
printf '%s' "$summary"
