#!/bin/sh
# A window that draws in software (Xvfb offers no hardware OpenGL) draws the engine's own canvas: its
# screenshots equal a headless run's byte for byte, in the game and with the key legend's text.
set -e
BIN="$1"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
export BRICKBOX_RENDERER=software
SHOTS="game legend"
printf '%s\n' "wait 1000" "scene 8" "wait 250" "key down S" "frames 40" "key up S" "screenshot $DATA/@-game.png" \
  "key down F1" "frames 2" "key up F1" "frames 2" "screenshot $DATA/@-legend.png" "quit" > "$DATA/template.script"
run() {  # MODE [OPTIONS...]: the script, its pictures named after MODE
  mode=$1; shift
  sed "s|@|$mode|" "$DATA/template.script" > "$DATA/$mode.script"
  mkdir -p "$DATA/$mode-data"
  "$BIN" --host none --data-dir "$DATA/$mode-data" --clock 1767225600 --config-url http://127.0.0.1:9/config \
    --backup-url http://127.0.0.1:9/backup --script "$DATA/$mode.script" "$@" >"$DATA/$mode.out" 2>"$DATA/$mode.err" ||
    { echo "the $mode run failed"; cat "$DATA/$mode.err"; exit 1; }
}
run headless --headless
run window
grep -q "Renderer: canvas " "$DATA/window.err" || { echo "the window did not draw the engine's canvas"; cat "$DATA/window.err"; exit 1; }
for shot in $SHOTS; do
  cmp "$DATA/headless-$shot.png" "$DATA/window-$shot.png" || { echo "the $shot pictures differ"; exit 1; }
done
echo "window screenshot test passed"
