#!/bin/sh
# Installs the Debian packages the build, the game and the tests need, when any is missing.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libsqlite3-dev libtinyxml2-dev rapidjson-dev
  openjdk-17-jdk-headless googletest libgtest-dev libbenchmark-dev
  python3 openssl xvfb xdotool x11-utils openbox"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
