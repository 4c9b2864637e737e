"""Rebuilds every asset under resources/ from code; run through tools/generate_assets.sh.

Everything is deterministic (fixed seeds, no timestamps), so a rebuild reproduces the committed files;
`--check` builds into a scratch folder and compares it with resources/ instead of writing there.
Pictures for review only (contact sheet, console preview, layout report) go to tools/out/.
"""
import argparse
import filecmp
import os
import sys
import tempfile

from . import anims, atlas, dotfont, extras, frames, icon, layout, sheets, sounds, texcrypt
from .canvas import png_bytes, unfiltered_png_bytes

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
RESOURCES = os.path.join(ROOT, "resources")
ICONS = os.path.join(ROOT, "data", "icons")  # the program's icon set, laid out as it is installed
OUT = os.path.join(TOOLS, "out")
FONT_FILE = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
FONT_LICENCE = "/usr/share/doc/fonts-liberation2/copyright"


class Writer:
    def __init__(self, root, quiet):
        self.root, self.quiet = root, quiet

    def __call__(self, relative, data):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data.encode("utf-8") if isinstance(data, str) else data)
        if not self.quiet:
            print(f"wrote {os.path.relpath(path, ROOT)} ({len(data)} bytes)")


def build_atlas(write, name, pictures, texture_name, key=None, **pack_args):
    placed = atlas.pack(pictures, **pack_args)
    tex = atlas.texture(placed)
    plain = unfiltered_png_bytes(tex)
    data = plain
    if key is not None:
        data = texcrypt.seal(plain, key)
        # Prove the container opens again before anything ships it.
        assert texcrypt.unseal(data, key) == plain
    write(f"Plists/{texture_name}", data)
    size = (tex.get_width(), tex.get_height())
    write(f"Plists/{name}.plist", atlas.plist(placed, texture_name, size))
    write(f"Plists/{name}.json", atlas.json_description(placed, texture_name, size))


def build(write, review):
    key = texcrypt.read_key(os.path.join(ROOT, "cmake", "BuildSettings.cmake"))
    console = frames.brick_retro()
    report, problems = layout.check(console)
    print("\n".join(report))
    if problems:
        return False
    review("layout.txt", "\n".join(report) + "\n")
    build_atlas(write, "brick_retro", console, "brick_retro.bbx", key,
                rotate=frames.ROTATED, pinned=frames.PINNED, shelf_width=310)
    letters = dotfont.sheet()
    build_atlas(write, "Font", letters, "Font.png", shelf_width=10 * (dotfont.GLYPH_W + atlas.PADDING))

    common = {"btnClose_0.png": extras.close_button(False), "btnClose_1.png": extras.close_button(True),
              "game_default.png": extras.game_default()}
    for name, pic in common.items():
        write(f"common/{name}", png_bytes(pic))
    write("splash_marlo_p.jpg", extras.jpeg(extras.splash()))

    for source, target in ((FONT_FILE, "fonts/arial.ttf"),
                           (FONT_LICENCE, "fonts/LICENSE-LiberationSans.txt")):
        with open(source, "rb") as f:
            write(target, f.read())
    for name, data in sounds.all_sounds():
        write(f"Sounds/{name}", data)
    for name, text in anims.all_frames():
        write(f"Anims/{name}", text)

    review("contact_sheet.png", png_bytes(sheets.contact_sheet(
        [("brick_retro", console), ("Font", letters), ("common", common)])))
    review("console_preview.png", png_bytes(sheets.console_preview(console)))
    review("console_preview_paused.png", png_bytes(sheets.console_preview(console, paused=True)))
    return True


def build_icons(write, sizes=icon.SIZES):
    for size in sizes:
        write(f"hicolor/{size}x{size}/apps/brickbox.png", png_bytes(icon.icon(size)))


def compare(built, committed):
    """Names of the files that differ between the two trees, or exist in only one of them."""
    def files(root):
        return {os.path.relpath(os.path.join(d, f), root) for d, _, names in os.walk(root) for f in names}
    a, b = files(built), files(committed)
    differ = [n for n in sorted(a & b)
              if not filecmp.cmp(os.path.join(built, n), os.path.join(committed, n), shallow=False)]
    return sorted(a ^ b) + differ


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="rebuild into a scratch folder and compare with resources/ and data/icons/")
    parser.add_argument("--icon", type=int, nargs="+", metavar="SIZE",
                        help="only draw the icon at these sizes, as hicolor/SIZExSIZE/apps/brickbox.png under --into")
    parser.add_argument("--into", default=ICONS, help="the folder --icon writes into (default: data/icons)")
    args = parser.parse_args(argv)
    if args.icon:
        if min(args.icon) < 1:
            parser.error("an icon is at least 1 pixel")
        build_icons(Writer(args.into, quiet=False), args.icon)
        return 0
    os.makedirs(OUT, exist_ok=True)
    review = Writer(OUT, quiet=args.check)
    if not args.check:
        if not build(Writer(RESOURCES, quiet=False), review):
            return 1
        build_icons(Writer(ICONS, quiet=False))
        return 0
    with tempfile.TemporaryDirectory() as scratch, tempfile.TemporaryDirectory() as icons:
        if not build(Writer(scratch, quiet=True), review):
            return 1
        build_icons(Writer(icons, quiet=True))
        mismatches = [f"resources/{n}" for n in compare(scratch, RESOURCES)]
        mismatches += [f"data/icons/{n}" for n in compare(icons, ICONS)]
    for name in mismatches:
        print(f"differs from the committed set: {name}")
    print("generator reproduces resources/ and data/icons/ byte for byte" if not mismatches
          else f"{len(mismatches)} file(s) differ")
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
