#!/bin/sh
# Runs every fuzz target for the given number of seconds (default 60) in a clang build with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. New inputs go to build-fuzz/corpus/<target>/
# (the committed seeds in fuzz/corpus/ stay as they are); crashes are written to build-fuzz/findings/.
# `scripts/fuzz.sh build` only builds: the whole program with clang, fuzz targets included (the test
# command does this, so that clang cannot break unnoticed).
# Usage: scripts/fuzz.sh [seconds|build] [target...]
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
[ $# -gt 0 ] && shift
. scripts/common.sh

export CC=clang CXX=clang++
configure -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKBOX_WERROR=ON \
  -DBRICKBOX_FUZZ=ON -DBRICKBOX_SANITIZE=ON -DBRICKBOX_TESTS=OFF -DBRICKBOX_BENCH=OFF
if [ "$SECONDS_EACH" = build ]; then
  exec cmake --build build-fuzz -j"$JOBS"
fi
# Every target the build knows of (fuzz/Targets.cmake), or the ones named.
TARGETS=${*:-$(tr ';' ' ' < build-fuzz/fuzz-targets.txt)}
BUILD=""
for t in $TARGETS; do BUILD="$BUILD fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build build-fuzz -j"$JOBS" --target $BUILD

mkdir -p build-fuzz/findings
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in $TARGETS; do
  mkdir -p "build-fuzz/corpus/$t"
  echo "== $t (${SECONDS_EACH}s)"
  build-fuzz/fuzz/fuzz_$t -max_total_time="$SECONDS_EACH" -max_len=1048576 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/findings/$t-" -print_final_stats=1 \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t" 2>"build-fuzz/$t.log" || { tail -40 "build-fuzz/$t.log"; exit 1; }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build-fuzz/$t.log" | tr '\n' ' '
  echo
done
