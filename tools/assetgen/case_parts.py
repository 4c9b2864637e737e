"""The pictures that sit on the case rather than the LCD: round buttons and pill buttons."""
import math

import cairo

from .canvas import (BUTTON, BUTTON_DARK, BUTTON_LIGHT, PILL, PILL_RESET, mix, rounded_rect,
                     surface)

DIRECTION_SIZE = 100
ROTATE_SIZE = 150
PILL_W, PILL_H = 64, 32
PILL_BODY_H = 20  # the lower part of the picture stays clear for the caption under the button


def _disc(ctx, cx, cy, radius, base, pressed):
    light = mix(base, BUTTON_LIGHT, 0.55 if not pressed else 0.25)
    dark = mix(base, BUTTON_DARK, 0.55 if not pressed else 0.75)
    grad = cairo.RadialGradient(cx - radius * 0.35, cy - radius * 0.4, radius * 0.1,
                                cx, cy, radius * 1.05)
    grad.add_color_stop_rgb(0, *light)
    grad.add_color_stop_rgb(0.55, *(base if not pressed else mix(base, BUTTON_DARK, 0.3)))
    grad.add_color_stop_rgb(1, *dark)
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.set_source(grad)
    ctx.fill()
    # A thin rim catches the light on the upper edge.
    ctx.set_line_width(max(1.5, radius * 0.04))
    ctx.arc(cx, cy, radius - ctx.get_line_width() / 2, math.radians(200), math.radians(340))
    ctx.set_source_rgba(1, 1, 1, 0.35 if not pressed else 0.12)
    ctx.stroke()


def round_button(size, pressed, glyph=None):
    """A moulded round button in its socket; pressed, it sinks and darkens."""
    surf, ctx = surface(size, size)
    c = size / 2
    socket = c - 1
    radius = socket - size * 0.05
    grad = cairo.LinearGradient(0, 0, 0, size)
    grad.add_color_stop_rgba(0, 0, 0, 0, 0.30)
    grad.add_color_stop_rgba(1, 1, 1, 1, 0.30)
    ctx.arc(c, c, socket, 0, 2 * math.pi)
    ctx.set_source(grad)
    ctx.fill()
    drop = 0 if pressed else size * 0.025
    if not pressed:
        ctx.arc(c, c + drop, radius, 0, 2 * math.pi)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.fill()
    cy = c - drop + (size * 0.012 if pressed else 0)
    _disc(ctx, c, cy, radius, BUTTON, pressed)
    if glyph:
        glyph(ctx, c, cy, radius)
    return surf


def rotate_glyph(ctx, cx, cy, radius):
    """An engraved turning arrow on the rotate button."""
    r = radius * 0.45
    ctx.set_line_width(radius * 0.09)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(0, 0, 0, 0.28)
    start, end = math.radians(-60), math.radians(210)
    ctx.arc(cx, cy, r, start, end)
    ctx.stroke()
    tip = (cx + r * math.cos(start), cy + r * math.sin(start))
    head = radius * 0.2
    ctx.move_to(tip[0] + head * 0.9, tip[1] - head * 0.2)
    ctx.line_to(tip[0] - head * 0.1, tip[1] - head * 0.9)
    ctx.line_to(tip[0] - head * 0.35, tip[1] + head * 0.45)
    ctx.close_path()
    ctx.fill()


def arrow_glyph(direction):
    """An engraved arrow head pointing the button's way: 'up', 'left', 'right' or 'down'."""
    turns = {"right": 0, "down": 1, "left": 2, "up": 3}[direction]

    def glyph(ctx, cx, cy, radius):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(turns * math.pi / 2)
        tip, back, half = radius * 0.42, radius * 0.30, radius * 0.38
        ctx.move_to(tip, 0)
        ctx.line_to(-back, -half)
        ctx.line_to(-back, half)
        ctx.close_path()
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_width(radius * 0.09)
        ctx.set_source_rgba(0, 0, 0, 0.28)
        ctx.fill_preserve()
        ctx.stroke()
        ctx.restore()
    return glyph


def pill(reset, pressed):
    """A small rubber pill button; the reset key has its own colour."""
    surf, ctx = surface(PILL_W, PILL_H)
    base = PILL_RESET if reset else PILL
    x, y, w, h = 3, 1, PILL_W - 6, PILL_BODY_H
    if not pressed:
        rounded_rect(ctx, x, y + 2, w, h, h / 2)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.fill()
    else:
        y += 1.5
    top = mix(base, (1, 1, 1), 0.35 if not pressed else 0.1)
    bottom = mix(base, (0, 0, 0), 0.25 if not pressed else 0.45)
    grad = cairo.LinearGradient(0, y, 0, y + h)
    grad.add_color_stop_rgb(0, *top)
    grad.add_color_stop_rgb(1, *bottom)
    rounded_rect(ctx, x, y, w, h, h / 2)
    ctx.set_source(grad)
    ctx.fill()
    rounded_rect(ctx, x + 0.75, y + 0.75, w - 1.5, h - 1.5, h / 2)
    ctx.set_line_width(1.5)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.stroke()
    return surf
