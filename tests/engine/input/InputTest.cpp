/*
 * Feeds pointer events to Input and checks what a later frame reads as touches and as mouse button
 * 0. Events collect between calls to BeginFrame, which turns them into the state that the getters
 * return. Each parameterised case starts from a press that is already one frame old. Input's state
 * is static, so the tests reset it before and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

// What arrives between two frames, and what the frame after that reads.
struct Case {
  std::string name;
  std::function<void()> events;  // after a press that began a frame earlier
  int touchesNextFrame;
  bool heldNextFrame;
};

// googletest uses this to show a failing case by its name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class InputTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    Input::Reset();
    Input::PointerDown(0, {10, 10});
    // Makes the press part of a frame, so the case's events act on a touch already held.
    Input::BeginFrame();
  }
  void TearDown() override { Input::Reset(); }
};

TEST_P(InputTest, AnEndedTouchLeavesAndAHeldOneStays) {
  GetParam().events();
  // The first call takes in the events, and an ended touch is still listed in that frame. The
  // second call drops it, while a held touch stays.
  Input::BeginFrame();
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), GetParam().touchesNextFrame);
  EXPECT_EQ(Input::GetMouseButton(0), GetParam().heldNextFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, InputTest,
    ::testing::Values(Case{"Moved", [] { Input::PointerMove(0, {20, 20}); }, 1, true},
                      Case{"Released", [] { Input::PointerUp(0, {20, 20}); }, 0, false},
                      Case{"ReleasedThenMovedOn",
                           [] {
                             Input::PointerUp(0, {20, 20});
                             // A move after the release must not bring the touch back.
                             Input::PointerMove(0, {30, 30});
                           },
                           0, false},
                      Case{"Cancelled", [] { Input::CancelPointers(); }, 0, false},
                      Case{"CancelledThenMovedOn",
                           [] {
                             // The finger may still be down after a cancel, so its later move and
                             // release must be ignored.
                             Input::CancelPointers();
                             Input::PointerMove(0, {30, 30});
                             Input::PointerUp(0, {30, 30});
                           },
                           0, false},
                      Case{"ReleasedAndPressedAgain",
                           [] {
                             Input::PointerUp(0, {20, 20});
                             // The same pointer is pressed again before a frame begins, so the new
                             // touch must survive the old one's end.
                             Input::PointerDown(0, {25, 25});
                           },
                           1, true}),
    [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(InputCancelTest, ACancelledPressReadsAsReleasedInItsFrame) {
  Input::Reset();
  Input::PointerDown(0, {10, 10});
  Input::BeginFrame();
  Input::CancelPointers();
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // The cancelled touch is listed for this one frame, so that its phase can be read. The assertion
  // stops the test before GetTouch would index an empty list.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Input::Reset();
}

}  // namespace
