#!/usr/bin/env python3
"""Draws the setup's own pictures from the program's icon, as 24-bit BMPs (what NSIS's pages take).

Usage: make-setup-pictures.py ICON.png WELCOME.bmp HEADER.bmp

WELCOME.bmp  164 x 314  the welcome and finish pages' left side: the icon on a pale sky,
                        the name "Zevadav" under it and a rule
HEADER.bmp   150 x  57  the other pages' header: the icon and the name, on white

ICON.png is the program's icon in its largest size (packaging/icons/256x256/zevadav.png, drawn from
zevadav.svg); it is scaled down by area, so its edges stay smooth. The name is drawn in block letters,
each a set of strokes smoothed from the distance at the pixel centre, as tools/pictures/make-logo.py
draws its letters. Only the standard library is used, and the output is byte-for-byte reproducible.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

TEAL = (0x1F, 0x5A, 0x71)  # the icon tile's darker end
SKY_TOP, SKY_BOTTOM = (0xFF, 0xFF, 0xFF), (0xDC, 0xEA, 0xF2)
WHITE = (0xFF, 0xFF, 0xFF)


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlacing, as rows of (r, g, b, a)."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read")
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) + ((line[x * channels + 3],) if channels == 4
                                                                   else (255,)) for x in range(width)])
        previous = line
    return width, height, rows


def scaled(icon, size):
    """The icon scaled down to size x size by averaging the source area under each pixel (premultiplied)."""
    width, height, rows = icon
    out = []
    for y in range(size):
        y0, y1 = y * height / size, (y + 1) * height / size
        line = []
        for x in range(size):
            x0, x1 = x * width / size, (x + 1) * width / size
            acc, area = [0.0, 0.0, 0.0, 0.0], 0.0
            for sy in range(int(y0), min(math.ceil(y1), height)):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(math.ceil(x1), width)):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    r, g, b, a = rows[sy][sx]
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
                    area += w
            alpha = acc[3] / area / 255
            colour = tuple(c / acc[3] for c in acc[:3]) if acc[3] else (0, 0, 0)
            line.append((colour, alpha))
        out.append(line)
    return out


def mix(c1, c2, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


# Signed distances, negative inside, in pixels; the letters are made of straight strokes and one bowl.
def stroke(x0, y0, x1, y1, hw):
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2

    def d(x, y):
        px, py = x - cx, y - cy
        along, across = abs(px * ux + py * uy) - length / 2, abs(-px * uy + py * ux) - hw
        return math.hypot(max(along, 0), max(across, 0)) + min(max(along, across), 0)
    return d


def bowl(x0, y0, x1, y1, hw):
    """The outline of a box rounded on its right side only (the bowl of a D)."""
    cx, cy, bw, bh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
    r = min(bw, bh)

    def d(x, y):
        rr = r if x > cx else 0.0
        qx, qy = abs(x - cx) - bw + rr, abs(y - cy) - bh + rr
        return abs(math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rr) - hw
    return d


# Each letter on a cell one unit wide and one high (y down), its strokes as unit coordinates.
LETTERS = {
    "Z": [("s", 0, 0, 1, 0), ("s", 1, 0, 0, 1), ("s", 0, 1, 1, 1)],
    "E": [("s", 0, 0, 0, 1), ("s", 0, 0, 1, 0), ("s", 0, 0.5, 0.8, 0.5), ("s", 0, 1, 1, 1)],
    "V": [("s", 0, 0, 0.5, 1), ("s", 0.5, 1, 1, 0)],
    "A": [("s", 0, 1, 0.5, 0), ("s", 0.5, 0, 1, 1), ("s", 0.22, 0.62, 0.78, 0.62)],
    "D": [("s", 0, 0, 0, 1), ("b", 0, 0, 1, 1)],
}


def word(text, left, top, height, advance, width, weight):
    """Distance functions of the letters of text, cap height height, each width wide, advance apart."""
    shapes = []
    hw = weight / 2
    for i, letter in enumerate(text.upper()):
        x = left + i * advance
        # Strokes end inside the cell by half their weight, so that the cell is the letter's outer box.
        sx = lambda u: x + hw + u * (width - weight)
        sy = lambda v: top + hw + v * (height - weight)
        for kind, u0, v0, u1, v1 in LETTERS[letter]:
            if kind == "s":
                shapes.append(stroke(sx(u0), sy(v0), sx(u1), sy(v1), hw))
            else:
                shapes.append(bowl(sx(u0), sy(v0), sx(u1), sy(v1), hw))
    return shapes


def coverage(shapes, x, y):
    d = min(shape(x + 0.5, y + 0.5) for shape in shapes)
    return min(max(0.5 - d, 0.0), 1.0)


def draw(width, height, background, icon, icon_at, text_shapes, rule=None):
    rows = []
    for y in range(height):
        line = []
        for x in range(width):
            c = background(x, y)
            ix, iy = x - icon_at[0], y - icon_at[1]
            if 0 <= iy < len(icon) and 0 <= ix < len(icon):
                colour, alpha = icon[iy][ix]
                c = mix(c, colour, alpha)
            if rule and rule[1] == y and rule[0] <= x < rule[2]:
                c = mix(c, TEAL, 0.35)
            if text_shapes:
                c = mix(c, TEAL, coverage(text_shapes, x, y))
            line.append(tuple(round(v) for v in c))
        rows.append(line)
    return rows


def write_bmp(path, rows):
    """A 24-bit uncompressed BMP, rows bottom up, each padded to four bytes."""
    height, width = len(rows), len(rows[0])
    pad = (4 - width * 3 % 4) % 4
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b in row:
            pixels += bytes((b, g, r))
        pixels += bytes(pad)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    Path(path).write_bytes(header + info + pixels)


def welcome(icon):
    w, h = 164, 314
    size = 112
    shapes = word("Zevadav", 17, 182, 22, 19, 16, 3.2)
    sky = lambda x, y: mix(SKY_TOP, SKY_BOTTOM, y / (h - 1))
    return draw(w, h, sky, scaled(icon, size), ((w - size) // 2, 52), shapes, (24, 222, w - 24))


def header(icon):
    w, h = 150, 57
    size = 45
    shapes = word("Zevadav", 54, 22, 14, 13.5, 11, 2.2)
    return draw(w, h, lambda x, y: WHITE, scaled(icon, size), (4, 6), shapes)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    icon = read_png(sys.argv[1])
    for path, picture in ((sys.argv[2], welcome), (sys.argv[3], header)):
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        write_bmp(path, picture(icon))


if __name__ == "__main__":
    main()
