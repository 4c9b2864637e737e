"""Packs named pictures into one texture and writes its frame description (XML property list, and the
same entries as JSON for the browser, which reads no XML)."""
import json

import cairo

from .canvas import surface

PADDING = 2


class Placement:
    def __init__(self, name, pic, x, y, rotated):
        self.name, self.pic, self.x, self.y, self.rotated = name, pic, x, y, rotated

    @property
    def size(self):
        return self.pic.get_width(), self.pic.get_height()

    @property
    def footprint(self):
        w, h = self.size
        return (h, w) if self.rotated else (w, h)


def pack(pictures, rotate=(), pinned=(), shelf_width=256):
    """Places the pinned pictures at the top left side by side, the rest on shelves to their right.

    Frames named in `rotate` are stored turned 90 degrees clockwise. Tallest first keeps the shelves
    tight; ties break by name so the result is the same on every run.
    """
    placed, x = [], 0
    for name in pinned:
        placed.append(Placement(name, pictures[name], x, 0, False))
        x += pictures[name].get_width() + PADDING
    left = x
    rest = [Placement(n, p, 0, 0, n in rotate) for n, p in pictures.items() if n not in pinned]
    rest.sort(key=lambda p: (-p.footprint[1], -p.footprint[0], p.name))
    cx, cy, shelf_h = left, 0, 0
    for p in rest:
        w, h = p.footprint
        if cx > left and cx + w > left + shelf_width:
            cx, cy, shelf_h = left, cy + shelf_h + PADDING, 0
        p.x, p.y = cx, cy
        cx += w + PADDING
        shelf_h = max(shelf_h, h)
        placed.append(p)
    placed.sort(key=lambda p: p.name)
    return placed


def texture(placed):
    width = max(p.x + p.footprint[0] for p in placed)
    height = max(p.y + p.footprint[1] for p in placed)
    width, height = (width + 3) // 4 * 4, (height + 3) // 4 * 4
    surf, ctx = surface(width, height)
    ctx.set_operator(cairo.OPERATOR_SOURCE)
    for p in placed:
        w, h = p.size
        ctx.save()
        if p.rotated:
            # Turned clockwise: picture pixel (u, v) lands on texture pixel (x + h - 1 - v, y + u).
            ctx.transform(cairo.Matrix(0, 1, -1, 0, p.x + h, p.y))
        else:
            ctx.translate(p.x, p.y)
        ctx.set_source_surface(p.pic, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_NEAREST)
        ctx.rectangle(0, 0, w, h)
        ctx.fill()
        ctx.restore()
    return surf


def plist(placed, texture_name, texture_size):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<plist version="1.0">',
             '<dict>',
             '    <key>frames</key>',
             '    <dict>']
    for p in placed:
        w, h = p.size
        lines += [
            f'        <key>{p.name}</key>',
            '        <dict>',
            '            <key>frame</key>',
            f'            <string>{{{{{p.x},{p.y}}},{{{w},{h}}}}}</string>',
            '            <key>offset</key>',
            '            <string>{0,0}</string>',
            '            <key>rotated</key>',
            f'            <{"true" if p.rotated else "false"}/>',
            '            <key>sourceColorRect</key>',
            f'            <string>{{{{0,0}},{{{w},{h}}}}}</string>',
            '            <key>sourceSize</key>',
            f'            <string>{{{w},{h}}}</string>',
            '        </dict>']
    lines += ['    </dict>',
              '    <key>metadata</key>',
              '    <dict>',
              '        <key>format</key>',
              '        <integer>2</integer>',
              '        <key>textureFileName</key>',
              f'        <string>{texture_name}</string>',
              '        <key>size</key>',
              f'        <string>{{{texture_size[0]},{texture_size[1]}}}</string>',
              '    </dict>',
              '</dict>',
              '</plist>',
              '']
    return "\n".join(lines)


def json_description(placed, texture_name, texture_size):
    """The plist's entries as JSON, one frame a line."""
    lines = ['{"frames": {']
    for i, p in enumerate(placed):
        w, h = p.size
        entry = {"frame": [p.x, p.y, w, h], "offset": [0, 0], "rotated": p.rotated, "sourceSize": [w, h]}
        lines.append(f'  {json.dumps(p.name)}: {json.dumps(entry)}{"," if i + 1 < len(placed) else ""}')
    metadata = {"format": 2, "textureFileName": texture_name, "size": list(texture_size)}
    lines += ['},', f'"metadata": {json.dumps(metadata)}}}', '']
    return "\n".join(lines)
