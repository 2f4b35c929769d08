#!/usr/bin/env python3
# Draws the collection's pictures into content/sprites/: one head-and-shoulders portrait for every
# mega horse ("mega_<name>.png", its coat, mane and the mark of its kind) and one for every track
# ("track_<n>.png", its oval in the track's colours). RGBA, 96 x 96. Deterministic: re-running gives
# the same files. The names and kinds are read from content/tracks.json.
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
OUT = os.path.join(CONTENT, "sprites")
SIZE = 96
SAMPLES = 3  # per axis, for smooth edges


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def render(layers):
    """layers: (test(x, y) in 0..1 with y down, (r, g, b, a)) painted in order."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / SIZE
                    y = (py + (sy + 0.5) / SAMPLES) / SIZE
                    c = (0, 0, 0, 0)
                    for test, colour in layers:
                        if test(x, y):
                            c = colour
                    a = c[3] / 255.0
                    for k in range(3):
                        acc[k] += c[k] * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            row += [int(acc[k] / acc[3]) if acc[3] else 0 for k in range(3)] + [int(alpha * 255 + 0.5)]
        rows.append(row)
    return rows


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3]) + (255,)


HEAD = [(0.30, 0.92), (0.36, 0.62), (0.46, 0.40), (0.52, 0.22), (0.58, 0.14), (0.63, 0.20), (0.70, 0.26),
        (0.86, 0.44), (0.90, 0.54), (0.84, 0.60), (0.70, 0.58), (0.62, 0.56), (0.64, 0.92)]
MANE = [(0.30, 0.92), (0.36, 0.62), (0.46, 0.40), (0.52, 0.22), (0.58, 0.14), (0.50, 0.30), (0.44, 0.48),
        (0.40, 0.70), (0.38, 0.92)]
EAR = [(0.56, 0.17), (0.58, 0.04), (0.63, 0.18)]
BOLT = [(0.16, 0.20), (0.30, 0.20), (0.24, 0.38), (0.32, 0.38), (0.14, 0.66), (0.20, 0.44), (0.12, 0.44)]
CROWN = [(0.10, 0.30), (0.12, 0.14), (0.18, 0.22), (0.22, 0.10), (0.26, 0.22), (0.32, 0.14), (0.34, 0.30)]

KIND = {"Templates/Big_Hores": "big", "Templates/Fast_Hores": "fast", "Templates/Black_Hores": "black"}
BACKS = [(70, 140, 90), (60, 110, 170), (150, 110, 60), (130, 80, 160), (170, 70, 80), (60, 140, 150)]


def coat(track, slot, kind):
    if kind == "black":
        return (34 + 8 * track, 32 + 4 * slot, 40 + 6 * track)
    # A different coat for every horse: browns, chestnuts, greys and palominos around the wheel.
    palette = [(150, 95, 55), (190, 120, 60), (120, 80, 50), (200, 170, 110), (170, 170, 175), (215, 190, 140),
               (110, 70, 40), (230, 210, 170), (160, 60, 40), (140, 140, 150), (190, 150, 90), (90, 60, 45)]
    return palette[(track * 2 + slot) % len(palette)]


def mega_picture(track, slot, kind):
    body = coat(track, slot, kind) + (255,)
    back = BACKS[track % len(BACKS)] + (255,)
    mane = shade(body, 0.45) if kind != "black" else (200, 200, 215, 255)
    layers = [(circle(0.5, 0.5, 0.48), shade(back, 0.7)), (circle(0.5, 0.5, 0.44), back),
              (lambda x, y: inside(HEAD, x, y) and (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.48 ** 2, body),
              (lambda x, y: inside(EAR, x, y), shade(body, 0.8)),
              (lambda x, y: inside(MANE, x, y) and (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.48 ** 2, mane),
              (circle(0.84, 0.52, 0.025), shade(body, 0.5)),
              (circle(0.63, 0.30, 0.035), (250, 80, 60, 255) if kind == "black" else (20, 15, 10, 255))]
    if kind == "fast":
        layers.append((lambda x, y: inside(BOLT, x, y), (255, 220, 60, 255)))
    if kind == "big":
        layers.append((lambda x, y: inside(CROWN, x, y), (255, 200, 40, 255)))
    return render(layers)


def track_picture(n):
    grass = [(90, 170, 80), (70, 150, 110), (120, 160, 70), (150, 150, 80), (80, 130, 140), (140, 110, 150)][n % 6]
    sand = [(220, 180, 120), (200, 170, 130), (230, 200, 140), (210, 160, 110), (190, 180, 160), (225, 190, 150)][n % 6]

    def ring(x, y, w):
        d = (((x - 0.5) / 0.36) ** 2 + ((y - 0.5) / 0.24) ** 2) ** 0.5
        return abs(d - 1.0) * 0.24 < w

    def field(x, y):
        return 0.06 <= x <= 0.94 and 0.06 <= y <= 0.94

    return render([(field, shade(grass + (255,), 0.7)),
                   (lambda x, y: 0.09 <= x <= 0.91 and 0.09 <= y <= 0.91, grass + (255,)),
                   (lambda x, y: ring(x, y, 0.055), sand + (255,)),
                   (lambda x, y: ring(x, y, 0.004), (255, 255, 255, 255)),
                   (lambda x, y: abs(x - 0.5) < 0.012 and 0.66 < y < 0.8, (255, 255, 255, 255)),
                   (lambda x, y: 0.5 <= x <= 0.56 and 0.62 < y < 0.66, (230, 60, 50, 255))])


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(CONTENT, "tracks.json")) as f:
        tracks = json.load(f)
    n = 0
    for o in tracks["objects"]:
        for c in o.get("components", []):
            if c.get("type") != "MapManagment":
                continue
            for slot, mega in enumerate(c["mapData"]["MagaHoresList"]):
                write_png(os.path.join(OUT, mega["MegaHores_ic"] + ".png"), mega_picture(n, slot, KIND[mega["Horse_pb"]]))
            write_png(os.path.join(OUT, "track_%d.png" % n), track_picture(n))
            n += 1


if __name__ == "__main__":
    main()
