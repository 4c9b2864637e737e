"""Places every console element by the console's layout rules and checks that all of them stay on the
screen, inside their part of the case, and clear of one another. Prints the positions it finds."""
import math

from .canvas import SANS, surface, text_font
from .geometry import (BEZEL_MARGIN, BOARD_H, BOARD_LEFT, BOARD_TOP, BOARD_W, H, LCD_BOTTOM, LCD_LEFT,
                       LCD_RIGHT, LCD_TOP, PANEL_X, W)
from . import case_parts

LABEL_SCALE = 0.8
CAPTION_SIZE = 14
PREVIEW_PITCH = 0.7 * 22 + 2


class Element:
    """A box (centre and size) or a disc (centre and diameter) in design points, origin bottom left.

    `alt` is (group, state) for elements shown only in one state of a read-out."""

    def __init__(self, name, x, y, w, h, zone, disc=False, alt=None, sprite=None):
        self.name, self.x, self.y, self.w, self.h = name, x, y, w, h
        self.zone, self.disc, self.alt = zone, disc, alt
        self.sprite = sprite  # (frame, centre x, centre y, scale) as the console draws it

    @property
    def box(self):
        return self.x - self.w / 2, self.y - self.h / 2, self.x + self.w / 2, self.y + self.h / 2

    def overlaps(self, other):
        if self.disc and other.disc:
            return math.hypot(self.x - other.x, self.y - other.y) < (self.w + other.w) / 2
        a, b = self.box, other.box
        return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def _size(pics, name, scale=1.0):
    pic = pics[name]
    return pic.get_width() * scale, pic.get_height() * scale


def panel(pics, sound_on=True):
    X, out = PANEL_X, []

    def add(name, x, y, frame, scale=1.0, alt=None):
        w, h = _size(pics, frame, scale)
        out.append(Element(name, x, y, w, h, "lcd", alt=alt, sprite=(frame, x, y, scale)))

    _, h1 = _size(pics, "score.png", LABEL_SCALE)
    Y = (H - BOARD_TOP) - 1.5 * h1
    add("score label", X, Y + h1, "score.png", LABEL_SCALE)
    Y -= 30
    for i in range(6):
        add(f"score digit {i}", X - 53 + 8 + 18 * i, Y + 15, "0.png", LABEL_SCALE)
    _, h2 = _size(pics, "hiscore.png", LABEL_SCALE)
    Y -= h2
    add("hiscore label", X, Y + h2 / 2 - 5, "hiscore.png", LABEL_SCALE)
    Y -= 30
    for i in range(6):
        add(f"hiscore digit {i}", X - 53 + 8 + 18 * i, Y + 15 - 8, "0.png", LABEL_SCALE)
    Y -= 15
    for k in range(4):
        for col in range(4):
            add(f"preview {k},{col}", X + PREVIEW_PITCH * (col - 1.5), Y - 0.7 * 22 / 2, "empty.png")
        Y -= PREVIEW_PITCH
    Xc = W / 2 + 110
    for name, frame, label_dy, digit_dy in (("speed", "speed.png", -5, 15 - 8),
                                            ("level", "level.png", -15, 15 - 20)):
        _, hl = _size(pics, frame, LABEL_SCALE)
        Y -= hl
        add(f"{name} label", X, Y + hl / 2 + label_dy, frame, LABEL_SCALE)
        Y -= 30
        add(f"{name} digit", X, Y + digit_dy, "0.png", LABEL_SCALE, alt=(name, "one"))
        # The value 10 shows two digits side by side instead of the single one.
        add(f"{name} 10 tens", Xc - 8, Y + digit_dy, "1.png", LABEL_SCALE, alt=(name, "ten"))
        add(f"{name} 10 units", Xc + 8, Y + digit_dy, "0.png", LABEL_SCALE, alt=(name, "ten"))
    Y -= 5
    sound = "sound_on.png" if sound_on else "sound_off.png"
    _, h5 = _size(pics, sound)
    Y -= h5
    add("sound icon", X, Y - 10, sound)
    Y -= 10
    _, h6 = _size(pics, "tea.png")
    Y -= LABEL_SCALE * h6
    add("pause icon", X, Y - 10, "tea.png")
    return out


def _caption_size(text):
    _, ctx = surface(1, 1)
    text_font(ctx, CAPTION_SIZE, bold=False, family=SANS)
    ascent, descent = ctx.font_extents()[:2]
    return ctx.text_extents(text)[4], ascent + descent


def controls(pics):
    bw, bh = _size(pics, "down_1.png")
    fw, fh = _size(pics, "turn_1.png")
    w, h = _size(pics, "small_20.png")
    yref = (H - 440 - 140 - 30) - (H - 440 - 2 * bh) / 3
    out = []

    def disc(name, x, y, size, frame):
        out.append(Element(name, x, y, size - 2, size - 2, "case", disc=True,
                           sprite=(frame, x, y, 1.0)))

    disc("left", bw, yref - bh, bw, "left_1.png")
    disc("right", 2.5 * bw, yref - bh, bw, "right_1.png")
    disc("down", 1.75 * bw, yref - 1.75 * bh, bw, "down_1.png")
    disc("up", 1.75 * bw, yref - 0.25 * bh, bw, "up_1.png")  # a four-way pad's place; shown with the selector
    disc("fire", W - 0.4 * bh - fw / 2, yref - bh - 20, fw, "turn_1.png")
    body_top = 1
    body_bottom = case_parts.PILL_BODY_H + 3
    for name, x, frame in (("Reset", W / 2 - 1.5 * w, "small_10.png"),
                           ("Start/Pause", W / 2, "small_20.png"),
                           ("Sound", W / 2 + 1.5 * w, "small_20.png"),
                           ("More", W / 2 + 3 * w, "small_20.png")):
        y = yref + 50
        top = y + h / 2 - body_top
        bottom = y + h / 2 - body_bottom
        out.append(Element(f"{name} button", x, (top + bottom) / 2, w, top - bottom, "case",
                           sprite=(frame, x, y, 1.0)))
        cw, ch = _caption_size(name)
        out.append(Element(f"{name} caption", x, y - h / 2, cw, ch, "case", sprite=(name, x, y - h / 2, 0)))
    return yref, out


def place(pics):
    """Every element of the console; the first is the board as a whole."""
    board = Element("board", BOARD_LEFT + BOARD_W / 2, H - BOARD_TOP - BOARD_H / 2, BOARD_W, BOARD_H,
                    "lcd")
    yref, ctrl = controls(pics)
    return yref, [board] + panel(pics) + ctrl


def check(pics):
    """Returns (report lines, problems)."""
    yref, elements = place(pics)
    lines = [f"design size {W} x {H}; panel column X = {PANEL_X}; Yref = {yref:.2f}",
             f"{'element':<22}{'centre x':>10}{'centre y':>10}{'width':>8}{'height':>8}"]
    for e in elements:
        lines.append(f"{e.name:<22}{e.x:>10.2f}{e.y:>10.2f}{e.w:>8.1f}{e.h:>8.1f}"
                     + ("  (disc)" if e.disc else ""))
    lcd = (LCD_LEFT, H - LCD_BOTTOM, LCD_RIGHT, H - LCD_TOP)
    problems = []
    for e in elements:
        x0, y0, x1, y1 = e.box
        if x0 < 0 or y0 < 0 or x1 > W or y1 > H:
            problems.append(f"{e.name} leaves the screen")
        inside_lcd = lcd[0] <= x0 and lcd[1] <= y0 and x1 <= lcd[2] and y1 <= lcd[3]
        if e.zone == "lcd" and not inside_lcd:
            problems.append(f"{e.name} is not inside the LCD window")
        if e.zone == "case" and y1 > lcd[1] - BEZEL_MARGIN:
            problems.append(f"{e.name} reaches into the LCD bezel")
    for i, a in enumerate(elements):
        for b in elements[i + 1:]:
            if a.alt and b.alt and a.alt[0] == b.alt[0] and a.alt[1] != b.alt[1]:
                continue  # never shown together
            if a.overlaps(b):
                problems.append(f"{a.name} overlaps {b.name}")
    lines.append("layout check: " + ("all elements on screen and clear of each other"
                                     if not problems else f"{len(problems)} problem(s)"))
    lines += ["  " + p for p in problems]
    return lines, problems
