"""Checks for the curve report: which levels it marks and how a level the bot did not win is reported.

Run: python3 -m unittest discover -s tools/levelgen
"""

import contextlib
import io
import json
import tempfile
import unittest
from pathlib import Path

import curve


class Marks(unittest.TestCase):
    def test_the_level_that_stands_out_is_marked(self):
        cases = [
            # (seconds per level, marks expected per level)
            ([40, 50, 60], ["", "", ""]),
            ([40, 60, 50], ["", "x1.50 the previous", ""]),  # a jump marks the level that jumps
            ([60, 30, 60], ["x2.00 the next", "", "x2.00 the previous"]),  # a drop marks the levels around it
            ([40, 56, 40], ["", "", ""]),  # exactly the limit is left alone
            ([40, 0, 40], ["", "", ""]),  # a level with no time is no neighbour to measure against
        ]
        for seconds, expected in cases:
            with self.subTest(seconds=seconds):
                self.assertEqual(curve.marks(seconds, 1.4), expected)


class Parts(unittest.TestCase):
    def test_parts_cover_the_table_once_in_order(self):
        cases = [
            # (weights, parts, expected ranges)
            ([1] * 9, 3, [(1, 3), (4, 6), (7, 9)]),
            ([1, 1, 1, 1, 1, 1, 3, 3], 2, [(1, 6), (7, 8)]),  # the heavy end gets fewer levels
            ([1] * 5, 1, [(1, 5)]),
            ([1, 1], 3, [(1, 1), (2, 2), (3, 2)]),  # more parts than levels: the last part is empty
        ]
        for weights, parts, expected in cases:
            with self.subTest(weights=weights, parts=parts):
                self.assertEqual([curve.split(weights, k, parts) for k in range(1, parts + 1)], expected)


class Report(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        root = Path(self.dir.name)
        self.levels = root / "levels.txt"
        self.levels.write_text("heart\nstar  # a showpiece\nkey\n", encoding="utf-8")
        self.report = root / "report.json"

    def run_curve(self, played):
        line = json.dumps({"levels": played, "sim_seconds": 0})
        self.report.write_text(f"some log line\n{line}\n", encoding="utf-8")
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = curve.main(["--report", str(self.report), "--levels", str(self.levels)])
        return code, out.getvalue(), err.getvalue()

    def test_a_level_not_won_fails_and_is_named(self):
        code, out, err = self.run_curve([
            {"level": 1, "cubes": 16, "sim_seconds": 30.0, "passed": True},
            {"level": 2, "cubes": 23, "sim_seconds": 300.0, "passed": False, "cubes_left": 2},
        ])
        self.assertEqual(code, 1)
        self.assertIn("level 2 (star) not won within the cap: 2 cubes left", err)
        self.assertIn("NOT WON", out)

    def test_a_mark_carries_the_note_of_its_level_and_does_not_fail(self):
        code, out, _ = self.run_curve([
            {"level": 1, "cubes": 16, "sim_seconds": 30.0, "passed": True},
            {"level": 2, "cubes": 23, "sim_seconds": 60.0, "passed": True},
            {"level": 3, "cubes": 21, "sim_seconds": 55.0, "passed": True},
        ])
        self.assertEqual(code, 0)
        self.assertIn("x2.00 the previous (a showpiece)", out)
        self.assertIn("3 of 3 levels (1 to 3) won", out)

    def test_output_without_a_report_is_an_error(self):
        self.report.write_text("mosaic: crashed\n", encoding="utf-8")
        with self.assertRaisesRegex(SystemExit, "no report with a level list"):
            curve.main(["--report", str(self.report), "--levels", str(self.levels)])


if __name__ == "__main__":
    unittest.main()
