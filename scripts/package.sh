#!/bin/sh
# Builds the Debian package of the program from a build folder (default: build, configured as the
# test command does when it is not there yet) into BUILD/package/, and prints the package's path.
#   scripts/package.sh [BUILD_DIR]
# Install it with: sudo apt install ./build/package/brickbox_<version>_<arch>.deb
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
. scripts/common.sh
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  sh scripts/deps.sh
  configure -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -j"$JOBS" --target brickbox brickbox_host brickbox_data >&2
rm -rf "$BUILD_DIR/package"
# Files owned by root inside the package, whoever builds it.
if ! OUT=$(cd "$BUILD_DIR" && fakeroot cpack --config CPackConfig.cmake 2>&1); then
  printf '%s\n' "$OUT" >&2
  exit 1
fi
ls "$BUILD_DIR"/package/brickbox_*.deb
