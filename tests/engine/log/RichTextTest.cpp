/*
 * Checks how rich text tags in log messages are removed or turned into terminal codes, and what
 * the log file and the listener receive. A table of messages runs through StripTags and
 * TagsToAnsi; two further tests log through a real file sink with a listener set, then close the
 * sink and read the file back. The listener and the sink belong to the whole process, so each of
 * those tests removes both.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/RichText.h"

namespace {

// One message with its two expected results: plain from StripTags and ansi from TagsToAnsi.
struct TagCase {
  const char* name;
  const char* message;
  const char* plain;
  const char* ansi;
};

// In the codes, 38;2;r;g;b sets a colour and 39 returns to the default; hex 80 is 128. Closing a
// nested colour writes the outer one again. An unknown colour writes 39 but still pairs with its
// closing tag, and a tag left open ends with a full reset.
const TagCase kCases[] = {
    {"NoTags", "plain text", "plain text", "plain text"},
    {"NamedColour", "<color=red>服务器报错=>api</color> done", "服务器报错=>api done",
     "\x1b[38;2;255;0;0m服务器报错=>api\x1b[39m done"},
    {"HexColourAndQuotes", "<color=\"#00ff80\">ok</color>", "ok", "\x1b[38;2;0;255;128mok\x1b[39m"},
    {"HexWithAlpha", "<color=#00FF80ff>ok</color>", "ok", "\x1b[38;2;0;255;128mok\x1b[39m"},
    {"NestedColoursRestoreTheOuterOne", "<color=red>a<color=blue>b</color>c</color>", "abc",
     "\x1b[38;2;255;0;0ma\x1b[38;2;0;0;255mb\x1b[38;2;255;0;0mc\x1b[39m"},
    {"BoldAndItalic", "<b>x</b> <i>y</i>", "x y", "\x1b[1mx\x1b[22m \x1b[3my\x1b[23m"},
    {"UnknownColourIsDroppedWithoutColouring", "<color=purplish>z</color>", "z", "\x1b[39mz\x1b[39m"},
    {"UnclosedTagIsClosedAtTheEnd", "<color=red>left open", "left open", "\x1b[38;2;255;0;0mleft open\x1b[0m"},
    {"StrayCloseIsDropped", "a</color>b", "ab", "ab"},
    {"OtherAngleBracketsAreText", "<html><body>5 < 6</body> <color=></color", "<html><body>5 < 6</body> <color=></color",
     "<html><body>5 < 6</body> <color=></color"},
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class RichTextTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(RichTextTest, TagsAreDroppedOrBecomeTerminalColours) {
  EXPECT_EQ(engine::log::StripTags(GetParam().message), GetParam().plain);
  EXPECT_EQ(engine::log::TagsToAnsi(GetParam().message), GetParam().ansi);
}

INSTANTIATE_TEST_SUITE_P(Messages, RichTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The log file is for reading with any tool: it gets the text without the tags; a listener gets the line as
// written.
TEST(LogFileTest, GetsTheLinesWithoutTheirTags) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mosaic-log-test-" + std::to_string(::getpid()) + ".log");
  // A file left under the same name must not add its lines to this test's.
  std::filesystem::remove(file);
  std::string heard;
  engine::log::SetListener([](engine::log::Level, std::string_view line, void* user) {
    *static_cast<std::string*>(user) = std::string(line);
  }, &heard);
  ASSERT_TRUE(engine::log::AddFileSink(file));
  // The argument carries tags of its own. The file loses those too, so tags are removed after the
  // message has been formatted.
  engine::log::Info("<color=red>报错详情:{}</color>", "<b>code</b> 7");
  // Closed before reading, so that the whole line is in the file.
  engine::log::CloseFileSink();
  engine::log::SetListener(nullptr, nullptr);

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(file);
  // Searched for instead of compared whole, because other text stands before the level letter.
  EXPECT_NE(text.str().find(" I 报错详情:code 7\n"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find('<'), std::string::npos) << text.str();
  EXPECT_EQ(heard, "<color=red>报错详情:<b>code</b> 7</color>");
}

// The window opens beside the scene's build, so two threads may log at once: every line arrives whole, in
// the file and at each listener, which sees one line at a time.
TEST(LogFileTest, LinesFromTwoThreadsArriveWholeAndOneAtATime) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mosaic-log-threads-" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(file);
  std::vector<std::string> heard;  // the listener's own, unguarded
  engine::log::SetListener([](engine::log::Level, std::string_view line, void* user) {
    static_cast<std::vector<std::string>*>(user)->emplace_back(line);
  }, &heard);
  ASSERT_TRUE(engine::log::AddFileSink(file));
  constexpr int kLines = 3000;
  // Holds both writers until each is ready, so that their loops overlap instead of running one
  // after the other.
  std::latch bothReady(2);
  auto write = [&bothReady](char who) {
    bothReady.arrive_and_wait();
    // The number is padded to four digits, so every line has 18 characters and a torn or merged
    // one shows by its length.
    for (int i = 0; i < kLines; ++i) engine::log::Info("thread {} line {:04}", who, i);
  };
  std::thread other(write, 'b');
  write('a');
  // The second writer must be done before the sink closes and the listener goes, or some of its
  // lines would be lost.
  other.join();
  engine::log::CloseFileSink();
  engine::log::SetListener(nullptr, nullptr);

  // Two writers with 3000 lines each make 6000; a lost line lowers the count.
  ASSERT_EQ(heard.size(), 2u * kLines);
  for (const std::string& line : heard) EXPECT_EQ(line.size(), std::string("thread a line 0000").size()) << line;
  std::ifstream in(file);
  int lines = 0;
  // Two lines run together in the file would make the count at the end too small.
  for (std::string line; std::getline(in, line); ++lines)
    EXPECT_NE(line.find(" I thread "), std::string::npos) << line;
  std::filesystem::remove(file);
  EXPECT_EQ(lines, 2 * kLines);
}

}  // namespace
