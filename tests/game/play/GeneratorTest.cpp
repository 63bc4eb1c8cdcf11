// Building a level from its picture: where the grooves lie, how the tower is stacked, what colours they take.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/LogLines.h"

namespace {

using playtest::Color;
using playtest::kScale;
using playtest::Painter;
using playtest::Vec3;

// Uses the local position, so the result does not depend on where the parent stands in the world.
Vec3 Grid(const engine::Transform& t) { return t.localPosition() / kScale; }

// Tower points on a ring of radius 3.6 grid units, the angle measured from +z towards +x.
Vec3 Ring(float degrees, float xOffset, float y) {
  // Sine gives x and cosine gives z, so 0 degrees lies at z 3.6 and 90 degrees at x 3.6, before
  // the offset is added.
  const double r = degrees * std::numbers::pi / 180.0;
  return {xOffset + static_cast<float>(3.6 * std::sin(r)), y, static_cast<float>(3.6 * std::cos(r))};
}

// The tolerance holds for each axis by itself, not for the distance between the points.
void ExpectNear(const Vec3& actual, const Vec3& expected, const std::string& what, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Accepts either sign of the quaternion, since both describe the same rotation.
void ExpectSameRotation(const engine::Quat& actual, const engine::Quat& expected, const std::string& what) {
  EXPECT_GT(std::abs(glm::dot(actual, expected)), 1.0f - 1e-5f) << what;
}

Color Quantised(Color c) {
  auto q = [](float v) { return std::round(v * 255.0f) / 255.0f; };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

class GeneratorTest : public playtest::PlayFixture {
 protected:
  // A level of `pixels` opaque pixels as the stored level `level` (odd: round tower, even: block tower).
  void PlayCubes(int pixels, int level) {
    // Looks for the most nearly square picture with exactly that many pixels: the last divisor not
    // above the square root wins. 300 gives 20 by 15 and 301 gives 43 by 7, while a prime such as
    // 37 stays one row.
    int width = pixels, height = 1;
    for (int h = 2; h * h <= pixels; ++h)
      if (pixels % h == 0) width = pixels / h, height = h;
    WriteOpaque("tower", width, height);
    // Fills the list with the same picture up to the wanted number, so that only the level number,
    // and with it the tower's shape, differs.
    WriteLevels(std::vector<std::string>(static_cast<size_t>(level), "tower"));
    Play(level);
    ASSERT_EQ(static_cast<int>(Cubes().size()), pixels);
  }
  static Vec3 CubeGrid(size_t index) { return Grid(Cubes().at(index)->transform()); }
};

// One picture and the grid positions expected for its grooves. The order of `grid` matters, as it
// is compared index by index.
struct LayoutCase {
  const char* name;
  int width;
  int height;
  Painter paint;
  int layers;
  std::vector<Vec3> grid;  // in creation order
};

TEST_F(GeneratorTest, GroovesLieOnTheGridOfTheOpaquePixels) {
  const Painter opaque = [](int, int) { return playtest::kRed; };
  // Distinct colours per pixel; (0, 0) is faint (alpha 3/255, about 0.01) and (0, 1), (1, 2) are clear.
  const Painter patchy = [](int x, int y) -> Color {
    // Clear pixels are white rather than black, so a test on colour instead of alpha would wrongly
    // give them grooves.
    if ((x == 0 && y == 1) || (x == 1 && y == 2)) return {1, 1, 1, 0};
    return {x * 0.5f, y * 0.25f, 0.2f, x == 0 && y == 0 ? 3 / 255.0f : 1.0f};
  };
  const LayoutCase cases[] = {
      {"3x1 centres on column 0", 3, 1, opaque, 1, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
      {"4 wide runs from -2 to 1", 4, 1, opaque, 1, {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
      {"column by column, bottom row first; faint counts, clear does not", 2, 3, patchy, 1,
       {{-1, 0, 0}, {-1, 0, 2}, {0, 0, 0}, {0, 0, 1}}},
      {"two layers stack each pixel", 3, 1, opaque, 2,
       {{-1, 0, 0}, {-1, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    WritePicture("picture", c.width, c.height, c.paint);
    WriteLevels({"picture"});
    GameManager* game = Play(1, c.layers);
    // Stops here on a wrong count, because the loop below indexes the grooves by the size of the
    // expected list.
    ASSERT_EQ(Grooves().size(), c.grid.size());
    EXPECT_EQ(Cubes().size(), c.grid.size()) << "one cube per groove";
    EXPECT_EQ(game->totalCubeCount(), static_cast<int>(c.grid.size()));
    engine::Transform* parent = &game->groovesParent->transform();
    for (size_t i = 0; i < c.grid.size(); ++i) {
      const CubeGroove* groove = Grooves()[i];
      const std::string what = "groove " + std::to_string(i);
      EXPECT_EQ(groove->transform().parent(), parent) << what;
      ExpectNear(Grid(groove->transform()), c.grid[i], what, 1e-4f);
      ExpectNear(groove->transform().localScale(), Vec3(kScale), what, 1e-6f);
      ExpectSameRotation(groove->transform().localRotation(), engine::kIdentityRotation, what);
      const Vec3 g = c.grid[i];
      // Turns a grid position back into its pixel: the column is x plus half the width, rounded
      // down, and the row is z. At width 4, x -2 is column 0; at width 3, x -1 is. The layer y
      // plays no part, so stacked grooves share a colour.
      const Color pixel = Quantised(c.paint(static_cast<int>(g.x) + c.width / 2, static_cast<int>(g.z)));
      const Color color = groove->GetPixelColor();
      EXPECT_NEAR(color.r, pixel.r, 1e-3f) << what;
      EXPECT_NEAR(color.g, pixel.g, 1e-3f) << what;
      EXPECT_NEAR(color.a, pixel.a, 1e-3f) << what;
    }
    // The layers of a pixel are created one after the other, so grooves 0 and 1 are the same
    // pixel's. World positions are compared here, to show that no parent alters the step.
    if (c.layers == 2) {
      EXPECT_NEAR(Grooves()[1]->transform().position().y - Grooves()[0]->transform().position().y, kScale, 1e-5f)
          << "the second layer lies one cube above the first";
    }
  }
}

TEST_F(GeneratorTest, OddLevelsBuildRingsOfTwelveTurningFifteenDegreesARing) {
  struct RingCase {
    int cubes;
    int rings;
  };
  // 12 fills one ring exactly, 13 opens the next with a single cube, and 300 fills 25 rings, the
  // tallest tower that stays in one piece.
  for (RingCase c : {RingCase{12, 1}, RingCase{13, 2}, RingCase{300, 25}}) {
    SCOPED_TRACE(c.cubes);
    PlayCubes(c.cubes, 1);
    engine::Transform* parent = &GameManager::Instance()->cubeParent->transform();
    float topRing = 0.0f;
    for (size_t i = 0; i < Cubes().size(); ++i) {
      const int ring = static_cast<int>(i) / 12;
      // Cubes stand 30 degrees apart and each ring starts 15 degrees further, so they sit over the
      // gaps below. Cube 13 is the second of ring 1: 15 + 30 = 45 degrees.
      const float angle = 15.0f * static_cast<float>(ring) + 30.0f * static_cast<float>(i % 12);
      const std::string what = "cube " + std::to_string(i);
      const engine::Transform& t = Cubes()[i]->transform();
      EXPECT_EQ(t.parent(), parent) << what;
      ExpectNear(Grid(t), Ring(angle, 0.0f, static_cast<float>(ring)), what);
      ExpectSameRotation(t.localRotation(), engine::AngleAxis(angle, {0, 1, 0}), what);
      ExpectNear(t.localScale(), Vec3(kScale), what, 1e-6f);
      topRing = std::max(topRing, Grid(t).y);
    }
    // Rings count from 0, so the highest cube of 25 rings lies at y 24.
    EXPECT_NEAR(topRing, static_cast<float>(c.rings - 1), 1e-3f);
  }
}

TEST_F(GeneratorTest, From26RingsTheRoundTowerSplitsInTwoSideBySide) {
  // One cube more than 25 full rings hold, and an odd level number for the round shape.
  PlayCubes(301, 3);
  // 26 rings: 13 at x -6, then 13 at x +6 (the last one open), the turning carried on from the first tower.
  for (size_t i = 0; i < Cubes().size(); ++i) {
    // 13 rings of 12 make 156 cubes in the first tower. From there the heights start again at 0
    // but the angle does not: cube 156 has k 0, ring 0 and angle 15 * 13 = 195.
    const bool second = i >= 156;
    const size_t k = second ? i - 156 : i;
    const int ring = static_cast<int>(k) / 12;
    const float angle = 15.0f * static_cast<float>(ring + (second ? 13 : 0)) + 30.0f * static_cast<float>(k % 12);
    ExpectNear(CubeGrid(i), Ring(angle, second ? 6.0f : -6.0f, static_cast<float>(ring)), "cube " + std::to_string(i));
  }
  ExpectSameRotation(Cubes()[156]->transform().localRotation(), engine::AngleAxis(195.0f, {0, 1, 0}),
                     "the second tower starts at 195 degrees");
  // Cube 300 is number 144 of the second tower, alone in its ring 12.
  EXPECT_NEAR(CubeGrid(300).y, 12.0f, 1e-4f);
}

TEST_F(GeneratorTest, EvenLevelsBuildBlocksOfTwelveByThree) {
  PlayCubes(36, 2);
  size_t i = 0;
  // x runs fastest, then z, and a layer is full after 12 * 3 = 36 cubes; this is the creation
  // order that `i` follows.
  for (int z = -1; z <= 1; ++z)
    for (int x = -6; x <= 5; ++x, ++i) {
      ExpectNear(CubeGrid(i), Vec3(x, 0, z), "cube " + std::to_string(i), 1e-4f);
      ExpectSameRotation(Cubes()[i]->transform().localRotation(), engine::kIdentityRotation, "cube");
    }

  // Level 4 is even as well, so the shape stays a block while one extra cube has to open a new
  // layer.
  PlayCubes(37, 4);
  ExpectNear(CubeGrid(35), Vec3(5, 0, 1), "the first layer is full", 1e-4f);
  ExpectNear(CubeGrid(36), Vec3(-6, 1, -1), "the 37th starts the second layer", 1e-4f);
}

TEST_F(GeneratorTest, TowerColourFollowsTheLevelNumberModuloFive) {
  WriteOpaque("dot", 2, 1, {0.2f, 0.8f, 0.2f, 1});
  // Six levels, one more than there are colours, so that level 6 shows the return to level 1's
  // colour.
  WriteLevels({"dot", "dot", "dot", "dot", "dot", "dot"});
  const std::pair<int, const char*> cases[] = {{1, "#6633FF"}, {2, "#FFCC00"}, {3, "#CC0000"},
                                               {4, "#242424"}, {5, "#e6a0e9"}, {6, "#6633FF"}};
  for (auto [level, html] : cases) {
    SCOPED_TRACE(level);
    Play(level);
    const Color expected = *engine::ParseHtmlColor(html);
    ASSERT_EQ(Cubes().size(), 2u);
    for (Cube* cube : Cubes()) EXPECT_EQ(cube->GetMeshRenderer()->material()->color, expected);
    // Compares the pointers, not the colours: a claimed cube takes its groove's colour, and with a
    // shared material the others would change along with it.
    EXPECT_NE(Cubes()[0]->GetMeshRenderer()->material(), Cubes()[1]->GetMeshRenderer()->material())
        << "every cube has its own material";
    // Exact equality works because 0.2 and 0.8 are the whole steps 51 and 204 of 255, so storing
    // the picture loses nothing.
    EXPECT_EQ(Grooves()[0]->GetPixelColor(), (Color{0.2f, 0.8f, 0.2f, 1})) << "grooves keep the pixel's colour";
  }
}

TEST_F(GeneratorTest, PicturesWithoutOpaquePixelsOrMissingBuildAnEmptyLevel) {
  WritePicture("clear", 3, 3, [](int, int) { return Color{1, 0, 0, 0}; });
  // No picture is written for the second name, so level 2 meets a file that does not exist.
  WriteLevels({"clear", "absent"});
  // Must exist before Play is called, since the lines checked at the end are logged while the
  // levels are built.
  testsupport::LogLines log;
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    GameManager* game = Play(level);
    EXPECT_TRUE(Grooves().empty());
    EXPECT_TRUE(Cubes().empty());
    EXPECT_EQ(game->totalCubeCount(), 0);
    // With zero of zero cubes collected the level must not count as won; it waits in Idle like any
    // other.
    EXPECT_EQ(game->GetStatus(), GameStatus::Idle);
  }
  EXPECT_TRUE(log.Has("textureWidth : 3"));
  EXPECT_TRUE(log.Has("textureHeight : 3"));
  EXPECT_TRUE(log.Has("\"absent\"")) << "a missing picture is logged by name";
}

}  // namespace
