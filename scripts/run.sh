#!/bin/sh
# Builds the game and opens it in a window, with the sample configuration service running on
# 127.0.0.1 so that the More button shows a real panel. Extra arguments go to the program.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target brickbox
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "No display here. Run it headless instead: build/app/brickbox --headless --script tests/app/scripts/tetris.script"
  exit 1
fi
SERVER=""
if [ -f tools/config-server/serve.py ]; then
  python3 tools/config-server/serve.py --port 8080 >/dev/null 2>&1 &
  SERVER=$!
  trap 'kill $SERVER 2>/dev/null' EXIT INT TERM
  sleep 0.3
fi
build/app/brickbox "$@"
