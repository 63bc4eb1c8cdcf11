/*
 * Queues events under a mutex and lets one worker thread turn them into JSON lines and append them
 * in batches. Write stamps the time and wakes the worker; Run swaps the whole queue out under the
 * lock, writes it unlocked, then advances handledCount, which Flush waits on. The destructor sets
 * stopping and joins, and the worker leaves only once the queue is empty. After construction the
 * JSON file object is used by the worker alone, so it needs no lock.
 */
#include "engine/platform/EventLog.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/log/Log.h"
#include "engine/platform/internal/JsonLinesFile.h"

namespace engine {
namespace {

struct Queued {
  std::chrono::system_clock::time_point time;
  std::string event;
  nlohmann::ordered_json params;
};

// The fraction is added by hand because strftime has no field for it; padding to three digits
// turns 5 ms into ".005Z" rather than ".5Z".
std::string UtcText(std::chrono::system_clock::time_point time) {
  const auto since = time.time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, millis);
}

// Called on the worker, so Write does not pay for the serialising. Line breaks inside strings are
// escaped by dump, which keeps one event on one line.
std::string Line(const Queued& q) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = UtcText(q.time);
  line["event"] = q.event;
  line["params"] = q.params;
  // Bad UTF-8 in a parameter is replaced, not thrown.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

struct EventLog::Worker {
  EventLogSettings settings;
  JsonLinesFile file;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::deque<Queued> queue;
  std::uint64_t queuedCount = 0;   // events accepted so far
  std::uint64_t handledCount = 0;  // of those, written or dropped
  bool flushWanted = false;
  bool stopping = false;
  bool overflowReported = false;
  bool failing = false;  // a failure was reported and nothing has been written since
  std::atomic<std::uint64_t> written{0};
  std::atomic<std::uint64_t> dropped{0};
  std::thread thread;

  explicit Worker(EventLogSettings s) : settings(std::move(s)), file(settings.file, settings.rotateBytes) {
    // Started in the body, after every member is initialised, since Run uses them at once.
    thread = std::thread([this] { Run(); });
  }

  void Run() {
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [&] { return stopping || flushWanted || !queue.empty(); });
      // The first event of an idle queue waits up to batchDelay for others to join its batch; a
      // full batch (256 events by default), a flush or a stop cuts the wait short.
      if (!stopping && !flushWanted && queue.size() < settings.batchLines)
        wake.wait_for(lock, settings.batchDelay,
                      [&] { return stopping || flushWanted || queue.size() >= settings.batchLines; });
      std::deque<Queued> batch;
      batch.swap(queue);
      flushWanted = false;
      const bool last = stopping;
      lock.unlock();
      WriteBatch(batch);
      lock.lock();
      handledCount += batch.size();
      done.notify_all();
      if (last && queue.empty()) return;
    }
  }

  void WriteBatch(const std::deque<Queued>& batch) {
    if (batch.empty()) return;
    std::vector<std::string> lines;
    lines.reserve(batch.size());
    for (const Queued& q : batch) lines.push_back(Line(q));
    const JsonLinesFile::Result result = file.Append(lines);
    written += result.written;
    // Refused lines count as dropped too: of 10 lines with 1 refused and 9 written, written grows
    // by 9 and dropped by 1.
    dropped += lines.size() - result.written;
    if (result.refused > 0)
      log::Error("event log {}: {} event(s) longer than {} bytes refused", settings.file.string(), result.refused,
                 JsonLinesFile::PageSize());
    if (!result.error.empty()) {
      if (!failing) log::Error("event log cannot be written, its events are dropped: {}", result.error);
      failing = true;
    } else if (result.written > 0) {
      failing = false;
    }
  }
};

EventLog::EventLog(EventLogSettings settings) : m_worker(std::make_unique<Worker>(std::move(settings))) {}

EventLog::~EventLog() {
  {
    std::lock_guard lock(m_worker->mutex);
    m_worker->stopping = true;
  }
  m_worker->wake.notify_all();
  m_worker->thread.join();
}

void EventLog::Write(std::string_view event, nlohmann::ordered_json params) {
  Worker& w = *m_worker;
  bool notify = false;
  {
    std::lock_guard lock(w.mutex);
    if (w.queue.size() >= w.settings.maxQueued) {
      ++w.dropped;
      if (!w.overflowReported)
        log::Error("event log {}: more than {} events wait for the disk; later ones are dropped",
                   w.settings.file.string(), w.settings.maxQueued);
      w.overflowReported = true;
      return;
    }
    w.overflowReported = false;
    w.queue.push_back({std::chrono::system_clock::now(), std::string(event), std::move(params)});
    ++w.queuedCount;
    // The first event ends the idle wait and a full batch ends the timed one. Sizes between need
    // no wake-up, since the worker is then already collecting a batch or writing one.
    notify = w.queue.size() == 1 || w.queue.size() >= w.settings.batchLines;
  }
  if (notify) w.wake.notify_one();
}

void EventLog::Flush() {
  Worker& w = *m_worker;
  std::unique_lock lock(w.mutex);
  // Events turned away by a full queue never enter queuedCount, so the wait cannot hang on them,
  // and events queued later do not raise the target.
  const std::uint64_t target = w.queuedCount;
  w.flushWanted = true;
  w.wake.notify_one();
  w.done.wait(lock, [&] { return w.handledCount >= target; });
}

std::uint64_t EventLog::written() const { return m_worker->written; }
std::uint64_t EventLog::dropped() const { return m_worker->dropped; }
const std::filesystem::path& EventLog::file() const { return m_worker->settings.file; }

std::vector<nlohmann::ordered_json> EventLog::ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) {
    if (in.eof()) break;  // no line break: not a whole line
    auto value = nlohmann::ordered_json::parse(text, nullptr, false);
    // Parsing without exceptions gives a discarded value for bad text, which is not an object
    // either. A file that cannot be opened gives an empty list.
    if (value.is_object()) lines.push_back(std::move(value));
  }
  return lines;
}

}  // namespace engine
