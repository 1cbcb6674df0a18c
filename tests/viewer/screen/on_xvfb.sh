#!/usr/bin/env bash
# Runs the main window's tests on a real X screen of its own (Xvfb, 1280 x 1024, 24 bits), so that
# what they compare are the pixels the X server shows a person.
# Arguments: the test program, then its own arguments.
set -euo pipefail
program=$(realpath "$1")
shift
if ! command -v xvfb-run >/dev/null; then echo "skipped: xvfb-run is not installed"; exit 77; fi
if ! xvfb-run -a -s "-screen 0 1280x1024x24" true 2>/dev/null; then
  echo "skipped: no X server can start here"; exit 77
fi
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
