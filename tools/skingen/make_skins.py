#!/usr/bin/env python3
"""Draws the skin content: the collector looks, their icons and the shop's sprites.

For every skin of assets/Resources/Data/Skin.csv that has a design below it writes
  Materials/Skin/<name>.json           the look on the collector (colour, pattern texture, shading)
  Textures/Skin/Patterns/<name>.png    the pattern; the collector's top face shows it whole
  Textures/Skin/Items/<name>.png       the shop icon: the puck seen from above
and the shop's sprites under Textures/Skin/UI/ (page titles, cell backgrounds, the default icon).
Patterns carry their own colours, so the materials stay white. Output is deterministic.

    python3 tools/skingen/make_skins.py            # writes the files
    python3 tools/skingen/make_skins.py --check    # exits 1 when a file differs from what it would write
"""

import csv
import json
import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RES = ROOT / "assets" / "Resources"
SIZE = 128


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth(edge):
    """Anti-aliased coverage of a signed distance (negative inside), one pixel wide."""
    return max(0.0, min(1.0, 0.5 - edge))


# --- patterns: functions of (u, v) in -1..1 (the puck's top face) giving a colour --------------------

def solid(c, rim=None):
    base = hex_rgb(c)
    edge = hex_rgb(rim) if rim else mix(base, (0, 0, 0), 0.25)
    return lambda u, v: mix(base, edge, (math.hypot(u, v) - 0.78) * 8)


def stripes(a, b, count, angle=0.0):
    ca, cb = hex_rgb(a), hex_rgb(b)
    s, c = math.sin(angle), math.cos(angle)
    def f(u, v):
        w = (u * c + v * s) * count
        return mix(ca, cb, (math.sin(w * math.pi) + 0.15) * 6 + 0.5)
    return f


def rings(a, b, count):
    ca, cb = hex_rgb(a), hex_rgb(b)
    return lambda u, v: mix(ca, cb, math.sin(math.hypot(u, v) * count * math.pi) * 6 + 0.5)


def checker(a, b, count):
    ca, cb = hex_rgb(a), hex_rgb(b)
    def f(u, v):
        return cb if (math.floor((u + 1) * count / 2) + math.floor((v + 1) * count / 2)) % 2 else ca
    return f


def spots(a, b, count, radius):
    ca, cb = hex_rgb(a), hex_rgb(b)
    def f(u, v):
        gu, gv = (u + 1) * count / 2, (v + 1) * count / 2
        # Every other row shifts by half a cell, so the spots sit in a honeycomb.
        gu += 0.5 * (math.floor(gv) % 2)
        d = math.hypot(gu - math.floor(gu) - 0.5, gv - math.floor(gv) - 0.5)
        return mix(cb, ca, (d - radius) * 20 + 0.5)
    return f


def spiral(a, b, arms):
    ca, cb = hex_rgb(a), hex_rgb(b)
    def f(u, v):
        r, t = math.hypot(u, v), math.atan2(v, u)
        return mix(ca, cb, math.sin(t * arms + r * 9) * 4 + 0.5)
    return f


def star(a, b, points):
    ca, cb = hex_rgb(a), hex_rgb(b)
    def f(u, v):
        r, t = math.hypot(u, v), math.atan2(v, u)
        edge = 0.42 + 0.2 * math.cos(t * points)
        return mix(cb, ca, (r - edge) * 30 + 0.5)
    return f


def galaxy(a, b):
    ca, cb = hex_rgb(a), hex_rgb(b)
    twirl = spiral(a, b, 3)
    def f(u, v):
        c = mix(twirl(u, v), ca, math.hypot(u, v) * 0.8)
        # A fixed sprinkle of stars from a small hash.
        h = ((int((u + 1) * 30) * 73856093) ^ (int((v + 1) * 30) * 19349663)) % 23
        return (1.0, 1.0, 0.9) if h == 0 else c
    return f


DESIGNS = {
    "Classic": solid("#3399FF"),
    "Mint": solid("#3CD6A0"),
    "Sunset": rings("#FF7A3D", "#FFC94A", 3),
    "Grape": solid("#8A4FD8"),
    "Lemon": solid("#F6DA2E", "#C9A800"),
    "Coral": spots("#FF6F6F", "#FFD1C4", 4, 0.22),
    "Forest": stripes("#2E8B3E", "#9ED36A", 3),
    "Cloud": solid("#F2F4F8", "#A8B2C2"),
    "Zebra": stripes("#F5F5F5", "#1E1E1E", 5, 0.5),
    "Tiger": stripes("#FF9A1F", "#2A1A0A", 6, -0.35),
    "Galaxy": galaxy("#1A1446", "#7B4DFF"),
    "Candy": spiral("#FF5FA8", "#FFFFFF", 4),
    "Checker": checker("#FFFFFF", "#222222", 6),
    "Lava": spots("#3A0A00", "#FF5A1F", 3, 0.3),
    "Ocean": rings("#0B5FA5", "#5FD3F3", 5),
    "Gold": star("#FFD54A", "#B8860B", 5),
}


# --- sprites ---------------------------------------------------------------------------------------

def png(width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) floats."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(int(round(max(0.0, min(1.0, x)) * 255)) for x in (r, g, b, a))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def image(width, height, shade):
    return [[shade((x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1, x, y) for x in range(width)] for y in range(height)]


def pattern_texture(design):
    return image(SIZE, SIZE, lambda u, v, x, y: design(u, v) + (1.0,))


def icon(design):
    def shade(u, v, x, y):
        r = math.hypot(u, v)
        cover = smooth((r - 0.9) * SIZE / 2)
        ring = smooth((r - 0.9) * SIZE / 2 + 4)  # a dark outline inside the edge
        c = mix((0.1, 0.12, 0.18), design(u / 0.9, v / 0.9), ring)
        # Light from the top left.
        c = mix(c, (1, 1, 1), max(0.0, 0.25 - math.hypot(u + 0.35, v + 0.35)) * 1.2)
        return c + (cover,)
    return image(SIZE, SIZE, shade)


def rounded(w, h, fill, border, border_width=6, radius=22, mark=None):
    def shade(u, v, x, y):
        qx, qy = abs(x + 0.5 - w / 2) - w / 2 + radius + 2, abs(y + 0.5 - h / 2) - h / 2 + radius + 2
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        c = mix(border, fill, smooth(d + border_width))
        if mark:
            c = mix(c, mark[1], mark[0](u, v, x, y))
        return c + (smooth(d),)
    return image(w, h, shade)


# 5x7 capitals for the page titles.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
}


def title(text, color):
    w, h, cell = 480, 96, 8
    text_w = len(text) * 6 * cell - cell
    x0, y0 = (w - text_w) // 2, (h - 7 * cell) // 2
    def letter_at(x, y):
        gx, gy = (x - x0) // cell, (y - y0) // cell
        if gy < 0 or gy >= 7 or gx < 0 or x < x0:
            return False
        i, col = divmod(gx, 6)
        return i < len(text) and col < 5 and FONT[text[i]][gy][col] == "1"
    return rounded(w, h, hex_rgb(color), mix(hex_rgb(color), (0, 0, 0), 0.3), 6, 40,
                   (lambda u, v, x, y: 1.0 if letter_at(x, y) else 0.0, (1, 1, 1)))


def lock_mark(u, v, x, y):
    body = abs(u) < 0.28 and 0.0 < v < 0.42
    shackle = abs(math.hypot(u, v + 0.02) - 0.2) < 0.06 and v < 0.02
    return 1.0 if body or shackle else 0.0


def question_mark(u, v, x, y):
    hook = abs(math.hypot(u, v + 0.18) - 0.22) < 0.07 and (v < -0.18 or u > 0)
    stem = abs(u) < 0.07 and 0.02 < v < 0.2
    dot = math.hypot(u, v - 0.36) < 0.08
    return 1.0 if hook or stem or dot else 0.0


def ui_sprites():
    return {
        "SkinTitleCommon": title("COMMON", "#3CA0FF"),
        "SkinTitleRare": title("RARE", "#A45CFF"),
        "SkinTitleLegendary": title("LEGENDARY", "#FF9F1C"),
        "ItemSelectedBg": rounded(SIZE, SIZE, (0.86, 1.0, 0.88), hex_rgb("#2EC45A"), 9),
        "ItemUnlockedBg": rounded(SIZE, SIZE, (1, 1, 1), hex_rgb("#C9D2DE")),
        "ItemNotUnlockRandomBg": rounded(SIZE, SIZE, hex_rgb("#FFE27A"), hex_rgb("#FF9F1C"), 9,
                                         mark=(lock_mark, hex_rgb("#C77800"))),
        "ItemNotUnlockBg": rounded(SIZE, SIZE, hex_rgb("#D5DAE2"), hex_rgb("#AEB6C2"), 6,
                                   mark=(lock_mark, hex_rgb("#8C96A4"))),
        "ItemDefault": image(SIZE, SIZE, lambda u, v, x, y: mix((0.55, 0.58, 0.64), (1, 1, 1), question_mark(u, v, x, y))
                             + (smooth((math.hypot(u, v) - 0.9) * SIZE / 2),)),
    }


def outputs():
    names = []
    with open(RES / "Data" / "Skin.csv", newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            name = (row.get("_Name") or "").strip()
            if name in DESIGNS and name not in names:
                names.append(name)
    files = {}
    for name in names:
        design = DESIGNS[name]
        w = h = SIZE
        files[f"Textures/Skin/Patterns/{name}.png"] = png(w, h, pattern_texture(design))
        files[f"Textures/Skin/Items/{name}.png"] = png(w, h, icon(design))
        material = {"color": "#FFFFFF", "texture": f"Textures/Skin/Patterns/{name}", "shading": "lit"}
        files[f"Materials/Skin/{name}.json"] = (json.dumps(material, indent=2) + "\n").encode()
    for name, pixels in ui_sprites().items():
        files[f"Textures/Skin/UI/{name}.png"] = png(len(pixels[0]), len(pixels), pixels)
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for rel, data in outputs().items():
        path = RES / rel
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(rel)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    for rel in stale:
        print(f"stale: {rel}")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
