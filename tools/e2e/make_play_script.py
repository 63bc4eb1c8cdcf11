#!/usr/bin/env python3
"""Writes tests/app/level1.script: a script that plays level 1 by dragging, as a player's finger would.

Each drag presses on the collector and moves the finger to where the camera shows a point of the board
("drag Player world X Z SECONDS"), so the script holds whatever framing the level gets. After a first drive
up through the tower, the collector pushes the loose cubes towards each groove of the picture in turn, from
eight sides: cubes near a groove are swept across it and drop in. The groove positions come from the level-1
picture; the pushes start on an ellipse around the picture that reaches past the board's rims, where the
collector stops at their outer edge. Regenerate after changing the level-1 picture:

    python3 tools/e2e/make_play_script.py
"""

import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1].parent
PICTURE = ROOT / "assets" / "Resources" / "Textures" / "PixelImages" / "heart.png"
OUT = ROOT / "tests" / "app" / "level1.script"

CUBE_SCALE = 0.18
BOARD_CENTRE_Z = 0.0
REACH = (1.6, 2.6)  # half extents of the ellipse the pushes start from: the rims and a little beyond
ROUNDS = 30
SIDES = 8
STOP_SHORT = 0.3  # the collector stops this far before the groove; the cube it pushes goes on across
DRAG_SECONDS = 1.2
REST_SECONDS = 0.3


def opaque_cells(path):
    """(x, z) world offsets of the picture's opaque pixels, as the level generator lays out its grooves."""
    data = path.read_bytes()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                sys.exit(f"{path}: expected 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
    raw, stride, rows, prev, i = zlib.decompress(idat), width * 4, [], bytearray(width * 4), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return [((x - width // 2) * CUBE_SCALE, (height - 1 - row) * CUBE_SCALE)
            for row in range(height) for x in range(width) if rows[row][x * 4 + 3] > 0]


def point(x, z):
    return f"{x:.2f} {z:.2f}"


def pushes(cells):
    centre_z = sum(z for _, z in cells) / len(cells)
    order = sorted(cells, key=lambda c: round(math.atan2(c[1] - centre_z, c[0]), 1))
    for round_index in range(ROUNDS):
        gx, gz = order[(round_index * 7) % len(order)]
        yield f"# round {round_index + 1}: towards the groove at x {gx:.2f}, z {gz:.2f}"
        for side in range(SIDES):
            angle = -math.pi / 2 + 2 * math.pi * (side + 0.5 * (round_index % 2)) / SIDES
            dx, dz = math.cos(angle), math.sin(angle)
            outside = point(REACH[0] * dx, BOARD_CENTRE_Z + REACH[1] * dz)
            near = point(gx + STOP_SHORT * dx, gz + STOP_SHORT * dz)
            for at in (outside, near, outside):
                yield f"drag Player world {at} {DRAG_SECONDS}"
                yield f"wait {REST_SECONDS}"


def main():
    cells = opaque_cells(PICTURE)
    spill = [point(0.0, 1.6), point(0.0, -3.0)]
    lines = [
        "# Plays level 1 by dragging, passes it and goes on to level 2. Written by tools/e2e/make_play_script.py.",
        "# Screenshots land in the working folder: main.png, playing.png, level_passed.png.",
        "# The reward SDK is set up once the embedded backend has answered (its floating button shows). The",
        "# script's web answers come in lockstep with its frames, so that is the same frame in every run, and three",
        "# seconds of game time are plenty. The drags below are played blind, and pass the level only from the",
        "# frame they were written for.",
        "wait 3",
        "expect ZTCanvas/ZTBoxView/SafeArea/SmallRedBtn active true",
        "expect Canvas/MainUI active true",
        "expect Canvas/PlayingUI active false",
        "expect Canvas/LevelBar/Progress/FromLevel/FromLevelText text 1",
        "expect Canvas/LevelBar/Progress/ToLevel/ToLevelText text 2",
        f"expect Canvas/LevelBar/CubeCountText text Cube\uff1a{len(cells)}",
        "wait 0.5",
        "screenshot main.png",
        "expect-layout board",
        "# The first press starts play; drive up through the tower so it spills over the picture, and back.",
        f"drag Player world {spill[0]} {DRAG_SECONDS}",
        "expect Canvas/MainUI active false",
        "expect Canvas/PlayingUI active true",
        f"drag Player world {spill[1]} {DRAG_SECONDS}",
        "wait 1",
        "screenshot playing.png",
        "expect-layout board",
        *pushes(cells),
        "wait 1",
        "expect Canvas/LevelPassedUI active true",
        "expect Canvas/LevelPassedUI/LevelPassedText text LEVEL 1\\nCOMPLETED",
        "expect-pref Level 2",
        "# A new player is offered a reward box at the first pass (the SDK was set up while level 1 was played);",
        "# this run closes it unopened.",
        "wait-for ZTCanvas/ZTBoxView/RedPanel/SafeArea/WaitPanel/WaitCloseBtn active true",
        "click ZTCanvas/ZTBoxView/RedPanel/SafeArea/WaitPanel/WaitCloseBtn",
        "wait 0.6",
        "expect ZTCanvas/ZTBoxView/RedPanel active false",
        "screenshot level_passed.png",
        "expect-layout",
        "click Canvas/LevelPassedUI/BtnNext",
        "# The coins fly to the counter, then the next level is built.",
        "wait 2.5",
        "expect Canvas/LevelPassedUI active false",
        "expect Canvas/MainUI active true",
        "expect Canvas/LevelBar/Progress/FromLevel/FromLevelText text 2",
        "expect Canvas/LevelBar/Progress/ToLevel/ToLevelText text 3",
        "expect Canvas/TopBar/CoinBar/CoinText text 20",
        "expect-pref Coin_Amount 20",
        "report",
    ]
    OUT.write_text("\n".join(lines) + "\n", encoding="utf-8")
    print(f"wrote {OUT.relative_to(ROOT)}: {sum(1 for l in lines if l.startswith('drag'))} drags")


if __name__ == "__main__":
    main()
