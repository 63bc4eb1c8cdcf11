#pragma once
// Bullet's hashed pair cache, plus each proxy's list of partners. Taking a body out of the world then
// visits only that body's pairs instead of every pair in the world, and what may rest on a body is found
// without a broadphase query: pooling a level's cubes and grooves in and out stays cheap however many bodies touch.
// The lists live with the proxies' owners (the world says where), so keeping them costs no lookup; their
// order follows the order pairs were made in, which a run repeats exactly.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <vector>

namespace engine {

using PartnerList = std::vector<btBroadphaseProxy*>;

class IndexedPairCache : public btHashedOverlappingPairCache {
 public:
  using ListOf = PartnerList& (*)(const btBroadphaseProxy*);
  explicit IndexedPairCache(ListOf listOf) : m_listOf(listOf) {}

  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    // A pair already held returns the one held: only a grown pair count means a new one.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (pair && getNumOverlappingPairs() != before) {
      m_listOf(a).push_back(b);
      m_listOf(b).push_back(a);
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
    const PartnerList partners = m_listOf(proxy);  // a copy: removing a pair edits the list
    for (btBroadphaseProxy* other : partners) removeOverlappingPair(proxy, other, dispatcher);
  }

  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    for (btBroadphaseProxy* other : m_listOf(proxy))
      if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
  }

  // The pair array's order already repeats from run to run; sorting it every step would only cost time.
  void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher) override {
    btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher);
  }
  void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher, const btDispatcherInfo&) override {
    btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher);
  }

  const PartnerList& PartnersOf(const btBroadphaseProxy* proxy) const { return m_listOf(proxy); }

 private:
  void Forget(btBroadphaseProxy* from, btBroadphaseProxy* other) {
    PartnerList& list = m_listOf(from);
    auto it = std::find(list.begin(), list.end(), other);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  }

  ListOf m_listOf;
};

}  // namespace engine
