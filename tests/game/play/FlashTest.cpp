// Near the end of a level the markers point at what is left: from nine remaining on, after every cube settled.
#include <gtest/gtest.h>

#include <string>

#include "PlayFixture.h"

namespace {

class FlashTest : public playtest::PlayFixture {
 protected:
  // Fills the next groove with the next cube and waits until it has settled and been counted.
  void FillNext(size_t index) {
    Cube* cube = Cubes()[index];
    Grooves()[index]->FillCube(cube);
    ASSERT_TRUE(FramesUntil([cube] { return cube->GetStatus() == CubeStatue::Filled; }, 20));
  }
  // Markers shown on exactly the cubes and grooves from `firstUnfilled` on.
  static void ExpectMarkersFrom(size_t firstUnfilled, const std::string& what) {
    for (size_t i = 0; i < Cubes().size(); ++i) {
      const bool shown = i >= firstUnfilled;
      EXPECT_EQ(Cubes()[i]->flashObj->activeSelf(), shown) << what << ": cube " << i;
      EXPECT_EQ(Grooves()[i]->flashObj->activeSelf(), shown) << what << ": groove " << i;
    }
  }
  static void ExpectNoMarkers(const std::string& what) { ExpectMarkersFrom(Cubes().size(), what); }
};

TEST_F(FlashTest, MarkersShowOnTheUnfilledOnesOnceNineOrFewerRemain) {
  WriteOpaque("eleven", 11, 1);
  WriteLevels({"eleven"});
  GameManager* game = Play();
  game->StartGame();
  ASSERT_EQ(Cubes().size(), 11u);

  FillNext(0);
  EXPECT_EQ(game->totalCubeCount() - game->collectCubeCount(), 10);
  ExpectNoMarkers("11 remaining, one collected");

  FillNext(1);
  ExpectMarkersFrom(2, "10 remaining, one collected");

  FillNext(2);
  ExpectMarkersFrom(3, "the next one collected");
  EXPECT_EQ(game->GetStatus(), GameStatus::Playing);
}

}  // namespace
