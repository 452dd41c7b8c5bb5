#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own: an Xvfb that picks a free
# display number itself (-displayfd, under its own lock) and admits only
# the holders of a cookie in an authority file of its own.
#
#   scripts/virtual-screen.sh "SERVER ARGUMENTS" COMMAND [ARGUMENT...]
#
# Exits with the command's status; 125 when the screen could not be started
# (Xvfb's own words on standard error). Every window test runs through it.
# `xvfb-run -a` instead picks the first number free of a lock file before
# its server takes it: two started at once on a loaded machine pick the same
# one, a server given a number explicitly starts even when another holds
# part of it, and the clients of one then meet the other's server, which
# refuses their cookie (on this machine 12 of 288 starts, 24 at a time, could
# not open their display; none of 288 through this script). With -displayfd
# a server takes only a number whose every socket it could claim.
set -u
server_args=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-screen.XXXXXX") || exit 125
auth="$work/Xauthority"
xvfb=
finish() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

# The server reads every cookie of its authority file whatever display it
# is listed for; the clients look theirs up by the display's number, which
# is known only once the server has taken it.
cookie=$(mcookie) || exit 125
touch "$auth"
xauth -q -f "$auth" add :0 . "$cookie" || exit 125
mkfifo "$work/display" || exit 125
# shellcheck disable=SC2086  # the server's arguments are words
Xvfb -displayfd 3 -auth "$auth" -nolisten tcp $server_args 3>"$work/display" 2>"$work/server.log" &
xvfb=$!
# The number comes once the server accepts connections; nothing (the end
# of the pipe) when it could not start.
display=
read -r -t 300 display <"$work/display"
if [ -z "$display" ] || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "virtual-screen.sh: Xvfb did not start: $(cat "$work/server.log")" >&2
  exit 125
fi
xauth -q -f "$auth" add ":$display" . "$cookie" || exit 125
DISPLAY=":$display" XAUTHORITY="$auth" "$@"
status=$?
exit $status
