#!/bin/sh
# Installs into a staging folder under a prefix, then runs the installed program from another folder:
# it must find its resources by itself, start and draw.
set -e
BUILD="$1"
STAGE=$(mktemp -d)
DESTDIR="$STAGE" cmake --install "$BUILD" --prefix /opt/brickbox-test >/dev/null
BIN="$STAGE/opt/brickbox-test/games/brickbox"
for f in share/brickbox/resources/Plists/brick_retro.plist share/applications/brickbox.desktop \
         share/metainfo/com.brickbox.classic.metainfo.xml share/man/man6/brickbox.6.gz \
         share/icons/hicolor/16x16/apps/brickbox.png share/icons/hicolor/256x256/apps/brickbox.png; do
  [ -f "$STAGE/opt/brickbox-test/$f" ] || { echo "not installed: $f"; exit 1; }
done
cd "$STAGE"
printf 'frames 2\ndump\nscreenshot shot.png\n' | "$BIN" --headless --host none --data-dir "$STAGE/data" --script - >out.txt 2>err.txt
grep -q "screen console" out.txt || { cat err.txt; exit 1; }
[ -s shot.png ] || { echo "no screenshot"; exit 1; }
rm -rf "$STAGE"
echo "install test passed"
