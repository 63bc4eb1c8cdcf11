/*
 * Runs tweens on a real app at a fixed 1/60 s per frame and compares values and callbacks at
 * chosen moments. A tween is set up through chained calls and moves only when app.RunFrames
 * advances time, so each expected value follows from a frame count. Callbacks capture test locals
 * by reference, so a tween must not call them after its test ends. The easing curves are checked
 * separately, without an app.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace {

class TweenTest : public ::testing::Test {
 protected:
  engine::App app{engine::AppConfig{}};  // 1/60 s a frame
  // Declared after app, whose scene creates it; members are initialised in this order.
  engine::GameObject* go = app.scene().CreateObject("Target");
};

TEST_F(TweenTest, MoveReachesItsGoalAndCallsCompletionOnce) {
  int completed = 0;
  go->transform().SetPosition({0, 0, 0});
  engine::Tweens::Move(go->transform(), {6, 0, 0}, 0.1f).SetEase(engine::Ease::Linear).OnComplete([&] { ++completed; });
  // Half of the 0.1 s, so a linear move to 6 stands at 3.
  app.RunFrames(3);  // 0.05 s
  EXPECT_NEAR(go->transform().position().x, 3.0f, 1e-3f);
  // Far past the end: the value must stop at the goal and completion must not repeat.
  app.RunFrames(10);
  EXPECT_NEAR(go->transform().position().x, 6.0f, 1e-5f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, NothingMovesDuringTheDelayAndTheStartValueIsTakenWhenItEnds) {
  go->transform().SetLocalScale({1, 1, 1});
  engine::Tweens::Scale(go->transform(), {3, 3, 3}, 0.5f).SetEase(engine::Ease::Linear).SetDelay(0.5f);
  app.RunFrames(10);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.0f) << "a sixth of a second into the half-second delay";
  // Changed during the delay, to show which start value counts.
  go->transform().SetLocalScale({2, 2, 2});
  app.RunFrames(25);  // 35/60 s: 1/12 s into the move, which starts from 2
  // 1/12 s is a sixth of the 0.5 s move: 2 + (3 - 2) / 6. Starting from 1 it would be 1.33.
  EXPECT_NEAR(go->transform().localScale().x, 2.0f + 1.0f / 6.0f, 1e-3f);
  app.RunFrames(40);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 3.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
  bool completed = false;
  engine::Tweens::Move(go->transform(), {1, 1, 1}, 0.2f).OnComplete([&] { completed = true; });
  // Destroyed before the first step, so the tween has no target left to write to.
  app.scene().Destroy(go);
  app.RunFrames(30);
  EXPECT_FALSE(completed);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillTweensOfStopsWithoutCompletion) {
  bool completed = false;
  engine::Tweens::Move(go->transform(), {5, 0, 0}, 0.2f).OnComplete([&] { completed = true; });
  app.RunFrames(2);
  float x = go->transform().position().x;
  // Returns how many tweens were stopped.
  EXPECT_EQ(engine::Tweens::KillTweensOf(go), 1);
  app.RunFrames(30);
  EXPECT_FALSE(completed);
  // An exact comparison is right here, since nothing may write the position any more.
  EXPECT_EQ(go->transform().position().x, x);
}

TEST_F(TweenTest, SequenceRunsStepsInOrderWithIntervalsAndJoins) {
  std::vector<std::string> events;
  float value = 0.0f;
  float joined = 0.0f;
  engine::Sequence seq = engine::Tweens::NewSequence(go);
  // The timeline: both floats run from 0 to 0.1 s, the pause lasts until 0.3 s, the callback
  // fires, and the last float ends at 0.4 s.
  seq.Append(engine::Tweens::Float(go, 0, 1, 0.1f, [&](float v) { value = v; }).OnComplete([&] { events.push_back("a"); }))
      .Join(engine::Tweens::Float(go, 0, 2, 0.1f, [&](float v) { joined = v; }))
      .AppendInterval(0.2f)
      .AppendCallback([&] { events.push_back("callback"); })
      .Append(engine::Tweens::Float(go, 1, 0, 0.1f, [&](float v) { value = v; }))
      .OnComplete([&] { events.push_back("done"); });
  app.RunFrames(7);  // past 0.1 s
  EXPECT_EQ(events, (std::vector<std::string>{"a"}));
  EXPECT_FLOAT_EQ(joined, 2.0f);
  // 19 frames are about 0.317 s: the callback has run, but the last float has not finished.
  app.RunFrames(12);  // past 0.3 s
  EXPECT_EQ(events, (std::vector<std::string>{"a", "callback"}));
  app.RunFrames(10);
  EXPECT_EQ(events, (std::vector<std::string>{"a", "callback", "done"}));
  EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
  for (engine::Ease ease : {engine::Ease::Linear, engine::Ease::OutQuad, engine::Ease::OutBounce, engine::Ease::InOutSine,
                            engine::Ease::OutBack, engine::Ease::OutElastic}) {
    // OutBack and OutElastic may pass 1 on the way, so only the ends are checked for every curve.
    // A wrong end would make a tween jump at its start or finish.
    EXPECT_NEAR(engine::Evaluate(ease, 0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::Evaluate(ease, 1.0f), 1.0f, 1e-4f);
  }
  EXPECT_GT(engine::Evaluate(engine::Ease::OutQuad, 0.5f), 0.5f);
}

}  // namespace
