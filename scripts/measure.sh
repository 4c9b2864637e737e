#!/bin/sh
# Start-up, memory and idle figures of the program, measured the way the README's performance
# section reports them (median and range of RUNS runs, ratios of medians):
#   scripts/measure.sh [startup] [opengl] [idle]    (all three when none is named)
#   scripts/measure.sh compare NAME=PROGRAM...      (builds of the program side by side, e.g. before and
#                                                    after a change; build the others yourself)
#   startup: RUNS interleaved rounds of the bare SDL2 floor program (bench/floor.c) and the game, in a
#            window under Xvfb with the renderer the program picks and headless, --host none and jvm,
#            offline, from a fresh and from a warm data folder: the window's first frame and first
#            console frame as ratios to the floor's first frame, the headless start to the first console
#            frame (the program exits right after drawing it) as a ratio to the floor's whole run, the
#            time from the window's close to the process's end (goal: 200 ms), peak memory;
#   opengl:  the window figures again with the accelerated renderer forced (here Mesa's llvmpipe),
#            against the floor program on OpenGL;
#   idle:    CPU time of a paused console and of a block-stacking game played with a key press every
#            250 ms, in a window under Xvfb, over IDLE_SECONDS (20) each, three runs, both renderers.
# BUILD_DIR picks the build folder (default: build), RUNS the number of rounds (default: 20).
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
export RUNS=${RUNS:-20}
export IDLE_SECONDS=${IDLE_SECONDS:-20}
WHAT=${*:-startup opengl idle}
case $WHAT in compare*) COMPARE=${WHAT#compare}; WHAT=compare ;; esac
sh scripts/deps.sh
. scripts/common.sh
configure -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKBOX_BENCH=ON
cmake --build "$BUILD_DIR" -j"$JOBS" --target brickbox brickbox_floor
export BIN="$PWD/$BUILD_DIR/app/brickbox" FLOOR="$PWD/$BUILD_DIR/bench/brickbox_floor"

WORK=$(mktemp -d)
XVFB=""
trap '[ -n "$XVFB" ] && kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT INT TERM

# No network: a namespace of its own when we may make one, else endpoints nobody listens on.
if unshare -n true 2>/dev/null; then OFFLINE="unshare -n"
elif unshare -rn true 2>/dev/null; then OFFLINE="unshare -rn"
else OFFLINE=""; echo "(no network namespace here: the endpoints point at a closed local port instead)"
fi
export OFFLINE ENDPOINTS="--config-url http://127.0.0.1:9/config --backup-url http://127.0.0.1:9/backup"
export WORK DATA="$WORK/data"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB=$!
for i in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WORK/display")"

echo "$(nproc) cores, $(uname -r); $RUNS rounds (idle: 3 runs of ${IDLE_SECONDS} s)"
printf '%-84s %12s %20s %7s\n' "figure" "median" "range" "ratio"
for w in $WHAT; do
  case $w in
    startup) python3 scripts/measure.py startup default ;;
    opengl) python3 scripts/measure.py startup accelerated ;;
    idle) python3 scripts/measure.py idle default && python3 scripts/measure.py idle accelerated ;;
    compare) python3 scripts/measure.py compare $COMPARE ;;
    *) echo "measure.sh: no part named $w (startup, opengl, idle, compare)" >&2; exit 2 ;;
  esac
done
