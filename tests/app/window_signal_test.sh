#!/bin/sh
# A window run under Xvfb keeps its new best score whatever ends it: SIGHUP (its terminal closed),
# SIGQUIT and SIGTERM each save and exit 0, and a reader of its standard output that leaves (with
# `--record`, whose final dump is printed after the save) stops the printing, not the play or the save.
set -e
BIN="$1"
SCRIPTS="$2"
DATA=$(mktemp -d)
export BRICKBOX_RENDERER=software
PID=
fail() { echo "$1"; cat "$DATA/err.txt" 2>/dev/null; kill $PID 2>/dev/null; exec 3>&- ; rm -rf "$DATA"; exit 1; }
OPTS="--clock 1767225600 --host none --config-url http://127.0.0.1:9/config --backup-url http://127.0.0.1:9/backup"
FIRST_ROW=$(sed '/^# One row/q' "$SCRIPTS/gameover.script" | sed '$d')
SCORE_TEN='{"HighScore":[0,0,0,0,0,0,10,0,0]}'
until_seen() {  # waits up to 60 s for a text in a file
  for i in $(seq 1 600); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  fail "never saw '$2' in $1"
}

for SIG in HUP QUIT TERM; do
  mkdir "$DATA/$SIG"
  printf '%s\ndump\nframes 1000000000\n' "$FIRST_ROW" >"$DATA/run.script"
  # shellcheck disable=SC2086
  "$BIN" $OPTS --data-dir "$DATA/$SIG" --script "$DATA/run.script" >"$DATA/out.txt" 2>"$DATA/err.txt" &
  PID=$!
  until_seen "$DATA/out.txt" "^hiscore 000010"
  kill -s $SIG $PID
  STATUS=0; wait $PID || STATUS=$?
  [ $STATUS = 0 ] || fail "SIG$SIG: exit status $STATUS"
  [ "$(cat "$DATA/$SIG/HighScore.json")" = "$SCORE_TEN" ] || fail "SIG$SIG: the best was not saved"
done

# Standard output's reader reads one line and leaves; the script goes on through a pipe of its own.
mkdir "$DATA/pipe"
mkfifo "$DATA/in" "$DATA/out"
# shellcheck disable=SC2086
"$BIN" $OPTS --data-dir "$DATA/pipe" --script - --record "$DATA/session.script" \
  <"$DATA/in" >"$DATA/out" 2>"$DATA/err.txt" &
PID=$!
exec 3>"$DATA/in"
printf '%s\ndump\n' "$FIRST_ROW" >&3
head -1 <"$DATA/out" >/dev/null
printf 'dump\nframes 5\ndump\nquit\n' >&3
exec 3>&-
STATUS=0; wait $PID || STATUS=$?
[ $STATUS = 0 ] || fail "a closed output: exit status $STATUS"
[ "$(cat "$DATA/pipe/HighScore.json")" = "$SCORE_TEN" ] || fail "a closed output: the best was not saved"
grep -q '^dump$' "$DATA/session.script" || fail "a closed output: the recording has no dump"
rm -rf "$DATA"
echo "window signal test passed"
