/*
 * Drives the debug console through its static interface: running commands, capturing and filtering
 * the log, counting frames, listing analytics events and placing its window. Commands, replies and
 * log lines land in one list in the order they occur, so many checks count back from its end.
 * Since that state outlives a test, the fixture restarts the console before each test and stops it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <optional>

#include "StandInFixture.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/ProductAnalytics.h"
#include "engine/render/Camera.h"
#include "engine/ui/SafeArea.h"

namespace {

using engine::ConsoleLine;
using engine::DebugConsole;
using engine::log::Level;

class DebugConsoleTest : public standin::StandInFixture {
 protected:
  void SetUp() override {
    StandInFixture::SetUp();
    // Stop drops the lines and commands that an earlier test may have left, so Start begins with
    // an empty slate.
    DebugConsole::Stop();
    DebugConsole::Start();
  }
  void TearDown() override {
    DebugConsole::Stop();
    StandInFixture::TearDown();
  }
  static std::vector<std::string> Texts(const std::vector<const ConsoleLine*>& shown) {
    std::vector<std::string> texts;
    for (const ConsoleLine* line : shown) texts.push_back(line->text);
    return texts;
  }
};

TEST_F(DebugConsoleTest, CommandsRunWithTheirWordsAndTheirRepliesAreShown) {
  // The command holds a reference to this local; the Stop in TearDown removes the command before
  // another test could run it.
  std::vector<std::string> heard;
  DebugConsole::RegisterCommand("level", "level N: goes to level N", [&](const DebugConsole::Args& args) {
    heard = args;
    return DebugConsole::Reply{"level " + args.at(0)};
  });
  // Words are split at runs of blanks and the command's own name is not among its arguments, so
  // args is {"3"}.
  EXPECT_EQ(DebugConsole::Execute("  level   3 ").text, "level 3");
  EXPECT_EQ(heard, std::vector<std::string>{"3"});
  const auto& lines = DebugConsole::lines();
  ASSERT_GE(lines.size(), 2u);
  // The echo is "> " followed by the text exactly as typed, its blanks included. It is the last
  // line but one because the reply takes one line after it.
  EXPECT_EQ(lines[lines.size() - 2].text, ">   level   3 ");
  EXPECT_EQ(lines[lines.size() - 2].kind, ConsoleLine::Kind::Command);
  EXPECT_EQ(lines.back().kind, ConsoleLine::Kind::Reply);
  EXPECT_EQ(LinesWith("console:   level   3"), 1) << "the command also goes to the log, but not twice to the console";

  const DebugConsole::Reply unknown = DebugConsole::Execute("jump 4");
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(unknown.text.find("unknown command \"jump\""), std::string::npos);
  // A failed reply is stored at level Error, so that it stands out from an ordinary one.
  EXPECT_EQ(DebugConsole::lines().back().level, Level::Error);
  EXPECT_TRUE(DebugConsole::Execute("   ").text.empty()) << "a blank line runs nothing";

  // The list must hold the command registered above as well as the built-in ones.
  const std::string help = DebugConsole::Execute("help").text;
  for (const char* usage : {"level N: goes to level N", "fps:", "clear:", "help:"})
    EXPECT_NE(help.find(usage), std::string::npos) << usage;
}

TEST_F(DebugConsoleTest, TextsOfSeveralLinesAreKeptAsOneConsoleLineEach) {
  // The overlay lists the lines as rows of one height; a row of several lines would hide the list's end.
  DebugConsole::RegisterCommand("two", "two: replies on two lines",
                                [](const DebugConsole::Args&) { return DebugConsole::Reply{"first\nsecond"}; });
  engine::log::Warn("answer:\n{}", "{\"code\":1}");
  DebugConsole::Execute("two");
  const auto& lines = DebugConsole::lines();
  // The warning gives two lines, the echoed command one and its reply two, which makes the five
  // read back from the end below.
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> last{lines[lines.size() - 5].text, lines[lines.size() - 4].text,
                                      lines[lines.size() - 3].text, lines[lines.size() - 2].text,
                                      lines.back().text};
  EXPECT_EQ(last, (std::vector<std::string>{"answer:", "{\"code\":1}", "> two", "first", "second"}));
  // Fourth from the end is the second half of the warning, which must not fall back to another
  // level.
  EXPECT_EQ(lines[lines.size() - 4].level, Level::Warn) << "each part keeps the level of its line";
  EXPECT_EQ(lines.back().kind, ConsoleLine::Kind::Reply);
  for (const ConsoleLine& line : lines) EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
}

TEST_F(DebugConsoleTest, AFailedCommandWithoutTextShowsItsUsage) {
  // The reply has no text and its ok flag is false; the usage registered with the command takes
  // the place of the missing text.
  DebugConsole::RegisterCommand("coins", "coins N: adds N coins",
                                [](const DebugConsole::Args&) { return DebugConsole::Reply{"", false}; });
  EXPECT_EQ(DebugConsole::Execute("coins").text, "coins N: adds N coins");
}

TEST_F(DebugConsoleTest, TheLogIsFilteredByLevelAndTextButCommandsStay) {
  engine::log::Info("cube claimed by groove 3");
  engine::log::Warn("groove 4 is empty");
  engine::log::Error("Groove 5 lost its cube");
  DebugConsole::Execute("help");
  // A level lets through its own lines and the more severe ones, and the search ignores case:
  // "GROOVE" finds both "groove 3" and "Groove 5". Level and search must both match, so "claimed"
  // at Warn finds nothing, as the one line with that word is an Info line.
  struct Case {
    Level level;
    const char* search;
    std::vector<std::string> logLines;
  } cases[] = {
      {Level::Info, "", {"cube claimed by groove 3", "groove 4 is empty", "Groove 5 lost its cube"}},
      {Level::Warn, "", {"groove 4 is empty", "Groove 5 lost its cube"}},
      {Level::Error, "", {"Groove 5 lost its cube"}},
      {Level::Info, "GROOVE", {"cube claimed by groove 3", "groove 4 is empty", "Groove 5 lost its cube"}},
      {Level::Info, "cube", {"cube claimed by groove 3", "Groove 5 lost its cube"}},
      {Level::Warn, "claimed", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> logLines;
    bool commandShown = false;
    // The typed "help" must show up in each case, though it contains neither "cube" nor "claimed".
    // Log lines about the console itself are skipped, so that just the three messages above are
    // compared.
    for (const ConsoleLine* line : DebugConsole::Filter(c.level, c.search)) {
      if (line->kind == ConsoleLine::Kind::Command) commandShown = true;
      else if (line->kind == ConsoleLine::Kind::Log && line->text.find("console:") == std::string::npos &&
               line->text.find("debug console") == std::string::npos)
        logLines.push_back(line->text);
    }
    EXPECT_EQ(logLines, c.logLines) << c.search;
    EXPECT_TRUE(commandShown) << c.search;
  }
}

TEST_F(DebugConsoleTest, OnlyTheLatestLinesAreKept) {
  // The numbers run from 0 to kMaxLines + 9, so the oldest lines have to give way and the last one
  // kept ends in kMaxLines + 9.
  for (std::size_t i = 0; i < DebugConsole::kMaxLines + 10; ++i) engine::log::Info("line {}", i);
  ASSERT_EQ(DebugConsole::lines().size(), DebugConsole::kMaxLines);
  EXPECT_EQ(DebugConsole::lines().back().text, "line " + std::to_string(DebugConsole::kMaxLines + 9));
  DebugConsole::Execute("clear");
  // The command's own echo and reply may remain after the clearing, hence up to two lines.
  EXPECT_LE(DebugConsole::lines().size(), 2u);
}

TEST_F(DebugConsoleTest, FpsCountsTheLastSecondOfFramesAndTogglesTheReadout) {
  // 90 frames are one and a half seconds at 60 frames a second; a counter that added up all frames
  // instead of the last second's would give 90.
  app->RunFrames(90);
  EXPECT_NEAR(DebugConsole::fps(), 60.0, 1.0);
  EXPECT_FALSE(DebugConsole::showsFps());
  // The same command reports the rate and flips the readout: the first call turns it on, the
  // second off.
  EXPECT_NE(DebugConsole::Execute("fps").text.find("60.0 frames a second"), std::string::npos);
  EXPECT_TRUE(DebugConsole::showsFps());
  DebugConsole::Execute("fps");
  EXPECT_FALSE(DebugConsole::showsFps());
}

TEST_F(DebugConsoleTest, OpensOnlyOnceStartedAndStopForgetsEverything) {
  DebugConsole::Toggle();
  EXPECT_TRUE(DebugConsole::IsOpen());
  DebugConsole::Stop();
  EXPECT_FALSE(DebugConsole::IsOpen());
  DebugConsole::Toggle();
  EXPECT_FALSE(DebugConsole::IsOpen()) << "a console not started cannot open";
  // Once stopped, the console must no longer take lines from the log.
  engine::log::Info("after the stop");
  EXPECT_TRUE(DebugConsole::lines().empty());
  EXPECT_FALSE(DebugConsole::Execute("help").ok) << "its commands went with it";
}

TEST_F(DebugConsoleTest, AnalyticsEventsAreListed) {
  // The analytics are static too: a session still running from elsewhere is closed first, so that
  // Initialize opens a new one.
  engine::ProductAnalytics::Shutdown();
  engine::ProductAnalytics::settings().AddOrUpdatePlatform({engine::RuntimePlatform::LinuxPlayer, "k", "s", "1"});
  ASSERT_TRUE(engine::ProductAnalytics::Initialize());
  engine::ProductAnalytics::NewDesignEvent("GameCount", 2.0f);
  // Initialize also starts a session, but the list holds just the design event.
  ASSERT_EQ(DebugConsole::analyticsEvents().size(), 1u);
  EXPECT_NE(DebugConsole::analyticsEvents().front().find("GameCount"), std::string::npos);
  engine::ProductAnalytics::Shutdown();
  // Clears the keys, so that a later test does not start with this platform set up.
  engine::ProductAnalytics::settings() = {};
}

// A phone's notch and home bar: the console starts below the notch and spans what the insets leave, in the
// frame's pixels also when the frame is drawn at another size than the screen.
TEST_F(DebugConsoleTest, TheWindowStaysInsideTheSafeArea) {
  // The expected rectangle counts y from the top, while the safe area counts from the bottom. With
  // a safe area from 110 to 2337 on a 2400 pixel screen, the window starts at 2400 - 2337 = 63 and
  // takes 0.55 of the 2227 pixels between the insets. A frame of half the size halves these
  // values: 31.5 and 0.55 of 1113.5.
  struct Case {
    const char* name;
    std::optional<engine::Rect2D> safeArea;  // screen pixels of a 1080 x 2400 screen, from the bottom left
    float frameWidth, frameHeight;
    engine::ConsoleRect expected;
  } cases[] = {
      {"no insets", std::nullopt, 1080, 2400, {0, 0, 1080, 2400 * 0.55f}},
      {"notch 63, home bar 110", engine::Rect2D{{0, 110}, {1080, 2337}}, 1080, 2400, {0, 63, 1080, 2227 * 0.55f}},
      {"rounded sides", engine::Rect2D{{40, 0}, {1040, 2400}}, 1080, 2400, {40, 0, 1000, 2400 * 0.55f}},
      {"frame at half size", engine::Rect2D{{0, 110}, {1080, 2337}}, 540, 1200, {0, 31.5f, 540, 1113.5f * 0.55f}},
  };
  engine::Camera::SetScreenSize(1080, 2400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SafeArea::SetScreenSafeArea(c.safeArea);
    const engine::ConsoleRect rect = DebugConsole::WindowRect(c.frameWidth, c.frameHeight);
    EXPECT_FLOAT_EQ(rect.x, c.expected.x);
    EXPECT_FLOAT_EQ(rect.y, c.expected.y);
    EXPECT_FLOAT_EQ(rect.width, c.expected.width);
    EXPECT_FLOAT_EQ(rect.height, c.expected.height);
  }
  // The safe area is static and would otherwise carry the last case's insets into later tests.
  engine::SafeArea::SetScreenSafeArea(std::nullopt);
}

}  // namespace
