#!/usr/bin/env python3
"""Draws the interface sprites of the HUD into assets/Resources/Textures/UI/.

Every sprite is built from a few shapes given as signed distance functions (negative inside), so the
edges are anti-aliased at any size. Plain white shapes (RoundRect, Pill, Bar, Circle, Panel, Burst) are
tinted by the interface; icons carry their own colours. Output is deterministic.

    python3 tools/uisprites/make_sprites.py            # writes the PNGs
    python3 tools/uisprites/make_sprites.py --check    # exits 1 when a PNG differs from what it would write
"""

import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT_DIR = ROOT / "assets" / "Resources" / "Textures" / "UI"

GREEN = (0.24, 0.78, 0.42)
GREY = (0.60, 0.64, 0.68)
BLUE = (0.22, 0.56, 0.96)
ORANGE = (1.00, 0.60, 0.16)
PURPLE = (0.62, 0.38, 0.95)
WHITE = (1.0, 1.0, 1.0)
GOLD_DARK = (0.88, 0.58, 0.08)
GOLD = (1.00, 0.78, 0.20)
GOLD_LIGHT = (1.00, 0.90, 0.50)
INK = (0.16, 0.20, 0.28)


# --- shapes: functions of a point (x right, y down, pixels) giving the signed distance ---------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def arc(cx, cy, r, thickness, start_deg, end_deg):
    """A ring segment from start to end angle (degrees, clockwise on screen from +x), with round caps."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def d(x, y):
        angle = math.atan2(y - cy, x - cx) % (2 * math.pi)
        lo, hi = a0 % (2 * math.pi), (a0 % (2 * math.pi)) + (a1 - a0)
        within = lo <= angle <= hi or lo <= angle + 2 * math.pi <= hi
        if within:
            return abs(math.hypot(x - cx, y - cy) - r) - thickness / 2
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - thickness / 2
    return d


def rays(cx, cy, count, share, r_outer):
    """`count` rays from the centre out to r_outer, each `share` of its slice wide; the distance across a ray's
    edge is measured along the arc, so the edges are as smooth as any other shape's."""
    period = 2 * math.pi / count

    def d(x, y):
        radius = math.hypot(x - cx, y - cy)
        local = (math.atan2(y - cy, x - cx) % period) - period / 2
        across = (abs(local) - period * share / 2) * max(radius, 1.0)
        return max(across, radius - r_outer)
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def grow(shape, amount):
    return lambda x, y: shape(x, y) - amount


def gear(cx, cy, r_outer, r_inner, teeth, hole):
    def d(x, y):
        angle = math.atan2(y - cy, x - cx)
        # A tooth profile with flat tops: the radius follows a clipped sine around the circle.
        wave = max(-1.0, min(1.0, 2.2 * math.sin(teeth * angle)))
        radius = (r_outer + r_inner) / 2 + (r_outer - r_inner) / 2 * wave
        body = (math.hypot(x - cx, y - cy) - radius) * 0.8
        return max(body, -(math.hypot(x - cx, y - cy) - hole))
    return d


def star(cx, cy, r_outer, r_inner, points=5):
    pts = []
    for i in range(points * 2):
        r = r_outer if i % 2 == 0 else r_inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# --- painting ------------------------------------------------------------------------------------------

def vertical(top, bottom, y0, y1):
    """A colour that runs from `top` at y0 to `bottom` at y1."""
    def colour(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


def render(width, height, layers):
    """Layers are (shape, colour or colour function, alpha or alpha function[, box]), painted bottom first.
    A layer may name the pixel box it covers (x0, y0, x1, y1), so big sprites only pay for the pixels a
    shape can reach."""
    pixels = bytearray(width * height * 4)
    first = layers[0][1]
    spans = []
    for layer in layers:
        x0, y0, x1, y1 = layer[3] if len(layer) > 3 else (0, 0, width, height)
        spans.append((max(0, int(x0) - 2), max(0, int(y0) - 2), min(width, int(x1) + 2), min(height, int(y1) + 2)))
    for py in range(height):
        live = [(layer, span) for layer, span in zip(layers, spans) if span[1] <= py < span[3]]
        for px in range(width):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0
            for layer, (x0, _, x1, _) in live:
                if px < x0 or px >= x1:
                    continue
                shape, colour, alpha = layer[0], layer[1], layer[2]
                cover = max(0.0, min(1.0, 0.5 - shape(x, y))) * (alpha(x, y) if callable(alpha) else alpha)
                if cover <= 0.0:
                    continue
                c = colour(x, y) if callable(colour) else colour
                r, g, b = r * (1 - cover) + c[0] * cover, g * (1 - cover) + c[1] * cover, b * (1 - cover) + c[2] * cover
                a = a * (1 - cover) + cover
            if a > 0.0:
                # r, g, b hold colour weighted by coverage of the layers above; un-weight for straight alpha.
                r, g, b = r / a, g / a, b / a
            else:
                # Fully clear pixels keep the bottom colour so filtering at the edges does not darken them.
                c = first(x, y) if callable(first) else first
                r, g, b = c
            i = (py * width + px) * 4
            pixels[i:i + 4] = bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))
    return width, height, pixels


def encode_png(width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    stride = width * 4
    raw = b"".join(b"\x00" + bytes(pixels[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# --- the sprites ---------------------------------------------------------------------------------------

S = 128  # icon size
C = S / 2


def round_button(face):
    """A coloured disc with a darker lip underneath, the base of every round icon button."""
    lip = tuple(v * 0.72 for v in face)
    light = tuple(min(1.0, v * 1.12 + 0.05) for v in face)
    return [
        (circle(C, C + 4, 58), lip, 1.0),
        (circle(C, C - 2, 56), vertical(light, face, 8, 120), 1.0),
    ]


def speaker():
    return union(box(40, 64, 10, 14, 3), polygon([(44, 50), (66, 30), (66, 98), (44, 78)]))


def phone():
    return subtract(box(64, 64, 20, 32, 7), box(64, 60, 14, 22, 2))


SPRITES = {
    # 9-sliced button face, tinted: the lip stays at the bottom whatever the size.
    "RoundRect": (96, 96, [
        (box(48, 52, 46, 42, 30), (0.74, 0.74, 0.74), 1.0),
        (box(48, 46, 46, 42, 30), vertical((1.0, 1.0, 1.0), (0.90, 0.90, 0.90), 6, 88), 1.0),
    ]),
    "Panel": (96, 96, [(box(48, 48, 46, 46, 28), WHITE, 1.0)]),
    "Pill": (128, 64, [(box(64, 32, 62, 30, 30), WHITE, 1.0)]),
    "Bar": (64, 32, [(box(32, 16, 31, 15, 15), WHITE, 1.0)]),
    "Circle": (S, S, [(circle(C, C, 62), WHITE, 1.0)]),
    "Coin": (S, S, [
        (circle(C, C + 3, 60), tuple(v * 0.8 for v in GOLD_DARK), 1.0),
        (circle(C, C, 60), GOLD_DARK, 1.0),
        (circle(C, C, 47), vertical(GOLD_LIGHT, GOLD, 16, 110), 1.0),
        (star(C, C + 2, 30, 13), GOLD_DARK, 1.0),
        (arc(C, C, 53, 5, 200, 250), WHITE, 0.7),
    ]),
    "Settings": (S, S, round_button(BLUE) + [(gear(C, C - 2, 36, 27, 8, 12), WHITE, 1.0)]),
    "Restart": (S, S, round_button(ORANGE) + [
        (arc(C, C - 2, 26, 11, -40, 230), WHITE, 1.0),
        (polygon([(76, 20), (100, 44), (72, 50)]), WHITE, 1.0),
    ]),
    # The skin shop: a shirt.
    "Skin": (S, S, round_button(PURPLE) + [
        (grow(polygon([(44, 30), (54, 30), (64, 40), (74, 30), (84, 30), (106, 50), (94, 64), (86, 58),
                       (86, 98), (42, 98), (42, 58), (34, 64), (22, 50)]), -1.0), WHITE, 1.0),
    ]),
    "AudioOn": (S, S, round_button(GREEN) + [
        (speaker(), WHITE, 1.0),
        (arc(68, 64, 14, 7, -50, 50), WHITE, 1.0),
        (arc(68, 64, 27, 7, -50, 50), WHITE, 1.0),
    ]),
    "AudioOff": (S, S, round_button(GREY) + [
        (speaker(), WHITE, 1.0),
        (capsule(76, 50, 96, 78, 4.5), WHITE, 1.0),
        (capsule(96, 50, 76, 78, 4.5), WHITE, 1.0),
    ]),
    "TapticOn": (S, S, round_button(GREEN) + [
        (phone(), WHITE, 1.0),
        (union(capsule(30, 46, 30, 82, 4), capsule(98, 46, 98, 82, 4)), WHITE, 1.0),
        (union(capsule(18, 54, 18, 74, 4), capsule(110, 54, 110, 74, 4)), WHITE, 0.8),
    ]),
    "TapticOff": (S, S, round_button(GREY) + [
        (phone(), WHITE, 1.0),
        (grow(capsule(30, 98, 98, 26, 5), 4), GREY, 1.0),
        (capsule(30, 98, 98, 26, 5), WHITE, 1.0),
    ]),
    # A finger pressing: where to touch, and the arrow of the drag.
    "DragHint": (S, S, [
        (circle(C, 92, 26), WHITE, 0.35),
        (circle(C, 92, 15), WHITE, 0.9),
        (capsule(C, 72, C, 22, 5), WHITE, 0.9),
        (polygon([(C, 6), (C + 17, 28), (C - 17, 28)]), WHITE, 0.9),
    ]),
    # Rays behind a result: twelve, fading out towards their ends, over a soft glow.
    "Burst": (256, 256, [
        (circle(128, 128, 124), WHITE, lambda x, y: 0.35 * max(0.0, 1 - math.hypot(x - 128, y - 128) / 124) ** 2),
        (rays(128, 128, 12, 0.42, 126), WHITE,
         lambda x, y: 0.9 * max(0.0, 1 - math.hypot(x - 128, y - 128) / 126) ** 0.7),
    ]),
}


def write_sprites(sprites, out_dir, script, argv):
    """Writes each sprite (name: (width, height, layers)) as out_dir/name.png; with --check in argv, writes
    nothing and returns 1 when a PNG differs from what it would write. `script` is named in that message."""
    check = "--check" in argv
    out_dir.mkdir(parents=True, exist_ok=True)
    stale = []
    for name, (w, h, layers) in sprites.items():
        data = encode_png(*render(w, h, layers))
        path = out_dir / f"{name}.png"
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        else:
            path.write_bytes(data)
    if stale:
        print(f"out of date (run {script}): " + ", ".join(stale), file=sys.stderr)
        return 1
    if not check:
        print(f"wrote {len(sprites)} sprites to {out_dir.relative_to(ROOT)}")
    return 0


def main(argv=None):
    return write_sprites(SPRITES, OUT_DIR, "tools/uisprites/make_sprites.py", sys.argv[1:] if argv is None else argv)


if __name__ == "__main__":
    sys.exit(main())
