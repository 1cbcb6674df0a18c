#!/usr/bin/env bash
# Peak memory of the headless player: krbjob plays a two-camera 1080p recording (3840 x 1080, side by
# side) for a few seconds under /usr/bin/time -v; printed beside the size of the player's rings (goal:
# the rings + at most 50 MB). The recording (1200 frames, about 347 MB) is over three times the video
# ring, so the reader fills the whole ring ahead of the play: the ring's memory is touched only as it
# fills, and a shorter recording would understate the peak.
# BUILD names the build folder (default: build); FRAMES the recording's length; RECORDING an existing
# recording to play instead of making one (it must be larger than the ring for the figure to hold).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SECONDS_PLAYED=${SECONDS_PLAYED:-5}
FRAMES=${FRAMES:-1200}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# the video ring (100 MiB) and the audio ring (5,765,760 bytes) of the player core
video_ring=104857600
rings_kib=$(( (video_ring + 5765760) / 1024 ))
goal_mb=50

recording=${RECORDING:-$tmp/two-camera.avi}
[ -n "${RECORDING:-}" ] || "$BUILD/tools/mkcard" avi "$recording" --size 3840x1080 --frames "$FRAMES" >/dev/null
recording_bytes=$(stat -c %s "$recording")
if [ "$recording_bytes" -le "$video_ring" ]; then
  echo "peak_memory.sh: the recording ($recording_bytes bytes) does not fill the video ring; give more FRAMES" >&2
  exit 2
fi

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} /usr/bin/time -v "$BUILD/tools/krbjob" play "$recording" \
  --seconds "$SECONDS_PLAYED" >"$tmp/play.json" 2>"$tmp/time.txt"

peak_kib=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$tmp/time.txt")
summary=$(tail -n 1 "$tmp/play.json")
over_mb=$(echo "($peak_kib - $rings_kib) * 1024 / 1000000" | bc -l)
printf 'recording: %d bytes; played: %s\n' "$recording_bytes" "$summary"
printf 'peak resident: %d KiB (%.1f MiB); rings: %d KiB (%.1f MiB)\n' \
  "$peak_kib" "$(echo "$peak_kib / 1024" | bc -l)" "$rings_kib" "$(echo "$rings_kib / 1024" | bc -l)"
printf 'peak over the rings: %.1f MB (goal: at most %d MB)\n' "$over_mb" "$goal_mb"
