#!/bin/sh
# Builds the benchmarks (plain optimised build, as the test command does) and runs them: five runs of
# each, reported as median, fastest and slowest. Extra arguments go to the benchmark binary, e.g.
#   scripts/bench.sh --benchmark_filter=FullFrame
# BUILD_DIR picks another build folder (default: build).
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
sh scripts/deps.sh
. scripts/common.sh
configure -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKBOX_BENCH=ON
cmake --build "$BUILD_DIR" -j"$JOBS" --target brickbox_bench
"$BUILD_DIR"/bench/brickbox_bench --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true "$@" 2>&1 |
  grep -v -E '_(mean|stddev|cv) '
