#!/bin/sh
# A real window under Xvfb loses the input focus during a game: the console pauses, stays paused when
# the focus comes back, and resumes with P. Closing the window, and Ctrl+Q, then keep the high scores.
set -e
BIN="$1"
DATA=$(mktemp -d)
OUT="$DATA/out.txt"
{ for i in $(seq 1 6000); do printf 'wait 100\ndump\n'; done; } > "$DATA/run.script"
export BRICKBOX_RENDERER=software
start() {
  : >"$OUT"
  "$BIN" --host none --data-dir "$DATA" --config-url http://127.0.0.1:9/config --backup-url http://127.0.0.1:9/backup \
    --script "$DATA/run.script" >"$OUT" 2>"$DATA/err.txt" &
  PID=$!
}
# Waits for the program to end by itself, with status 0 and its high scores saved.
until_ended_and_saved() {
  for i in $(seq 1 3000); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
  if kill -0 $PID 2>/dev/null; then fail "did not quit on $1"; fi
  wait $PID || fail "exit status $? after $1"
  [ -s "$DATA/HighScore.json" ] || fail "no high scores saved on $1"
  rm -f "$DATA/HighScore.json"
}
start
fail() { echo "$1"; cat "$DATA/err.txt"; kill $PID 2>/dev/null; exit 1; }
dumps() { grep -c '^--- dump' "$OUT" 2>/dev/null || true; }
# Waits (at most 300 s, a safety net) for a dump after the first $2 dumps whose paused line reads $1.
until_paused() {
  for i in $(seq 1 3000); do
    awk -v skip="$2" -v want="paused $1" '/^--- dump/{n++} n>skip && $0==want{found=1} END{exit !found}' "$OUT" \
      && return 0
    sleep 0.1
  done
  fail "never saw 'paused $1' after dump $2"
}
until_paused 0 0
WIN=$(xdotool search --name '^Brickbox \(F1: keys\)$' | head -1)
[ -n "$WIN" ] || fail "no window"
ROOT=$(xwininfo -root | awk '/Window id:/{print $4}')
xdotool windowfocus --sync "$WIN"
until_paused 0 "$(dumps)"
xdotool windowfocus "$ROOT"
until_paused 1 "$(dumps)"
# Back in focus: several dumps later the game still waits for the player.
xdotool windowfocus --sync "$WIN"
SEEN=$(dumps)
until_paused 1 $((SEEN + 3))
awk -v skip="$SEEN" '/^--- dump/{n++} n>skip && /^paused 0/{bad=1} END{exit bad}' "$OUT" || fail "resumed by itself"
xdotool key --window "$WIN" p
until_paused 0 "$(dumps)"
python3 "$(dirname "$0")/close_window.py" "$WIN"
until_ended_and_saved "close"
# Ctrl+Q leaves the same way.
start
until_paused 0 0
WIN=$(xdotool search --name '^Brickbox \(F1: keys\)$' | head -1)
xdotool windowfocus --sync "$WIN"
xdotool key ctrl+q
until_ended_and_saved "Ctrl+Q"
rm -rf "$DATA"
echo "window focus test passed"
