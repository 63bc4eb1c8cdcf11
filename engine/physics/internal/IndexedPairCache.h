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
    auto it = m_partners.find(proxy);
    if (it == m_partners.end()) return;
    // In a fixed order (not the set's, which follows addresses), so a run plays out the same every time.
    std::vector<btBroadphaseProxy*> partners(it->second.begin(), it->second.end());
    std::sort(partners.begin(), partners.end(),
              [](const btBroadphaseProxy* x, const btBroadphaseProxy* y) { return x->m_uniqueId < y->m_uniqueId; });
    for (btBroadphaseProxy* other : partners) removeOverlappingPair(proxy, other, dispatcher);
    m_partners.erase(proxy);
  }

  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    auto it = m_partners.find(proxy);
    if (it == m_partners.end()) return;
    for (btBroadphaseProxy* other : it->second)
      if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
  }

  // The proxies paired with `proxy`, or nullptr when it has none.
  const std::unordered_set<btBroadphaseProxy*>* PartnersOf(const btBroadphaseProxy* proxy) const {
    auto it = m_partners.find(proxy);
    return it == m_partners.end() ? nullptr : &it->second;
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
