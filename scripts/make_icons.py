#!/usr/bin/env python3
"""Draws the game's icon sheets: every sprite of every atlas in assets/atlases/ goes into that
atlas's texture (assets/textures/*.png) at the sprite's rect, as a flat icon with a soft
outline on a transparent ground.

Rebuild the sheets (from the repository root) after changing an atlas or a recipe below:

    python3 scripts/make_icons.py            # writes assets/textures/*.png
    python3 scripts/make_icons.py OUT_DIR    # or somewhere else

Standard library only (PNG through zlib and struct); the same inputs give the same bytes.

- Rects are [x, y, width, height] in texture pixels, y counted from the image's top row (as
  the PNG's rows run). The sheet is as large as the rects reach.
- The mission icons are named after the mission items (an Item's `nameItem`); skins, pets and
  webs are named by catalogue id, and the catalogue of the same name (assets/catalogue/)
  says what each id is: a hero suit, a pet, a rope look.
- Recipes draw in a 128 x 128 design space, y down, scaled to the rect. Shapes are polygons
  (circles and rounded corners as many-sided ones) filled with the nonzero rule; edges are
  anti-aliased by supersampling: 8 sub-rows a pixel row, exact coverage along each sub-row.
"""
import json
import math
import os
import struct
import sys
import zlib

DESIGN = 128.0
SUB_ROWS = 8

# --- colours -------------------------------------------------------------------------------

WHITE = (0.97, 0.97, 0.95)
INK = (0.13, 0.11, 0.14)
SKIN = (0.98, 0.79, 0.64)
SKIN_TAN = (0.86, 0.62, 0.45)
GOLD = (1.0, 0.8, 0.22)
METAL = (0.62, 0.65, 0.7)
LEAF = (0.33, 0.68, 0.3)
LEAF_LIGHT = (0.45, 0.77, 0.35)
PINK = (1.0, 0.62, 0.7)


def shade(c, k):
    """Darker (k < 1) or lighter (k > 1, towards white) version of a colour."""
    if k <= 1.0:
        return tuple(v * k for v in c[:3])
    t = min(1.0, k - 1.0)
    return tuple(v + (1.0 - v) * t for v in c[:3])


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


# --- shapes: lists of closed contours in design units -----------------------------------------


def _area(c):
    return sum(c[i][0] * c[(i + 1) % len(c)][1] - c[(i + 1) % len(c)][0] * c[i][1] for i in range(len(c))) * 0.5


def _oriented(c, positive=True):
    """Every filled contour turns the same way, so overlapping ones unite under the nonzero rule;
    a hole turns the other way."""
    return c if (_area(c) >= 0) == positive else c[::-1]


def _segments(r):
    return max(16, int(r * 1.6))


def arc(cx, cy, rx, ry, a0, a1, n=None, rot=0.0):
    """Points along an ellipse from angle a0 to a1 (degrees; y down, so 90 is straight down)."""
    n = n or max(6, int(_segments(max(rx, ry)) * abs(a1 - a0) / 360.0))
    cr, sr = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
    return out


def ellipse(cx, cy, rx, ry, rot=0.0):
    return [_oriented(arc(cx, cy, rx, ry, 0, 360, rot=rot)[:-1])]


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r, width):
    """A circle's band of `width`, centred on radius r."""
    return [_oriented(arc(cx, cy, r + width / 2, r + width / 2, 0, 360)[:-1]),
            _oriented(arc(cx, cy, r - width / 2, r - width / 2, 0, 360)[:-1], positive=False)]


def rrect(x0, y0, x1, y1, r):
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
    if r == 0:
        return poly((x0, y0), (x1, y0), (x1, y1), (x0, y1))
    pts = (arc(x1 - r, y0 + r, r, r, 270, 360) + arc(x1 - r, y1 - r, r, r, 0, 90) +
           arc(x0 + r, y1 - r, r, r, 90, 180) + arc(x0 + r, y0 + r, r, r, 180, 270))
    return [_oriented(pts)]


def poly(*points):
    return [_oriented(list(points))]


def star(cx, cy, outer, inner, tips, rot=-90.0):
    pts = []
    for i in range(tips * 2):
        a = math.radians(rot + 180.0 * i / tips)
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return [_oriented(pts)]


def capsule(p, q, width):
    """A segment from p to q, `width` thick, with round ends."""
    r = width / 2
    a = math.degrees(math.atan2(q[1] - p[1], q[0] - p[0]))
    return [_oriented(arc(q[0], q[1], r, r, a - 90, a + 90, n=12) + arc(p[0], p[1], r, r, a + 90, a + 270, n=12))]


def stroke(points, width, closed=False):
    """A line through the points, round at joints and ends."""
    pts = list(points) + ([points[0]] if closed else [])
    out = []
    for p, q in zip(pts, pts[1:]):
        out += capsule(p, q, width)
    return out


def tapered(points, widths):
    """A band along the points whose width follows `widths` (one a point): a banana, a tail."""
    left, right = [], []
    for i, (x, y) in enumerate(points):
        p, q = points[max(0, i - 1)], points[min(len(points) - 1, i + 1)]
        dx, dy = q[0] - p[0], q[1] - p[1]
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * widths[i] / 2, dx / length * widths[i] / 2
        left.append((x + nx, y + ny))
        right.append((x - nx, y - ny))
    return [_oriented(left + right[::-1])]


# --- rasterising ---------------------------------------------------------------------------


def coverage(shape, sx, sy, w, h):
    """Per-pixel fraction of a w x h cell inside the shape (design units scaled by sx, sy)."""
    edges = []
    for contour in shape:
        pts = [(x * sx, y * sy) for x, y in contour]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if y0 == y1:
                continue
            winding = 1 if y1 > y0 else -1
            if y0 > y1:
                x0, y0, x1, y1 = x1, y1, x0, y0
            edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), winding))
    cov = [0.0] * (w * h)
    if not edges:
        return cov
    top = max(0, int(min(e[0] for e in edges)))
    bottom = min(h, int(math.ceil(max(e[1] for e in edges))))
    rows = [[] for _ in range(max(0, bottom - top))]
    for e in edges:
        for row in range(max(top, int(e[0])), min(bottom, int(math.ceil(e[1])))):
            rows[row - top].append(e)
    weight = 1.0 / SUB_ROWS
    for row in range(top, bottom):
        active = rows[row - top]
        if not active:
            continue
        part = [0.0] * (w + 2)  # partly covered pixels
        runs = [0.0] * (w + 2)  # whole pixels, as a difference array

        def span(a, b):
            a, b = max(0.0, a), min(float(w), b)
            if b <= a:
                return
            ia, ib = int(a), int(b)
            if ia == ib:
                part[ia] += (b - a) * weight
                return
            part[ia] += (ia + 1 - a) * weight
            runs[ia + 1] += weight
            runs[ib] -= weight
            part[ib] += (b - ib) * weight

        for k in range(SUB_ROWS):
            y = row + (k + 0.5) / SUB_ROWS
            crossings = sorted((x0 + (y - y0) * slope, d) for y0, y1, x0, slope, d in active if y0 <= y < y1)
            winding, start = 0, 0.0
            for x, d in crossings:
                if winding == 0:
                    start = x
                winding += d
                if winding == 0:
                    span(start, x)
        base, running = row * w, 0.0
        for x in range(w):
            running += runs[x]
            v = part[x] + running
            if v > 0.0:
                cov[base + x] = min(1.0, v)
    return cov


class Painter:
    """One icon's cell: premultiplied RGBA floats, filled shape by shape."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.sx, self.sy = w / DESIGN, h / DESIGN
        n = w * h
        self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n

    def fill(self, shape, colour, clip=None):
        """Paints the shape (cut to `clip`, another shape, when given) over what is there."""
        cov = coverage(shape, self.sx, self.sy, self.w, self.h)
        if clip is not None:
            cut = coverage(clip, self.sx, self.sy, self.w, self.h)
            cov = [c * k for c, k in zip(cov, cut)]
        alpha = colour[3] if len(colour) > 3 else 1.0
        cr, cg, cb = colour[:3]
        r, g, b, a = self.r, self.g, self.b, self.a
        for i, c in enumerate(cov):
            if c <= 0.0:
                continue
            k = alpha * c
            keep = 1.0 - k
            r[i] = cr * k + r[i] * keep
            g[i] = cg * k + g[i] * keep
            b[i] = cb * k + b[i] * keep
            a[i] = k + a[i] * keep

    def outline(self, colour, width=4.0):
        """Puts a soft band of `colour` around everything drawn so far: the drawing's alpha grown
        by `width` design units (a disk of whole-pixel shifts), then blurred a little."""
        w, h = self.w, self.h
        reach = width * min(self.sx, self.sy)
        n = int(math.ceil(reach))
        grown = list(self.a)
        for dy in range(-n, n + 1):
            for dx in range(-n, n + 1):
                if (dx or dy) and dx * dx + dy * dy <= reach * reach + 0.25:
                    _max_shifted(grown, self.a, w, h, dx, dy)
        soft = _blur3(grown, w, h)
        alpha = colour[3] if len(colour) > 3 else 1.0
        cr, cg, cb = colour[:3]
        for i, s in enumerate(soft):
            k = s * alpha * (1.0 - self.a[i])
            if k <= 0.0:
                continue
            self.r[i] += cr * k
            self.g[i] += cg * k
            self.b[i] += cb * k
            self.a[i] += k

    def rgba_rows(self):
        """Rows top-down of straight (not premultiplied) 8-bit RGBA."""
        rows = []
        for y in range(self.h):
            row = bytearray(self.w * 4)
            for x in range(self.w):
                i = y * self.w + x
                a = self.a[i]
                if a <= 0.0:
                    continue
                row[x * 4:x * 4 + 4] = bytes((_byte(self.r[i] / a), _byte(self.g[i] / a), _byte(self.b[i] / a),
                                               _byte(a)))
            rows.append(row)
        return rows


def _byte(v):
    return max(0, min(255, int(round(v * 255.0))))


def _max_shifted(dst, src, w, h, dx, dy):
    """dst = max(dst, src moved by (dx, dy))."""
    for y in range(max(0, dy), min(h, h + dy)):
        sy = y - dy
        lo, hi = max(0, dx), min(w, w + dx)
        d0, s0 = y * w, sy * w
        dst[d0 + lo:d0 + hi] = map(max, dst[d0 + lo:d0 + hi], src[s0 + lo - dx:s0 + hi - dx])


def _blur3(v, w, h):
    """A 3 x 3 box blur (edges clamped)."""
    rows = [v[y * w:(y + 1) * w] for y in range(h)]
    across = []
    for row in rows:
        padded = [row[0]] + row + [row[-1]]
        across.append([(padded[x] + padded[x + 1] + padded[x + 2]) / 3.0 for x in range(w)])
    out = []
    for y in range(h):
        up, mid, down = across[max(0, y - 1)], across[y], across[min(h - 1, y + 1)]
        out.extend((a + b + c) / 3.0 for a, b, c in zip(up, mid, down))
    return out


# --- PNG -----------------------------------------------------------------------------------


def png_bytes(width, height, rows):
    """An 8-bit RGBA PNG of `rows` (top-down, 4 bytes a pixel). Each row is filtered with
    whichever of none, Sub or Up leaves the smallest sum, which suits flat colour."""
    bpp = 4
    raw = bytearray()
    previous = bytes(width * bpp)
    for row in rows:
        row = bytes(row)
        sub = bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(row)))
        up = bytes((a - b) & 0xFF for a, b in zip(row, previous))
        candidates = [(0, row), (1, sub), (2, up)]
        kind, data = min(candidates, key=lambda c: sum(v if v < 128 else 256 - v for v in c[1]))
        raw.append(kind)
        raw += data
        previous = row

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


# --- mission icons -------------------------------------------------------------------------


def coconut(p):
    brown = (0.55, 0.33, 0.17)
    shell = circle(64, 68, 46)
    p.fill(shell, brown)
    p.fill(circle(78, 84, 50), shade(brown, 0.82), clip=shell)  # shade low on the right
    p.fill(ellipse(44, 48, 15, 9, rot=-35), shade(brown, 1.3))
    for x, y in ((40, 74), (52, 92), (76, 98), (90, 62)):  # husk fibres
        p.fill(stroke([(x, y), (x + 7, y + 3)], 3), shade(brown, 0.7))
    p.fill(ellipse(64, 26, 16, 6), shade(brown, 0.75))  # the tuft
    for x, y in ((55, 40), (73, 40), (64, 52)):
        p.fill(circle(x, y, 5.5), (0.25, 0.14, 0.07))
    p.outline(shade(brown, 0.45))


def apple(p):
    red = (0.88, 0.16, 0.15)
    body = circle(47, 72, 34) + circle(81, 72, 34) + ellipse(64, 86, 38, 28)
    p.fill(body, red)
    p.fill(circle(86, 92, 40), shade(red, 0.82), clip=body)
    p.fill(ellipse(42, 60, 8, 13, rot=20), (1.0, 0.55, 0.5))
    p.fill(stroke([(63, 44), (66, 32), (70, 22)], 6), (0.42, 0.27, 0.14))
    p.fill(ellipse(86, 28, 17, 8, rot=-25), LEAF)
    p.fill(stroke([(74, 32), (96, 24)], 2), shade(LEAF, 0.7))
    p.outline(shade(red, 0.42))


def banana(p):
    yellow = (1.0, 0.86, 0.25)
    centre = arc(64, 32, 54, 54, 145, 35, n=40)
    widths = [6 + 24 * math.sin(math.pi * i / 40) ** 0.7 for i in range(41)]
    p.fill(tapered(centre, widths), yellow)
    inner = arc(64, 32, 47, 47, 140, 40, n=30)
    p.fill(stroke(inner, 3), shade(yellow, 0.8))
    p.fill(tapered(arc(64, 32, 59, 59, 120, 60, n=16), [3 + 5 * math.sin(math.pi * i / 16) for i in range(17)]),
           shade(yellow, 1.45))
    p.fill(circle(centre[0][0], centre[0][1], 5), (0.35, 0.25, 0.1))
    end = centre[-1]
    p.fill(stroke([end, (end[0] + 8, end[1] - 10)], 7), (0.55, 0.5, 0.2))
    p.outline(shade(yellow, 0.5))


def bucket(p):
    blue, light = (0.28, 0.55, 0.9), (0.5, 0.72, 0.97)
    p.fill(stroke(arc(64, 50, 34, 34, 185, 355), 5), METAL)
    body = poly((28, 50), (100, 50), (90, 112), (38, 112))
    p.fill(body, blue)
    p.fill(poly((72, 50), (100, 50), (90, 112), (70, 112)), shade(blue, 0.85), clip=body)
    p.fill(rrect(36, 100, 92, 112, 4), light)
    p.fill(rrect(24, 42, 104, 56, 7), light)
    p.fill(rrect(32, 45, 96, 50, 2.5), (0.14, 0.27, 0.48))
    p.outline(shade(blue, 0.4))


def bomb(p):
    black = (0.13, 0.13, 0.18)
    p.fill(stroke([(84, 36), (91, 27), (98, 24)], 5), (0.88, 0.78, 0.55))
    p.fill(rrect(68, 30, 92, 48, 4), METAL)
    ball = circle(58, 74, 40)
    p.fill(ball, black)
    p.fill(ellipse(44, 58, 12, 8, rot=-40), (0.55, 0.58, 0.68))
    p.fill(star(100, 23, 13, 6, 8), (1.0, 0.55, 0.12))
    p.fill(star(100, 23, 7, 3.5, 8, rot=-67), (1.0, 0.95, 0.55))
    p.outline((0.35, 0.36, 0.45))


def face(p, skin, eye=INK):
    """Eyes, cheeks and a smile for a round face centred at (64, 74)."""
    for x in (51, 77):
        p.fill(circle(x, 74, 5), eye)
        p.fill(circle(x + 1.5, 72.5, 1.6), WHITE)
    p.fill(stroke(arc(64, 80, 13, 10, 25, 155), 3.5), shade(skin, 0.5))


def hunter(p):
    cap, brim = (0.16, 0.16, 0.18), (0.1, 0.1, 0.12)
    for x in (28, 100):
        p.fill(circle(x, 76, 9), shade(SKIN_TAN, 0.9))
    head = circle(64, 76, 38)
    p.fill(head, SKIN_TAN)
    p.fill(ellipse(64, 104, 34, 18), with_alpha((0.42, 0.31, 0.26), 0.55), clip=head)  # stubble
    face(p, SKIN_TAN)
    p.fill([_oriented(arc(64, 58, 42, 38, 180, 360))], cap)
    p.fill(rrect(18, 52, 110, 64, 6), brim)
    p.fill(circle(64, 21, 4.5), brim)
    p.outline((0.2, 0.17, 0.16))


def person(p):
    """A bystander: a round face under brown hair."""
    skin, hair = (0.96, 0.76, 0.6), (0.42, 0.26, 0.14)
    for x in (28, 100):
        p.fill(circle(x, 76, 9), shade(skin, 0.9))
    head = circle(64, 76, 38)
    p.fill(head, skin)
    face(p, skin)
    p.fill([_oriented(arc(64, 62, 42, 30, 180, 360))], hair)
    p.fill(ellipse(40, 58, 14, 10, rot=-20), hair)
    p.outline(shade(hair, 0.6))


def shirt(p):
    cloth = (0.2, 0.72, 0.82)
    body = poly((40, 26), (52, 22), (76, 22), (88, 26), (114, 44), (100, 64), (90, 58), (90, 110), (38, 110),
                (38, 58), (28, 64), (14, 44))
    p.fill(body, cloth)
    p.fill(rrect(38, 66, 90, 76, 0), WHITE, clip=body)
    p.fill([_oriented(arc(64, 22, 13, 11, 0, 180))], shade(cloth, 0.7))
    p.fill(stroke(arc(64, 22, 13, 11, 0, 180), 4), WHITE)
    p.outline(shade(cloth, 0.42))


def cap_icon(p):
    red, dark = (0.88, 0.22, 0.22), (0.7, 0.14, 0.16)
    p.fill(ellipse(84, 84, 30, 11, rot=-6), dark)  # the peak, out to the right
    crown = [_oriented(arc(56, 86, 40, 46, 180, 360))]
    p.fill(crown, red)
    p.fill([_oriented(arc(56, 86, 24, 46, 180, 270) + [(56, 86)])], shade(red, 1.2), clip=crown)
    p.fill(stroke([(56, 42), (56, 86)], 2.5), dark)
    p.fill(rrect(14, 82, 98, 92, 4), dark)
    p.fill(circle(56, 40, 5), dark)
    p.outline(shade(red, 0.4))


def pot(p):
    enamel = (0.93, 0.35, 0.25)
    for x0, x1 in ((10, 26), (102, 118)):
        p.fill(rrect(x0, 58, x1, 68, 5), (0.3, 0.31, 0.35))
    body = rrect(22, 52, 106, 108, 14)
    p.fill(body, enamel)
    p.fill(rrect(22, 84, 106, 130, 0), shade(enamel, 0.85), clip=body)
    p.fill(rrect(30, 62, 98, 68, 3), shade(enamel, 1.35))
    p.fill(rrect(18, 44, 110, 54, 5), METAL)  # the lid
    p.fill([_oriented(arc(64, 46, 36, 14, 180, 360))], METAL)
    p.fill(rrect(56, 24, 72, 34, 5), (0.3, 0.31, 0.35))
    p.outline(shade(enamel, 0.4))


def vase(p):
    porcelain, blue = (0.92, 0.94, 1.0), (0.2, 0.36, 0.82)
    body = ellipse(64, 76, 34, 36) + rrect(50, 24, 78, 50, 4)
    p.fill(body, porcelain)
    p.fill(rrect(20, 70, 108, 80, 0), blue, clip=body)
    p.fill(ellipse(50, 62, 6, 10, rot=15), WHITE)
    p.fill(rrect(42, 18, 86, 26, 4), blue)
    p.fill(rrect(46, 106, 82, 114, 3), blue)
    p.fill(star(64, 92, 7, 3, 4), blue)
    p.outline((0.16, 0.24, 0.52))


def bag(p):
    purple, strap = (0.74, 0.3, 0.62), (0.48, 0.17, 0.4)
    p.fill(stroke(arc(64, 50, 24, 24, 180, 360), 7), strap)
    body = rrect(22, 48, 106, 112, 14)
    p.fill(body, purple)
    p.fill(rrect(22, 48, 106, 72, 12) + rrect(22, 60, 106, 72, 0), shade(purple, 0.85), clip=body)
    p.fill(rrect(56, 64, 72, 78, 4), GOLD)
    p.outline(shade(purple, 0.42))


def flower_pot(p):
    clay = (0.86, 0.46, 0.28)
    p.fill(ellipse(64, 50, 36, 22) + ellipse(46, 44, 16, 14) + ellipse(82, 42, 18, 15), LEAF)
    p.fill(ellipse(72, 36, 15, 11), LEAF_LIGHT)
    for x, y, c in ((44, 36, (1.0, 0.42, 0.62)), (84, 30, (1.0, 0.86, 0.3)), (62, 24, WHITE)):
        p.fill(star(x, y, 11, 6, 5), c)
        p.fill(circle(x, y, 3.5), (1.0, 0.7, 0.2))
    pot_body = poly((32, 64), (96, 64), (86, 114), (42, 114))
    p.fill(pot_body, clay)
    p.fill(poly((70, 64), (96, 64), (86, 114), (68, 114)), shade(clay, 0.86), clip=pot_body)
    p.fill(rrect(26, 58, 102, 72, 4), (0.93, 0.55, 0.35))
    p.outline(shade(clay, 0.42))


def crate(p):
    wood, band = (0.78, 0.52, 0.3), (0.56, 0.34, 0.18)
    body = rrect(22, 26, 106, 110, 6)
    p.fill(body, wood)
    p.fill(rrect(22, 26, 106, 40, 4) + rrect(22, 96, 106, 110, 4), band, clip=body)
    p.fill(stroke([(30, 44), (98, 92)], 9) + stroke([(30, 92), (98, 44)], 9), band, clip=body)
    p.outline(shade(wood, 0.42))


def money_bag(p):
    sack, dark = (0.36, 0.64, 0.33), (0.3, 0.54, 0.28)
    p.fill(ellipse(64, 30, 20, 12), sack)
    body = ellipse(64, 80, 42, 36) + poly((48, 40), (80, 40), (92, 56), (36, 56))
    p.fill(body, sack)
    p.fill(circle(84, 96, 44), shade(sack, 0.86), clip=body)
    p.fill(rrect(48, 38, 80, 46, 4), dark)
    p.fill(rrect(46, 40, 82, 45, 2.5), GOLD)
    p.fill(circle(64, 82, 20), GOLD)
    p.fill(ring(64, 82, 16, 2), shade(GOLD, 0.75))
    dollar = arc(64, 76, 7, 6, 330, 90, n=10) + arc(64, 88, 7, 6, 270, 510, n=10)[1:]
    p.fill(stroke(dollar, 3.5) + stroke([(64, 66), (64, 98)], 3), shade(GOLD, 0.5))
    p.outline(shade(sack, 0.4))


# --- screen icons (in the mission sheet, so a level screen's icons share one texture) ---------


def check(p):
    """A target cell's "done" badge: a white tick on a green disc."""
    green = (0.2, 0.68, 0.34)
    p.fill(circle(64, 64, 54), green)
    p.fill(circle(70, 72, 56), shade(green, 0.86), clip=circle(64, 64, 54))
    p.fill(stroke([(38, 66), (56, 84), (91, 46)], 15), WHITE)
    p.outline(shade(green, 0.45))


def coin(p):
    p.fill(circle(64, 64, 52), GOLD)
    p.fill(circle(72, 72, 52), shade(GOLD, 0.86), clip=circle(64, 64, 52))
    p.fill(ring(64, 64, 40, 5), shade(GOLD, 0.7))
    p.fill(ellipse(46, 42, 12, 7, rot=-40), shade(GOLD, 1.5))
    p.fill(star(64, 66, 22, 10, 5), shade(GOLD, 0.7))
    p.outline(shade(GOLD, 0.45))


def rating_star(p):
    """White, so a scene tints it: dim for an unlit star, gold for a lit one."""
    p.fill(star(64, 68, 58, 25, 5), WHITE)
    p.fill(star(64, 68, 40, 17, 5), shade(WHITE, 0.92))
    p.outline(shade(WHITE, 0.55))


def cross(p):
    """The lose panel's badge: a white cross on a red disc."""
    red = (0.86, 0.2, 0.2)
    p.fill(circle(64, 64, 54), red)
    p.fill(circle(70, 72, 56), shade(red, 0.86), clip=circle(64, 64, 54))
    p.fill(stroke([(42, 42), (86, 86)], 16) + stroke([(42, 86), (86, 42)], 16), WHITE)
    p.outline(shade(red, 0.45))


def gear(p):
    """The settings button's cog, white on the button's face."""
    teeth = []
    for k in range(8):
        a = math.radians(22.5 + 45.0 * k)
        c, s = math.cos(a), math.sin(a)
        teeth += stroke([(64 + 30 * c, 64 + 30 * s), (64 + 48 * c, 64 + 48 * s)], 18)
    p.fill(teeth + circle(64, 64, 38), WHITE)
    p.fill(circle(64, 64, 16), (0.55, 0.6, 0.7))
    p.outline((0.35, 0.38, 0.45))


def hand(p):
    """Level 1's "drag to aim" hint: a white hand pointing up, its fingertip at the top middle."""
    p.fill(capsule((60, 18), (60, 70), 20) + capsule((40, 84), (24, 62), 17)
           + rrect(38, 58, 98, 116, 20) + circle(74, 62, 10) + circle(88, 66, 9), WHITE)
    p.fill(rrect(44, 96, 96, 116, 14), shade(WHITE, 0.88))
    p.outline(shade(WHITE, 0.4))


def diamond(p):
    """A reward gem: a cut stone seen from the side, its crown and pavilion in facets of one
    bright cyan, so it reads as a diamond even small."""
    gem = (0.35, 0.85, 1.0)
    top, girdle, tip = 30, 54, 112
    p.fill(poly((34, top), (94, top), (114, girdle), (64, tip), (14, girdle)), gem)
    p.fill(poly((34, top), (94, top), (82, girdle), (46, girdle)), shade(gem, 1.25))  # the table
    p.fill(poly((34, top), (46, girdle), (14, girdle)), shade(gem, 1.1))
    p.fill(poly((94, top), (114, girdle), (82, girdle)), shade(gem, 0.8))
    p.fill(poly((14, girdle), (46, girdle), (64, tip)), shade(gem, 0.9))
    p.fill(poly((46, girdle), (82, girdle), (64, tip)), shade(gem, 1.05))
    p.fill(poly((82, girdle), (114, girdle), (64, tip)), shade(gem, 0.68))
    p.fill(poly((42, 34), (56, 34), (48, 48)), WHITE)  # a glint on the table
    p.outline(shade(gem, 0.4))


MISSION_ICONS = {
    "Coconut": coconut, "Apple": apple, "Banana": banana, "Bucket": bucket, "Bomb": bomb, "Hunter": hunter,
    "Shirt": shirt, "Cap": cap_icon, "Pot": pot, "Vase": vase, "Bag": bag, "FlowerPot": flower_pot,
    "MoneyBag": money_bag, "Person": person, "Crate": crate,
    "Check": check, "Cross": cross, "Coin": coin, "Star": rating_star, "Gear": gear, "Hand": hand,
    "Diamond": diamond,
}

# --- skins: the hero in each suit ------------------------------------------------------------

# name: (suit, trim, mask, hair)
SUITS = {
    "Hero": ((0.9, 0.17, 0.2), (0.17, 0.38, 0.88), (0.12, 0.16, 0.42), (0.14, 0.12, 0.13)),
    "Zelkor": ((0.52, 0.24, 0.78), (0.3, 0.8, 0.42), (0.22, 0.1, 0.34), (0.14, 0.12, 0.13)),
    "Noel": ((0.85, 0.12, 0.15), WHITE, (0.1, 0.45, 0.22), WHITE),
    "Ranger": ((0.2, 0.55, 0.28), (0.55, 0.36, 0.2), (0.12, 0.26, 0.14), (0.38, 0.23, 0.13)),
    "Ninja": ((0.18, 0.18, 0.22), (0.85, 0.15, 0.18), (0.1, 0.1, 0.12), (0.1, 0.1, 0.12)),
    "Pilot": ((0.55, 0.6, 0.32), (0.5, 0.32, 0.18), (0.3, 0.2, 0.12), (0.38, 0.23, 0.13)),
    "Frost": ((0.55, 0.85, 1.0), WHITE, (0.2, 0.45, 0.75), (0.85, 0.95, 1.0)),
    "Clown": ((1.0, 0.8, 0.2), (0.25, 0.7, 0.95), (0.9, 0.2, 0.4), (0.95, 0.4, 0.15)),
    "Knight": ((0.72, 0.75, 0.8), (0.2, 0.3, 0.7), (0.35, 0.37, 0.42), (0.38, 0.23, 0.13)),
    "Robot": ((0.55, 0.6, 0.68), (0.2, 0.85, 0.95), (0.15, 0.2, 0.3), (0.3, 0.31, 0.35)),
    "Samurai": ((0.75, 0.1, 0.15), GOLD, (0.1, 0.1, 0.12), (0.14, 0.12, 0.13)),
    "Pharaoh": (GOLD, (0.15, 0.3, 0.7), (0.1, 0.15, 0.35), (0.14, 0.12, 0.13)),
}


def suit_icon(colours):
    suit, trim, mask, hair = colours

    def draw(p):
        # Shoulders rounded on top, cut flat low in the cell (a bust).
        shoulders = [_oriented(arc(48, 114, 30, 30, 180, 270) + arc(80, 114, 30, 30, 270, 360) + [(110, 118), (18, 118)])]
        p.fill(shoulders, trim)
        p.fill(rrect(36, 84, 92, 130, 18), suit, clip=shoulders)
        p.fill(poly((64, 94), (74, 104), (64, 114), (54, 104)), GOLD)
        p.fill(rrect(54, 70, 74, 90, 6), shade(SKIN, 0.9))
        head = circle(64, 52, 30)
        p.fill(head, SKIN)
        p.fill([_oriented(arc(64, 50, 32, 30, 180, 360))], hair, clip=circle(64, 52, 31))
        p.fill(rrect(34, 46, 94, 62, 8), mask)
        for x in (52, 76):
            p.fill(ellipse(x, 54, 6, 4), WHITE)
        p.fill(stroke(arc(64, 66, 8, 5, 30, 150), 2.5), shade(SKIN, 0.55))
        p.outline(shade(suit, 0.4))

    return draw


# --- pets ----------------------------------------------------------------------------------


def eyes(p, y, spread, r, colour=INK):
    for x in (64 - spread, 64 + spread):
        p.fill(circle(x, y, r), colour)
        p.fill(circle(x + r * 0.35, y - r * 0.35, r * 0.35), WHITE)


def puppy(p):
    fur, ear = (0.85, 0.62, 0.38), (0.5, 0.32, 0.18)
    head = circle(64, 68, 38)
    p.fill(head, fur)
    for side in (-1, 1):
        p.fill(ellipse(64 + side * 38, 66, 13, 28, rot=side * -18), ear)
    p.fill(ellipse(64, 88, 22, 16), (0.98, 0.88, 0.74))
    p.fill(circle(84, 52, 11), shade(ear, 1.1), clip=head)  # a patch over one eye
    eyes(p, 60, 16, 5.5)
    p.fill(ellipse(64, 80, 8, 6), INK)
    p.fill(stroke(arc(58, 88, 6, 5, 20, 160), 2.5) + stroke(arc(70, 88, 6, 5, 20, 160), 2.5), INK)
    p.fill(ellipse(64, 100, 6, 5), (0.95, 0.45, 0.5))
    p.outline(shade(ear, 0.6))


def kitten(p):
    fur = (0.98, 0.62, 0.3)
    for side in (-1, 1):
        p.fill(poly((64 + side * 38, 56), (64 + side * 36, 14), (64 + side * 8, 38)), fur)
        p.fill(poly((64 + side * 32, 50), (64 + side * 32, 24), (64 + side * 14, 40)), PINK)
    p.fill(ellipse(64, 70, 42, 36), fur)
    for y in (40, 50):
        p.fill(stroke([(56, y - 8), (58, y)], 3) + stroke([(72, y - 8), (70, y)], 3), shade(fur, 0.75))
    p.fill(ellipse(64, 86, 18, 12), (1.0, 0.93, 0.85))
    eyes(p, 66, 17, 6, (0.2, 0.45, 0.2))
    p.fill(poly((58, 78), (70, 78), (64, 85)), (0.95, 0.45, 0.55))
    for side in (-1, 1):
        for dy in (-3, 4):
            p.fill(stroke([(64 + side * 16, 86), (64 + side * 40, 86 + dy * 2)], 1.8), shade(fur, 0.55))
    p.outline(shade(fur, 0.45))


def parrot(p):
    green, wing = (0.25, 0.75, 0.35), (0.15, 0.5, 0.75)
    p.fill(tapered([(54, 80), (46, 100), (40, 120)], [30, 18, 8]), (0.9, 0.22, 0.2))  # tail
    p.fill(ellipse(60, 76, 30, 36, rot=12), green)
    p.fill(ellipse(52, 82, 16, 26, rot=20), wing)
    p.fill(circle(70, 42, 26), green)
    p.fill(star(62, 18, 10, 4, 3, rot=-100), (0.9, 0.22, 0.2))
    p.fill(poly((86, 36), (104, 40), (102, 58), (90, 54)), (1.0, 0.75, 0.2))
    p.fill(poly((90, 52), (102, 58), (92, 62)), shade((1.0, 0.75, 0.2), 0.6))
    p.fill(circle(76, 38, 8), WHITE)
    p.fill(circle(78, 38, 4.5), INK)
    p.outline((0.1, 0.3, 0.15))


def bunny(p):
    fur, inner = (0.95, 0.95, 0.97), PINK
    for side in (-1, 1):
        p.fill(ellipse(64 + side * 18, 38, 11, 26, rot=side * 8), fur)
        p.fill(ellipse(64 + side * 18, 40, 5, 18, rot=side * 8), inner)
    p.fill(ellipse(64, 82, 38, 32), fur)
    eyes(p, 76, 15, 5.5)
    p.fill(ellipse(64, 88, 6, 4.5), (0.95, 0.45, 0.55))
    p.fill(rrect(59, 96, 69, 106, 2), WHITE)
    p.fill(stroke([(64, 96), (64, 106)], 1), (0.7, 0.7, 0.75))
    for side in (-1, 1):
        p.fill(circle(64 + side * 26, 92, 6), with_alpha(PINK, 0.6))
    p.outline((0.45, 0.42, 0.55))


def owl(p):
    feathers, belly = (0.6, 0.42, 0.28), (0.9, 0.78, 0.6)
    for side in (-1, 1):
        p.fill(poly((64 + side * 40, 48), (64 + side * 36, 14), (64 + side * 14, 36)), shade(feathers, 0.8))
    p.fill(ellipse(64, 70, 44, 46), feathers)
    p.fill(ellipse(64, 94, 26, 22), belly)
    for side in (-1, 1):
        x = 64 + side * 19
        p.fill(circle(x, 58, 17), WHITE)
        p.fill(circle(x, 58, 10), (1.0, 0.65, 0.15))
        p.fill(circle(x, 58, 5.5), INK)
    p.fill(poly((58, 70), (70, 70), (64, 84)), (1.0, 0.75, 0.2))
    for x in (54, 64, 74):
        p.fill(stroke(arc(x, 94, 5, 4, 20, 160), 2), shade(belly, 0.7))
    p.outline(shade(feathers, 0.45))


def dragon(p):
    scales, horn = (0.45, 0.3, 0.75), (1.0, 0.85, 0.45)
    for side in (-1, 1):
        p.fill(tapered([(64 + side * 22, 40), (64 + side * 34, 22), (64 + side * 42, 10)], [14, 9, 2]), horn)
    p.fill(star(64, 34, 16, 8, 3, rot=-90), (0.3, 0.75, 0.4))
    head = ellipse(64, 64, 38, 32)
    p.fill(head, scales)
    p.fill(ellipse(64, 90, 30, 20), scales)
    p.fill(ellipse(64, 94, 22, 12), shade(scales, 1.35))
    for side in (-1, 1):
        x = 64 + side * 17
        p.fill(ellipse(x, 60, 9, 10), (1.0, 0.85, 0.2))
        p.fill(ellipse(x, 60, 3, 8), INK)
        p.fill(circle(64 + side * 8, 88, 3), shade(scales, 0.5))
    p.outline(shade(scales, 0.45))


def no_pet(p):
    """Id 0, "no pet": a paw print struck through."""
    grey = (0.62, 0.64, 0.72)
    p.fill(ellipse(64, 78, 20, 17), grey)
    for x, y in ((42, 54), (56, 44), (72, 44), (86, 54)):
        p.fill(ellipse(x, y, 8, 10), grey)
    p.fill(ring(64, 64, 50, 7) + stroke([(30, 98), (98, 30)], 7), (0.85, 0.25, 0.3))
    p.outline((0.3, 0.3, 0.4), width=1.8)


PETS = {"NoPet": no_pet, "Puppy": puppy, "Kitten": kitten, "Parrot": parrot, "Bunny": bunny, "Owl": owl, "Dragon": dragon}

# --- webs: the rope's looks, drawn as the web it leaves -----------------------------------------

# name: (spoke colour, ring colours from the outside in, glow or None)
WEB_LOOKS = {
    "Classic": (WHITE, [WHITE] * 4, None),
    "Fire": ((1.0, 0.75, 0.2), [(0.92, 0.18, 0.1), (1.0, 0.42, 0.1), (1.0, 0.65, 0.15), (1.0, 0.88, 0.35)],
             (1.0, 0.35, 0.1)),
    "Ice": ((0.85, 0.96, 1.0), [(0.55, 0.82, 1.0), (0.68, 0.88, 1.0), (0.8, 0.94, 1.0), (0.92, 0.98, 1.0)], None),
    "Neon": ((0.3, 1.0, 0.6), [(1.0, 0.25, 0.85), (0.3, 0.9, 1.0)] * 2, (1.0, 0.3, 0.9)),
    "Gold": (GOLD, [(0.92, 0.66, 0.12), GOLD, (1.0, 0.88, 0.45), (1.0, 0.95, 0.7)], None),
    "Rainbow": (WHITE, [(0.92, 0.2, 0.25), (1.0, 0.6, 0.15), (0.35, 0.8, 0.35), (0.25, 0.5, 0.95)], None),
}


def web_icon(look):
    spoke, rings, glow = look
    spokes = 8
    radii = [50, 38, 26, 14]

    def point(r, k):
        a = math.radians(-90 + 360.0 * k / spokes)
        return (64 + r * math.cos(a), 64 + r * math.sin(a))

    def draw(p):
        lines = []
        for k in range(spokes):
            lines += stroke([(64, 64), point(54, k)], 4)
        if glow:
            p.fill(circle(64, 64, 56), with_alpha(glow, 0.22))
        p.fill(lines, spoke)
        for r, colour in zip(radii, rings):
            # Each ring sags a little between spokes, as a web does.
            pts = []
            for k in range(spokes):
                pts += [point(r, k), point(r * 0.9, k + 0.5)]
            p.fill(stroke(pts, 4.5, closed=True), colour)
        p.fill(circle(64, 64, 7), spoke)
        p.outline((0.2, 0.2, 0.3), width=1.8)

    return draw


# --- sheets --------------------------------------------------------------------------------

# Atlases whose sprites are catalogue ids: the recipe by the catalogue's name for the id.
CATALOGUE_RECIPES = {
    "skins": {name: suit_icon(c) for name, c in SUITS.items()},
    "pets": PETS,
    "webs": {name: web_icon(look) for name, look in WEB_LOOKS.items()},
}


def fail(message):
    sys.exit("make_icons: " + message)


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail("%s: %s" % (path, e))


def recipes_for(assets, stem):
    """Sprite name -> drawing function for the atlas assets/atlases/<stem>.json."""
    if stem not in CATALOGUE_RECIPES:
        return MISSION_ICONS
    by_name = CATALOGUE_RECIPES[stem]
    path = os.path.join(assets, "catalogue", stem + ".json")
    out = {}
    for entry in load_json(path).get("data", []):
        name = entry.get("name")
        if name not in by_name:
            fail("%s: no recipe for %r (id %s)" % (path, name, entry.get("id")))
        out[str(entry.get("id"))] = by_name[name]
    return out


def draw_sheet(assets, atlas_file):
    """The (texture path, PNG bytes) of one atlas."""
    stem = os.path.splitext(os.path.basename(atlas_file))[0]
    atlas = load_json(atlas_file)
    texture = atlas.get("texture")
    sprites = atlas.get("sprites")
    if not isinstance(texture, str) or not texture.endswith(".png") or not isinstance(sprites, list):
        fail("%s: needs \"texture\": \"textures/NAME.png\" and \"sprites\": [...]" % atlas_file)
    recipes = recipes_for(assets, stem)
    cells = []
    for i, s in enumerate(sprites):
        name, rect = s.get("name"), s.get("rect")
        where = "%s: sprites[%d]" % (atlas_file, i)
        if name not in recipes:
            fail("%s: no recipe for the sprite %r" % (where, name))
        if not (isinstance(rect, list) and len(rect) == 4 and all(isinstance(v, int) and v >= 0 for v in rect)
                and rect[2] > 0 and rect[3] > 0):
            fail("%s: \"rect\" must be [x, y, width, height] in whole pixels" % where)
        cells.append((name, rect))
    width = max(x + w for _, (x, _y, w, _h) in cells)
    height = max(y + h for _, (_x, y, _w, h) in cells)
    rows = [bytearray(width * 4) for _ in range(height)]
    for name, (x, y, w, h) in cells:
        painter = Painter(w, h)
        recipes[name](painter)
        for k, row in enumerate(painter.rgba_rows()):
            rows[y + k][x * 4:(x + w) * 4] = row
    return texture, png_bytes(width, height, rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    assets = os.path.join(root, "assets")
    out_root = sys.argv[1] if len(sys.argv) > 1 else assets
    atlas_dir = os.path.join(assets, "atlases")
    for file in sorted(os.listdir(atlas_dir)):
        if not file.endswith(".json"):
            continue
        texture, data = draw_sheet(assets, os.path.join(atlas_dir, file))
        path = os.path.join(out_root, texture)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote %s (%d bytes)" % (os.path.relpath(path), len(data)))


if __name__ == "__main__":
    main()
