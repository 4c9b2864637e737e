#!/bin/sh
# A window whose script comes on standard input, which then stays open and idle: SIGTERM, SIGINT and
# SIGHUP each save the new best score and end the program with status 0. The clock is fixed so that
# the block game deals the pieces the script was made for.
set -e
BIN="$1"
FIRST_ROW="$2"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
export BRICKBOX_RENDERER=software
for SIG in TERM INT HUP; do
  rm -rf "$DATA/run"; mkdir "$DATA/run"
  mkfifo "$DATA/run/in"
  "$BIN" --host none --clock 1767225600 --data-dir "$DATA/run" --config-url http://127.0.0.1:9/config \
    --backup-url http://127.0.0.1:9/backup --script - <"$DATA/run/in" >"$DATA/run/out.txt" 2>"$DATA/run/err.txt" &
  PID=$!
  exec 3>"$DATA/run/in"
  sed '/# One row/,$d' "$FIRST_ROW" >&3
  printf 'dump\n' >&3
  # Up to 60 s for the first row to be played and dumped.
  for i in $(seq 1 600); do grep -q "hiscore 000010" "$DATA/run/out.txt" && break; sleep 0.1; done
  grep -q "hiscore 000010" "$DATA/run/out.txt" || { echo "SIG$SIG: never saw the new best"; cat "$DATA/run/err.txt"; kill $PID; exit 1; }
  kill -$SIG $PID
  for i in $(seq 1 100); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
  if kill -0 $PID 2>/dev/null; then echo "SIG$SIG: still running with its input idle"; kill -9 $PID; exit 1; fi
  STATUS=0; wait $PID || STATUS=$?
  exec 3>&-
  [ "$STATUS" = 0 ] || { echo "SIG$SIG: exit status $STATUS"; cat "$DATA/run/err.txt"; exit 1; }
  [ "$(cat "$DATA/run/HighScore.json")" = '{"HighScore":[0,0,0,0,0,0,10,0,0]}' ] ||
    { echo "SIG$SIG: best not saved: $(cat "$DATA/run/HighScore.json" 2>/dev/null)"; exit 1; }
done
echo "window quit test passed"
