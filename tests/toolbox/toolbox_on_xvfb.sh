#!/usr/bin/env bash
# Runs the tool box test that opens the tool box from the main window on a screen of its own (Xvfb),
# so that its picture is of a real screen with both windows.
# Arguments: the tool box's test program.
set -euo pipefail
program=$(realpath "$1")
if ! command -v xvfb-run >/dev/null; then echo "skipped: xvfb-run is not installed"; exit 77; fi
if ! xvfb-run -a -s "-screen 0 1280x1024x24" true 2>/dev/null; then
  echo "skipped: no X server can start here"; exit 77
fi
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --gtest_filter='ToolBoxFromMainWindow.*'
