#!/bin/sh
# How large a recording of a typical session is, with and without its state section: five minutes
# (MINUTES) of the block game played with a key every quarter of a second, restarted at each game over,
# recorded headless against the sample configuration service from a data folder that holds what a
# returning player's does (the kept document and its icons, a setting changed, best scores).
#   scripts/recording-size.sh      BUILD_DIR picks the build folder (default: build), MINUTES the length
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
MINUTES=${MINUTES:-5}
. scripts/common.sh
configure -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$JOBS" --target brickbox
BIN="$PWD/$BUILD_DIR/app/brickbox"
WORK=$(mktemp -d)
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 tools/config-server/serve.py --port "$PORT" >"$WORK/server.txt" 2>&1 &
SRV=$!
trap 'kill $SRV 2>/dev/null; rm -rf "$WORK"' EXIT
python3 -c 'import socket, sys, time
for i in range(300):
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close(); sys.exit(0)
    except OSError: time.sleep(0.1)
sys.exit(1)' "$PORT"
URLS="--config-url http://127.0.0.1:$PORT/rest/config --backup-url http://127.0.0.1:$PORT/domain.txt"
# shellcheck disable=SC2086
printf 'wait 1000\ntap sound\nframes 2\n' | "$BIN" --headless --host none --data-dir "$WORK/data" $URLS --script - \
  >/dev/null 2>&1
printf '{"HighScore":[11,22,33,44,55,66,77,88,99]}' >"$WORK/data/HighScore.json"
python3 - "$MINUTES" >"$WORK/play.script" <<'PLAY'
import random, sys
random.seed(1)
print("wait 1000")
frames = int(float(sys.argv[1]) * 60 * 60)
keys = ["A", "D", "S", "K", "K", "A", "D"]
print("key down SPACE\nframes 2\nkey up SPACE")
for _ in range(frames // 15):
    key = random.choice(keys) if random.random() > 0.02 else "SPACE"
    print("key down %s\nframes 3\nkey up %s\nframes 12" % (key, key))
PLAY
# shellcheck disable=SC2086
"$BIN" --headless --host none --data-dir "$WORK/data" $URLS --script "$WORK/play.script" --record "$WORK/session.script" \
  >"$WORK/recorded.txt" 2>/dev/null
# The recording replays alone to the same screens, or its size means nothing.
"$BIN" --headless --script "$WORK/session.script" >"$WORK/replayed.txt" 2>/dev/null
cmp -s "$WORK/recorded.txt" "$WORK/replayed.txt" || { echo "the recording does not replay to the same screens" >&2; exit 1; }
python3 - "$WORK/session.script" <<'SIZE'
import sys
state = total = 0
in_state = False
for line in open(sys.argv[1], "rb"):
    total += len(line)
    if line.startswith((b"option ", b"state ")):
        in_state = True
    elif not line.startswith(b"body "):
        in_state = False
    if in_state:
        state += len(line)
print("recording: %d bytes; its state section %d bytes; without it %d bytes" % (total, state, total - state))
SIZE
