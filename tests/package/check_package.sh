#!/bin/sh
# Checks a built Debian package as a distribution would: lintian finds no error and no warning, the
# AppStream metadata and the desktop entry validate, every file a desktop expects is in it (the icon at
# each hicolor size, at that size), and the program unpacked into a scratch root runs headless from
# there, finding its resources by itself.
#   tests/package/check_package.sh PACKAGE.deb
set -e
DEB="$1"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT INT TERM
fail() { echo "package check: $1"; exit 1; }

# lintian leaves scratch files in its temporary folder: give it one inside ours.
mkdir "$ROOT/lintian-tmp"
TMPDIR="$ROOT/lintian-tmp" lintian --fail-on error,warning "$DEB" || fail "lintian found errors or warnings"
rm -rf "$ROOT/lintian-tmp"
dpkg-deb -x "$DEB" "$ROOT"
appstreamcli validate --no-net "$ROOT"/usr/share/metainfo/com.brickbox.classic.metainfo.xml ||
  fail "the AppStream metadata does not validate"
OUT=$(desktop-file-validate "$ROOT"/usr/share/applications/brickbox.desktop 2>&1) || fail "desktop entry: $OUT"
[ -z "$OUT" ] || fail "desktop entry: $OUT"
for f in usr/games/brickbox usr/share/brickbox/brickbox-host.jar usr/share/brickbox/resources/Plists/brick_retro.plist \
         usr/share/man/man6/brickbox.6.gz usr/share/doc/brickbox/copyright usr/share/doc/brickbox/changelog.gz; do
  [ -f "$ROOT/$f" ] || fail "not in the package: $f"
done
for size in 16 24 32 48 64 128 256; do
  ICON="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/brickbox.png"
  [ -f "$ICON" ] || fail "no ${size} px icon"
  # The PNG header's width and height.
  [ "$(python3 -c 'import struct, sys; print(*struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]))' "$ICON")" \
    = "$size $size" ] ||
    fail "the ${size} px icon is another size"
done

mkdir "$ROOT/data" "$ROOT/elsewhere"
cd "$ROOT/elsewhere"
printf 'frames 2\ndump\n' | "$ROOT/usr/games/brickbox" --headless --host none --data-dir "$ROOT/data" \
  --config-url http://127.0.0.1:9/config --backup-url http://127.0.0.1:9/backup --script - >out.txt 2>err.txt ||
  { cat err.txt; fail "the unpacked program failed"; }
grep -q "screen console" out.txt || { cat err.txt; fail "the unpacked program showed no console"; }
echo "package check passed: $(basename "$DEB")"
