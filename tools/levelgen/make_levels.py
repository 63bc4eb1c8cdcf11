#!/usr/bin/env python3
"""Builds the level pictures and the level table from the text sources.

Reads tools/levelgen/levels.txt (level order) and tools/levelgen/pictures/<name>.txt,
writes assets/Resources/Textures/PixelImages/<name>.png and
assets/Resources/Data/LevelDesign.csv, then prints a summary table.
Nothing is written unless every source is valid.
"""

import argparse
import re
import struct
import sys
import zlib
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
MIN_SIDE = 5
MAX_SIDE = 24
TRANSPARENT = "."
SEPARATOR = "---"
NAME_RE = re.compile(r"^[a-z][a-z0-9_]*$")
HEX_RE = re.compile(r"^#([0-9a-fA-F]{6})$")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class SourceError(Exception):
    """One problem in one source file, already phrased as 'file:line: message'."""


@dataclass
class Picture:
    name: str
    width: int
    height: int
    pixels: list = field(default_factory=list)  # rows of (r, g, b, a)

    @property
    def opaque(self):
        return sum(1 for row in self.pixels for p in row if p[3] == 255)


def parse_picture(path, name):
    """Parses one text source; raises SourceError naming the file and line."""
    try:
        lines = path.read_text(encoding="utf-8").splitlines()
    except (OSError, UnicodeDecodeError) as exc:
        raise SourceError(f"{path}: cannot read: {exc}") from None

    palette = {}
    rows = []  # (line number, text)
    in_rows = False
    for number, raw in enumerate(lines, start=1):
        text = raw.rstrip()
        where = f"{path}:{number}"
        if not in_rows:
            if not text or text.startswith("#"):
                continue
            if text == SEPARATOR:
                in_rows = True
                continue
            parts = text.split()
            if len(parts) < 2 or len(parts[0]) != 1:
                raise SourceError(f"{where}: palette line must be '<char> #rrggbb [label]', got '{text}'")
            char, colour = parts[0], parts[1]
            if char in (TRANSPARENT, "#"):
                raise SourceError(f"{where}: '{char}' cannot be a palette character")
            if char in palette:
                raise SourceError(f"{where}: palette character '{char}' defined twice")
            match = HEX_RE.match(colour)
            if not match:
                raise SourceError(f"{where}: bad colour '{colour}' (want #rrggbb)")
            value = int(match.group(1), 16)
            palette[char] = ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 255)
        else:
            if not text:
                continue
            rows.append((number, text))

    if not in_rows:
        raise SourceError(f"{path}: no '{SEPARATOR}' line between the palette and the rows")
    if not palette:
        raise SourceError(f"{path}: empty palette")
    if not rows:
        raise SourceError(f"{path}: no picture rows after '{SEPARATOR}'")

    width = len(rows[0][1])
    pixels = []
    for number, text in rows:
        if len(text) != width:
            raise SourceError(f"{path}:{number}: row is {len(text)} wide, first row is {width}")
        row = []
        for column, char in enumerate(text, start=1):
            if char == TRANSPARENT:
                row.append((0, 0, 0, 0))
            elif char in palette:
                row.append(palette[char])
            else:
                raise SourceError(f"{path}:{number}: unknown palette character '{char}' in column {column}")
        pixels.append(row)

    height = len(rows)
    if not (MIN_SIDE <= width <= MAX_SIDE and MIN_SIDE <= height <= MAX_SIDE):
        raise SourceError(
            f"{path}:{rows[0][0]}: size {width}x{height} is outside {MIN_SIDE}..{MAX_SIDE} on a side")
    picture = Picture(name, width, height, pixels)
    if picture.opaque == 0:
        raise SourceError(f"{path}: picture has no opaque pixel")
    return picture


def read_level_notes(path):
    """Returns [(line number, name, note)] in level order; the note is the text after a '#' on the name's line."""
    try:
        lines = path.read_text(encoding="utf-8").splitlines()
    except (OSError, UnicodeDecodeError) as exc:
        raise SourceError(f"{path}: cannot read: {exc}") from None
    levels = []
    seen = {}
    for number, raw in enumerate(lines, start=1):
        text, _, note = raw.partition("#")
        text = text.strip()
        if not text:
            continue
        if not NAME_RE.match(text):
            raise SourceError(f"{path}:{number}: bad picture name '{text}' (lowercase ascii, digits, underscores)")
        if text in seen:
            raise SourceError(f"{path}:{number}: '{text}' already listed on line {seen[text]}")
        seen[text] = number
        levels.append((number, text, note.strip()))
    if not levels:
        raise SourceError(f"{path}: no levels listed")
    return levels


def read_level_list(path):
    """Returns [(line number, name)] in level order."""
    return [(number, name) for number, name, _ in read_level_notes(path)]


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode_png(picture):
    """RGBA, 8 bit, non-interlaced, filter 0 on every row."""
    raw = bytearray()
    for row in picture.pixels:
        raw.append(0)
        for pixel in row:
            raw.extend(pixel)
    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 6, 0, 0, 0)
    return (PNG_SIGNATURE + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def decode_png(data):
    """Decodes the PNGs this tool writes (8-bit RGBA, non-interlaced, filter 0) into (width, height, rows)."""
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG")
    pos = len(PNG_SIGNATURE)
    idat = bytearray()
    width = height = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError(f"bad CRC in {kind!r}")
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError(f"want 8-bit RGBA non-interlaced, got depth {depth} type {colour} interlace {interlace}")
        elif kind == b"IDAT":
            idat.extend(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if width is None:
        raise ValueError("no IHDR")
    raw = zlib.decompress(bytes(idat))
    stride = width * 4
    if len(raw) != height * (stride + 1):
        raise ValueError(f"pixel data is {len(raw)} bytes, want {height * (stride + 1)}")
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        if raw[start] != 0:
            raise ValueError(f"row {y} uses filter {raw[start]}, only 0 is written here")
        line = raw[start + 1:start + 1 + stride]
        rows.append([tuple(line[x:x + 4]) for x in range(0, stride, 4)])
    return width, height, rows


def level_csv(names):
    lines = ["_LEVEL,_Image"] + [f"{level},{name}" for level, name in enumerate(names, start=1)]
    return "\n".join(lines) + "\n"


def load_all(levels_file, pictures_dir):
    """Parses the level list and every listed source; returns (pictures, errors)."""
    try:
        listed = read_level_list(levels_file)
    except SourceError as exc:
        return [], [str(exc)]
    pictures, errors = [], []
    for number, name in listed:
        path = pictures_dir / f"{name}.txt"
        if not path.is_file():
            errors.append(f"{levels_file}:{number}: no source {path}")
            continue
        try:
            pictures.append(parse_picture(path, name))
        except SourceError as exc:
            errors.append(str(exc))
    return pictures, errors


def write_outputs(pictures, image_dir, csv_path):
    image_dir.mkdir(parents=True, exist_ok=True)
    csv_path.parent.mkdir(parents=True, exist_ok=True)
    for picture in pictures:
        out = image_dir / f"{picture.name}.png"
        out.write_bytes(encode_png(picture))
        width, height, rows = decode_png(out.read_bytes())
        if (width, height, rows) != (picture.width, picture.height, picture.pixels):
            raise RuntimeError(f"{out}: decoded picture differs from its source")
    csv_path.write_text(level_csv([p.name for p in pictures]), encoding="utf-8", newline="\n")


def summary(pictures):
    lines = [f"{'level':>5}  {'name':<18} {'size':>7} {'cubes':>6}"]
    for level, picture in enumerate(pictures, start=1):
        size = f"{picture.width}x{picture.height}"
        lines.append(f"{level:>5}  {picture.name:<18} {size:>7} {picture.opaque:>6}")
    return "\n".join(lines)


def build(levels_file, pictures_dir, image_dir, csv_path, check_only=False):
    """Validates every source, then writes the PNGs and the table; returns the exit code."""
    pictures, errors = load_all(levels_file, pictures_dir)
    for error in errors:
        print(f"error: {error}", file=sys.stderr)
    if errors:
        print(f"{len(errors)} error(s); nothing written", file=sys.stderr)
        return 1

    listed = {p.name for p in pictures}
    for source in sorted(pictures_dir.glob("*.txt")):
        if source.stem not in listed:
            print(f"warning: {source} is not listed in {levels_file.name}", file=sys.stderr)

    if not check_only:
        write_outputs(pictures, image_dir, csv_path)
        for stale in sorted(image_dir.glob("*.png")):
            if stale.stem not in listed:
                print(f"warning: {stale} belongs to no level", file=sys.stderr)
    print(summary(pictures))
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="validate the sources only, write nothing")
    args = parser.parse_args(argv)
    return build(HERE / "levels.txt", HERE / "pictures",
                 ROOT / "assets" / "Resources" / "Textures" / "PixelImages",
                 ROOT / "assets" / "Resources" / "Data" / "LevelDesign.csv", args.check)


if __name__ == "__main__":
    sys.exit(main())
