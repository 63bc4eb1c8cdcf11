#pragma once
// The mediation events an ad component listens to: each handler runs with the component while it lives,
// and every subscription is dropped with Clear (the component's OnDestroy).
//   m_subscriptions.On(AdMediation::events().interstitialReady, [](InterstitialAd& ad) { ... });
#include <functional>
#include <vector>

#include "engine/core/Object.h"

template <class T>
class AdSubscriptions {
 public:
  explicit AdSubscriptions(T& owner) : m_owner(&owner) {}
  ~AdSubscriptions() { Clear(); }
  AdSubscriptions(const AdSubscriptions&) = delete;
  AdSubscriptions& operator=(const AdSubscriptions&) = delete;

  template <class E, class F>
  void On(E& event, F body) {
    engine::Ref<T> owner = m_owner;
    const auto id = event.Subscribe([owner, body](auto&&... args) {
      if (T* component = owner.Get()) body(*component, args...);
    });
    m_drop.push_back([&event, id] { event.Unsubscribe(id); });
  }
  void Clear() {
    for (auto& drop : m_drop) drop();
    m_drop.clear();
  }

 private:
  engine::Ref<T> m_owner;
  std::vector<std::function<void()>> m_drop;
};
