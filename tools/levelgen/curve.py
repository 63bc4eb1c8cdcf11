#!/usr/bin/env python3
"""Plays the level table with the autoplay bot and prints its difficulty curve.

For every level: its picture, cubes, the bot's simulated seconds and the ratio to the level before. A level that
takes more than --limit times as long as a neighbour is marked, with the note its line in levels.txt carries (a
showpiece placed on purpose says so there). The exit code is 1 when a level is not won within the cap, naming it;
the curve's marks are for the designer and never fail the run.

  python3 tools/levelgen/curve.py [--game build/app/mosaic] [--cap 300] [--part K/N] [--report saved.json]

--part K/N plays only the K-th of N consecutive parts of the table (parts of about equal playing time), in a
process of its own that starts at the part's first level, so parts can run side by side.
"""

import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

import make_levels as ml

DEFAULT_GAME = ml.ROOT / "build" / "app" / "mosaic"


def play(game, first, levels, cap):
    """Runs the bot over `levels` levels from level `first` in a fresh data folder; returns the report's levels."""
    with tempfile.TemporaryDirectory(prefix="mosaic-curve-") as data:
        command = [str(game), "--headless", "--autoplay", "--level", str(first), "--levels", str(levels),
                   "--data-dir", data, "--report", "--log-level", "error"]
        if cap is not None:
            command += ["--level-cap", str(cap)]
        run = subprocess.run(command, capture_output=True, text=True)
    return parse_report(run.stdout, f"{game} exited {run.returncode}: {run.stderr.strip()}")


def parse_report(text, context):
    for line in reversed(text.splitlines()):
        if line.startswith("{"):
            try:
                return json.loads(line)["levels"]
            except (json.JSONDecodeError, KeyError, TypeError):
                break
    raise SystemExit(f"no report with a level list in the game's output ({context})")


def split(weights, part, parts):
    """The 1-based level range (first, last) of part `part` of `parts`, cutting the table where the running sum
    of the weights crosses each equal share."""
    total = sum(weights)
    cuts = [0]
    running = 0.0
    for index, weight in enumerate(weights, start=1):
        running += weight
        while len(cuts) < parts and running >= total * len(cuts) / parts:
            cuts.append(index)
    cuts += [len(weights)] * (parts + 1 - len(cuts))
    return cuts[part - 1] + 1, cuts[part]


def playing_weights(names, pictures_dir):
    """About how long each level plays, from its cube count (the bot's time grows near the square root of it)."""
    weights = []
    for name in names:
        try:
            weights.append(ml.parse_picture(pictures_dir / f"{name}.txt", name).opaque ** 0.5)
        except ml.SourceError:
            weights.append(1.0)
    return weights


def marks(seconds, limit):
    """Per level, how many times longer than a neighbour it takes, where that is beyond the limit."""
    out = []
    for i, s in enumerate(seconds):
        found = []
        for j, side in ((i - 1, "previous"), (i + 1, "next")):
            if 0 <= j < len(seconds) and seconds[j] > 0 and s / seconds[j] > limit:
                found.append(f"x{s / seconds[j]:.2f} the {side}")
        out.append(", ".join(found))
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", type=Path, default=DEFAULT_GAME, help="the game's executable")
    parser.add_argument("--cap", type=float, help="simulated seconds the bot may spend on a level (the game's default)")
    parser.add_argument("--limit", type=float, default=1.4, help="largest ratio to a neighbour left unmarked")
    parser.add_argument("--report", type=Path, help="read this saved --report output instead of playing")
    parser.add_argument("--levels", type=Path, default=ml.HERE / "levels.txt", help="the level order with its notes")
    parser.add_argument("--part", default="1/1", help="play only part K of N of the table, e.g. 2/3")
    args = parser.parse_args(argv)
    try:
        part, parts = (int(x) for x in args.part.split("/"))
        if not 1 <= part <= parts:
            raise ValueError
    except ValueError:
        parser.error(f"--part wants K/N with 1 <= K <= N, got '{args.part}'")

    try:
        table = ml.read_level_notes(args.levels)
    except ml.SourceError as exc:
        print(f"error: {exc}", file=sys.stderr)
        return 2
    first, last = split(playing_weights([name for _, name, _ in table], args.levels.parent / "pictures"), part, parts)
    if first > last:
        print(f"part {part} of {parts} holds no level: the table has {len(table)}")
        return 0
    if args.report:
        played = parse_report(args.report.read_text(encoding="utf-8"), str(args.report))
        first, last = 1, len(table)
    else:
        if not args.game.is_file():
            print(f"error: no game at {args.game}: build it first", file=sys.stderr)
            return 2
        played = play(args.game, first, last - first + 1, args.cap)

    seconds = [level["sim_seconds"] for level in played]
    print(f"{'level':>5}  {'picture':<18} {'cubes':>5} {'seconds':>8} {'ratio':>6}  marks")
    for i, (level, mark) in enumerate(zip(played, marks(seconds, args.limit))):
        number = level["level"]
        _, name, note = table[min(number, len(table)) - 1]
        ratio = f"{seconds[i] / seconds[i - 1]:6.2f}" if i and seconds[i - 1] > 0 else " " * 6
        if not level["passed"]:
            mark = f"NOT WON, {level.get('cubes_left', '?')} cubes left"
        elif mark and note:
            mark += f" ({note})"
        print(f"{number:>5}  {name:<18} {level['cubes']:>5} {seconds[i]:>8.1f} {ratio}  {mark}".rstrip())

    lost = [level for level in played if not level["passed"]]
    for level in lost:
        _, name, _ = table[min(level["level"], len(table)) - 1]
        print(f"level {level['level']} ({name}) not won within the cap: {level.get('cubes_left', '?')} cubes left",
              file=sys.stderr)
    wanted = last - first + 1
    if len(played) < wanted and not args.report:
        print(f"levels {first + len(played)} to {last} not played", file=sys.stderr)
    won = sum(level["passed"] for level in played)
    print(f"{won} of {wanted} levels ({first} to {last}) won, {sum(seconds):.0f} simulated seconds in all")
    return 1 if lost or won < wanted and not args.report else 0


if __name__ == "__main__":
    sys.exit(main())
