/*
 * Tests the event log and the JSON lines file beneath it against real files, with the promise that
 * a reader finds whole lines whatever happened to the writer. To that end no line may cross a
 * memory page, which CheckedNumbers verifies along with the JSON itself. Lines carry running
 * numbers, so a lost, doubled or misplaced line shows as a break in the sequence. Further tests
 * cover full files, broken endings, failing disks, an overfull queue and a writer killed in the
 * middle of its work.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/internal/JsonLinesFile.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Binary mode keeps string offsets equal to byte offsets in the file, on which the page check
// depends.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A JSON line of exactly `size` bytes, the line break included, carrying `number`.
std::string LineOf(std::size_t size, int number) {
  std::string line = ordered_json{{"n", number}, {"pad", ""}}.dump() + "\n";
  // The line ends in a quote, a brace and the line break, so three from the end is inside the
  // empty pad string. For number 5 the bare line has 17 bytes, and a size of 100 inserts 83
  // letters. A size below the bare length would wrap around, as the subtraction is unsigned.
  line.insert(line.size() - 3, size - line.size(), 'x');
  return line;
}

// Every line of a file: whole, a JSON object, and inside one page. Gives their numbers in file order.
std::vector<int> CheckedNumbers(const std::string& text) {
  std::vector<int> numbers;
  const std::size_t page = engine::JsonLinesFile::PageSize();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Text after the last line break is a line cut off in writing; it fails the test and ends the
    // scan, as there is no next start.
    if (end == std::string::npos) {
      ADD_FAILURE() << "the file ends in a broken line at byte " << start << ": " << text.substr(start, 80);
      break;
    }
    // The line break counts as part of the line. With pages of 4096 bytes, a line starting at 4000
    // may have 96 bytes, its break then being byte 4095; one more byte would cross.
    EXPECT_EQ(start / page, end / page) << "the line at byte " << start << " crosses a page";
    // With exceptions turned off, bad JSON gives a discarded value, which is no object and so
    // fails the check below instead of ending the test.
    const auto value = ordered_json::parse(text.substr(start, end - start), nullptr, false);
    EXPECT_TRUE(value.is_object()) << "not JSON at byte " << start << ": " << text.substr(start, 80);
    // Lines of an EventLog carry the number among their parameters.
    if (value.is_object()) numbers.push_back(value.contains("params") ? value["params"].value("n", -1) : value.value("n", -1));
    start = end + 1;
  }
  return numbers;
}

// Collects the messages logged at level Error for as long as it lives. The tests declare it before
// the EventLog they watch, so it is destroyed after the log and still hears what the log reports
// while closing. The destructor clears the listener instead of restoring an earlier one, so two of
// these must not overlap.
class ErrorLines {
 public:
  ErrorLines() { engine::log::SetListener(&ErrorLines::Take, this); }
  ~ErrorLines() { engine::log::SetListener(nullptr, nullptr); }
  std::vector<std::string> lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }

 private:
  // The listener is a plain function with a pointer, so the object comes back through self. The
  // lock covers messages logged from another thread while a test reads the lines.
  static void Take(engine::log::Level level, std::string_view message, void* self) {
    auto* me = static_cast<ErrorLines*>(self);
    std::lock_guard lock(me->m_mutex);
    if (level == engine::log::Level::Error) me->m_lines.emplace_back(message);
  }
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::FreshTestFolder("mosaic-eventlog");
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(EventLogTest, EachLineHoldsTheTimeTheEventAndItsParametersInTheOrderGiven) {
  {
    engine::EventLog log({.file = dir / "events.jsonl"});
    log.Write("fill_mediation2sdk", ordered_json{{"eventId", ""}, {"eventValue", "306"}, {"configVersionId", nullptr},
                                                 {"eventInfo", R"({"ad_type":"ins"})"}});
    log.Write("Message_click");
    log.Flush();
    EXPECT_EQ(log.written(), 2u);
  }
  const std::string text = ReadAll(dir / "events.jsonl");
  std::istringstream lines(text);
  std::string first;
  std::getline(lines, first);
  // The pattern fixes the order of the parameters, null for a null value, and quotes escaped
  // inside the text value. The blanks allowed at the end are harmless to a JSON parser.
  EXPECT_TRUE(std::regex_match(
      first, std::regex(R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","event":"fill_mediation2sdk","params":)"
                        R"(\{"eventId":"","eventValue":"306","configVersionId":null,"eventInfo":"\{\\"ad_type\\":\\"ins\\"\}"\}\} *)")))
      << first;
  const auto read = engine::EventLog::ReadLines(dir / "events.jsonl");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1]["event"], "Message_click");
  // An event written without parameters still gets an empty object, so readers can rely on the
  // key.
  EXPECT_TRUE(read[1]["params"].is_object() && read[1]["params"].empty());
}

TEST_F(EventLogTest, NoLineCrossesAPageAcrossBatchesAndReopeningsAndNoneIsLost) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  // The largest size fills a page to its last byte. The smallest, 20, just fits a four-digit
  // number, and at most 4 * 15 * 40 = 2400 lines are written.
  std::uniform_int_distribution<std::size_t> size(20, engine::JsonLinesFile::PageSize());
  std::uniform_int_distribution<int> batch(1, 40);
  int next = 0;
  for (int opening = 0; opening < 4; ++opening) {
    // The file is reopened in each round and has to go on from wherever the last round ended
    // within a page. The limit of 1 << 30 bytes is far above what is written, so no lines move to
    // a second file.
    engine::JsonLinesFile file(dir / "events.jsonl", 1u << 30);
    for (int b = 0; b < 15; ++b) {
      std::vector<std::string> lines;
      for (int n = batch(random); n > 0; --n) lines.push_back(LineOf(size(random), next++));
      const auto result = file.Append(lines);
      ASSERT_EQ(result.written, lines.size()) << result.error;
    }
  }
  const std::vector<int> numbers = CheckedNumbers(ReadAll(dir / "events.jsonl"));
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(next));
  for (int i = 0; i < next; ++i) EXPECT_EQ(numbers[i], i);
}

TEST_F(EventLogTest, AFullFileIsRenamedAsideAndTheNewestLinesFollowOn) {
  engine::JsonLinesFile file(dir / "events.jsonl", 20000);
  // 120 lines of 300 bytes are 36000 bytes, more than the limit of 20000, so the file must be
  // renamed at least once.
  for (int i = 0; i < 120; ++i) ASSERT_EQ(file.Append({LineOf(300, i)}).written, 1u);
  ASSERT_TRUE(fs::exists(dir / "events.jsonl.1"));
  EXPECT_LE(fs::file_size(dir / "events.jsonl"), 20000u);
  EXPECT_LE(fs::file_size(dir / "events.jsonl.1"), 20000u);
  // The renamed file holds the older lines, so it comes first when both are joined. The sequence
  // must end at 119 without a gap, but it need not begin at 0, as a further rename may replace
  // older lines.
  std::vector<int> numbers = CheckedNumbers(ReadAll(dir / "events.jsonl.1"));
  const std::vector<int> current = CheckedNumbers(ReadAll(dir / "events.jsonl"));
  numbers.insert(numbers.end(), current.begin(), current.end());
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back(), 119);
  for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
}

TEST_F(EventLogTest, ABrokenLineLeftByAnotherWriterIsTrimmedWhenTheFileOpens) {
  {
    std::ofstream out(dir / "events.jsonl", std::ios::binary);
    out << LineOf(100, 0) << R"({"n":1,"pad":"xx)";
  }
  engine::JsonLinesFile file(dir / "events.jsonl", 1u << 20);
  ASSERT_EQ(file.Append({LineOf(100, 2)}).written, 1u);
  EXPECT_EQ(CheckedNumbers(ReadAll(dir / "events.jsonl")), (std::vector<int>{0, 2}));
}

TEST_F(EventLogTest, ALineLongerThanAPageIsRefusedAndTheOthersAreWritten) {
  ErrorLines errors;
  {
    engine::EventLog log({.file = dir / "events.jsonl"});
    log.Write("small", {{"n", 0}});
    // The text alone is as long as a page, so with the time and event name around it the line
    // cannot fit.
    log.Write("huge", {{"text", std::string(engine::JsonLinesFile::PageSize(), 'y')}});
    log.Write("small", {{"n", 2}});
    log.Flush();
    EXPECT_EQ(log.written(), 2u);
    EXPECT_EQ(log.dropped(), 1u);
  }
  EXPECT_EQ(engine::EventLog::ReadLines(dir / "events.jsonl").size(), 2u);
  ASSERT_EQ(errors.lines().size(), 1u);
  EXPECT_NE(errors.lines()[0].find("refused"), std::string::npos);
}

TEST_F(EventLogTest, AFileThatCannotBeWrittenIsReportedOnceAndItsEventsAreDropped) {
  {
    // A plain file where a folder is needed makes the path fail even for a user whom permissions
    // would not stop.
    std::ofstream notAFolder(dir / "plain-file");
  }
  struct Case {
    const char* name;
    fs::path file;
  };
  // On Linux /dev/full can be opened but fails writes for lack of space, so a failure after
  // opening is covered too.
  const Case cases[] = {{"unwritable folder", dir / "plain-file" / "events.jsonl"}, {"full disk", "/dev/full"}};
  for (const Case& c : cases) {
    ErrorLines errors;
    engine::EventLog log({.file = c.file});
    // The flush after each event makes three separate failures, of which just the first may be
    // logged.
    for (int batch = 0; batch < 3; ++batch) {
      log.Write("Tracker_Test", {{"n", batch}});
      log.Flush();
    }
    EXPECT_EQ(log.written(), 0u) << c.name;
    EXPECT_EQ(log.dropped(), 3u) << c.name;
    ASSERT_EQ(errors.lines().size(), 1u) << c.name;
    EXPECT_NE(errors.lines()[0].find("event log cannot be written"), std::string::npos) << errors.lines()[0];
  }
}

TEST_F(EventLogTest, EventsPastTheQueueLimitAreDroppedWithOneErrorWhileTheDiskLags) {
  ErrorLines errors;
  // The delay of 30 s holds the batch back while the loop runs, so the queue fills up: of 12
  // events 5 are kept and 7 dropped.
  engine::EventLog log({.file = dir / "events.jsonl", .batchDelay = std::chrono::seconds(30), .maxQueued = 5});
  for (int i = 0; i < 12; ++i) log.Write("Tracker_Test", {{"n", i}});
  log.Flush();
  EXPECT_EQ(log.written(), 5u);
  EXPECT_EQ(log.dropped(), 7u);
  EXPECT_EQ(errors.lines().size(), 1u);
}

// The child writes events as fast as it can, in batches of many pages; it is killed at a different
// moment each round. Whatever it left must be whole lines.
TEST_F(EventLogTest, AProcessKilledWhileWritingLeavesOnlyWholeLines) {
  for (int round = 0; round < 6; ++round) {
    const fs::path file = dir / ("events-" + std::to_string(round) + ".jsonl");
    // The threshold grows from 65536 bytes in round 0 to 104421 in round 1 and 259961 in round 5.
    // The odd 997 shifts where within a page the kill falls.
    const std::uintmax_t killAt = 64 * 1024 + round * 37 * 1024 + round * 997;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::log::SetLevel(engine::log::Level::Off);
      // The log is created after the fork, because threads of the parent do not exist in the
      // child. The loop below has no end, so the child never gets back into the test code.
      engine::EventLog log({.file = file, .batchDelay = std::chrono::milliseconds(1), .batchLines = 64});
      std::mt19937 random(round);
      std::uniform_int_distribution<std::size_t> size(0, 2500);
      for (int n = 0;; ++n) log.Write("Tracker_Test", {{"n", n}, {"pad", std::string(size(random), 'z')}});
    }
    // Until the child has created the file, file_size sets ec and returns the largest value, which
    // is not below killAt; the test of ec keeps the loop waiting.
    std::error_code ec;
    while (fs::file_size(file, ec) < killAt || ec) ::usleep(200);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // The child has been waited for by now, so the file can no longer change while it is read.
    const std::string text = ReadAll(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "round " << round;
    const std::vector<int> numbers = CheckedNumbers(text);
    for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], static_cast<int>(i)) << "round " << round;
  }
}

}  // namespace
