"""The include checker on small trees: each forbidden include is reported with its rule, allowed ones are not."""
import pathlib
import tempfile
import unittest

import check_includes

# (file, include line's path, the rule's words when forbidden or None)
CASES = [
    ("engine/physics/Physics.cpp", "engine/core/Math.h", None),
    ("engine/physics/Physics.cpp", "engine/physics/internal/WorldImpl.h", None),
    ("engine/physics/Physics.cpp", "internal/WorldImpl.h", None),
    ("engine/physics/Physics.cpp", "game/GameManager.h", "engine/ includes nothing outside engine/"),
    ("engine/ui/Canvas.cpp", "engine/physics/internal/WorldImpl.h", "no other module's internal/"),
    ("engine/ui/Canvas.cpp", "../physics/internal/WorldImpl.h", "no other module's internal/"),
    ("engine/audio/AudioSource.h", "engine/audio/internal/AudioDevice.h", "public header of engine/audio"),
    ("engine/audio/internal/Mixer.h", "engine/audio/internal/AudioDevice.h", None),
    ("tests/engine/physics/GridTest.cpp", "engine/physics/internal/WorldImpl.h", None),
    ("game/Cube.cpp", "engine/physics/internal/WorldImpl.h", "reached only from engine/physics/"),
    ("bench/render/RenderBench.cpp", "engine/render/internal/Gl.h", "reached only from engine/render/"),
    ("rewardsdk/net/VornNet.cpp", "rewardsdk/wire/AESUtil.h", None),
    ("rewardsdk/net/VornNet.cpp", "backend/RewardBackend.h", "rewardsdk/ includes nothing of backend/"),
    ("rewardsdk/wire/WireJson.cpp", "rewardsdk/net/ZTConfig.h", "rewardsdk/wire/ depends on neither"),
    ("backend/GameService.cpp", "rewardsdk/wire/records/GameData.h", None),
    ("backend/GameService.cpp", "rewardsdk/net/ZTConfig.h", "nothing of rewardsdk/net"),
    ("app/EmbeddedBackend.cpp", "backend/RewardBackend.h", None),
]


class CheckIncludesTest(unittest.TestCase):
    def test_each_rule_on_its_own_tree(self):
        for source, include, rule in CASES:
            with self.subTest(source=source, include=include), tempfile.TemporaryDirectory() as root:
                for path in {source, "engine/physics/internal/WorldImpl.h", "engine/audio/internal/AudioDevice.h"}:
                    (pathlib.Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
                    (pathlib.Path(root) / path).write_text("#pragma once\n")
                (pathlib.Path(root) / source).write_text(f'#include <vector>\n#include "{include}"\n')
                found = check_includes.check(root)
                if rule is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(f"{source}:2:", found[0])
                    self.assertIn(rule, found[0])

    def test_the_project_keeps_the_rules(self):
        root = pathlib.Path(__file__).resolve().parents[2]
        self.assertEqual(check_includes.check(root), [])


if __name__ == "__main__":
    unittest.main()
