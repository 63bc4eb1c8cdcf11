#!/usr/bin/env python3
"""Draws the reward SDK's sprites (the red envelope, coins, status pictures, buttons) into
assets/Resources/Textures/ZTViews/, with the shapes and the painter of make_sprites.py.

    python3 tools/uisprites/make_reward_sprites.py            # writes the PNGs
    python3 tools/uisprites/make_reward_sprites.py --check    # exits 1 when a PNG differs from what it would write
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_sprites import (GOLD, GOLD_DARK, GOLD_LIGHT, GREEN, INK, ORANGE, WHITE, arc, box, capsule, circle,  # noqa: E402
                          polygon, star, subtract, union, vertical, write_sprites)

ROOT = Path(__file__).resolve().parents[2]
OUT_DIR = ROOT / "assets" / "Resources" / "Textures" / "ZTViews"

RED = (0.90, 0.18, 0.20)
RED_LIGHT = (0.98, 0.34, 0.30)
RED_DARK = (0.66, 0.07, 0.12)
RED_DEEP = (0.52, 0.04, 0.09)
BLUE = (0.22, 0.56, 0.96)
BLUE_DARK = (0.14, 0.36, 0.78)
PURPLE = (0.50, 0.32, 0.90)
FAIL = (0.90, 0.24, 0.24)
CREAM = (1.00, 0.97, 0.90)


def shade(colour, k):
    return tuple(max(0.0, min(1.0, v * k)) for v in colour)


def ring(cx, cy, r, thickness):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - thickness / 2


def flap(cx, top, half_width, depth):
    """The envelope's closing flap: the part of a large circle below the body's top edge, a soft V."""
    radius = (half_width * half_width + depth * depth) / (2 * depth)
    centre_y = top + depth - radius
    disc = circle(cx, centre_y, radius)
    return lambda x, y: max(disc(x, y), top - y)


# --- the red envelope ----------------------------------------------------------------------------------

EW, EH = 400, 520  # envelope sprites


def envelope_body(top=6):
    """Body, gold inner line, and the flap with its gold rim, as layers."""
    cx = EW / 2
    body = box(cx, top + (EH - top - 14) / 2, EW / 2 - 8, (EH - top - 14) / 2, 34)
    lip = box(cx, top + (EH - top - 14) / 2 + 8, EW / 2 - 8, (EH - top - 14) / 2, 34)
    line = subtract(box(cx, top + (EH - top - 14) / 2, EW / 2 - 26, (EH - top - 14) / 2 - 18, 22),
                    box(cx, top + (EH - top - 14) / 2, EW / 2 - 31, (EH - top - 14) / 2 - 23, 18))
    return [
        (lip, RED_DEEP, 1.0),
        (body, vertical(RED_LIGHT, RED_DARK, top, EH), 1.0),
        (line, GOLD, 0.55),
    ]


def envelope_closed():
    cx = EW / 2
    flap_shape = flap(cx, 0, EW / 2 - 8, 250)
    body = box(cx, 6 + (EH - 20) / 2, EW / 2 - 8, (EH - 20) / 2, 34)
    flap_clipped = lambda x, y: max(flap_shape(x, y), body(x, y))  # noqa: E731
    flap_edge = lambda x, y: max(abs(flap_shape(x, y)) - 3.0, body(x, y))  # noqa: E731
    # A soft shadow under the flap's edge.
    shadow = lambda x, y: max(flap(cx, 0, EW / 2 - 8, 262)(x, y), body(x, y), -flap_shape(x, y))  # noqa: E731
    layers = envelope_body()
    layers += [
        (shadow, RED_DEEP, 0.45, (0, 0, EW, 290)),
        (flap_clipped, vertical(RED, shade(RED, 0.82), 0, 260), 1.0, (0, 0, EW, 270)),
        (flap_edge, GOLD, 1.0, (0, 0, EW, 270)),
    ]
    # Scattered gold coins in the lower half, the envelope's pattern.
    for (x, y, r) in ((86, 400, 15), (314, 392, 13), (126, 462, 11), (270, 452, 16), (200, 430, 9)):
        layers.append((ring(x, y, r, 3.5), GOLD, 0.7, (x - r - 4, y - r - 4, x + r + 4, y + r + 4)))
        layers.append((star(x, y, r * 0.55, r * 0.25), GOLD, 0.7, (x - r, y - r, x + r, y + r)))
    return layers


def envelope_open():
    """The opened envelope: flap turned up behind, a cream card standing out of the pocket."""
    cx = EW / 2
    top = 150
    radius = ((EW / 2 - 8) ** 2 + 140 ** 2) / (2 * 140)
    open_flap = lambda x, y: max(circle(cx, top + radius - 140, radius)(x, y), y - top - 60)  # noqa: E731
    card = box(cx, top + 70, EW / 2 - 44, 150, 22)
    pocket_top = top + 150
    pocket = box(cx, pocket_top + (EH - pocket_top - 14) / 2, EW / 2 - 8, (EH - pocket_top - 14) / 2, 34)
    pocket_flat = lambda x, y: max(pocket(x, y), pocket_top + 34 - y)  # noqa: E731
    pocket_shape = union(pocket_flat, box(cx, pocket_top + 40, EW / 2 - 8, 40, 0))
    back = box(cx, top + (EH - top - 14) / 2, EW / 2 - 8, (EH - top - 14) / 2, 34)
    lip = box(cx, top + (EH - top - 14) / 2 + 8, EW / 2 - 8, (EH - top - 14) / 2, 34)
    v_cut = polygon([(8, pocket_top), (cx, pocket_top + 90), (EW - 8, pocket_top), (EW - 8, pocket_top - 4),
                     (8, pocket_top - 4)])
    return [
        (lip, RED_DEEP, 1.0, (0, top, EW, EH)),
        (open_flap, vertical(shade(RED, 0.78), RED_DARK, top - 140, top), 1.0, (0, 0, EW, top + 20)),
        (back, RED_DARK, 1.0, (0, top, EW, EH)),
        (box(cx, top + 74, EW / 2 - 44, 150, 22), RED_DEEP, 0.5, (0, 0, EW, EH)),
        (card, vertical(WHITE, CREAM, top - 80, top + 220), 1.0, (0, 0, EW, top + 230)),
        (subtract(box(cx, top + 70, EW / 2 - 56, 138, 16), box(cx, top + 70, EW / 2 - 60, 134, 13)), GOLD, 0.8,
         (0, 0, EW, top + 230)),
        (pocket_shape, vertical(RED_LIGHT, RED_DARK, pocket_top, EH), 1.0, (0, pocket_top - 4, EW, EH)),
        (lambda x, y: max(abs(v_cut(x, y)) - 3.0, pocket_shape(x, y), pocket_top - y), GOLD, 1.0,
         (0, pocket_top - 6, EW, pocket_top + 100)),
    ]


def clasp(video):
    """The round gold clasp in the middle of the envelope: the button that opens it."""
    s = 200
    c = s / 2
    layers = [
        (circle(c, c + 5, 92), shade(GOLD_DARK, 0.75), 1.0),
        (circle(c, c, 92), GOLD_DARK, 1.0),
        (circle(c, c, 80), vertical(GOLD_LIGHT, GOLD, 20, 180), 1.0),
        (ring(c, c, 70, 4), GOLD_DARK, 0.6),
        (arc(c, c, 86, 6, 200, 255), WHITE, 0.6),
    ]
    if video:
        # A play badge at the clasp's upper right: this box opens after a video.
        bx, by = 160, 40
        layers += [
            (circle(bx, by + 3, 34), RED_DEEP, 1.0),
            (circle(bx, by, 34), vertical(RED_LIGHT, RED, by - 34, by + 34), 1.0),
            (ring(bx, by, 34, 4), WHITE, 1.0),
            (polygon([(bx - 10, by - 16), (bx + 17, by), (bx - 10, by + 16)]), WHITE, 1.0),
        ]
    return s, s, layers


def small_envelope():
    s = 112
    cx = s / 2
    body = box(cx, 60, 38, 46, 9)
    fold = flap(cx, 14, 38, 42)
    return s, s, [
        (box(cx, 63, 38, 46, 9), RED_DEEP, 1.0),
        (body, vertical(RED_LIGHT, RED_DARK, 14, 106), 1.0),
        (lambda x, y: max(fold(x, y), body(x, y)), vertical(RED, shade(RED, 0.8), 14, 56), 1.0),
        (lambda x, y: max(abs(fold(x, y)) - 2.2, body(x, y)), GOLD, 1.0),
        (circle(cx, 56, 13), GOLD_DARK, 1.0),
        (circle(cx, 55, 10), vertical(GOLD_LIGHT, GOLD, 45, 65), 1.0),
        (star(cx, 55.5, 6, 2.6), GOLD_DARK, 1.0),
    ]


# --- coins, status pictures, icons ---------------------------------------------------------------------

def coin(cx, cy, r):
    return [
        (circle(cx, cy + r * 0.12, r), shade(GOLD_DARK, 0.78), 1.0, (cx - r, cy - r, cx + r, cy + r * 1.2)),
        (circle(cx, cy, r), GOLD_DARK, 1.0, (cx - r, cy - r, cx + r, cy + r)),
        (circle(cx, cy, r * 0.8), vertical(GOLD_LIGHT, GOLD, cy - r, cy + r), 1.0, (cx - r, cy - r, cx + r, cy + r)),
        (star(cx, cy + r * 0.04, r * 0.5, r * 0.22), GOLD_DARK, 1.0, (cx - r, cy - r, cx + r, cy + r)),
    ]


def coin_stack(cx, bottom, r, count):
    """Coins seen from the side, piled: ellipses with rims."""
    layers = []
    for i in range(count):
        cy = bottom - i * r * 0.36
        rim = lambda x, y, cy=cy: (math.hypot((x - cx) / r, (y - cy) / (r * 0.42)) - 1) * r * 0.42  # noqa: E731
        top = lambda x, y, cy=cy: (math.hypot((x - cx) / (r * 0.98), (y - cy + r * 0.1) / (r * 0.38)) - 1) * r * 0.38  # noqa: E731
        span = (cx - r, cy - r, cx + r, cy + r)
        layers += [(rim, GOLD_DARK, 1.0, span), (top, vertical(GOLD_LIGHT, GOLD, cy - r * 0.5, cy + r * 0.3), 1.0, span)]
    return layers


def coins():
    w, h = 240, 180
    layers = coin_stack(70, 150, 50, 5) + coin_stack(170, 156, 46, 3) + coin(150, 72, 46)
    return w, h, layers


def status(kind):
    s = 72
    c = s / 2
    face = {"review": ORANGE, "settled": GREEN, "failed": FAIL}[kind]
    layers = [
        (circle(c, c + 2, 33), shade(face, 0.72), 1.0),
        (circle(c, c, 33), vertical(tuple(min(1.0, v * 1.12 + 0.05) for v in face), face, 4, 68), 1.0),
    ]
    if kind == "review":
        layers += [(ring(c, c, 19, 5), WHITE, 1.0), (capsule(c, c, c, c - 12, 2.6), WHITE, 1.0),
                   (capsule(c, c, c + 9, c + 4, 2.6), WHITE, 1.0)]
    elif kind == "settled":
        layers += [(union(capsule(20, 37, 31, 48, 4.5), capsule(31, 48, 53, 25, 4.5)), WHITE, 1.0)]
    else:
        layers += [(union(capsule(24, 24, 48, 48, 4.5), capsule(48, 24, 24, 48, 4.5)), WHITE, 1.0)]
    return s, s, layers


def disc_button(glyph):
    """A white disc with a soft shadow under an ink glyph: the close and back buttons."""
    s = 96
    c = s / 2
    return s, s, [
        (circle(c, c + 2, 40), (0, 0, 0), 0.25),
        (circle(c, c, 40), WHITE, 0.95),
        (glyph, INK, 1.0),
    ]


def close_button():
    return disc_button(union(capsule(34, 34, 62, 62, 5), capsule(62, 34, 34, 62, 5)))


def back_button():
    return disc_button(union(capsule(40, 48, 60, 28, 5), capsule(40, 48, 60, 68, 5)))


def history_icon():
    s = 64
    c = s / 2
    return s, s, [
        (arc(c, c, 21, 6, -60, 230), WHITE, 1.0),
        (polygon([(4, 30), (22, 30), (13, 42)]), WHITE, 1.0),
        (capsule(c, c, c, c - 12, 3), WHITE, 1.0),
        (capsule(c, c, c + 9, c + 5, 3), WHITE, 1.0),
    ]


def mail_icon():
    s = 64
    c = s / 2
    outline = subtract(box(c, c, 26, 18, 5), box(c, c, 21, 13, 2))
    fold = union(capsule(10, 18, c, 36, 3), capsule(c, 36, 54, 18, 3))
    return s, s, [(outline, WHITE, 1.0), (fold, WHITE, 1.0)]


def wallet_icon():
    s = 128
    c = s / 2
    return s, s, [
        (box(c, 70, 50, 38, 12), shade(RED_DARK, 0.9), 1.0),
        (box(c - 4, 38, 40, 14, 8), GOLD, 1.0),
        (box(c, 66, 50, 38, 12), vertical(RED_LIGHT, RED_DARK, 28, 104), 1.0),
        (box(100, 66, 18, 13, 6), RED_DEEP, 1.0),
        (circle(98, 66, 6), GOLD, 1.0),
    ]


def sliced_button(top, bottom, lip):
    return 96, 96, [
        (box(48, 52, 46, 42, 30), lip, 1.0),
        (box(48, 46, 46, 42, 30), vertical(top, bottom, 6, 88), 1.0),
    ]


def gradient(top, bottom):
    return 8, 256, [(lambda x, y: -1.0, vertical(top, bottom, 0, 256), 1.0)]


SPRITES = {
    "Envelope": (EW, EH, envelope_closed()),
    "EnvelopeOpen": (EW, EH, envelope_open()),
    "Clasp": clasp(False),
    "ClaspVideo": clasp(True),
    "SmallEnvelope": small_envelope(),
    "Coins": coins(),
    "StatusReview": status("review"),
    "StatusSettled": status("settled"),
    "StatusFailed": status("failed"),
    "Close": close_button(),
    "Back": back_button(),
    "History": history_icon(),
    "Mail": mail_icon(),
    "Wallet": wallet_icon(),
    "ButtonGold": sliced_button(GOLD_LIGHT, GOLD, GOLD_DARK),
    "ButtonBlue": sliced_button((0.40, 0.68, 1.0), BLUE, BLUE_DARK),
    "BgCash": gradient((0.98, 0.42, 0.30), RED_DARK),
    "BgCoins": gradient((0.52, 0.62, 1.0), PURPLE),
}


def main(argv=None):
    return write_sprites(SPRITES, OUT_DIR, "tools/uisprites/make_reward_sprites.py",
                         sys.argv[1:] if argv is None else argv)


if __name__ == "__main__":
    sys.exit(main())
