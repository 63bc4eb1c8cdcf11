/*
 * Draws small scenes and overlay quads in a real window, then checks the result by sampled pixels,
 * frame statistics and logged errors. A scene test adds a camera and meshes, calls Shoot and looks
 * up pixels, often by projecting a world point through the same camera. Overlay tests fill the
 * shared draw list, which a drawn frame empties again. Statistics describe the last frame, so they
 * are read after app->Frame(). Where no window can be opened the tests skip instead of failing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RenderFixture.h"
#include "engine/render/DrawList2D.h"

namespace {

using namespace render_test;
using engine::Mesh;
using engine::Quad2D;
using engine::Rect2D;

const Color kSky{0.2f, 0.3f, 0.5f, 1.0f};
const Color kRed{0.9f, 0.1f, 0.1f, 1.0f};
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
// Left of, above and in front of the origin, so a cube there shows its left (-x), top and front
// (-z) faces, the ones sampled below.
const Vec3 kEye{-2.2f, 2.6f, -3.0f};

struct ContextCase {
  std::string name;
  bool openGlEs = false;
  bool offscreen = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.name; }

class LitCubeTest : public RenderFixture, public ::testing::WithParamInterface<ContextCase> {};

// Light comes from above, the right and the front: the top is brightest, the left side is in shade.
TEST_P(LitCubeTest, RedCubeOnGreyPlaneReadsAsACube) {
  engine::WindowConfig config = SmallWindow();
  config.openGlEs = GetParam().openGlEs;
  config.offscreen = GetParam().offscreen;
  if (!Open(config)) GTEST_SKIP() << "no display or GL context here";
  engine::Camera* camera = AddCamera(kEye, {0, 0.5f, 0}, kSky);
  AddMesh(Mesh::Plane, {0, 0, 0}, {8, 1, 8}, kGrey);
  AddMesh(Mesh::Cube, {0, 0.5f, 0}, Vec3(1), kRed);

  Image image = Shoot();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  // Projects a world point to its pixel, so the samples follow the camera instead of fixed
  // coordinates.
  auto at = [&](const Vec3& world) { return image.At(Vec2(camera->WorldToScreenPoint(world))); };
  // The cube is centred at y = 0.5 and spans 0 to 1, so these three points are the centres of its
  // faces.
  const Color top = at({0, 1, 0});
  const Color front = at({0, 0.5f, -0.5f});
  const Color left = at({-0.5f, 0.5f, 0});
  for (const Color& face : {top, front, left}) {
    EXPECT_GT(face.r, 0.25f);
    // The face must stay clearly red under any brightness: at r = 0.3, green has to be below 0.1.
    EXPECT_GT(face.r, 2.0f * face.g + 0.1f);
    EXPECT_GT(face.r, 2.0f * face.b + 0.1f);
  }
  EXPECT_GT(top.r, left.r + 0.15f);
  EXPECT_GT(front.r, left.r + 0.1f);

  // On the eye's side of the cube and left of it, so no face covers this point. Lit grey may get
  // darker but must stay neutral.
  const Color floor = at({-0.8f, 0, -1.5f});
  EXPECT_GT(floor.r, 0.15f);
  EXPECT_NEAR(floor.r, floor.g, 0.03f);
  EXPECT_NEAR(floor.g, floor.b, 0.03f);

  // Image rows count from the bottom, so these are the two upper corners, where only the
  // background shows.
  EXPECT_TRUE(Near(image.At(0, kHeight - 1), kSky));
  EXPECT_TRUE(Near(image.At(kWidth - 1, kHeight - 1), kSky));
}

// The generator turns each case name into part of the test name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Contexts, LitCubeTest,
                         ::testing::Values(ContextCase{"Core", false, false}, ContextCase{"Es3", true, false},
                                           ContextCase{"Offscreen", false, true}),
                         [](const auto& test) { return test.param.name; });

class RendererTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A skip in SetUp also keeps the test body from running, so the tests can use the window
    // without checking it.
    if (!Open(SmallWindow())) GTEST_SKIP() << "no display or GL context here";
  }
};

TEST_F(RendererTest, TransparentMeshesBlendOverOpaqueOnesWhateverTheirOrder) {
  engine::Camera* camera = AddCamera(kEye, {0, 0.5f, 0}, kSky);
  // The veil comes first in the scene yet must be drawn after the cube behind it.
  const Vec3 behind{0, 0.5f, -0.5f};
  // Four fifths of the way from the eye to the cube's front face, at about (-0.44, 0.92, -1).
  // Being on the same line of sight, both points fall on one pixel.
  const Vec3 veil = kEye + (behind - kEye) * 0.8f;
  AddMesh(Mesh::Quad, veil, Vec3(0.3f), {1, 1, 1, 0.5f}, engine::Shading::Unlit);
  AddMesh(Mesh::Cube, {0, 0.5f, 0}, Vec3(1), {1, 0, 0, 1});

  Image image = Shoot();
  const Color seen = image.At(Vec2(camera->WorldToScreenPoint(behind)));
  // Half white over red gives green and blue 0.5. With the veil hidden by the cube they would be
  // near 0; with the veil blended over the sky, green would be 0.65.
  EXPECT_GT(seen.r, 0.75f);
  EXPECT_NEAR(seen.g, 0.5f, 0.06f);
  EXPECT_NEAR(seen.b, 0.5f, 0.06f);
  const Color cubeOnly = image.At(Vec2(camera->WorldToScreenPoint({0, 1, 0})));
  EXPECT_LT(cubeOnly.g, 0.05f);
}

TEST_F(RendererTest, ManyCubesShareOneDrawCallAndHiddenOnesAreSkipped) {
  AddCamera({0, 12, -12}, {0, 0, 0}, kSky);
  AddMesh(Mesh::Plane, {0, 0, 0}, {12, 1, 12}, kGrey);
  for (int i = 0; i < 100; ++i) {
    // A 10 by 10 grid in which the column sets red and the row sets blue. Cube 37 stands at x =
    // 2.5, z = -1.5 with red 0.7 and blue 0.3. The differing colours must not split the draw call.
    Color c{static_cast<float>(i % 10) / 10.0f, 0.5f, static_cast<float>(i / 10) / 10.0f, 1.0f};
    AddMesh(Mesh::Cube, {static_cast<float>(i % 10) - 4.5f, 0.5f, static_cast<float>(i / 10) - 4.5f}, Vec3(0.9f), c);
  }
  engine::GameObject* inactive = AddMesh(Mesh::Cube, {0, 3, 0}, Vec3(1), kRed);
  inactive->SetActive(false);
  // The object stays active and only its renderer is off, the second way of hiding a mesh.
  auto* disabled = AddMesh(Mesh::Sphere, {0, 3, 0}, Vec3(1), kRed)->GetComponent<engine::MeshRenderer>();
  disabled->SetEnabled(false);

  app->Frame();
  // 100 cubes and the plane, drawn as one group for each mesh.
  EXPECT_EQ(window->stats().meshInstances, 101);
  EXPECT_EQ(window->stats().drawCalls, 2);

  inactive->SetActive(true);
  disabled->SetEnabled(true);
  app->Frame();
  // The cube joins the existing cube group; only the sphere needs another call.
  EXPECT_EQ(window->stats().meshInstances, 103);
  EXPECT_EQ(window->stats().drawCalls, 3) << "the sphere is a group of its own";

  // Deferred and immediate destruction must both have taken effect by the next frame. Neither
  // pointer may be used after that.
  app->scene().Destroy(inactive);
  app->scene().DestroyImmediate(&disabled->gameObject());
  app->Frame();
  EXPECT_EQ(window->stats().meshInstances, 101);
}

// Without a texture the quad is plain colour. Clipping is left at its default, so callers set it
// themselves.
Quad2D MakeQuad(const Rect2D& rect, const Color& color, std::shared_ptr<const engine::Texture> texture = nullptr) {
  Quad2D quad;
  quad.rect = rect;
  quad.color = color;
  quad.texture = std::move(texture);
  return quad;
}

struct OverlayProbe {
  std::string what;
  int x;
  int y;  // from the bottom
  Color expected;
};

TEST_F(RendererTest, OverlayDrawsInListOrderOverTheSceneWithBlendingClipsAndTextures) {
  AddCamera(kEye, {0, 0.5f, 0}, kSky);
  // A 2x2 texture with y = 0 at the bottom; the top right pixel is left white.
  auto texture = std::make_shared<engine::Texture>(engine::Texture::Solid(2, 2, Color::White()));
  texture->SetPixel(0, 0, {1, 0, 0, 1});
  texture->SetPixel(1, 0, {0, 1, 0, 1});
  texture->SetPixel(0, 1, {0, 0, 1, 1});

  auto& quads = engine::OverlayDrawList().quads;
  quads.push_back(MakeQuad({{10, 20}, {50, 60}}, {1, 0, 0, 1}));
  // Overlaps the red quad in x 30 to 50, y 40 to 60. Rectangles are given as their lower left and
  // upper right corners.
  quads.push_back(MakeQuad({{30, 40}, {70, 80}}, {0, 1, 0, 0.5f}));
  Quad2D clipped = MakeQuad({{100, 20}, {160, 60}}, {0, 0, 1, 1});
  clipped.clipped = true;
  // Cuts the quad, 100 to 160 wide, at x = 130: the probe at 115 is kept and the one at 145 is
  // not.
  clipped.clip = {{100, 0}, {130, 320}};
  quads.push_back(clipped);
  // 80 pixels for 2 texels, so each covers 40. The probes at 40 and 80, 120 and 160 hit the texel
  // centres, away from their neighbours.
  quads.push_back(MakeQuad({{20, 100}, {100, 180}}, Color::White(), texture));
  Image image = Shoot();
  EXPECT_TRUE(engine::OverlayDrawList().quads.empty());

  const Color half{0.5f, 0.5f, 0.0f, 1.0f};
  // Half the sky plus half green: (0.2, 0.3, 0.5) / 2 + (0, 0.5, 0).
  const Color greenOverSky{0.1f, 0.65f, 0.25f, 1.0f};
  const OverlayProbe probes[] = {
      {"red quad, y counted from the bottom", 20, 30, {1, 0, 0, 1}},
      {"nothing at the mirrored height", 20, kHeight - 30, kSky},
      {"later quad blended over the earlier one", 45, 50, half},
      {"later quad blended over the background", 65, 75, greenOverSky},
      {"inside the clip rect", 115, 40, {0, 0, 1, 1}},
      {"clipped away", 145, 40, kSky},
      {"texture bottom left", 40, 120, {1, 0, 0, 1}},
      {"texture bottom right", 80, 120, {0, 1, 0, 1}},
      {"texture top left", 40, 160, {0, 0, 1, 1}},
      {"texture top right", 80, 160, {1, 1, 1, 1}},
  };
  for (const OverlayProbe& probe : probes)
    EXPECT_TRUE(Near(image.At(probe.x, probe.y), probe.expected, 0.04f)) << probe.what;
}

TEST_F(RendererTest, TextureCopiesAreDroppedWithTheirLastOwner) {
  auto texture = std::make_shared<engine::Texture>(engine::Texture::Solid(4, 4, {0, 1, 0, 1}));
  engine::OverlayDrawList().quads.push_back(MakeQuad({{0, 0}, {10, 10}}, Color::White(), texture));
  app->Frame();
  EXPECT_EQ(window->stats().cachedTextures, 1);

  engine::OverlayDrawList().quads.push_back(MakeQuad({{0, 0}, {10, 10}}, Color::White(), texture));
  app->Frame();
  EXPECT_EQ(window->stats().cachedTextures, 1) << "a texture still in use is uploaded once";

  // The earlier frames emptied the draw list, so this pointer is the last owner.
  texture.reset();
  app->Frame();
  EXPECT_EQ(window->stats().cachedTextures, 0);
}

TEST_F(RendererTest, BrokenTexturesDrawWhiteInsteadOfFailing) {
  AddCamera(kEye, {0, 0.5f, 0}, kSky);
  auto broken = std::make_shared<engine::Texture>();
  broken->name = "broken";
  broken->width = 4;
  broken->height = 4;  // and no pixels
  // White multiplied by the quad's colour leaves yellow, which tells the fallback from a plain
  // white quad.
  engine::OverlayDrawList().quads.push_back(MakeQuad({{10, 10}, {40, 40}}, {1, 1, 0, 1}, broken));
  Image image = Shoot();
  EXPECT_TRUE(Near(image.At(25, 25), {1, 1, 0, 1}));
  const auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"broken\""), std::string::npos) << errors[0];
}

TEST_F(RendererTest, ScreenshotFailsWithoutAFrameOrAWritablePath) {
  // The window is open but nothing has been drawn yet.
  EXPECT_FALSE(window->renderer().Screenshot(dir / "early.png"));
  app->Frame();
  // A regular file used as a directory, so the path below it cannot be created whatever the user's
  // rights.
  const auto blocker = dir / "file";
  { std::ofstream(blocker) << "x"; }
  EXPECT_FALSE(window->renderer().Screenshot(blocker / "shot.png"));
  EXPECT_EQ(TakeErrors().size(), 2u) << "one line for each failure";
  // The test does not create "nested" itself: the screenshot has to make the directory.
  EXPECT_TRUE(window->renderer().Screenshot(dir / "nested" / "shot.png"));
}

}  // namespace
