#!/usr/bin/env bash
# Runs a command on two cores of its own: the first pair of the cores this
# process may use that no other run of this script holds.
#
#   scripts/core-pair.sh COMMAND [ARGUMENT...]
#
# Each window test starts the programs, which render on a thread a core.
# Most of what they render is never waited for (a view behind a dialog, a
# slow document a key stops), so on every core of the machine an entry
# spent two or three times the processor time it spends on two, in the same
# wall time. Two cores are what a small CI builder gives the whole suite.
# The program is the same: only where its threads may run is chosen.
#
# A pair is held by a lock on a file of its own for as long as the command
# and anything it started keep the lock's descriptor open. Where every pair
# is held, or the process may use two cores or fewer already (a run pinned
# by `make test-busy`), the command runs where it would have.
set -u

allowed=$(taskset -pc $$ 2>/dev/null | sed -n 's/.*list: *//p')
cores=()
IFS=, read -r -a ranges <<<"$allowed"
for range in "${ranges[@]}"; do
  case $range in
    *-*) for ((c = ${range%-*}; c <= ${range#*-}; c++)); do cores+=("$c"); done ;;
    [0-9]*) cores+=("$range") ;;
  esac
done

if [ "${#cores[@]}" -gt 2 ]; then
  locks="${TMPDIR:-/tmp}/korvane-core-pairs-$(id -u)"
  mkdir -p -m 700 "$locks" 2>/dev/null
  # Another user's folder of that name is not ours to lock in.
  if [ -d "$locks" ] && [ -O "$locks" ] && [ ! -L "$locks" ]; then
    for ((i = 0; i + 1 < ${#cores[@]}; i += 2)); do
      pair="${cores[i]},${cores[i + 1]}"
      exec {lock}>>"$locks/cores-${cores[i]}-${cores[i + 1]}" || continue
      if flock -n "$lock"; then
        exec taskset -c "$pair" "$@"
      fi
      exec {lock}>&-
    done
  fi
fi
exec "$@"
