/*
 * Checks the quads an Image puts in the overlay draw list: how fill modes, slicing, aspect,
 * colour, groups and masks shape them, and in what order they come out. A test changes components,
 * runs a frame through Draw and compares the returned quads, in screen pixels with y growing
 * upwards and in texture coordinates from 0 to 1. The expected numbers follow from a 720x1280
 * screen, whose centre is 360, 640, and from the 200x100 image made anew for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

namespace {

using engine::Image;
using engine::Quad2D;
using engine::Vec2;

// Adds the quads up one by one, so an overlap counts twice: the radial test notices pieces that
// cover each other as well as gaps, once they exceed its tolerance.
float Area(const std::vector<Quad2D>& quads) {
  float area = 0;
  for (const Quad2D& q : quads) area += (q.rect.max.x - q.rect.min.x) * (q.rect.max.y - q.rect.min.y);
  return area;
}

bool Covers(const std::vector<Quad2D>& quads, Vec2 p) {
  for (const Quad2D& q : quads)
    if (q.rect.Contains(p)) return true;
  return false;
}

class ImageTest : public uitest::UiFixture {
 protected:
  // A 200x100 image centred on the screen: x 260..460, y 590..690.
  Image* image = Box(&canvas->gameObject(), "Image", {0, 0}, {200, 100});
  // Runs a frame first so that the list reflects the setters called before. The quads are returned
  // as a copy, so the ones a test holds stay unchanged when a later call draws again.
  std::vector<Quad2D> Draw() {
    app.Frame();
    return engine::OverlayDrawList().quads;
  }
};

// A fill from the right by 0.25 keeps 50 of the 200 pixels, x 410 to 460, and the same share of
// the texture, u 0.75 to 1, so the picture is cut off and not squeezed.
struct LinearFillCase {
  Image::FillMethod method;
  Image::FillOrigin origin;
  float amount;
  engine::Rect2D rect;
  Vec2 uvMin, uvMax;
};

TEST_F(ImageTest, LinearFillCutsRectangleAndTextureAlike) {
  const LinearFillCase cases[] = {
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.25f, {{260, 590}, {310, 690}}, {0, 0}, {0.25f, 1}},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Right, 0.25f, {{410, 590}, {460, 690}}, {0.75f, 0}, {1, 1}},
      {Image::FillMethod::Vertical, Image::FillOrigin::Bottom, 0.5f, {{260, 590}, {460, 640}}, {0, 0}, {1, 0.5f}},
      {Image::FillMethod::Vertical, Image::FillOrigin::Top, 0.5f, {{260, 640}, {460, 690}}, {0, 0.5f}, {1, 1}},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 1.0f, {{260, 590}, {460, 690}}, {0, 0}, {1, 1}},
  };
  image->SetType(Image::Type::Filled);
  for (const LinearFillCase& c : cases) {
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect.min, c.rect.min);
    EXPECT_EQ(quads[0].rect.max, c.rect.max);
    EXPECT_EQ(quads[0].uvMin, c.uvMin);
    EXPECT_EQ(quads[0].uvMax, c.uvMax);
  }
  // Zero yields no quad at all, not one without width, and an amount above one is stored as one.
  image->SetFillAmount(0.0f);
  EXPECT_TRUE(Draw().empty());
  image->SetFillAmount(1.7f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
}

struct RadialCase {
  Image::FillOrigin origin;
  bool clockwise;
  float amount;
  Vec2 inside, outside;  // offsets from the centre
};

TEST_F(ImageTest, RadialFillSweepsFromItsOrigin) {
  // Each amount is a multiple of a quarter, so the sweep ends on an axis through the centre and
  // the covered share of the area equals the amount although the image is not square.
  const RadialCase cases[] = {
      {Image::FillOrigin::Bottom, true, 0.25f, {-40, -20}, {40, -20}},    // bottom towards the left
      {Image::FillOrigin::Bottom, false, 0.25f, {40, -20}, {-40, -20}},   // bottom towards the right
      {Image::FillOrigin::Top, true, 0.5f, {40, 20}, {-40, 20}},          // the right half
      {Image::FillOrigin::Left, true, 0.75f, {40, 20}, {-40, -20}},       // all but the lower-left quarter
  };
  image->SetType(Image::Type::Filled);
  image->SetFillMethod(Image::FillMethod::Radial360);
  Vec2 centre(360, 640);
  for (const RadialCase& c : cases) {
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    auto quads = Draw();
    // The tolerance is 2% of the whole image, 400 square pixels whatever the amount, so a quarter
    // fill may measure 4600 to 5400.
    EXPECT_NEAR(Area(quads), 200 * 100 * c.amount, 200 * 100 * 0.02f);
    EXPECT_TRUE(Covers(quads, centre + c.inside));
    EXPECT_FALSE(Covers(quads, centre + c.outside));
    for (const Quad2D& q : quads) {
      EXPECT_GE(q.rect.min.y, 590.0f - 1e-3f);
      EXPECT_LE(q.rect.max.y, 690.0f + 1e-3f);
    }
  }
}

TEST_F(ImageTest, SlicedKeepsBordersAndStretchesTheMiddle) {
  auto sprite = std::make_shared<engine::Texture>(engine::Texture::Solid(40, 40, engine::Color::White()));
  image->SetSprite(sprite);
  image->SetType(Image::Type::Sliced);
  // A border of 10 on a 40-pixel texture ends at 10/40 = 0.25 in texture coordinates. The nine
  // quads come row by row from the lower left, which makes index 4 the centre.
  image->SetSpriteBorder({10, 10, 10, 10});
  auto quads = Draw();
  ASSERT_EQ(quads.size(), 9u);
  // Lower-left corner: 10x10 pixels showing the texture's 10x10 corner.
  EXPECT_EQ(quads[0].rect.min, Vec2(260, 590));
  EXPECT_EQ(quads[0].rect.max, Vec2(270, 600));
  EXPECT_EQ(quads[0].uvMax, Vec2(0.25f, 0.25f));
  // The centre stretches over the rest.
  EXPECT_EQ(quads[4].rect.min, Vec2(270, 600));
  EXPECT_EQ(quads[4].rect.max, Vec2(450, 680));
  image->SetFillCenter(false);
  EXPECT_EQ(Draw().size(), 8u);
  // Borders larger than the rectangle shrink evenly.
  image->rectTransform().SetSizeDelta({10, 100});
  quads = Draw();
  EXPECT_FLOAT_EQ(quads[0].rect.max.x - quads[0].rect.min.x, 5.0f);
}

TEST_F(ImageTest, DrawOrderFollowsSortingThenHierarchy) {
  engine::Canvas* overlay = MakeCanvas("Overlay", 10);
  engine::Canvas* under = MakeCanvas("Under", -1);
  Image* top = Box(&overlay->gameObject(), "Top", {0, 0}, {10, 10});
  Image* bottom = Box(&under->gameObject(), "Bottom", {0, 0}, {10, 10});
  Image* child = Box(&image->gameObject(), "Child", {0, 0}, {10, 10});
  Image* sibling = Box(&canvas->gameObject(), "Sibling", {0, 0}, {10, 10});
  engine::Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
  // The expected order from back to front: the canvas sorted at -1, the fixture's canvas, then the
  // one at 10. Within a canvas a parent precedes its child, and the child precedes its parent's
  // next sibling. The colours are what tells the quads apart.
  Image* order[] = {bottom, image, child, sibling, top};
  for (int i = 0; i < 5; ++i) order[i]->SetColor(colors[i]);
  auto quads = Draw();
  ASSERT_EQ(quads.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(quads[i].color, colors[i]) << i;
}

TEST_F(ImageTest, GroupAlphaMultipliesAndMasksClip) {
  image->SetColor({1, 1, 1, 0.5f});
  auto* group = canvas->gameObject().AddComponent<engine::CanvasGroup>();
  group->SetAlpha(0.5f);
  auto quads = Draw();
  ASSERT_EQ(quads.size(), 1u);
  // The image's own 0.5 times the group's 0.5.
  EXPECT_FLOAT_EQ(quads[0].color.a, 0.25f);
  EXPECT_FALSE(quads[0].clipped);
  group->SetAlpha(0.0f);
  EXPECT_TRUE(Draw().empty());

  // The group has to be visible again, or the mask check below would find no quad.
  group->SetAlpha(1.0f);
  auto* mask = Rect(&canvas->gameObject(), "Mask", {0.5f, 0.5f}, {0, 0}, {100, 100});
  mask->gameObject().AddComponent<engine::RectMask>();
  // Passing false keeps the anchored layout, so the image is centred on the mask. The clip is then
  // the mask's own rectangle, 50 pixels to each side of 360, 640.
  image->transform().SetParent(&mask->transform(), false);
  quads = Draw();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_TRUE(quads[0].clipped);
  EXPECT_EQ(quads[0].clip.min, Vec2(310, 590));
  EXPECT_EQ(quads[0].clip.max, Vec2(410, 690));
}

TEST_F(ImageTest, ComponentsAddedOrRemovedLaterTakeEffect) {
  ASSERT_EQ(Draw().size(), 1u);
  auto* group = image->gameObject().AddComponent<engine::CanvasGroup>();
  group->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(Draw()[0].color.a, 0.5f);
  scene.Destroy(group);
  // Gives the destruction a frame of its own before the drawing is checked.
  app.Frame();
  EXPECT_FLOAT_EQ(Draw()[0].color.a, 1.0f);
  // Fetched while the image still exists, because the object outlives its component and receives a
  // new one below.
  engine::GameObject& object = image->gameObject();
  scene.Destroy(image);
  app.Frame();
  EXPECT_TRUE(Draw().empty());
  object.AddComponent<Image>()->SetColor({0, 0, 1, 1});
  EXPECT_EQ(Draw()[0].color, (engine::Color{0, 0, 1, 1}));
}

TEST_F(ImageTest, NativeSizeAndAspect) {
  image->SetSprite(std::make_shared<engine::Texture>(engine::Texture::Solid(50, 25, engine::Color::White())));
  image->SetPreserveAspect(true);
  image->rectTransform().SetSizeDelta({100, 100});
  // A 2:1 texture in a 100x100 rectangle keeps the full width and gets 50 of height, centred on y
  // 640: 615 to 665.
  auto quads = Draw();
  EXPECT_EQ(quads[0].rect.min, Vec2(310, 615));
  EXPECT_EQ(quads[0].rect.max, Vec2(410, 665));
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform().size(), Vec2(50, 25));
}

}  // namespace
