// Cubes and grooves go back to the pool between levels and the next level takes them before making new ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PlayFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Creation is watched through the pool's class-wide counters. They run on from test to test, so
// the tests compare against a count taken earlier, not a fixed number.
class PoolTest : public playtest::PlayFixture {
 protected:
  template <class T>
  static bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
};

// The cube and groove are taken out, returned twice, then asked for twice. The first request must
// give back the same object. Had the second return queued it again, the next request would hand
// one object to two owners, so that request has to make a new one and raise the count by one.
TEST_F(PoolTest, RecyclingTwicePutsAnObjectInThePoolOnce) {
  WriteOpaque("dot", 1, 1);
  WriteLevels({"dot"});
  Play();
  Cube* cube = CubePool::GetCube();
  CubeGroove* groove = CubePool::GetCubeGroove();
  const int cubesMade = CubePool::CreatedCubeCount();
  const int groovesMade = CubePool::CreatedGrooveCount();
  for (int i = 0; i < 2; ++i) {
    CubePool::RecycleCube(cube);
    CubePool::RecycleCubeGroove(groove);
  }
  EXPECT_FALSE(cube->gameObject().activeSelf());
  EXPECT_FALSE(groove->gameObject().activeSelf());

  EXPECT_EQ(CubePool::GetCube(), cube);
  EXPECT_EQ(CubePool::GetCubeGroove(), groove);
  EXPECT_TRUE(cube->gameObject().activeSelf());
  EXPECT_EQ(CubePool::CreatedCubeCount(), cubesMade);
  EXPECT_NE(CubePool::GetCube(), cube) << "the pool held it once";
  EXPECT_NE(CubePool::GetCubeGroove(), groove);
  EXPECT_EQ(CubePool::CreatedCubeCount(), cubesMade + 1);
  EXPECT_EQ(CubePool::CreatedGrooveCount(), groovesMade + 1);
}

// The pictures are opaque, so each pixel gives one cube and one groove: 6 x 5 = 30, then 8 x 5 =
// 40. With 30 of each waiting in the pool, the second level may create just 10 of each.
TEST_F(PoolTest, ALevelOfFortyAfterOneOfThirtyReusesTheThirtyAndMakesTen) {
  WriteOpaque("thirty", 6, 5, {0.2f, 0.4f, 0.6f, 1});
  WriteOpaque("forty", 8, 5, {0.8f, 0.6f, 0.2f, 1});
  WriteLevels({"thirty", "forty"});
  GameManager* game = Play(1);
  // Copied by value, because Cubes() and Grooves() return references to lists that the next level
  // refills.
  const std::vector<Cube*> before = Cubes();
  const std::vector<CubeGroove*> beforeGrooves = Grooves();
  ASSERT_EQ(before.size(), 30u);
  // Leave the first level's objects used: one cube filled, markers shown, play started.
  game->StartGame();
  Grooves()[0]->FillCube(Cubes()[0]);
  // Filling takes several frames. At 0.02 s a frame, the limit of 20 allows 0.4 s.
  ASSERT_TRUE(FramesUntil([&] { return before[0]->GetStatus() == CubeStatue::Filled; }, 20));
  Generator().FlashUnFillCube();
  const int cubesMade = CubePool::CreatedCubeCount();
  const int groovesMade = CubePool::CreatedGrooveCount();

  game->LevelPassed();
  game->NextLevel();
  ASSERT_EQ(Cubes().size(), 40u);
  EXPECT_EQ(CubePool::CreatedCubeCount() - cubesMade, 10);
  EXPECT_EQ(CubePool::CreatedGrooveCount() - groovesMade, 10);
  // Equal positions show more than reuse: the pool hands objects out in the order they were
  // returned.
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(Cubes()[i], before[i]) << "first in, first out: " << i;
    EXPECT_EQ(Grooves()[i], beforeGrooves[i]) << i;
  }
  const engine::Color towerColour = *engine::ParseHtmlColor("#FFCC00");
  // Reused and new cubes must look alike here. The cube filled above would otherwise keep its
  // status, its groove, its layer or its colour. Cubes start in the tower colour, while the
  // grooves checked below carry the picture's colour.
  for (Cube* cube : Cubes()) {
    EXPECT_EQ(cube->GetStatus(), CubeStatue::Normal);
    EXPECT_EQ(cube->GetLocationGroove(), nullptr);
    EXPECT_TRUE(cube->gameObject().activeSelf());
    EXPECT_TRUE(cube->GetRigidbody()->isKinematic());
    EXPECT_EQ(cube->GetRigidbody()->collisionDetectionMode(), engine::CollisionDetectionMode::Discrete);
    EXPECT_EQ(cube->gameObject().layer(), engine::Layers::NameToLayer("OutGroove"));
    EXPECT_FALSE(cube->flashObj->activeSelf());
    EXPECT_EQ(cube->GetMeshRenderer()->material()->color, towerColour);
  }
  for (CubeGroove* groove : Grooves()) {
    EXPECT_FALSE(groove->IsFilled());
    EXPECT_TRUE(groove->gameObject().GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(groove->flashObj->activeSelf());
    EXPECT_EQ(groove->GetPixelColor(), (engine::Color{0.8f, 0.6f, 0.2f, 1}));
  }
  EXPECT_TRUE(Contains(Cubes(), before[0])) << "the filled cube came back too";
}

TEST_F(PoolTest, ADestroyedPooledObjectIsReplacedByANewOne) {
  WriteOpaque("dot", 1, 1);
  WriteLevels({"dot"});
  Play();
  Cube* cube = CubePool::GetCube();
  CubeGroove* groove = CubePool::GetCubeGroove();
  CubePool::RecycleCube(cube);
  CubePool::RecycleCubeGroove(groove);
  // The raw pointers dangle once the objects are gone, so handles are taken first to tell when
  // destruction has happened.
  engine::Ref<Cube> cubeHandle(cube);
  engine::Ref<CubeGroove> grooveHandle(groove);
  app->scene().Destroy(&cube->gameObject());
  app->scene().Destroy(&groove->gameObject());
  // Destruction is complete after the next frame, and the pool must be asked after that.
  Frames(1);
  ASSERT_FALSE(cubeHandle);
  ASSERT_FALSE(grooveHandle);
  const int cubesMade = CubePool::CreatedCubeCount();
  const int groovesMade = CubePool::CreatedGrooveCount();

  Cube* fresh = CubePool::GetCube();
  CubeGroove* freshGroove = CubePool::GetCubeGroove();
  EXPECT_EQ(CubePool::CreatedCubeCount(), cubesMade + 1);
  EXPECT_EQ(CubePool::CreatedGrooveCount(), groovesMade + 1);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(freshGroove, nullptr);
  EXPECT_TRUE(fresh->gameObject().activeInHierarchy());
  EXPECT_TRUE(freshGroove->gameObject().activeInHierarchy());
  EXPECT_EQ(fresh->GetStatus(), CubeStatue::Normal);
  EXPECT_NE(fresh->GetRigidbody(), nullptr);
}

}  // namespace
