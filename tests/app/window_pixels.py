#!/usr/bin/env python3
"""Reads an X window's pixels as the screen shows them.

window_pixels.py WINDOW png FILE      saves the window as a PNG
window_pixels.py WINDOW row Y         prints the window's width, then each run of one colour on row Y
                                      as 'START END RRGGBB' (END exclusive)
window_pixels.py WINDOW column X      the same down column X
"""
import ctypes
import struct
import sys
import zlib

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("pad", ctypes.c_long * 32)]


def grab(window, area=None):
    """The window's pixels as rows of 0xRRGGBB, all of it or the area (x, y, width, height) of it."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    attributes = WindowAttributes()
    x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
    x, y, w, h = area(attributes.width, attributes.height) if area else (0, 0, attributes.width, attributes.height)
    image = x11.XGetImage(display, window, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit("cannot read the window")
    return [[x11.XGetPixel(image, i, j) & 0xFFFFFF for i in range(w)] for j in range(h)]


def save_png(path, w, h, rows):
    raw = b"".join(b"\0" + b"".join(struct.pack(">I", p)[1:] for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def runs(line):
    out, start = [], 0
    for i in range(1, len(line) + 1):
        if i == len(line) or line[i] != line[start]:
            out.append(f"{start} {i} {line[start]:06X}")
            start = i
    return out


def main():
    window, what, arg = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    if what == "png":
        rows = grab(window)
        save_png(arg, len(rows[0]), len(rows), rows)
    elif what == "row":
        line = grab(window, lambda w, h: (0, int(arg), w, 1))[0]
        print(len(line))
        print("\n".join(runs(line)))
    elif what == "column":
        line = [row[0] for row in grab(window, lambda w, h: (int(arg), 0, 1, h))]
        print(len(line))
        print("\n".join(runs(line)))
    else:
        sys.exit("unknown request " + what)


main()
