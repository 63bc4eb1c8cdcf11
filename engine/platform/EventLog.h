#pragma once
// A JSON Lines event log: one object a line, {"time": "2024-05-01T12:00:00.123Z", "event": name,
// "params": {...}}, the parameters in the order they were given. Write only queues the event; a worker
// thread writes the queue in batches, so a frame never waits on the disk. Every line is whole on file even
// when the process is killed while writing (internal/JsonLinesFile.h says how), and a file grown past
// `rotateBytes` is renamed to `<file>.1`, replacing the older one. A file that cannot be written (full
// disk, unwritable folder, another process holding it) is reported once in the log and its events are
// dropped; the next batch tries again, and a new failure is reported again only after a success.
//   engine::EventLog log({.file = dataDir / "events.jsonl"});
//   log.Write("Message_click", {{"eventId", nullptr}, {"eventInfo", "null"}});
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct EventLogSettings {
  std::filesystem::path file;
  std::uintmax_t rotateBytes = 4u << 20;
  std::chrono::milliseconds batchDelay{250};  // longest wait from a queued event to its write
  std::size_t batchLines = 256;               // a queue this long is written at once
  std::size_t maxQueued = 10000;              // events past this while the disk lags are dropped
};

class EventLog {
 public:
  explicit EventLog(EventLogSettings settings);
  // Writes what is queued, then stops the worker.
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Never blocks on the disk. A line longer than a memory page (4 KiB here) is refused with an error.
  void Write(std::string_view event, nlohmann::ordered_json params = nlohmann::ordered_json::object());
  // Waits until every event queued before the call is on file or dropped (shutdown, tests).
  void Flush();

  std::uint64_t written() const;
  std::uint64_t dropped() const;
  const std::filesystem::path& file() const;

  // The whole lines of a log file, parsed; lines that are not JSON objects are skipped.
  static std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file);

 private:
  struct Worker;
  std::unique_ptr<Worker> m_worker;
};

}  // namespace engine
