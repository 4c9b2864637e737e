"""The web app's icons from the desktop icon: python3 icons.py SOURCE.png OUTDIR SIZE...

Writes OUTDIR/icon-SIZE.png for each size: whole multiples of the source stay sharp (each pixel a square),
other sizes are resampled. The desktop icon stays the one picture to change."""
import sys

from PIL import Image


def main(argv):
    if len(argv) < 4:
        print("usage: icons.py SOURCE.png OUTDIR SIZE...", file=sys.stderr)
        return 2
    source = Image.open(argv[1]).convert("RGBA")
    for size in map(int, argv[3:]):
        whole = size % source.width == 0 and size % source.height == 0
        icon = source.resize((size, size), Image.NEAREST if whole else Image.LANCZOS)
        icon.save(f"{argv[2]}/icon-{size}.png", optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
