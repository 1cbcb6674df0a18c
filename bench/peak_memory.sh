#!/usr/bin/env bash
# Peak memory of the headless player: krbjob plays a two-camera 1080p recording (3840 x 1080, side by
# side) for a few seconds under /usr/bin/time -v; printed beside the size of the player's rings (goal:
# the rings + at most 50 MB). The recording (1200 frames, about 347 MB) is over three times the video
# ring, so the reader fills the whole ring ahead of the play: the ring's memory is touched only as it
# fills, and a shorter recording would understate the peak.
#
# What is counted: the peak resident set size (the kernel's high-water mark), which holds every page
# the process has in memory: its own anonymous memory (rings, pictures, queues, heaps, stacks) and the
# pages of the program and its shared libraries it has touched (libavcodec and the codec libraries it
# loads: about 25 MB, most of them shared with any other process that maps the same libraries). None
# of it is left out of the figure against the goal. The process is also sampled every 0.2 s while it
# plays (its page tables, which the high-water mark, kept from counters the kernel updates in batches,
# can trail by a little): the peak taken is the larger of the two, and the largest sample is split
# into anonymous and file-backed pages to show which part is the player's own.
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
  --seconds "$SECONDS_PLAYED" >"$tmp/play.json" 2>"$tmp/time.txt" &
timer=$!
# the player is the timer's child; sampled every 0.2 s while it runs (its largest sample kept)
best_rss=0 best_anon=0 best_shared=0
player=""
while kill -0 "$timer" 2>/dev/null; do
  [ -n "$player" ] || player=$(pgrep -P "$timer" -x krbjob || true)
  if [ -n "$player" ] && sample=$(awk '/^Rss:/{r=$2} /^Anonymous:/{a=$2} /^Shared_Clean:/{s=$2}
      END{if (r) print r, a, s}' "/proc/$player/smaps_rollup" 2>/dev/null) && [ -n "$sample" ]; then
    read -r rss anon shared <<<"$sample"
    if [ "$rss" -gt "$best_rss" ]; then best_rss=$rss best_anon=$anon best_shared=$shared; fi
  fi
  sleep 0.2
done
wait "$timer"

peak_kib=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$tmp/time.txt")
[ "$best_rss" -le "$peak_kib" ] || peak_kib=$best_rss
summary=$(tail -n 1 "$tmp/play.json")
over_mb=$(echo "($peak_kib - $rings_kib) * 1024 / 1000000" | bc -l)
printf 'recording: %d bytes; played: %s\n' "$recording_bytes" "$summary"
printf 'peak resident: %d KiB (%.1f MiB); rings: %d KiB (%.1f MiB)\n' \
  "$peak_kib" "$(echo "$peak_kib / 1024" | bc -l)" "$rings_kib" "$(echo "$rings_kib / 1024" | bc -l)"
if [ "$best_rss" -gt 0 ]; then
  printf 'largest sample while playing: %d KiB resident: %d KiB anonymous, %d KiB program and library pages (%d KiB of them shared with other processes)\n' \
    "$best_rss" "$best_anon" "$((best_rss - best_anon))" "$best_shared"
fi
printf 'peak over the rings: %.1f MB (goal: at most %d MB)\n' "$over_mb" "$goal_mb"
