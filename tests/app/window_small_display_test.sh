#!/bin/sh
# The window on a low display under Xvfb (1024 x 600, no window manager): its minimum size yields to the
# display, so the whole console shows on it, the picture shrunk into the window; the window's place is
# remembered across starts, and a place on no display is forgotten with one line.
set -e
BIN="$1"
HERE=$(dirname "$0")
DATA=$(mktemp -d)
export BRICKBOX_RENDERER=software SDL_AUDIODRIVER=dummy
{ for i in $(seq 1 600); do printf 'wait 200\ndump\n'; done; } > "$DATA/run.script"
. "$HERE/window_session.sh"
place_is() {  # waits until the window is at X Y
  for i in $(seq 1 300); do
    eval "$(xdotool getwindowgeometry --shell "$WIN")"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return 0
    sleep 0.1
  done
  fail "window is at ${X}, ${Y}, not $1, $2"
}

start
xprop -id "$WIN" WM_NORMAL_HINTS | grep -q "minimum size: 384 by 600" || fail "no minimum size of 384 x 600"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 600 ] ||
  fail "the window (${WIDTH} x ${HEIGHT} at ${X}, ${Y}) is not wholly on the 1024 x 600 screen"
# The picture, 338 x 600 in the middle of the window: its bottom row (the case below the controls)
# is drawn, not cut off.
python3 "$HERE/window_pixels.py" "$WIN" row $((HEIGHT - 1)) > "$DATA/runs.txt"
[ "$(sed -n 2p "$DATA/runs.txt" | cut -d' ' -f3)" = 000000 ] || fail "no bar left of the picture"
[ "$(wc -l < "$DATA/runs.txt")" -gt 3 ] || fail "the picture's bottom row is not drawn: $(cat "$DATA/runs.txt")"
xdotool windowmove "$WIN" 300 0
place_is 300 0
stop

start
place_is 300 0
stop

# A place on no display (a screen unplugged since): one line, and the window opens on this one.
python3 -c "import sqlite3, sys; db = sqlite3.connect(sys.argv[1]);
db.execute(\"INSERT OR REPLACE INTO settings VALUES('window.x', 'int', 5000)\"); db.commit()" "$DATA/settings.db"
start
[ "$(grep -c 'on no display' "$DATA/err.txt")" = 1 ] || fail "not one line about the place on no display"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$X" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] || fail "the window is at ${X}, not on the screen"
stop
rm -rf "$DATA"
echo "small display window test passed"
