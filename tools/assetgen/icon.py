"""The program's icon at any size: the handheld seen from the front, its LCD showing a falling piece
over a stacked floor. Below SIMPLE_BELOW pixels the picture drops the buttons and the bezel, and the
bricks grow to whole pixels, so that a title bar's 16 x 16 still reads as a brick game."""
from .canvas import BEZEL, BUTTON, BUTTON_DARK, CASE, CASE_DARK, CASE_LIGHT, LCD_BG, LCD_INK, rounded_rect, surface

SIZES = (16, 24, 32, 48, 64, 128, 256)  # the hicolor set installed with the program
SIMPLE_BELOW = 32

# The bricks, in rows from the top of the screen: '#' a lit cell. A T piece falls towards a floor with gaps.
FULL_CELLS = ("..###.",
              "...#..",
              "......",
              "......",
              "#....#",
              "##.###",
              "###.##")
SIMPLE_CELLS = ("###",
                ".#.",
                "#.#")


def icon(size):
    surf, ctx = surface(size, size)
    simple = size < SIMPLE_BELOW
    # The case: a portrait body with rounded corners, lit from the top left.
    margin_x = size * (0.1 if simple else 0.16)
    margin_y = size * 0.03
    w, h = size - 2 * margin_x, size - 2 * margin_y
    rounded_rect(ctx, margin_x, margin_y, w, h, size * 0.1)
    ctx.set_source_rgb(*CASE_DARK)
    ctx.fill()
    edge = max(1.0, size / 40)
    rounded_rect(ctx, margin_x + edge, margin_y + edge, w - 2 * edge, h - 2.5 * edge, size * 0.09)
    ctx.set_source_rgb(*(CASE if simple else CASE_LIGHT))
    ctx.fill()
    if not simple:
        rounded_rect(ctx, margin_x + 2 * edge, margin_y + 2 * edge, w - 4 * edge, h - 4 * edge, size * 0.08)
        ctx.set_source_rgb(*CASE)
        ctx.fill()

    # The screen, on a dark bezel at the large sizes.
    cells = SIMPLE_CELLS if simple else FULL_CELLS
    cols, rows = len(cells[0]), len(cells)
    screen_w = w * (0.8 if simple else 0.66)
    cell = max(1, int(screen_w / cols)) if simple else screen_w / cols
    grid_w, grid_h = cell * cols, cell * rows
    gx = round((size - grid_w) / 2) if simple else (size - grid_w) / 2
    gy = round(margin_y + h * 0.1) if simple else margin_y + h * 0.1
    pad = 1 if simple else cell * 0.3
    if not simple:
        rounded_rect(ctx, gx - 2 * pad, gy - 2 * pad, grid_w + 4 * pad, grid_h + 4 * pad, pad * 1.5)
        ctx.set_source_rgb(*BEZEL)
        ctx.fill()
    ctx.rectangle(gx - pad, gy - pad, grid_w + 2 * pad, grid_h + 2 * pad)
    ctx.set_source_rgb(*LCD_BG)
    ctx.fill()
    gap = max(1, cell // 4) if simple else cell * 0.16
    ctx.set_source_rgb(*LCD_INK)
    for r, line in enumerate(cells):
        for c, mark in enumerate(line):
            if mark == "#":
                ctx.rectangle(gx + c * cell, gy + r * cell, cell - gap, cell - gap)
    ctx.fill()
    if simple:
        return surf

    # The buttons: a four-way pad at the left and the round rotate button at the right.
    top = gy + grid_h + 2 * pad
    below = margin_y + h - top
    cy = top + below * 0.5
    unit = below * 0.19
    pad_x = margin_x + w * 0.3
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        button(ctx, pad_x + dx * unit * 1.5, cy + dy * unit * 1.5, unit * 0.8)
    button(ctx, margin_x + w * 0.74, cy, unit * 1.5)
    return surf


def button(ctx, cx, cy, radius):
    ctx.arc(cx, cy + radius * 0.15, radius, 0, 6.2832)
    ctx.set_source_rgb(*BUTTON_DARK)
    ctx.fill()
    ctx.arc(cx, cy, radius * 0.9, 0, 6.2832)
    ctx.set_source_rgb(*BUTTON)
    ctx.fill()
