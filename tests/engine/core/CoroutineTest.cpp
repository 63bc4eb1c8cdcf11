/*
 * Checks when coroutines resume, by letting them append words to a log and comparing it after a
 * known number of frames. The fixture owns an app, an object and a Runner component that hosts the
 * coroutines; StartCoroutine runs the body to its first wait, and the app's frames drive it from
 * there. Steps is the common subject: it needs 31 frames at normal speed, one for NextFrame and 30
 * for the half second. The time scale is shared by the process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {

// Adds nothing of its own; a coroutine needs some component to belong to.
class Runner : public engine::Component {};

class CoroutineTest : public ::testing::Test {
 public:
  // The time scale is the process's: a case that changes it must not leave it to the next.
  void TearDown() override { engine::Time::SetTimeScale(1.0f); }

  engine::App app{engine::AppConfig{}};  // 60 frames per simulated second
  // The object and the component are made from the members above them, so the declaration order
  // matters.
  engine::GameObject* go = app.scene().CreateObject("Runner");
  Runner* runner = go->AddComponent<Runner>();
  std::vector<std::string> log;
};

// The coroutine keeps the reference across its waits, so the log must outlive it.
engine::Coroutine Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await engine::NextFrame{};
  log.push_back("frame");
  co_await engine::WaitForSeconds{0.5f};
  log.push_back("half second");
}

TEST_F(CoroutineTest, RunsAtOnceThenWaitsFramesAndSeconds) {
  runner->StartCoroutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  app.Frame();
  EXPECT_EQ(log.size(), 2u);
  // The half second starts in the first frame, and 29 more make only 29/60 s. The next frame
  // completes 30/60 s.
  app.RunFrames(29);
  EXPECT_EQ(log.size(), 2u);
  app.Frame();
  EXPECT_EQ(log.back(), "half second");
}

// The flag is taken by reference, so the condition sees a change made by the test between frames.
engine::Coroutine WaitForFlag(std::vector<std::string>& log, const bool& flag) {
  co_await engine::WaitWhile{[&flag] { return !flag; }};
  log.push_back("flag");
}

TEST_F(CoroutineTest, WaitWhileResumesWhenConditionEnds) {
  bool flag = false;
  runner->StartCoroutine(WaitForFlag(log, flag));
  app.RunFrames(5);
  EXPECT_TRUE(log.empty());
  flag = true;
  app.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"flag"}));
}

engine::Coroutine Inner(std::vector<std::string>& log) {
  log.push_back("inner");
  co_await engine::NextFrame{};
  log.push_back("inner done");
}
engine::Coroutine Outer(std::vector<std::string>& log) {
  // Outer stays suspended here until Inner has run to its end.
  co_await Inner(log);
  log.push_back("outer done");
}

TEST_F(CoroutineTest, AwaitingANestedCoroutineRunsItToItsEndFirst) {
  runner->StartCoroutine(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
  // A single frame finishes both: Outer goes on in the frame in which Inner ends.
  app.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(CoroutineTest, StopsWithItsObjectAndOnRequest) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and get the fixture as an argument.
    // They reach its members from outside, which needs those to be public.
    void (*stop)(CoroutineTest&, engine::CoroutineId);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"destroyed", [](CoroutineTest& t, engine::CoroutineId) { t.app.scene().Destroy(t.go); },
       // Destruction happens at the end of the frame, after that frame's coroutine step.
       {"start", "frame"}},
      {"deactivated", [](CoroutineTest& t, engine::CoroutineId) { t.go->SetActive(false); }, {"start"}},
      {"StopCoroutine", [](CoroutineTest& t, engine::CoroutineId id) { t.runner->StopCoroutine(id); }, {"start"}},
      {"StopAllCoroutines", [](CoroutineTest& t, engine::CoroutineId) { t.runner->StopAllCoroutines(); }, {"start"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh object, since the one before may be destroyed or inactive.
    go = app.scene().CreateObject("Runner");
    runner = go->AddComponent<Runner>();
    log.clear();
    auto id = runner->StartCoroutine(Steps(log));
    c.stop(*this, id);
    // More than the 31 frames Steps needs, so a coroutine that was not stopped would log all three
    // words.
    app.RunFrames(40);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(CoroutineTest, ScaledWaitFollowsTimeScale) {
  engine::Time::SetTimeScale(0.5f);
  runner->StartCoroutine(Steps(log));
  // At half speed a frame adds 1/120 s. One frame passes NextFrame and 30 make 0.25 s; the 30
  // after them complete 0.5 s.
  app.RunFrames(31);
  EXPECT_EQ(log.size(), 2u) << "half a simulated second at half speed is not over";
  app.RunFrames(30);
  EXPECT_EQ(log.back(), "half second");
}

}  // namespace

namespace {

engine::Coroutine WaitOnCapturedState(std::vector<std::string>& log, const bool& flag) {
  // The condition owns a non-trivial capture, so it is named first (see Coroutine.h).
  std::string name = "a name long enough to live on the heap, not in the string itself";
  // The lambda holds its own copy of the string and reads it at each check, so a capture destroyed
  // too early would be read during the wait. The string is never empty, so the flag alone decides.
  engine::WaitWhile wait{[&flag, name] { return !flag && !name.empty(); }};
  co_await std::move(wait);
  log.push_back(name.substr(0, 6));
}

TEST_F(CoroutineTest, AConditionWithOwningCapturesLivesThroughTheWait) {
  bool flag = false;
  runner->StartCoroutine(WaitOnCapturedState(log, flag));
  app.RunFrames(3);
  flag = true;
  app.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a name"}));
}

}  // namespace
