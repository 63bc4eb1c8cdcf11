#pragma once
// Bullet's hashed pair cache, plus an index of each proxy's partners. Taking a body out of the world then
// visits only that body's pairs instead of every pair in the world, and what may rest on a body is found
// without a tree query: pooling a level's cubes and grooves in and out stays cheap however many bodies touch.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class IndexedPairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    // The broadphase offers every overlap of a moved proxy each step; only a grown pair count means a new one.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (pair && getNumOverlappingPairs() != before) {
      m_partners[a].insert(b);
      m_partners[b].insert(a);
    }
    return pair;
  }

  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override {
    if (findPair(a, b)) {
      Forget(a, b);
      Forget(b, a);
    }
    return btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
  }

  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    for (btBroadphaseProxy* other : PartnersOf(proxy)) removeOverlappingPair(proxy, other, dispatcher);
    m_partners.erase(proxy);
  }

  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    for (btBroadphaseProxy* other : PartnersOf(proxy))
      if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
  }

  // The proxies paired with `proxy`, in the order they joined the broadphase. Not the set's order, which
  // follows addresses: releasing contacts in that order would reorder the solver's work from run to run, and
  // a game played twice the same way would play out differently.
  std::vector<btBroadphaseProxy*> PartnersOf(const btBroadphaseProxy* proxy) const {
    auto it = m_partners.find(proxy);
    if (it == m_partners.end()) return {};
    std::vector<btBroadphaseProxy*> partners(it->second.begin(), it->second.end());
    std::sort(partners.begin(), partners.end(),
              [](const btBroadphaseProxy* x, const btBroadphaseProxy* y) { return x->m_uniqueId < y->m_uniqueId; });
    return partners;
  }

 private:
  void Forget(btBroadphaseProxy* from, btBroadphaseProxy* other) {
    auto it = m_partners.find(from);
    if (it == m_partners.end()) return;
    it->second.erase(other);
    if (it->second.empty()) m_partners.erase(it);
  }

  // A big static body (the board, the input plane) can pair with every body, hence sets, not lists.
  std::unordered_map<const btBroadphaseProxy*, std::unordered_set<btBroadphaseProxy*>> m_partners;
};

}  // namespace engine
