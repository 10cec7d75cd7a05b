#!/usr/bin/env python3
"""Makes textures/water.png: 128 x 128 blue water with soft ripple bands and a few light
glints, tiling in both directions (the Water prop slides it along its offset, and the
renderer repeats it). Seeded, so a rebuild gives the same bytes; uses make_meshes.py's PNG
writer.

    python3 scripts/make_water.py            # writes assets/textures/water.png
    python3 scripts/make_water.py OUT_DIR    # or OUT_DIR/textures/water.png
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_meshes import png  # noqa: E402


def water(size=128):
    rng = random.Random(5)
    tau = 2 * math.pi
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size, y / size
            # Whole periods across the tile, so its edges meet.
            wave = (math.sin(tau * (3 * v + 0.35 * math.sin(tau * 2 * u))) * 0.5
                    + math.sin(tau * (5 * v - 2 * u)) * 0.25
                    + math.sin(tau * (2 * u + 7 * v + 0.3)) * 0.15)
            light = 0.5 + 0.5 * wave / 0.9
            r, g, b = 0.10 + 0.16 * light, 0.42 + 0.22 * light, 0.72 + 0.2 * light
            if light > 0.93 and rng.random() < 0.5:  # glints on the crests
                r, g, b = 0.85, 0.95, 1.0
            row.append(tuple(int(max(0, min(255, round(c * 255)))) for c in (r, g, b)))
        rows.append(row)
    return png(size, size, rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets")
    os.makedirs(os.path.join(out, "textures"), exist_ok=True)
    with open(os.path.join(out, "textures", "water.png"), "wb") as f:
        f.write(water())
    print("wrote textures/water.png to %s" % out)


if __name__ == "__main__":
    main()
