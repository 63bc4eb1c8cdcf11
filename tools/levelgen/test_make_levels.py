"""Checks for the level generator: source validation, PNG output, and that the shipped assets match the sources.

Run: python3 -m unittest discover -s tools/levelgen
"""

import contextlib
import io
import struct
import tempfile
import unittest
from pathlib import Path

import make_levels as ml

GOOD = "R #ff0000 red\n---\n.RRRR\nRRRRR\nRRRRR\nRRRRR\nRRRR.\n"


class SourceValidation(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, text, name="pic"):
        path = Path(self.dir.name) / f"{name}.txt"
        path.write_text(text, encoding="utf-8")
        return path

    def test_bad_sources_name_file_and_line(self):
        cases = [
            # (source, line the error points at or None, words the message must hold)
            ("R #ff0000\n---\nRRRRR\nRRRR\nRRRRR\nRRRRR\nRRRRR\n", 4, "4 wide, first row is 5"),
            ("R #ff0000\n---\nRRRRR\nRRXRR\nRRRRR\nRRRRR\nRRRRR\n", 4, "unknown palette character 'X' in column 3"),
            ("R #ff00zz\n---\nRRRRR\n", 1, "bad colour '#ff00zz'"),
            ("R #ff0000\nR #00ff00\n---\nRRRRR\n", 2, "'R' defined twice"),
            (". #ff0000\n---\n.....\n", 1, "'.' cannot be a palette character"),
            ("RR #ff0000\n---\nRRRRR\n", 1, "palette line must be"),
            ("R #ff0000\nRRRRR\n", 2, "palette line must be"),
            ("R #ff0000\n", None, "no '---' line"),
            ("R #ff0000\n---\n", None, "no picture rows"),
            ("---\nRRRRR\n", None, "empty palette"),
            ("R #ff0000\n---\n" + "RRRR\n" * 4, 3, "size 4x4 is outside 5..24"),
            ("R #ff0000\n---\n" + "R" * 25 + "\n" + ("R" * 25 + "\n") * 5, 3, "size 25x6"),
            ("R #ff0000\n---\n" + ".....\n" * 5, None, "no opaque pixel"),
        ]
        for text, line, words in cases:
            with self.subTest(words=words):
                path = self.write(text)
                with self.assertRaises(ml.SourceError) as caught:
                    ml.parse_picture(path, "pic")
                message = str(caught.exception)
                where = f"{path}:{line}:" if line else f"{path}:"
                self.assertTrue(message.startswith(where), message)
                self.assertIn(words, message)

    def test_comments_blank_lines_and_labels_are_accepted(self):
        path = self.write("# a note\n\nR #FF0000 red with a label\nG #00ff00\n---\n\nRRRRR\nRGGGR\nRGGGR\nRGGGR\nRRRR.\n")
        picture = ml.parse_picture(path, "pic")
        self.assertEqual((picture.width, picture.height, picture.opaque), (5, 5, 24))
        self.assertEqual(picture.pixels[1][1], (0, 255, 0, 255))
        self.assertEqual(picture.pixels[4][4], (0, 0, 0, 0))

    def test_level_list_problems_are_reported_and_nothing_is_written(self):
        cases = [
            ("pic\npic\n", "'pic' already listed on line 1"),
            ("pic\nRed Apple\n", ":2: bad picture name 'Red Apple'"),
            ("pic\nmissing\n", ":2: no source"),
            ("# only a comment\n", "no levels listed"),
        ]
        root = Path(self.dir.name)
        self.write(GOOD)
        for listing, words in cases:
            with self.subTest(listing=listing):
                levels = root / "levels.txt"
                levels.write_text(listing, encoding="utf-8")
                images, csv = root / "out", root / "out" / "LevelDesign.csv"
                stderr = io.StringIO()
                with contextlib.redirect_stderr(stderr), contextlib.redirect_stdout(io.StringIO()):
                    code = ml.build(levels, root, images, csv)
                self.assertEqual(code, 1)
                self.assertIn(words, stderr.getvalue())
                self.assertFalse(images.exists())

    def test_level_list_keeps_the_note_after_a_name(self):
        levels = Path(self.dir.name) / "levels.txt"
        levels.write_text("# the first pictures\nheart\n\nstar   # a showpiece after a rest\n  # indented note\n",
                          encoding="utf-8")
        self.assertEqual(ml.read_level_notes(levels), [(2, "heart", ""), (4, "star", "a showpiece after a rest")])
        self.assertEqual(ml.read_level_list(levels), [(2, "heart"), (4, "star")])

    def test_one_broken_source_blocks_the_whole_build(self):
        root = Path(self.dir.name)
        self.write(GOOD, "good")
        self.write("R #ff0000\n---\nRRRRR\nRRRR\n", "broken")
        (root / "levels.txt").write_text("good\nbroken\n", encoding="utf-8")
        stderr = io.StringIO()
        with contextlib.redirect_stderr(stderr), contextlib.redirect_stdout(io.StringIO()):
            code = ml.build(root / "levels.txt", root, root / "out", root / "out.csv")
        self.assertEqual(code, 1)
        self.assertIn("broken.txt:4:", stderr.getvalue())
        self.assertFalse((root / "out").exists())
        self.assertFalse((root / "out.csv").exists())


class PngOutput(unittest.TestCase):
    def test_round_trip_keeps_every_pixel_and_the_format(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "p.txt"
            path.write_text("A #102030\nB #fefdfc\n---\n.AB..\nABABA\n.....\nBBBBB\n..A..\nAAAAA\n", encoding="utf-8")
            picture = ml.parse_picture(path, "p")
        data = ml.encode_png(picture)
        width, height, depth, colour, compression, filtering, interlace = struct.unpack(">IIBBBBB", data[16:29])
        self.assertEqual((width, height, depth, colour, interlace), (5, 6, 8, 6, 0))
        self.assertEqual(ml.decode_png(data), (5, 6, picture.pixels))
        alphas = {p[3] for row in picture.pixels for p in row}
        self.assertEqual(alphas, {0, 255})

    def test_decoder_rejects_damage(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "p.txt"
            path.write_text(GOOD, encoding="utf-8")
            data = bytearray(ml.encode_png(ml.parse_picture(path, "p")))
        data[30] ^= 0xFF
        with self.assertRaisesRegex(ValueError, "bad CRC"):
            ml.decode_png(bytes(data))


class ShippedAssets(unittest.TestCase):
    def test_assets_match_their_sources(self):
        pictures, errors = ml.load_all(ml.HERE / "levels.txt", ml.HERE / "pictures")
        self.assertEqual(errors, [])
        images = ml.ROOT / "assets" / "Resources" / "Textures" / "PixelImages"
        for picture in pictures:
            with self.subTest(picture=picture.name):
                shipped = (images / f"{picture.name}.png").read_bytes()
                self.assertEqual(shipped, ml.encode_png(picture), "run tools/levelgen/make_levels.py")
        table = (ml.ROOT / "assets" / "Resources" / "Data" / "LevelDesign.csv").read_text(encoding="utf-8")
        self.assertEqual(table, ml.level_csv([p.name for p in pictures]))
        self.assertTrue(table.startswith("_LEVEL,_Image\n1,"))


if __name__ == "__main__":
    unittest.main()
