#!/bin/sh
# The window under Xvfb (1280 x 1024, no window manager until the fullscreen part): the program's icon and minimum size; the
# picture letterboxed with black bars in a wide and a tall window (pixels read back from the screen),
# and a click mapped through it;
# the size and the fullscreen state remembered across starts; without a sound device, one line says so
# and the sound switch still turns its icon off.
set -e
BIN="$1"
HERE=$(dirname "$0")
DATA=$(mktemp -d)
export BRICKBOX_RENDERER=software
# No sound card, whatever this machine has.
export SDL_AUDIODRIVER=alsa ALSA_CARD=brickbox-no-such-card
{ printf 'wait 200\ndump\ntap sound\n'; for i in $(seq 1 3000); do printf 'wait 200\ndump\n'; done; } > "$DATA/run.script"
. "$HERE/window_session.sh"
size_is() {  # waits until the window has the size WIDTH HEIGHT
  for i in $(seq 1 3000); do
    eval "$(xdotool getwindowgeometry --shell "$WIN")"
    [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && return 0
    sleep 0.1
  done
  fail "window is ${WIDTH} x ${HEIGHT}, not $1 x $2"
}
# Waits until the runs of colour on a row (or column) of the window start with a black bar of the
# given length, end with one, and the picture between starts with a colour other than black.
bars_are() {  # row|column INDEX BAR-BEFORE BAR-AFTER
  for i in $(seq 1 3000); do
    python3 "$HERE/window_pixels.py" "$WIN" "$1" "$2" > "$DATA/runs.txt"
    LENGTH=$(head -1 "$DATA/runs.txt")
    FIRST=$(sed -n 2p "$DATA/runs.txt")
    SECOND=$(sed -n 3p "$DATA/runs.txt" | cut -d' ' -f1)
    LAST=$(tail -1 "$DATA/runs.txt")
    [ "$FIRST" = "0 $3 000000" ] && [ "$SECOND" = "$3" ] && [ "$LAST" = "$((LENGTH - $4)) $LENGTH 000000" ] && return 0
    sleep 0.1
  done
  fail "$1 $2 of the window: expected bars of $3 and $4 pixels, runs were: $(head -4 "$DATA/runs.txt" | tr '\n' ' ') ... $LAST"
}

start
[ "$(grep -c 'Sound' "$DATA/err.txt")" = 1 ] || fail "not one line about the missing sound device"
grep -q "ALSA lib" "$DATA/err.txt" && fail "alsa-lib's own messages were printed"
for i in $(seq 1 3000); do grep -q "sound 0" "$DATA/out.txt" && break; sleep 0.1; done
grep -q "sound 0" "$DATA/out.txt" || fail "the sound switch did not turn the sound off"
xprop -id "$WIN" _NET_WM_ICON | grep -q "Icon (128 x 128)" || fail "the window has no 128 x 128 icon"
xprop -id "$WIN" WM_NORMAL_HINTS | grep -q "minimum size: 384 by 682" || fail "no minimum size of 384 x 682"
# Wide: a picture 451 pixels wide in the middle of 1200; tall: 888 high in the middle of 1000.
xdotool windowmove "$WIN" 0 0 windowsize "$WIN" 1200 800
size_is 1200 800
bars_are row 400 374 375
# A click goes through the same mapping: Reset, at design (224, 410.7), is at (531.8, 510.8) here
# (stretched over the whole window, that pixel would be design x 283.7, between two buttons).
xdotool mousemove --window "$WIN" 532 511 mousedown 1 sleep 0.1 mouseup 1
for i in $(seq 1 3000); do grep -q "scene 0" "$DATA/out.txt" && break; sleep 0.1; done
grep -q "scene 0" "$DATA/out.txt" || fail "the click on Reset in the wide window did not reach it"
xdotool windowsize "$WIN" 500 1000
size_is 500 1000
bars_are column 250 56 56
stop

# Opens again at the size it was left at.
start
size_is 500 1000
stop

# Drawing straight onto the window (OpenGL, a software one here) letterboxes alike. Mesa's driver
# leaves a few allocations at exit that LeakSanitizer cannot trace (its libraries are unloaded by
# then): leaks are checked in the other runs.
export BRICKBOX_RENDERER=accelerated
PLAIN_ASAN_OPTIONS=${ASAN_OPTIONS-}
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start
grep -q "Renderer: opengl" "$DATA/err.txt" || fail "not drawn with OpenGL"
xdotool windowmove "$WIN" 0 0 windowsize "$WIN" 1200 800
size_is 1200 800
bars_are row 400 374 375
stop
export BRICKBOX_RENDERER=software ASAN_OPTIONS="$PLAIN_ASAN_OPTIONS"

# Remembered fullscreen (as F11 leaves it): the whole screen, the picture letterboxed in it, and
# fullscreen still remembered after the next close, with the windowed size kept for later. Only a
# window manager makes a window fullscreen; openbox is one.
openbox --sm-disable >/dev/null 2>&1 &
WM=$!
for i in $(seq 1 3000); do xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" && break; sleep 0.1; done
python3 -c "import sqlite3, sys; db = sqlite3.connect(sys.argv[1]);
db.execute(\"INSERT OR REPLACE INTO settings VALUES('window.fullscreen', 'bool', 1)\"); db.commit()" "$DATA/settings.db"
start
size_is 1280 1024
bars_are row 512 351 352
stop
kill "$WM"
python3 -c "import sqlite3, sys; db = sqlite3.connect(sys.argv[1]);
print(' '.join(str(v) for k, v in sorted(db.execute(\"SELECT key, value FROM settings WHERE key IN ('window.fullscreen', 'window.height', 'window.width')\"))))" \
  "$DATA/settings.db" > "$DATA/state.txt"
[ "$(cat "$DATA/state.txt")" = "1 800 1200" ] || fail "remembered window state: $(cat "$DATA/state.txt")"
rm -rf "$DATA"
echo "window scaling test passed"
