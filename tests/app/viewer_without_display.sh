#!/usr/bin/env bash
# Starts KRBViewer where no display can be opened (none named, or one named that no server serves) and
# checks that it prints one line saying so and exits 2, with no abort and no core dump.
# Arguments: the program, a work folder.
set -uo pipefail
program=$(realpath "$1") work=$(realpath -m "$2")
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
ulimit -c 0
failed=0

check() {
  local what=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" >"$work/out.txt" 2>"$work/err.txt"
  local status=$?
  local lines
  lines=$(wc -l <"$work/err.txt")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -q "no display could be opened" "$work/err.txt" ||
     ! grep -q "DISPLAY" "$work/err.txt" || ! grep -q "xvfb-run" "$work/err.txt" || [ -s "$work/out.txt" ]; then
    echo "$what: exit $status, stderr:"; cat "$work/err.txt"; failed=1
  else
    echo "$what: $(cat "$work/err.txt")"
  fi
}

check "no display named"
check "an empty DISPLAY" DISPLAY=
# a display number no server listens on
check "a display nobody serves" DISPLAY=:4711
exit "$failed"
