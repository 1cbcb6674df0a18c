#!/usr/bin/env bash
# Runs the GUI tests a filter names on a real X server of their own (Xvfb, no window manager), where
# what the screen shows is what a person sees: window places, fonts, pixels.
# Arguments: the test program, the gtest filter.
set -uo pipefail
program=$1 filter=$2
if ! command -v xvfb-run >/dev/null; then echo "skipped: xvfb-run is not installed"; exit 77; fi
if ! xvfb-run -a -s "-screen 0 1920x1080x24" true 2>/dev/null; then echo "skipped: no X server can start here"; exit 77; fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "$program" --gtest_filter="$filter"
