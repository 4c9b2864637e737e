#!/bin/sh
# Opens the program in a real window under Xvfb, clicks Start/Pause with a synthetic mouse press and
# release (the console pauses: the touch began and ended on the button), then closes the window.
set -e
BIN="$1"
DATA=$(mktemp -d)
OUT="$DATA/out.txt"
# Dump the screen five times a second for a while.
{ for i in $(seq 1 3000); do printf 'wait 200\ndump\n'; done; } > "$DATA/run.script"
export BRICKBOX_RENDERER=software
"$BIN" --host none --data-dir "$DATA" --config-url http://127.0.0.1:9/config --backup-url http://127.0.0.1:9/backup \
  --script "$DATA/run.script" >"$OUT" 2>"$DATA/err.txt" &
PID=$!
until_seen() {  # waits (at most 300 s, a safety net) for a text in the dumps
  for i in $(seq 1 3000); do grep -q "$1" "$OUT" 2>/dev/null && return 0; sleep 0.1; done
  echo "never saw '$1'"; cat "$DATA/err.txt"; kill $PID 2>/dev/null; exit 1
}
until_seen "paused 0"
WIN=$(xdotool search --name '^Brickbox \(F1: keys\)$' | head -1)
[ -n "$WIN" ] || { echo "no window"; kill $PID; exit 1; }
# The Start/Pause button sits at design (320, 410.7) of 640 x 1136.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
X=$((WIDTH * 320 / 640)); Y=$((HEIGHT - HEIGHT * 411 / 1136))
xdotool mousemove --window "$WIN" $X $Y mousedown 1 sleep 0.1 mouseup 1
until_seen "paused 1"
python3 "$(dirname "$0")/close_window.py" "$WIN"
for i in $(seq 1 3000); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
if kill -0 $PID 2>/dev/null; then echo "did not quit on close"; kill $PID; exit 1; fi
wait $PID || { echo "exit status $?"; cat "$DATA/err.txt"; exit 1; }
rm -rf "$DATA"
echo "window test passed"
