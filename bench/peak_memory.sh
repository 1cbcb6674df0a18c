#!/usr/bin/env bash
# Peak memory of the headless player: krbjob plays a two-camera 1080p recording (3840 x 1080, side by
# side) for a few seconds under /usr/bin/time -v; printed beside the size of the player's rings (goal:
# the rings + at most 60 MB). BUILD names the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SECONDS_PLAYED=${SECONDS_PLAYED:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$BUILD/tools/mkcard" avi "$tmp/two-camera.avi" --size 3840x1080 --frames 300 >/dev/null
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} /usr/bin/time -v "$BUILD/tools/krbjob" play "$tmp/two-camera.avi" \
  --seconds "$SECONDS_PLAYED" >"$tmp/play.json" 2>"$tmp/time.txt"

peak_kib=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$tmp/time.txt")
# the video ring (100 MiB) and the audio ring (5,765,760 bytes) of the player core
rings_kib=$(( (104857600 + 5765760) / 1024 ))
goal_kib=$(( rings_kib + 60 * 1000 * 1000 / 1024 ))
summary=$(tail -n 1 "$tmp/play.json")
printf 'peak resident: %d KiB (%.1f MiB); rings: %d KiB (%.1f MiB); goal: at most %d KiB (rings + 60 MB)\n' \
  "$peak_kib" "$(echo "$peak_kib / 1024" | bc -l)" "$rings_kib" "$(echo "$rings_kib / 1024" | bc -l)" "$goal_kib"
printf 'over the rings: %.1f MB; played: %s\n' "$(echo "($peak_kib - $rings_kib) * 1024 / 1000000" | bc -l)" "$summary"
