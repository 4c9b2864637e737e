#!/bin/sh
# Installs the Debian packages the build, the game and the tests need, when any is missing (clang and
# its runtime libraries, libFuzzer among them, for the clang build and the fuzz targets).
set -e
PACKAGES="build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libsqlite3-dev libtinyxml2-dev rapidjson-dev
  openjdk-17-jdk-headless googletest libgtest-dev libbenchmark-dev
  python3 openssl xvfb xdotool clang libclang-rt-dev time x11-utils openbox
  lintian appstream desktop-file-utils"
# The software renderer's decoders, and the browser build with its tests (compiler, the JavaScript
# optimiser it loads, a headless browser, PIL for the web app's icons).
PACKAGES="$PACKAGES libstb-dev emscripten node-acorn chromium python3-pil"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# The browser tests' driver comes from npm; Debian's npm only where no npm is at hand (a Node from
# elsewhere brings its own, and Debian's would fight it).
command -v npm >/dev/null 2>&1 || missing="$missing npm"
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
