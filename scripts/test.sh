#!/bin/sh
# Builds and runs the whole test suite: a plain build, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (the embedded-JVM tests run in the plain build only); last, the whole
# program and its fuzz targets are built with clang as well, and the browser build is built and tested
# in headless Chromium. The plain build is also packaged for Debian and the package checked. Warnings in
# our code are errors here. JOBS sets the parallel jobs (default: every core).
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
# No file in git names a path of this machine.
python3 scripts/check_paths.py
. scripts/common.sh

# The run's temporary files go to a folder of its own, removed at the end; what a test suite leaves
# there fails the run, named.
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/brickbox-test-XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
export TMPDIR="$SCRATCH"
clean_after() {
  if [ -n "$(ls -A "$SCRATCH")" ]; then
    echo "$1 left these in the temporary folder:" >&2
    ls -A "$SCRATCH" >&2
    exit 1
  fi
}

configure -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKBOX_WERROR=ON -DBRICKBOX_TESTS=ON \
  -DBRICKBOX_BENCH=ON
cmake --build build -j"$JOBS"
ctest --test-dir build --no-tests=error --output-on-failure -j"$JOBS" --timeout 300
# The Debian package of that same build, checked as a distribution would.
sh tests/package/check_package.sh "$(sh scripts/package.sh build)"
clean_after "the plain suite and the package check"

configure -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRICKBOX_WERROR=ON -DBRICKBOX_SANITIZE=ON \
  -DBRICKBOX_TESTS=ON -DBRICKBOX_BENCH=OFF
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$JOBS" --timeout 600
clean_after "the sanitizer suite"
sh scripts/fuzz.sh build

# The browser build, then its tests in headless Chromium against the plain build's program.
bash scripts/web.sh --build-only
(. web/build-env.sh && cd tests/web && npm ci --no-audit --no-fund && npm test)
echo "All tests passed (plain, sanitizer and browser builds); the clang build builds."
