// The collector heading for its target: speed by distance, turning by heading, back to its start pose on reset.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PlayFixture.h"
#include "game/BoardFitter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/GameEvents.h"

namespace {

using playtest::Vec3;

// Plays a level made from a single-pixel picture and reads the collector's rigid body to see how
// it is steered.
class CollectorTest : public playtest::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    WriteOpaque("dot", 1, 1);
    WriteLevels({"dot"});
  }
  engine::Rigidbody& Body() { return *Collector().gameObject().GetComponent<engine::Rigidbody>(); }
  // The speed and turn rules on an open field, without the board's bounds.
  GameManager* PlayOpen() {
    GameManager* game = Play();
    // Bounds a million units out keep the clamping of targets at the board's edge from affecting
    // the measured speed and heading.
    Collector().SetMoveBounds({-1e6f, 1e6f, -1e6f, 1e6f});
    game->StartGame();
    return game;
  }
  // The velocity the controller sets, read before the world steps with it.
  Vec3 SteeredVelocity(const Vec3& target) {
    Vec3 steered(0.0f);
    // The hook holds a reference to a local, so it has to be cleared before returning. If no
    // physics step ran, the result would stay zero.
    beforePhysicsStep = [&] { steered = Body().velocity(); };
    Collector().SetTargetPosition(target);
    Frames(1);
    beforePhysicsStep = nullptr;
    return steered;
  }
};

TEST_F(CollectorTest, SpeedGrowsWithTheDistanceUpToFifteen) {
  struct Case {
    const char* name;
    Vec3 offset;
    float speed;
  };
  // The speed is 2.5 times the distance, capped at 15, which is reached 6 units away: 12 units
  // would give 30 but yield 15, and 3 units give 7.5. The last offset is 0.05 long, since 0.03 and
  // 0.04 are the sides of a right triangle.
  const Case cases[] = {
      {"12 away: full speed", {12, 0, 0}, 15.0f},
      {"6 away: full speed reached", {-6, 0, 0}, 15.0f},
      {"3 away: half", {0, 0, 3}, 7.5f},
      {"0.05 away: 2.5 per unit", {0.03f, 0, 0.04f}, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayOpen();
    // Read after PlayOpen, because each case starts play afresh and offsets count from the
    // position it has then.
    const Vec3 start = Body().position();
    const Vec3 velocity = SteeredVelocity(start + c.offset);
    EXPECT_NEAR(glm::length(velocity), c.speed, c.speed * 1e-4f);
    EXPECT_GT(glm::dot(glm::normalize(velocity), glm::normalize(c.offset)), 0.9999f) << "straight at the target";
    EXPECT_GT(glm::dot(Body().position() - start, c.offset), 0.0f) << "and it moved";
  }
}

TEST_F(CollectorTest, TurnsToFaceItsHeadingOnlyWhenFarAndMoreThanFiveDegreesOff) {
  struct Case {
    const char* name;
    float degrees;  // heading of the target, from the collector's forward
    float distance;
    bool turns;
  };
  const Case cases[] = {
      {"0.05 to the side: moves without turning", 90, 0.05f, false},
      {"3 to the side: faces it", 90, 3, true},
      {"behind: turns round", 180, 3, true},
      {"4 degrees off: keeps its rotation", 4, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayOpen();
    const engine::Quat start = Body().rotation();
    // The turn is applied in the collector's own frame, before its start rotation, so the angle
    // counts from its forward direction whichever way it faces.
    const Vec3 heading = start * engine::AngleAxis(c.degrees, {0, 1, 0}) * Vec3(0, 0, 1);
    const Vec3 origin = Body().position();
    SteeredVelocity(origin + heading * c.distance);
    const engine::Transform& t = Collector().transform();
    if (c.turns) {
      // A single frame has passed, so the turn is made at once and not eased in; 0.9999 allows
      // less than one degree of error.
      EXPECT_GT(glm::dot(t.forward(), heading), 0.9999f);
      EXPECT_NEAR(t.up().y, 1.0f, 1e-5f) << "a turn about the vertical only";
    } else {
      // A quaternion and its negative are the same rotation, hence the absolute value. The limit
      // is tight enough to notice a 4 degree turn, which would give cos 2°, about 0.9994.
      EXPECT_GT(std::abs(glm::dot(t.rotation(), start)), 1.0f - 1e-6f);
    }
    EXPECT_GT(glm::dot(Body().position() - origin, heading), 0.0f) << "moves either way";
  }
}

// It floats over the rims to their outer edge, never past it: sent off the board it waits at the edge, and
// carried out by a knock it is back inside at the next step.
TEST_F(CollectorTest, NeverPastTheBoardsOuterEdge) {
  GameManager* game = Play();
  game->StartGame();
  const BoardRect reach = game->boardFitter->reach();
  ASSERT_GT(reach.maxX, game->boardFitter->inside().maxX) << "out over the rims";
  const Vec3 start = Body().position();
  for (Vec3 away : {Vec3(-40, 0, 0), Vec3(40, 0, 3), Vec3(0, 0, -40), Vec3(5, 0, 60)}) {
    // Targets count from the first position, though the collector goes on from wherever the
    // previous round left it.
    const Vec3 target = start + away;
    Collector().SetTargetPosition(target);
    Frames(150);
    const Vec3 at = Body().position();
    EXPECT_TRUE(reach.Grown(1e-3f).Contains(at)) << "sent towards " << away.x << ", " << away.z;
    // Clamp gives the point of the board's reach nearest the target. A target 40 to the right and
    // 3 forward must therefore leave it at the right edge, still 3 forward, not stopped where the
    // straight path crosses the edge.
    EXPECT_LT(glm::length(at - reach.Clamp(target)), 0.02f) << "waits at the edge nearest the target";
  }
  // Puts the body half a unit outside directly, past the steering, as a collision might.
  Body().MovePosition({reach.maxX + 0.5f, start.y, 0.0f});
  Frames(1);
  EXPECT_TRUE(reach.Grown(1e-3f).Contains(Body().position()));
}

TEST_F(CollectorTest, NotSteeredUnlessPlaying) {
  // StartGame is left out on purpose: a target alone must not move the collector.
  Play();
  const Vec3 start = Body().position();
  Collector().SetTargetPosition(start + Vec3(2, 0, 0));
  Frames(10);
  EXPECT_LT(glm::length(Body().position() - start), 1e-4f);
}

TEST_F(CollectorTest, ResetPutsItBackAtItsStartPoseWithTheTargetThere) {
  GameManager* game = Play();
  const Vec3 start = Collector().transform().position();
  const engine::Quat rotation = Collector().transform().rotation();
  EXPECT_EQ(Collector().TargetPosition(), start);
  game->StartGame();
  Collector().SetTargetPosition(start + Vec3(1.5f, 0, 0.6f));
  Frames(30);
  // Both position and rotation must have clearly changed first, or the checks after the restart
  // would pass without any reset.
  ASSERT_GT(glm::length(Collector().transform().position() - start), 1.0f);
  ASSERT_LT(std::abs(glm::dot(Collector().transform().rotation(), rotation)), 0.99f);

  game->Restart();
  EXPECT_LT(glm::length(Collector().transform().position() - start), 1e-5f);
  // The body keeps a pose of its own; were only the transform reset, the next physics step could
  // carry the collector back.
  EXPECT_LT(glm::length(Body().position() - start), 1e-5f);
  EXPECT_GT(std::abs(glm::dot(Collector().transform().rotation(), rotation)), 1.0f - 1e-6f);
  // The target must return too, or the collector would set off for the old one when play starts
  // again.
  EXPECT_EQ(Collector().TargetPosition(), start);
}

// Idle, the collector is not steered: a restart in the middle of a drag must not leave it sliding away.
TEST_F(CollectorTest, ARestartMidDragLeavesItAtItsStartPose) {
  GameManager* game = Play();
  const Vec3 start = Body().position();
  game->StartGame();
  Collector().SetTargetPosition(start + Vec3(1.5f, 0, 0.6f));
  Frames(10);
  ASSERT_GT(glm::length(Body().velocity()), 1.0f) << "moving when the restart comes";
  game->Restart();
  Frames(50);
  // A small drift is tolerated, but speed kept from the drag would carry it further.
  EXPECT_LT(glm::length(Body().position() - start), 0.25f);
}

TEST_F(CollectorTest, ASkinChangeShowsAtOnceInEveryState) {
  auto gold = std::make_shared<engine::Material>();
  auto night = std::make_shared<engine::Material>();
  GameManager* game = Play();
  // The event carries just the last part of this path, so the material must be registered under
  // the matching name before the event is sent.
  engine::Resources::RegisterMaterial("Materials/Skin/Gold", gold);
  engine::Resources::RegisterMaterial("Materials/Skin/Night", night);
  GameEvents::SendSkinChangedEvent("Gold");
  EXPECT_EQ(Collector().modelMeshRenderer->material(), gold);
  game->StartGame();
  GameEvents::SendSkinChangedEvent("Night");
  EXPECT_EQ(Collector().modelMeshRenderer->material(), night) << "bought while playing";
  game->LevelPassed();
  GameEvents::SendSkinChangedEvent("Gold");
  EXPECT_EQ(Collector().modelMeshRenderer->material(), gold) << "bought on the result screen";
  // No event is sent after this restart, so the gold material has to survive the reset by itself.
  game->Restart();
  EXPECT_EQ(Collector().modelMeshRenderer->material(), gold) << "and kept through a restart";
}

}  // namespace
