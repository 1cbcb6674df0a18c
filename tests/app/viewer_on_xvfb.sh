#!/usr/bin/env bash
# Starts KRBViewer on a screen of its own (Xvfb) with a sample card image, waits for its window and its
# recordings, writes a screenshot, closes the window with its Exit button as a person would, and checks
# that the program ends by itself with exit status 0.
# Arguments: the program, mkcard, the screenshot folder, a work folder.
set -euo pipefail
program=$(realpath "$1") mkcard=$(realpath "$2") shots=$(realpath -m "$3") work=$(realpath -m "$4")

for tool in xvfb-run xdotool ffmpeg; do
  if ! command -v "$tool" >/dev/null; then echo "skipped: $tool is not installed"; exit 77; fi
done
rm -rf "$work" && mkdir -p "$work" "$shots"
card=$work/card.img
"$mkcard" card "$card" --size $((4 * 1024 * 1024 * 1024)) --recordings 3 --locked 2 >/dev/null

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
program=$1 shot=$2 work=$3
cd "$work"
"$program" >"$work/program.log" 2>&1 &
pid=$!
window=$(xdotool search --sync --onlyvisible --name "^KRBViewer$" | head -n 1)
sleep 3  # the table build and the first frame
eval "$(xdotool getwindowgeometry --shell "$window")"
ffmpeg -loglevel error -y -f x11grab -video_size "${WIDTH}x${HEIGHT}" -i "$DISPLAY+$X,$Y" -frames:v 1 "$shot"
# the Exit button sits 50 pixels from the right edge of the title area
xdotool mousemove --window "$window" $((WIDTH - 50 + 8)) 8 click 1
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end after Exit"; kill "$pid"; exit 1; fi
wait "$pid"
SESSION
chmod +x "$work/session.sh"

if ! xvfb-run -a -s "-screen 0 1280x1024x24" true 2>/dev/null; then
  echo "skipped: no X server can start here"; exit 77
fi
KRBVIEWER_CARD_IMAGES="$card" xvfb-run -a -s "-screen 0 1280x1024x24" "$work/session.sh" "$program" "$shots/viewer-xvfb.png" "$work"
status=$?
[ -s "$shots/viewer-xvfb.png" ] || { echo "no screenshot was written"; exit 1; }
echo "KRBViewer ended with status $status; screenshot $shots/viewer-xvfb.png"
exit "$status"
