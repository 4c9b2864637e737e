#!/bin/sh
# A player's session in a real window under Xvfb, recorded: the selector, the block game, then a second
# game reached through the selector, played with real keys and clicks while the sample configuration
# service answers; the key legend comes and goes with keys the key table does not name.
# The data folder already holds best scores, a setting changed and a kept document with its icons; the
# recording carries them with the options, so its replay with no option but --headless, in a fresh
# folder of its own, prints the same closing dump at the same frame, with no network, and so does the
# recording watched in a window with --replay and its keys. Then one script
# runs in a window and headless, to the same dumps.
set -e
BIN="$1"
SERVER="$2"
DATA=$(mktemp -d)
export BRICKBOX_RENDERER=software
PID=
fail() { echo "$1"; cat "$DATA/err.txt" 2>/dev/null; kill $PID $SRV 2>/dev/null; exit 1; }
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$SERVER" --port "$PORT" >"$DATA/server.txt" 2>&1 &
SRV=$!
python3 -c 'import socket, sys, time
for i in range(3000):
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close(); sys.exit(0)
    except OSError: time.sleep(0.1)
sys.exit(1)' "$PORT" || fail "the configuration service did not start"
URLS="--config-url http://127.0.0.1:$PORT/rest/config --backup-url http://127.0.0.1:$PORT/domain.txt"
until_logged() {  # waits (at most 300 s, a safety net) for a line in the log
  for i in $(seq 1 3000); do grep -q "$1" "$DATA/err.txt" 2>/dev/null && return 0; sleep 0.1; done
  fail "never logged '$1'"
}
until_logged_times() {  # waits for the Nth line in the log that holds $1
  for i in $(seq 1 3000); do [ "$(grep -c "$1" "$DATA/err.txt" 2>/dev/null)" -ge "$2" ] && return 0; sleep 0.1; done
  fail "never logged '$1' $2 times"
}
focus_window() {  # the program's window in WIN, focused
  WIN=$(xdotool search --name '^Brickbox \(F1: keys\)$' | head -1)
  [ -n "$WIN" ] || fail "no window"
  xdotool windowfocus --sync "$WIN"
}
close_window() {  # closed as a window manager's close button does; the program must end with status 0
  python3 "$(dirname "$0")/close_window.py" "$WIN"
  for i in $(seq 1 3000); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
  if kill -0 $PID 2>/dev/null; then fail "did not quit on close"; fi
  wait $PID || fail "exit status $? after the close"
}
# The player's folder: the document and its icons kept, the sound switched off, best scores.
printf 'wait 1000\ntap sound\nframes 2\n' >"$DATA/setup.script"
# shellcheck disable=SC2086
"$BIN" --headless --host none --data-dir "$DATA/window" $URLS --script "$DATA/setup.script" >/dev/null \
  2>"$DATA/err.txt" || fail "the set-up run failed"
ls "$DATA/window/icons/"* >/dev/null || fail "no icons kept"
printf '{"HighScore":[11,22,33,44,55,66,77,88,99]}' >"$DATA/window/HighScore.json"
# shellcheck disable=SC2086
"$BIN" --host none --selector on --data-dir "$DATA/window" $URLS --record "$DATA/session.script" \
  >"$DATA/out.txt" 2>"$DATA/err.txt" &
PID=$!
until_logged "Current Scene: 1"
focus_window
# The selector comes first and offers the block game on a first start.
xdotool key --window "$WIN" space
until_logged "Current Scene: 8"
for k in a a d s k s s; do xdotool key --window "$WIN" $k; sleep 0.05; done
# The key legend, dismissed by keys the key table does not name: X, then the Shift of Shift+/, whose '?'
# shows it again; X dismisses it once more.
for k in F1 x F1 shift+slash x; do xdotool key --window "$WIN" $k; sleep 0.05; done
# Reset, a click on its button at design (224, 410.7) of 640 x 1136, counted from the bottom: game over,
# then the selector.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove --window "$WIN" $((WIDTH * 224 / 640)) $((HEIGHT - HEIGHT * 411 / 1136)) mousedown 1 sleep 0.1 mouseup 1
until_logged "Current Scene: 0"
xdotool key --window "$WIN" d
until_logged "Old Scene: 0   Current Scene: 1"
xdotool key --window "$WIN" d space
# The second game: the selector's second start (the block game was its first).
until_logged_times "Old Scene: 1   Current Scene: " 2
for k in a w d s k k; do xdotool key --window "$WIN" $k; sleep 0.05; done
close_window
grep -q '^scene [2-79]$' "$DATA/out.txt" || fail "the second game is not on the screen: $(grep '^scene' "$DATA/out.txt")"
grep -q '^reply frame 200 ok ' "$DATA/session.script" || fail "no reply recorded"
grep -q '^touch up ' "$DATA/session.script" || fail "no click recorded"
grep -q '^key down Other$' "$DATA/session.script" || fail "no unnamed key recorded"
grep -q '^key down ?$' "$DATA/session.script" || fail "no '?' recorded"
for line in '^option selector on$' '^option config-url http://127.0.0.1:' '^state setting bool SOUND 0$' \
    '^state setting text GameListAds ' '^state file HighScore.json ' '^state file icons/'; do
  grep -q "$line" "$DATA/session.script" || fail "the recording lacks $line"
done
# The replay: no option but --headless, a fresh folder of its own, gone at the end, and the service never
# asked; the default data folder untouched.
ASKED=$(wc -l <"$DATA/server.txt")
mkdir "$DATA/tmp" "$DATA/home"
TMPDIR="$DATA/tmp" XDG_DATA_HOME="$DATA/home" "$BIN" --headless --script "$DATA/session.script" \
  >"$DATA/replay.txt" 2>"$DATA/err.txt" || fail "the replay failed"
cmp -s "$DATA/out.txt" "$DATA/replay.txt" || { diff "$DATA/out.txt" "$DATA/replay.txt"; fail "the replay differs"; }
[ "$(wc -l <"$DATA/server.txt")" = "$ASKED" ] || fail "the replay asked the service"
tail -n 40 "$DATA/replay.txt" | grep -q '^hiscore 0000[1-9][0-9]$' || fail "no best score in the last dump"
tail -n 40 "$DATA/replay.txt" | grep -q '^sound 0$' || fail "the sound is not off in the last dump"
LEFT=$(find "$DATA/tmp" "$DATA/home" -mindepth 1)
[ -z "$LEFT" ] || fail "the replay left files behind: $LEFT"

# Watched in a window with --replay: paused, one frame on, faster, and playing again; the player's own
# keys and clicks reach nothing else, and the replay ends on the same dump, waiting to be closed.
TMPDIR="$DATA/tmp" XDG_DATA_HOME="$DATA/home" "$BIN" --replay "$DATA/session.script" \
  >"$DATA/watched.txt" 2>"$DATA/err.txt" &
PID=$!
until_logged "Window: first frame of a scene presented"
focus_window
# Paused at once, while the start-up plays: the session is seconds longer than that.
xdotool key --window "$WIN" space
until_logged "Replay: paused at frame"
xdotool key --window "$WIN" Right
until_logged "Replay: one frame on from frame"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
for k in a s k r g F1; do xdotool key --window "$WIN" $k; done
xdotool mousemove --window "$WIN" $((WIDTH * 224 / 640)) $((HEIGHT - HEIGHT * 411 / 1136)) click 1
xdotool key --window "$WIN" Up
until_logged "Replay: 2x the recorded speed"
xdotool key --window "$WIN" space
until_logged "Replay: playing at frame"
until_logged "Replay: the recording ends at frame"
close_window
cmp -s "$DATA/out.txt" "$DATA/watched.txt" || { diff "$DATA/out.txt" "$DATA/watched.txt"; fail "the watched replay differs"; }
! grep -q "left the track" "$DATA/err.txt" || fail "the watched replay left the track: $(grep 'left the track' "$DATA/err.txt")"
LEFT=$(find "$DATA/tmp" "$DATA/home" -mindepth 1)
[ -z "$LEFT" ] || fail "the watched replay left files behind: $LEFT"

# One script, in a window and headless, from the same clock and fresh data folders (the session above
# left the selector on in its own): the same dumps, the service's replies
# reaching both at the same frame.
{ printf 'wait 1000\ndump\nkey down A\nframes 2\nkey up A\nwait 300\ndump\ntap left\nwait 200\ndump\n'
  printf 'press right\nframes 20\nrelease right\ndump\nquit\n'; } > "$DATA/run.script"
for mode in window headless; do
  flag=; [ $mode = headless ] && flag=--headless
  # shellcheck disable=SC2086
  "$BIN" $flag --clock 1767225600 --host none --data-dir "$DATA/$mode-script" $URLS --script "$DATA/run.script" \
    >"$DATA/$mode.txt" 2>"$DATA/err.txt" || fail "the $mode run failed"
done
[ "$(grep -c '^--- dump' "$DATA/window.txt")" = 4 ] || fail "the window printed $(grep -c '^--- dump' "$DATA/window.txt") dumps"
cmp -s "$DATA/window.txt" "$DATA/headless.txt" || { diff "$DATA/window.txt" "$DATA/headless.txt"; fail "window and headless differ"; }
kill $SRV
rm -rf "$DATA"
echo "window record test passed"
