# Sourced by the window tests: BIN, HERE and DATA set, and the script in $DATA/run.script.
# start: the program in its window, waited for until its console and window show; stop: closed as a
# window manager's close button does, and waited for; fail: one line, the program's errors, the end.
PID=""
fail() {
  echo "$1"; cat "$DATA/err.txt" 2>/dev/null
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  rm -rf "$DATA"
  exit 1
}
start() {
  : > "$DATA/out.txt"
  "$BIN" --host none --data-dir "$DATA" --config-url http://127.0.0.1:9/config \
    --backup-url http://127.0.0.1:9/backup --script "$DATA/run.script" >"$DATA/out.txt" 2>"$DATA/err.txt" &
  PID=$!
  # Bounds far above any machine's time: the script runs longer than them.
  for i in $(seq 1 3000); do grep -q "paused 0" "$DATA/out.txt" && break; sleep 0.1; done
  grep -q "paused 0" "$DATA/out.txt" || fail "the console never showed"
  WIN=$(xdotool search --name '^Brickbox \(F1: keys\)$' | head -1)
  [ -n "$WIN" ] || fail "no window"
}
stop() {
  python3 "$HERE/close_window.py" "$WIN"
  wait "$PID" || fail "exit status $?"
  PID=""
}
