#!/usr/bin/env bash
# Builds the browser version into build-web/ and serves it on 127.0.0.1 beside the sample configuration
# service, printing the address to open. --build-only builds without serving.
#   scripts/web.sh [--build-only] [--port N]   (the page's port; the service keeps the program's 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="$2"; shift ;;
    *) echo "web.sh: unknown option $1 (use --build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done
. web/build-env.sh
. scripts/common.sh
CMAKE="emcmake cmake" configure -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRICKBOX_WERROR=ON
cmake --build build-web -j"$JOBS"
[ "$build_only" = 1 ] && exit 0

python3 tools/config-server/serve.py --port 8080 &
service=$!
trap 'kill "$service" 2>/dev/null' EXIT
echo "Brickbox in the browser: http://127.0.0.1:$port/index.html (the sample service on port 8080)"
python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
