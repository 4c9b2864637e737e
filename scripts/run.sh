#!/bin/sh
# Builds the game and opens it in a window, with the sample configuration service running on
# 127.0.0.1 so that the More button shows a real panel. Extra arguments go to the program.
set -e
cd "$(dirname "$0")/.."
# How long the sample service may take to answer before the game starts without it.
SERVICE_WAIT_SECONDS=5
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "No display here. Run it headless instead: build/app/brickbox --headless --script tests/app/scripts/tetris.script"
  exit 1
fi
sh scripts/deps.sh
. scripts/common.sh
configure -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS" --target brickbox
SERVER=""
if [ -f tools/config-server/serve.py ]; then
  LOG=$(mktemp)
  python3 tools/config-server/serve.py --port 8080 >"$LOG" 2>&1 &
  SERVER=$!
  trap 'kill $SERVER 2>/dev/null; rm -f "$LOG"' EXIT INT TERM
  if ! python3 - "$SERVICE_WAIT_SECONDS" "$SERVER" <<'WAIT'
import os, sys, time, urllib.request
deadline = time.monotonic() + float(sys.argv[1])
while time.monotonic() < deadline:
    try:
        urllib.request.urlopen("http://127.0.0.1:8080/domain.txt", timeout=1).read()
        sys.exit(0)
    except OSError:
        try:
            os.kill(int(sys.argv[2]), 0)
        except OSError:
            sys.exit(1)  # it has ended: it will not answer
        time.sleep(0.05)
sys.exit(1)
WAIT
  then
    echo "The sample service on 127.0.0.1:8080 could not start ($(tail -1 "$LOG" | cut -c1-120)); starting without promoted games."
  fi
fi
build/app/brickbox "$@"
