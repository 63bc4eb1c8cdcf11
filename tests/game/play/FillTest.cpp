// A loose cube reaching an empty groove under real physics: claimed once, glided in, counted once.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "PlayFixture.h"
#include "game/BoardFitter.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/platform/Haptics.h"
#include "ui/AudioManager.h"

namespace {

using playtest::Color;
using playtest::Vec3;

// Counts the trigger volumes its object enters.
class TriggerCount : public engine::Component {
 public:
  // Counts entries rather than distinct volumes, so leaving a trigger and coming back into it adds
  // one again.
  void OnTriggerEnter(engine::Collider&) override { ++entered; }
  int entered = 0;
};

// The tests share one course: PlayRow sets up the loose cubes, a cube is launched or handed to a
// groove, UntilClaimed sees it leave Normal, and UntilFilled sees the glide end. The two waits go
// in that order, because a claim changes the groove at once while the count changes only when the
// glide is over.
class FillTest : public playtest::PlayFixture {
 protected:
  // Three grooves in a row well in front of the tower (the picture's top row), coloured per column, and
  // play started, so the three cubes are loose and asleep.
  GameManager* PlayRow() {
    // Only row 7 is opaque, so the seven rows below it give no grooves and keep the row away from
    // the tower. Grooves are created column by column, which makes Grooves()[0], [1] and [2] red,
    // green and blue from left to right.
    WritePicture("row", 3, 8, [](int x, int y) -> Color {
      if (y != 7) return {0, 0, 0, 0};
      return {x == 0 ? 1.0f : 0.0f, x == 1 ? 1.0f : 0.0f, x == 2 ? 1.0f : 0.0f, 1.0f};
    });
    WriteLevels({"row"});
    // Play leaves the level idle with its cubes kinematic; StartGame is what makes them physical,
    // so a launch before it would not slide anywhere.
    GameManager* game = Play();
    game->StartGame();
    return game;
  }
  // The point `height` above the board over the groove's centre (a filled cube sits sunk in its groove).
  static Vec3 Above(const CubeGroove* groove, float height) {
    // Only x and z come from the groove. Its own y is dropped, because the centre is that of a
    // sunk cube and lies lower than one resting on the board.
    const Vec3 c = groove->GetCenterPosition();
    return {c.x, height, c.z};
  }
  // Slides a cube along +z into the groove from just in front of it, resting on the board.
  static void PushInto(Cube* cube, const CubeGroove* groove) {
    // The height is half a cube plus a clearance of 0.005, so the cube starts without touching the
    // board. At 2.5 units a second it would cover the 0.35 to the groove's centre in 0.14 s if
    // nothing slowed it.
    Launch(cube, Above(groove, playtest::kScale * 0.5f + 0.005f) - Vec3(0.0f, 0.0f, 0.35f), Vec3(0.0f, 0.0f, 2.5f));
  }
  // Waits for any status but Normal, so it would also end on a cube that is already Filled. A test
  // that depends on the glide still running has to check for Filling itself.
  bool UntilClaimed(Cube* cube, int limit = 50) {
    return FramesUntil([cube] { return cube->GetStatus() != CubeStatue::Normal; }, limit);
  }
  bool UntilFilled(Cube* cube, int limit = 20) {
    return FramesUntil([cube] { return cube->GetStatus() == CubeStatue::Filled; }, limit);
  }
  // Tells whether the groove can still notice cubes. The component is used without a null check,
  // so the groove must carry a BoxCollider.
  static bool TriggerOn(const CubeGroove* groove) { return groove->gameObject().GetComponent<engine::BoxCollider>()->enabled(); }
  static bool Holds(const std::vector<Cube*>& list, const Cube* cube) {
    return std::find(list.begin(), list.end(), cube) != list.end();
  }
};

TEST_F(FillTest, APushedCubeIsClaimedGlidesInAndIsCountedOnce) {
  GameManager* game = PlayRow();
  CubeGroove* groove = Grooves()[1];
  Cube* cube = Cubes()[0];
  PushInto(cube, groove);
  ASSERT_TRUE(UntilClaimed(cube));
  // Taken right after the frame that saw the claim, before any further frame runs, so that the
  // glide's length can be measured from here.
  const double claimedAt = engine::Time::time();

  EXPECT_EQ(cube->GetStatus(), CubeStatue::Filling);
  EXPECT_EQ(cube->GetLocationGroove(), groove);
  EXPECT_TRUE(groove->IsFilled());
  // The trigger goes off with the claim and not on arrival, so no second cube can enter the groove
  // during the glide.
  EXPECT_FALSE(TriggerOn(groove));
  // Kinematic during the glide, so gravity and knocks from other cubes cannot divert it.
  EXPECT_TRUE(cube->GetRigidbody()->isKinematic());
  EXPECT_EQ(cube->gameObject().layer(), engine::Layers::NameToLayer("InGroove"));
  // Groove 1 belongs to picture column 1, whose pixel is pure green.
  EXPECT_EQ(cube->GetMeshRenderer()->material()->color, (Color{0, 1, 0, 1})) << "takes the pixel's colour";
  EXPECT_EQ(game->collectCubeCount(), 0) << "counted on arrival, not on the claim";

  ASSERT_TRUE(UntilFilled(cube));
  // The status is looked at once a frame, so the measured time is a whole number of frames.
  // Anything from 0.079 to 0.121 s passes.
  EXPECT_NEAR(engine::Time::time() - claimedAt, 0.1, 0.021) << "the glide lasts 0.1 s";
  const Vec3 centre = groove->GetCenterPosition();
  EXPECT_LT(glm::length(cube->transform().position() - centre), 1e-5f);
  // A quaternion and its negative are the same rotation, hence the absolute value: a dot product
  // of 1 or -1 means no turn is left.
  EXPECT_GT(std::abs(glm::dot(cube->transform().rotation(), engine::kIdentityRotation)), 1.0f - 1e-6f)
      << "settles axis-aligned";
  EXPECT_EQ(game->collectCubeCount(), 1);
  // Arrival must take both partners off the generator's lists, the cube here and the groove below,
  // which leaves two of the three grooves.
  EXPECT_FALSE(Holds(Generator().GetUnFillCubeList(), cube));
  const auto& unfilled = Generator().GetUnFillRooveList();
  EXPECT_EQ(std::find(unfilled.begin(), unfilled.end(), groove), unfilled.end());
  EXPECT_EQ(unfilled.size(), 2u);

  // Runs on well after the arrival, since a second count or a slow drift out of the groove would
  // only show later.
  Frames(50);
  EXPECT_EQ(game->collectCubeCount(), 1) << "counted once";
  EXPECT_LT(glm::length(cube->transform().position() - centre), 1e-5f) << "stays in its groove";
  EXPECT_EQ(game->GetStatus(), GameStatus::Playing);
}

TEST_F(FillTest, TheCollectorWakesASleepingCubeAndPushesItIntoAGroove) {
  GameManager* game = PlayRow();
  const Vec3 centre = Grooves()[1]->GetCenterPosition();
  Cube* cube = Cubes()[0];
  // On the board beyond the picture, clear of the tower that stands before it, and pushed back towards the
  // player.
  Launch(cube, Above(Grooves()[1], playtest::kScale * 0.5f + 0.005f) + Vec3(0.0f, 0.0f, 0.6f), Vec3(0.0f));
  // Put to sleep after the launch has placed it, so that only the collector's touch can set it
  // moving.
  cube->GetRigidbody()->Sleep();
  engine::Rigidbody* collector = Collector().gameObject().GetComponent<engine::Rigidbody>();
  // The collector starts 1.4 behind the groove's centre, which is 0.8 beyond the cube at 0.6. Its
  // target is set to the same spot, otherwise it would set off during the two frames below.
  collector->MovePosition({centre.x, collector->position().y, centre.z + 1.4f});
  Collector().SetTargetPosition(collector->position());
  Frames(2);
  // Without this check the test could pass with a cube that was awake all along.
  ASSERT_TRUE(cube->GetRigidbody()->IsSleeping());

  // The target lies 0.3 past the centre on the player's side, so the sweep from +1.4 to -0.3
  // carries the cube right across the groove.
  Collector().SetTargetPosition({centre.x, collector->position().y, centre.z - 0.3f});
  ASSERT_TRUE(UntilClaimed(cube, 150)) << "cube ended at " << cube->transform().position().z;
  ASSERT_TRUE(UntilFilled(cube));
  // Asks the cube for its groove instead of naming the middle one, because a push may end in a
  // neighbour.
  EXPECT_TRUE(cube->GetLocationGroove()->IsFilled());
  EXPECT_EQ(game->collectCubeCount(), 1);
}

// A filled cell is solid to loose cubes: one slid across it is not taken, and one dropped on it rests on top
// of it rather than sinking in (the flicker of two cubes in one place).
TEST_F(FillTest, AFilledGrooveIgnoresFurtherCubesAndHoldsThemUp) {
  GameManager* game = PlayRow();
  CubeGroove* groove = Grooves()[1];
  Cube* first = Cubes()[0];
  Cube* second = Cubes()[1];
  PushInto(first, groove);
  ASSERT_TRUE(UntilClaimed(first));
  ASSERT_TRUE(UntilFilled(first));
  // Height of the filled cube's upper face, its centre plus half a cube; the dropped cube is
  // measured against it further down.
  const float filledTop = first->transform().position().y + playtest::kScale * 0.5f;

  Launch(second, Above(groove, playtest::kScale * 0.5f + 0.005f) - Vec3(0.0f, 0.0f, 0.35f), Vec3(0.0f, 0.0f, 4.0f));
  // Keeps the smallest horizontal distance seen after any frame. Without proof that the cube
  // really crossed the groove, a cube that stopped short would pass the checks below as well.
  float closest = std::numeric_limits<float>::max();
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    const Vec3 flat = second->transform().position() - groove->GetCenterPosition();
    closest = std::min(closest, std::hypot(flat.x, flat.z));
  }
  EXPECT_LT(closest, 0.1f) << "the second cube went across the groove";
  EXPECT_EQ(second->GetStatus(), CubeStatue::Normal);
  EXPECT_EQ(second->GetLocationGroove(), nullptr);
  EXPECT_EQ(first->GetLocationGroove(), groove);
  EXPECT_EQ(game->collectCubeCount(), 1);

  // The same cube again, now let go at rest straight above the filled groove, to test holding up
  // instead of sliding past.
  Launch(second, Above(groove, 0.3f), Vec3(0.0f));
  Frames(60);
  const Vec3 rest = second->transform().position();
  EXPECT_LT(std::hypot(rest.x - groove->GetCenterPosition().x, rest.z - groove->GetCenterPosition().z), 0.05f);
  // Compares the lower face of the resting cube with the upper face of the filled one; had it sunk
  // in, it would lie clearly lower.
  EXPECT_NEAR(rest.y - playtest::kScale * 0.5f, filledTop, 0.003f) << "on top of the filled cube";
  EXPECT_EQ(game->collectCubeCount(), 1);
}

TEST_F(FillTest, ACubeIsClaimedByOneGrooveOnly) {
  GameManager* game = PlayRow();
  CubeGroove* left = Grooves()[0];
  CubeGroove* middle = Grooves()[1];
  Cube* cube = Cubes()[0];
  // Straddling two empty grooves: both triggers are touched in the same step.
  Launch(cube, (Above(left, 0.25f) + Above(middle, 0.25f)) * 0.5f, Vec3(0.0f, -1.0f, 0.0f));
  ASSERT_TRUE(UntilClaimed(cube));
  CubeGroove* claimer = cube->GetLocationGroove();
  // Which of the two wins is left open, as that depends on the order in which physics reports the
  // contacts.
  ASSERT_TRUE(claimer == left || claimer == middle);
  CubeGroove* other = claimer == left ? middle : left;
  EXPECT_FALSE(other->IsFilled());
  // The losing groove must stay open for another cube, so its trigger may not go off with the
  // winner's.
  EXPECT_TRUE(TriggerOn(other));

  // Gliding, it passes another empty groove's trigger: that groove leaves it alone.
  other->OnTriggerEnter(*cube->gameObject().GetComponent<engine::BoxCollider>());
  EXPECT_FALSE(other->IsFilled());
  EXPECT_EQ(cube->GetLocationGroove(), claimer);

  ASSERT_TRUE(UntilFilled(cube));
  Frames(10);
  EXPECT_EQ(game->collectCubeCount(), 1);
  EXPECT_FALSE(other->IsFilled());
  // Three grooves less the one claimed: the loser is still listed as unfilled.
  EXPECT_EQ(Generator().GetUnFillRooveList().size(), 2u);
}

TEST_F(FillTest, CollidersWithoutTheCubeTagAreIgnored) {
  GameManager* game = PlayRow();
  CubeGroove* left = Grooves()[0];
  CubeGroove* middle = Grooves()[1];
  CubeGroove* right = Grooves()[2];
  // Something loose that is no cube, and a cube whose tag was taken off.
  engine::GameObject* ball = app->scene().CreateObject("Ball");
  ball->transform().SetPosition(Above(left, 0.25f));
  ball->transform().SetLocalScale(Vec3(0.18f));
  ball->AddComponent<engine::BoxCollider>();
  ball->AddComponent<engine::Rigidbody>();
  Cube* untagged = Cubes()[1];
  untagged->gameObject().SetTag("Untagged");
  Launch(untagged, Above(right, 0.25f), Vec3(0.0f));
  // Both counters are attached before the next frame runs, so the first entry is not missed.
  auto* ballSeen = ball->AddComponent<TriggerCount>();
  auto* cubeSeen = untagged->gameObject().AddComponent<TriggerCount>();
  Frames(30);
  // The checks below expect that nothing happened, which would also hold if neither object had
  // ever reached a trigger.
  ASSERT_GT(ballSeen->entered, 0) << "the ball reached the groove's trigger";
  ASSERT_GT(cubeSeen->entered, 0) << "so did the untagged cube";
  EXPECT_EQ(untagged->GetStatus(), CubeStatue::Normal);
  for (CubeGroove* groove : {left, right}) {
    EXPECT_FALSE(groove->IsFilled());
    EXPECT_TRUE(TriggerOn(groove));
  }

  // The middle groove was kept free for this counter-check: a tagged cube must still be taken
  // after the strangers were ignored.
  app->scene().Destroy(ball);
  Cube* cube = Cubes()[0];
  PushInto(cube, middle);
  ASSERT_TRUE(UntilClaimed(cube)) << "the groove still takes a cube";
  EXPECT_EQ(cube->GetLocationGroove(), middle);
  ASSERT_TRUE(UntilFilled(cube));
  EXPECT_EQ(game->collectCubeCount(), 1);
}

TEST_F(FillTest, AGlideCutShortByARestartLeavesTheNextLevelAlone) {
  GameManager* game = PlayRow();
  // Positions are noted while the cubes still stand asleep, before the push disturbs them, as the
  // pattern the rebuilt tower has to match.
  std::vector<Vec3> tower;
  for (Cube* cube : Cubes()) tower.push_back(cube->transform().position());
  Cube* claimed = Cubes()[0];
  PushInto(claimed, Grooves()[1]);
  ASSERT_TRUE(UntilClaimed(claimed));
  Frames(1);
  ASSERT_EQ(claimed->GetStatus(), CubeStatue::Filling);

  game->Restart();
  // Because the same object comes back in the new level, a glide left running would move and count
  // a cube that is now part of the tower.
  ASSERT_TRUE(std::find(Cubes().begin(), Cubes().end(), claimed) != Cubes().end()) << "the pool reuses the cube";
  Frames(15);
  EXPECT_EQ(game->GetStatus(), GameStatus::Idle);
  EXPECT_EQ(game->collectCubeCount(), 0) << "the old glide never completes";
  // Compares by index, so the rebuilt level must also hand out its cubes in the same order of
  // places.
  for (size_t i = 0; i < Cubes().size(); ++i) {
    Cube* cube = Cubes()[i];
    EXPECT_EQ(cube->GetStatus(), CubeStatue::Normal) << i;
    EXPECT_TRUE(cube->GetRigidbody()->isKinematic()) << i;
    EXPECT_LT(glm::length(cube->transform().position() - tower[i]), 1e-4f) << "cube " << i << " stands in the tower";
  }
  for (CubeGroove* groove : Grooves()) {
    EXPECT_FALSE(groove->IsFilled());
    EXPECT_TRUE(TriggerOn(groove));
  }
}

TEST_F(FillTest, ASettlingCubeTapsLightlyOnlyWithHapticsOn) {
  PlayRow();
  // The count is static and outlives a test, so it has to start from zero here.
  engine::Haptics::ResetCount();
  // Calls the groove directly, without a trigger or a push, since only the settling matters here.
  Grooves()[0]->FillCube(Cubes()[0]);
  ASSERT_TRUE(UntilFilled(Cubes()[0]));
  EXPECT_EQ(engine::Haptics::ImpactCount(), 1);

  // Takes no argument and flips the setting, so the next line makes sure that it ended up off.
  AudioManager::Instance()->SetTaptic();
  ASSERT_FALSE(AudioManager::Instance()->IsTaptic());
  Grooves()[1]->FillCube(Cubes()[1]);
  ASSERT_TRUE(UntilFilled(Cubes()[1]));
  // The count was not reset in between: the 1 is still the first cube's tap.
  EXPECT_EQ(engine::Haptics::ImpactCount(), 1) << "haptics off";
}


TEST_F(FillTest, ACubeKnockedOverARimIsSetBackOnTheBoard) {
  PlayRow();
  const BoardRect board = GameManager::Instance()->boardFitter->inside();
  Cube* cube = Cubes()[0];
  // Starts 0.6 outside the right edge and moves outwards at 3 units a second, so it cannot come
  // back by itself.
  Launch(cube, {board.maxX + 0.6f, 0.3f, 0.5f}, Vec3(3.0f, 0.0f, 0.0f));
  Frames(3);
  const Vec3 at = cube->GetRigidbody()->position();
  EXPECT_LT(at.x, board.maxX);
  EXPECT_GT(at.y, 0.0f);
  Frames(60);
  EXPECT_LT(cube->GetRigidbody()->position().x, board.maxX) << "stays on the board";
}

}  // namespace
