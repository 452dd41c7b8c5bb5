#!/usr/bin/env bash
# scripts/core-pair.sh gives two runs at once two different pairs of the
# cores they may use, gives a pair again once its run has ended, and leaves
# a run already held to two cores where it is.
#   test_core_pair.sh SOURCE_DIR
set -u
pair="$1/scripts/core-pair.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Locks of their own: the suite's window entries hold pairs meanwhile.
export TMPDIR="$work"

fail() { echo "FAIL: $*"; exit 1; }
cores_of() { sed -n 's/.*list: *//p' "$1"; }

allowed=$(taskset -pc $$ | sed -n 's/.*list: *//p')
# With fewer than four cores there is one pair at most: a run held to two
# cores stays on them, a run on three is given the first two.
if [ "$(nproc)" -lt 4 ]; then
  expected=$allowed
  if [ "$(nproc)" = 3 ]; then
    first_two=()
    IFS=, read -r -a ranges <<<"$allowed"
    for range in "${ranges[@]}"; do
      for ((c = ${range%-*}; c <= ${range#*-}; c++)); do first_two+=("$c"); done
    done
    expected="${first_two[0]},${first_two[1]}"
  fi
  ran=$(bash "$pair" bash -c 'taskset -pc $$' | sed -n 's/.*list: *//p')
  echo "may use $allowed (fewer than four cores); a run ran on $ran, expected $expected"
  [ "$ran" = "$expected" ] || fail "a run that may use $allowed ran on $ran, not $expected"
  echo "core pairs: one pair at most, given as it should be"
  exit 0
fi

# A holds its pair until told to end; B starts once A stands.
mkfifo "$work/startedA" "$work/endA"
bash "$pair" bash -c 'taskset -pc $$ >"$0/A"; echo >"$0/startedA"; read -r _ <"$0/endA"' "$work" &
runA=$!
exec {started}<>"$work/startedA"
read -r -t 120 _ <&"$started" || fail "the first run did not start within 120 s"
bash "$pair" bash -c 'taskset -pc $$ >"$0/B"' "$work" || fail "the second run failed"
echo end >"$work/endA"
wait "$runA"
bash "$pair" bash -c 'taskset -pc $$ >"$0/C"' "$work" || fail "the third run failed"

a=$(cores_of "$work/A")
b=$(cores_of "$work/B")
c=$(cores_of "$work/C")
echo "may use $allowed; A ran on $a, B beside it on $b, C after A on $c"
for run in "$a" "$b"; do
  [ "$(taskset -c "$run" nproc)" = 2 ] || fail "a run was given $run, not two cores"
done
[ "$a" != "$b" ] || fail "two runs at once were given the same cores $a"
[ "$c" = "$a" ] || fail "the pair A let go ($a) was not given again (C had $c)"

# A run already held to two cores stays on them.
first_two=$(taskset -c "$a" bash "$pair" bash -c 'taskset -pc $$' | sed -n 's/.*list: *//p')
[ "$first_two" = "$a" ] || fail "a run held to $a was moved to $first_two"
echo "core pairs: held apart, given again, and a held run left where it is"
