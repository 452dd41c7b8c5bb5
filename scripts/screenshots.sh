#!/usr/bin/env bash
# The metainfo's screenshots, taken of the programs themselves on a virtual
# screen: the editor on a sample document and the browser on the folder
# that holds it.
#   scripts/screenshots.sh BUILD_DIR OUT_DIR SAMPLE (a path inside the samples)
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/home"
"$build/tools/korvane-samples" "$work/samples"

cat >"$work/shoot.sh" <<'SHOOT'
  # Starts PROGRAM ARG, takes its window titled TITLE into OUT, ends it.
  shot=$1 program=$2 arg=$3 title=$4 picture=$5
  "$program" "$arg" >/dev/null 2>&1 &
  pid=$!
  "$shot" "$title" "$picture" 90
  status=$?
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  exit $status
SHOOT
run() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" GSETTINGS_BACKEND=memory \
    bash "$(dirname "$0")/virtual-screen.sh" "-screen 0 1600x1000x24" dbus-run-session -- bash "$work/shoot.sh" "$build/tools/korvane-window-shot" "$@"
}
run "$build/tools/korvane" "$work/samples/$sample" "$(basename "$sample")" "$out/korvane.png"
run "$build/tools/korvane-browser" "$(dirname "$work/samples/$sample")" "Korvane Browser" "$out/korvane-browser.png"
echo "$out/korvane.png"
echo "$out/korvane-browser.png"
