#!/usr/bin/env python3
"""Makes the mesh and texture assets: Wavefront OBJ meshes in assets/meshes/ and PNG
textures in assets/textures/, with the standard library only. Every shape and pattern is
seeded, so a rebuild gives the same bytes.

Rebuild them (from the repository root) after changing a recipe below:

    python3 scripts/make_meshes.py            # writes assets/meshes/*.obj, assets/textures/*.png
    python3 scripts/make_meshes.py OUT_DIR    # or somewhere else (meshes/ and textures/ in it)

OBJ files are right-handed (+Z towards the viewer) and wound counter-clockwise, as the
format expects: the loader turns them into our left-handed space. Texture coordinates
start at the image's lower left.

- meshes/rock.obj: a lumpy boulder about 0.8 across and 0.5 tall, its base at y = 0; no
  normals (the loader smooths them); the texture wraps twice round it, the top of the image on top.
- textures/stone.png: 64 x 64 grey stone with darker cracks and light speckles, tiling.
"""
import math
import os
import random
import struct
import sys
import zlib


# --- rock -----------------------------------------------------------------------------------


def icosphere(subdivisions):
    """Unit sphere points and counter-clockwise (outward) triangles."""
    t = (1.0 + 5 ** 0.5) / 2.0
    points = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
              (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    points = [normalised(p) for p in points]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdivisions):
        middle = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in middle:
                pa, pb = points[a], points[b]
                points.append(normalised(tuple((x + y) / 2 for x, y in zip(pa, pb))))
                middle[key] = len(points) - 1
            return middle[key]

        split = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            split += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = split
    return points, faces


def normalised(p):
    length = math.sqrt(sum(x * x for x in p))
    return tuple(x / length for x in p)


def rock():
    rng = random.Random(7)
    points, faces = icosphere(1)
    # A few broad bumps (not per-vertex noise), so the boulder reads as lumpy, not spiky.
    bumps = [(normalised((rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1))), rng.uniform(-0.12, 0.16))
             for _ in range(6)]
    shaped = []
    for p in points:
        r = 1.0 + sum(h * max(0.0, sum(a * b for a, b in zip(p, d))) ** 2 for d, h in bumps)
        x, y, z = (c * r for c in p)
        y = max(y, -0.35)  # a flat underside to sit on
        shaped.append((x * 0.4, (y + 0.35) * 0.35, z * 0.4))
    lines = ["# rock: made by scripts/make_meshes.py", "o Rock"]
    lines += ["v %.4f %.4f %.4f" % p for p in shaped]
    # Round it twice; the top of the image over the top of the rock. A face across the seam
    # gets its own coordinates past the wrap, so it does not squeeze the whole image in.
    def uv(p):
        return (1.0 + math.atan2(p[2], p[0]) / math.pi, 0.5 + math.asin(max(-1.0, min(1.0, p[1]))) / math.pi)

    lines.append("s 1")
    corners = []
    for face in faces:
        uvs = [uv(points[k]) for k in face]
        if max(u for u, _ in uvs) - min(u for u, _ in uvs) > 1.0:
            uvs = [(u + 2.0 if u < 1.0 else u, v) for u, v in uvs]
        corners.append(uvs)
    lines += ["vt %.4f %.4f" % c for uvs in corners for c in uvs]
    lines += ["f %d/%d %d/%d %d/%d" % (a + 1, 3 * k + 1, b + 1, 3 * k + 2, c + 1, 3 * k + 3)
              for k, (a, b, c) in enumerate(faces)]
    return "\n".join(lines) + "\n"


# --- stone texture --------------------------------------------------------------------------


def png(width, height, rows):
    """An 8-bit RGB PNG from rows of (r, g, b) tuples."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def stone(size=64):
    rng = random.Random(11)
    # Cracks: the edges between cells round a few seeds (a tiling Voronoi pattern).
    seeds = [(rng.uniform(0, size), rng.uniform(0, size)) for _ in range(9)]

    def distances(x, y):
        ds = []
        for sx, sy in seeds:
            dx = min(abs(x - sx), size - abs(x - sx))
            dy = min(abs(y - sy), size - abs(y - sy))
            ds.append(math.hypot(dx, dy))
        return sorted(ds)

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = distances(x + 0.5, y + 0.5)
            edge = d[1] - d[0]
            shade = 0.62 + 0.06 * math.sin(d[0] * 0.7) + rng.uniform(-0.05, 0.05)
            if edge < 1.2:
                shade *= 0.45
            elif rng.random() < 0.03:
                shade = min(1.0, shade + 0.25)
            base = (shade * 0.96, shade * 0.93, shade * 0.88)
            row.append(tuple(int(max(0, min(255, round(c * 255)))) for c in base))
        rows.append(row)
    return png(size, size, rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets")
    os.makedirs(os.path.join(out, "meshes"), exist_ok=True)
    os.makedirs(os.path.join(out, "textures"), exist_ok=True)
    with open(os.path.join(out, "meshes", "rock.obj"), "w", newline="\n") as f:
        f.write(rock())
    with open(os.path.join(out, "textures", "stone.png"), "wb") as f:
        f.write(stone())
    print("wrote meshes/rock.obj and textures/stone.png to %s" % out)


if __name__ == "__main__":
    main()
