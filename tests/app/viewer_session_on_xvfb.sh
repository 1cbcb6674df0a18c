#!/usr/bin/env bash
# A person's session with KRBViewer on a screen of its own (Xvfb), without a sound card (SDL's
# silent output): the sample card opens at start-up; Play, Pause, a click on the position slider,
# Next, full screen by a double click on the video and back by Esc, the large view mode and back,
# a click on a row, Esc (which must not end the program), Exit. The bottom row's buttons and the
# header's cells must be drawn in each screenshot of the small view mode, and the acceleration graph
# of a recording just opened from its start.
# Each step leaves a screenshot (session-NN-step.png) in the screenshot folder. The program must end
# by itself on Exit with status 0, its threads with it.
# Arguments: the program, mkcard, the screenshot folder, a work folder.
set -euo pipefail
program=$(realpath "$1") mkcard=$(realpath "$2") shots=$(realpath -m "$3") work=$(realpath -m "$4")

for tool in xvfb-run xdotool ffmpeg; do
  if ! command -v "$tool" >/dev/null; then echo "skipped: $tool is not installed"; exit 77; fi
done
rm -rf "$work" && mkdir -p "$work" "$shots"
rm -f "$shots"/session-*.png
card=$work/card.img
"$mkcard" card "$card" --size $((4 * 1024 * 1024 * 1024)) --recordings 3 --locked 2 --fps 30 --seconds 20 >/dev/null

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
program=$1 shots=$2 work=$3
cd "$work"
"$program" >"$work/program.log" 2>&1 &
pid=$!
window=$(xdotool search --sync --onlyvisible --name "^KRBViewer$" | head -n 1)
sleep 3  # the table build and the first frame

# Writes the main window (or, with "screen", the whole screen) to session-NAME.png.
shot() {
  local name=$1 what=${2:-window}
  if [ "$what" = screen ]; then
    ffmpeg -loglevel error -y -f x11grab -i "$DISPLAY" -frames:v 1 "$shots/session-$name.png"
  else
    eval "$(xdotool getwindowgeometry --shell "$window")"
    ffmpeg -loglevel error -y -f x11grab -video_size "${WIDTH}x${HEIGHT}" -i "$DISPLAY+$X,$Y" -frames:v 1 \
      "$shots/session-$name.png"
  fi
}
# A click at a place of the main window.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-1}"; }
width() { eval "$(xdotool getwindowgeometry --shell "$window")"; echo "$WIDTH"; }

# the button row of the small view mode lies at y 642, a button every 45 pixels from x 16
row=657
shot 01-opened
click $((16 + 45 * 3 + 15)) $row 2   # Play
shot 02-playing
click $((16 + 45 * 3 + 15)) $row     # Pause
shot 03-paused
click 480 397                        # three quarters along the position slider
shot 04-sought
click $((16 + 45 * 6 + 15)) $row     # Next
shot 05-next
xdotool mousemove --window "$window" 325 200 click --repeat 2 --delay 80 1; sleep 1.5
shot 06-full-screen screen
xdotool key Escape; sleep 1.5        # Esc leaves full screen
shot 07-back-from-full-screen
click $(($(width) - 75 + 8)) 8 2     # the view-size button: the large view
shot 08-large-view
click $(($(width) - 75 + 8)) 8 2     # and back to the small one
shot 09-small-view
click 300 549 2                      # the third row of the table
xdotool mousemove --window "$window" 300 200; sleep 0.5
shot 10-row-clicked
xdotool key Escape; sleep 1          # outside full screen Esc does nothing
if ! kill -0 "$pid" 2>/dev/null; then echo "Esc ended the program"; exit 1; fi
shot 11-escape

threads=$(ls "/proc/$pid/task" | wc -l)
echo "threads before Exit: $threads" >>"$work/program.log"
click $(($(width) - 50 + 8)) 8 0     # Exit
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end after Exit"; kill "$pid"; exit 1; fi
wait "$pid"
SESSION
chmod +x "$work/session.sh"

if ! xvfb-run -a -s "-screen 0 1600x1200x24" true 2>/dev/null; then
  echo "skipped: no X server can start here"; exit 77
fi
status=0
SDL_AUDIODRIVER=dummy KRBVIEWER_CARD_IMAGES="$card" \
  xvfb-run -a -s "-screen 0 1600x1200x24" "$work/session.sh" "$program" "$shots" "$work" || status=$?
cat "$work/program.log"
for step in 01-opened 02-playing 03-paused 04-sought 05-next 06-full-screen 07-back-from-full-screen \
            08-large-view 09-small-view 10-row-clicked 11-escape; do
  [ -s "$shots/session-$step.png" ] || { echo "no screenshot of $step"; exit 1; }
done
# playback, the seek and the next recording each changed what the window shows
for pair in "01-opened 02-playing" "03-paused 04-sought" "04-sought 05-next"; do
  set -- $pair
  if cmp -s "$shots/session-$1.png" "$shots/session-$2.png"; then echo "$2 shows the same as $1"; exit 1; fi
done
# every button of the bottom row and every header cell of the small view mode is drawn: a blank
# place shows only the colour of what is behind it
here=$(dirname "$(realpath "$0")")
places=()
for x in 16 61 106 151 196 241 286 331 376 471 516 561 606 651 696; do places+=("$x,642,32,32"); done
for x in 6 106 206 306 416 516 646 776; do places+=("$x,470,98,16"); done
for step in 01-opened 03-paused 04-sought 05-next 07-back-from-full-screen 09-small-view 10-row-clicked 11-escape; do
  python3 "$here/blank_places.py" "$shots/session-$step.png" 16 "${places[@]}" || status=1
done
# a recording that was just opened stands at its start: every axis of its acceleration graph (X red,
# Y green, Z light blue) is drawn from the strip's left edge, also after a seek in the recording
# before (the graph scrolls round its cursor at fewer than three pixels a sample)
for step in 01-opened 05-next; do
  python3 "$here/blank_places.py" --showing ff0000,00ff00,8080ff "$shots/session-$step.png" 1 30,403,100,40 || status=1
done
if grep -E "terminate called|Destroyed while thread|AddressSanitizer|LeakSanitizer" "$work/program.log"; then exit 1; fi
echo "KRBViewer ended with status $status; screenshots $shots/session-*.png"
exit "$status"
