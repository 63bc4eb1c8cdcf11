/*
 * Keeps callbacks in a vector under ids that count up from 1, which Unsubscribe uses to find them.
 */
#pragma once
// Multicast event: callbacks run in subscription order; unsubscribing inside a callback is safe.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id Subscribe(Callback callback) {
    Id id = ++m_lastId;
    m_entries.push_back({id, std::move(callback)});
    return id;
  }
  void Unsubscribe(Id id) {
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
  }
  void Invoke(Args... args) const {
    // Looping over a copy keeps the iteration valid when a callback changes the list. One
    // unsubscribed midway still runs this round; one added waits for the next Invoke.
    auto snapshot = m_entries;
    for (const auto& entry : snapshot) entry.callback(args...);
  }
  bool Empty() const { return m_entries.empty(); }
  void Clear() { m_entries.clear(); }

 private:
  struct Entry {
    Id id;
    Callback callback;
  };
  std::vector<Entry> m_entries;
  Id m_lastId = 0;
};

}  // namespace engine
