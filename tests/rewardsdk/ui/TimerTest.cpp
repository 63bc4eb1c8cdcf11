/*
 * Checks how a timer gathers time, fires, pauses and stops, and how its manager keeps and runs the
 * registered ones. Time comes either from the app's own frames or from a hand-made pass with a
 * chosen delta, which can stand for a very long frame. The timers are locals of the tests, so they
 * are destroyed before the fixture's app.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/app/App.h"
#include "rewardsdk/ui/Timer.h"
#include "rewardsdk/ui/TimerManager.h"

namespace {

// A headless app: every frame is 1/60 s.
class TimerTest : public ::testing::Test {
 protected:
  void Seconds(float seconds) { app.RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // One frame of the manager's pass with the given delta, as a long frame would bring.
  void Step(float seconds) {
    // Goes through a copy, so an action that adds or removes timers cannot upset the loop.
    for (Timer* timer : std::vector<Timer*>(TimerManager::Instance()->registered()))
      if (timer->IsRuning()) timer->Run(seconds, seconds);
  }
  engine::App app{engine::AppConfig{}};
  int fired = 0;
};

// The checks fall at 2.9 s, 3.1 s and 6.1 s: firing is due at 3 s, the stop at 6 s.
TEST_F(TimerTest, ARepeatOfOneFiresOnceAfterItsDurationAndStopsItselfOneDurationLater) {
  Timer timer(3.0f, 1, [this] { ++fired; });
  timer.Start();
  Seconds(2.9f);
  EXPECT_EQ(fired, 0);
  Seconds(0.2f);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(timer.IsRuning());
  Seconds(3.0f);
  EXPECT_FALSE(timer.IsRuning());
  Seconds(10.0f);
  EXPECT_EQ(fired, 1);
}

// The extra half second keeps the count clear of rounding at a whole second. 0 never fires, and -1
// has no limit.
TEST_F(TimerTest, RepeatCountsDecideHowOftenItFires) {
  struct Case {
    int repeat;
    int expected;  // firings in 10.5 s of a 1 s timer
  } cases[] = {{0, 0}, {1, 1}, {3, 3}, {-1, 10}};
  for (const Case& c : cases) {
    fired = 0;
    Timer timer(1.0f, c.repeat, [this] { ++fired; });
    timer.Start();
    Seconds(10.5f);
    EXPECT_EQ(fired, c.expected) << "repeat " << c.repeat;
  }
}

// Each run takes off one duration at most: 7 - 3 leaves 4, then 4 - 3 leaves 1, which is too
// little for a third firing.
TEST_F(TimerTest, AFrameLongerThanTheDurationFiresOnceAFrameUntilCaughtUp) {
  Timer timer(3.0f, -1, [this] { ++fired; });
  timer.Start();
  Step(7.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(timer.accumulated(), 4.0f);
  Step(0.0f);
  EXPECT_EQ(fired, 2);
  Step(0.0f);
  EXPECT_EQ(fired, 2);
  EXPECT_FLOAT_EQ(timer.accumulated(), 1.0f);
}

// 1.5 s and 0.6 s add up to 2.1 s. Had the second start begun anew, only 0.6 s would have counted
// and nothing fired.
TEST_F(TimerTest, StartOnARunningTimerChangesNothingAndAStoppedOneStartsAfresh) {
  Timer timer(2.0f, 1, [this] { ++fired; });
  timer.Start();
  Seconds(1.5f);
  timer.Start();
  Seconds(0.6f);
  EXPECT_EQ(fired, 1);
  timer.Stop();
  EXPECT_GT(timer.firings(), 0);
  timer.Start();
  EXPECT_EQ(timer.firings(), 0);
  EXPECT_FLOAT_EQ(timer.accumulated(), 0.0f);
}

// Only 1.5 s + 0.6 s count towards the 2 s; the 5 s paused do not.
TEST_F(TimerTest, PauseKeepsTheTimeAndResumeGoesOnFromIt) {
  Timer timer(2.0f, 1, [this] { ++fired; });
  timer.Start();
  Seconds(1.5f);
  timer.Pause();
  Seconds(5.0f);
  EXPECT_EQ(fired, 0);
  timer.Resume();
  Seconds(0.6f);
  EXPECT_EQ(fired, 1);
}

// The constructor has already registered the timer, so adding it again must not make a second
// entry.
TEST_F(TimerTest, ATimerRegistersOnceAndLeavesWhenDestroyed) {
  auto timer = std::make_unique<Timer>(1.0f, 1, [] {});
  TimerManager* manager = TimerManager::Instance();
  manager->AddTimer(timer.get());
  EXPECT_EQ(std::count(manager->registered().begin(), manager->registered().end(), timer.get()), 1);
  timer->Destroy();
  EXPECT_TRUE(manager->registered().empty());
  auto other = std::make_unique<Timer>(1.0f, 1, [] {});
  other.reset();
  EXPECT_TRUE(manager->registered().empty());
}

// Timers run in the order they registered, so the exception keeps the second from its turn. The
// failing one keeps its gathered time, which makes it due again on the next frame.
TEST_F(TimerTest, AFailingActionEndsTheFramesPassAndIsDueAgainNextFrame) {
  int failures = 0;
  Timer failing(1.0f, -1, [&] {
    ++failures;
    throw std::runtime_error("no");
  });
  Timer after(1.0f, -1, [this] { ++fired; });
  failing.Start();
  after.Start();
  Seconds(1.02f);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(fired, 0);  // behind the failing timer, it waits
  app.Frame();
  EXPECT_EQ(failures, 2);
  EXPECT_GE(failing.accumulated(), 1.0f);
}

TEST_F(TimerTest, ResetStopsAndTakesNewValuesForTheNextStart) {
  Timer timer(1.0f, 1, [this] { ++fired; });
  timer.Start();
  Seconds(0.5f);
  int other = 0;
  timer.Reset(3.0f, 2, [&] { ++other; });
  EXPECT_FALSE(timer.IsRuning());
  timer.Start();
  // Firings are due at 3 s and 6 s, both by the new action.
  Seconds(6.1f);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(other, 2);
}

}  // namespace
