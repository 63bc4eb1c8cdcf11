#pragma once
// A registry from event identifiers to handlers, so SDK components that finish asynchronously can announce it
// to components that do not know them. Every handler of one event takes the same arguments; adding,
// removing or triggering with other arguments raises EventException. A handler's own error never reaches
// the trigger's caller. Main thread only.
#include <any>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "rewardsdk/services/EventCallback.h"
#include "rewardsdk/services/EventException.h"

class EventController {
 public:
  struct Entry {
    std::optional<std::type_index> kind;  // none while the entry holds no handler
    std::string kindName;
    std::vector<std::any> handlers;  // EventCallback<...> of `kind`, in the order added
  };

  std::map<int, Entry>& TheRouter() { return m_theRouter; }

  // Handlers run in the order added; one added twice runs twice.
  template <class... Args>
  void AddEventListener(int eventType, const EventCallback<Args...>& handler) {
    Entry& entry = m_theRouter[eventType];
    const std::type_index kind = typeid(EventCallback<Args...>);
    if (entry.kind && *entry.kind != kind)
      throw EventException("Try to add not correct event " + std::to_string(eventType) + ". Current type is " +
                           entry.kindName + ", adding type is " + KindName(kind) + ".");
    entry.kind = kind;
    entry.kindName = KindName(kind);
    entry.handlers.emplace_back(handler);
  }

  // Removes one occurrence; an event left without handlers loses its entry.
  template <class... Args>
  void RemoveEventListener(int eventType, const EventCallback<Args...>& handler) {
    auto it = m_theRouter.find(eventType);
    if (it == m_theRouter.end()) return;
    Entry& entry = it->second;
    const std::type_index kind = typeid(EventCallback<Args...>);
    if (entry.kind && *entry.kind != kind)
      throw EventException("Remove listener " + std::to_string(eventType) + "\" failed, Current type is " +
                           entry.kindName + ", adding type is " + KindName(kind) + ".");
    for (auto h = entry.handlers.begin(); h != entry.handlers.end(); ++h) {
      if (std::any_cast<const EventCallback<Args...>&>(*h) == handler) {
        entry.handlers.erase(h);
        break;
      }
    }
    if (entry.handlers.empty()) m_theRouter.erase(it);
  }

  // The arguments' types name the handler kind: TriggerEvent<bool, std::optional<UserInfo>>(1, true, user).
  template <class... Args>
  void TriggerEvent(int eventType, std::type_identity_t<Args>... args) {
    auto it = m_theRouter.find(eventType);
    if (it == m_theRouter.end()) return;
    // Handlers may add or remove handlers; the walk sees the list as it was.
    const std::vector<std::any> handlers = it->second.handlers;
    for (const std::any& h : handlers) {
      const auto* handler = std::any_cast<EventCallback<Args...>>(&h);
      if (!handler)
        throw EventException("TriggerEvent " + std::to_string(eventType) + " error: types of parameters are not match.");
      try {
        (*handler)(args...);
      } catch (...) {
        ReportHandlerError(eventType, std::current_exception());
      }
    }
  }

  void MarkAsPermanent(int eventType) { m_permanentEvents.push_back(eventType); }
  // Removes every entry not marked permanent.
  void Cleanup();
  bool ContainsEvent(int eventType) const { return m_theRouter.contains(eventType); }

 private:
  static std::string KindName(std::type_index kind);
  static void ReportHandlerError(int eventType, const std::exception_ptr& error);

  std::vector<int> m_permanentEvents;
  std::map<int, Entry> m_theRouter;
};
