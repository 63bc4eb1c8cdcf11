/*
 * Checks the logging layer: how a line is put together, which level it goes out at, and what a
 * release build drops. The static front formats the message and hands it to the active logger,
 * which tests replace with a recording one or reset with null to get the default. The default
 * logger writes to the engine log, where a listener can see the levels that arrive. Since the
 * active logger is shared by the whole process, the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <ctime>

#include "FacadeFixture.h"
#include "monetisation/DebugLogger.h"
#include "monetisation/ZentilLogger.h"

namespace {

using engine::log::Level;
using Zentil::Internal::Logger::DebugLogger;
using Zentil::Internal::Logger::IZentilLogger;
using Zentil::Internal::Logger::ZentilLogger;

class LoggerTest : public facadetest::FacadeFixture {
 protected:
  // The reset comes first: a recording logger refers to a list local to the test, which is gone by
  // now, so nothing logged during the base teardown may reach it.
  void TearDown() override {
    ZentilLogger::SetInstance(nullptr);
    FacadeFixture::TearDown();
  }
};

// Keeps what the facade logs, by level.
class RecordingLogger : public IZentilLogger {
 public:
  // Keeps a reference, not a copy, so the list must outlive the logger.
  explicit RecordingLogger(std::vector<std::string>& out) : m_out(out) {}
  void Error(const std::string& m) override { m_out.push_back("E " + m); }
  void Info(const std::string& m) override { m_out.push_back("I " + m); }
  void Log(const std::string& m) override { m_out.push_back("L " + m); }
  void Warn(const std::string& m) override { m_out.push_back("W " + m); }

 private:
  std::vector<std::string>& m_out;
};

TEST_F(LoggerTest, ATaggedLineIsTheLocalTimeAHyphenTheProductTagTheTagAndTheMessage) {
  const std::string line = ZentilLogger::Format("ZentilAds", "Showing banner ...");
  const std::string tail = " - Zentil/ZentilAds: Showing banner ...";
  // Without this check, a line shorter than the tail would wrap the unsigned subtraction below.
  ASSERT_GT(line.size(), tail.size());
  ASSERT_EQ(line.substr(line.size() - tail.size()), tail);
  // The head is the platform's default date and time text, and it is now.
  std::tm parsed{};
  const std::string head = line.substr(0, line.size() - tail.size());
  const char* end = strptime(head.c_str(), "%c", &parsed);
  // Parsing must succeed and also use up the whole head, so stray text before the hyphen fails.
  ASSERT_TRUE(end && *end == '\0') << line;
  // The parsed text does not say whether daylight saving applies; -1 lets mktime work it out,
  // where the zero could put the time an hour off.
  parsed.tm_isdst = -1;
  const double apart = std::difftime(std::time(nullptr), std::mktime(&parsed));
  EXPECT_LE(std::abs(apart), 5.0) << line;
}

TEST_F(LoggerTest, EachLevelReachesTheSameLevelOfTheActiveLogger) {
  std::vector<std::string> out;
  ZentilLogger::SetInstance(std::make_unique<RecordingLogger>(out));
  ZentilLogger::Log("plain");
  ZentilLogger::Info("Tag", "tagged");
  // The numbers pick the texts, not their order in the format: {1} comes first and gives "second".
  ZentilLogger::Warn("{1} and {0}", std::vector<std::string>{"first", "second"});
  ZentilLogger::Error("Tag", "failed");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "L plain");
  EXPECT_EQ(out[1].substr(0, 2), "I ");
  EXPECT_NE(out[1].find(" - Zentil/Tag: tagged"), std::string::npos);
  EXPECT_EQ(out[2], "W second and first");
  EXPECT_EQ(out[3].substr(0, 2), "E ");
}

// Doubled braces give literal ones, so "{{0}} is {0}" with x becomes "{0} is x". A number past the
// last text stays as written and logs one error; braces without a number stay as they are, and
// unused texts are ignored, both without an error.
TEST_F(LoggerTest, FormatsFillNumberedPlaceholders) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* filled;
    int errors;
  } cases[] = {
      {"TrackCustomEvent : EventName : {0} : Eventkey : {1} : EventValue : {2}", {"Game", "Placement", "None"},
       "TrackCustomEvent : EventName : Game : Eventkey : Placement : EventValue : None", 0},
      {"{0}{0}{1}", {"a", "b"}, "aab", 0},
      {"{{0}} is {0}", {"x"}, "{0} is x", 0},
      {"{2} of two", {"a", "b"}, "{2} of two", 1},
      {"{x} {} {", {}, "{x} {} {", 0},
      {"no placeholders", {"unused"}, "no placeholders", 0},
  };
  for (const Case& c : cases) {
    logLines.Clear();
    EXPECT_EQ(ZentilLogger::FillFormat(c.format, c.args), c.filled) << c.format;
    EXPECT_EQ(LinesWith("names more texts"), c.errors) << c.format;
  }
}

// Log lines reach the engine log as Info, so a development build shows two Info entries and a
// release build only the one from Info itself.
TEST_F(LoggerTest, TheDebugLoggerDropsLogLinesInReleaseBuildsOnly) {
  struct Case {
    bool development;
    std::vector<Level> levels;  // of Error, Info, Log, Warn as they reach the engine log
  } cases[] = {
      {true, {Level::Error, Level::Info, Level::Info, Level::Warn}},
      {false, {Level::Error, Level::Info, Level::Warn}},
  };
  for (const Case& c : cases) {
    std::vector<Level> seen;
    // The lambda captures nothing; the list travels through the untyped pointer.
    const int id = engine::log::AddListener(
        [](Level level, std::string_view, void* out) { static_cast<std::vector<Level>*>(out)->push_back(level); }, &seen);
    DebugLogger logger(c.development);
    logger.Error("e");
    logger.Info("i");
    logger.Log("l");
    logger.Warn("w");
    // Must happen before `seen` goes out of scope, since the listener holds its address.
    engine::log::RemoveListener(id);
    EXPECT_EQ(seen, c.levels) << (c.development ? "development" : "release");
  }
}

TEST_F(LoggerTest, TheDefaultLoggerIsADebugLogger) {
  // Null removes any logger that was set, and the next access supplies the default.
  ZentilLogger::SetInstance(nullptr);
  EXPECT_NE(dynamic_cast<DebugLogger*>(&ZentilLogger::Instance()), nullptr);
}

}  // namespace
