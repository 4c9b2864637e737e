#!/bin/sh
# Plays every game headless with random inputs for a simulated hour each (or the minutes given) and
# checks that nothing crashes, memory stays bounded and every lost game returns to the chooser.
# Usage: scripts/soak.sh [minutes] [seed]
set -e
cd "$(dirname "$0")/.."
. scripts/common.sh
configure -S . -B build-rel -G Ninja -DBRICKBOX_BENCH=OFF
cmake --build build-rel -j"$JOBS" --target brickbox_soak
exec build-rel/tests/soak/brickbox_soak "${1:-60}" "${2:-1}"
