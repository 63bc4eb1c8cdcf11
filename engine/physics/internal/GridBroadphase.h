#pragma once
// A broadphase for a world of many bodies of about one size (the cubes, the groove slots). Each body's
// bounds, grown by a margin, are filed in the cells of a uniform grid they cover. A body that moves within
// its grown bounds costs nothing; one that leaves them is grown and filed again and meets the bodies filed
// in its new cells. A pair is kept while the two grown bounds overlap, so bodies that stay put keep their
// pairs without being looked at. Bodies much larger than a cell (the board, its walls) are kept in a list
// of their own that every refiled body checks.
//
// Bullet's tree broadphase instead collides its whole tree of moving bodies with itself every step, finds
// every pair again and looks each up in the pair cache.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/internal/IndexedPairCache.h"

namespace engine {

class GridBroadphase : public btBroadphaseInterface {
 public:
  // `cellSize` about the largest common body, `margin` how far a body may move before it is filed again,
  // both in the world's units.
  GridBroadphase(IndexedPairCache& pairs, btScalar cellSize, btScalar margin);
  ~GridBroadphase() override;
  GridBroadphase(const GridBroadphase&) = delete;
  GridBroadphase& operator=(const GridBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  // Brings the pairs of every body created or moved since the last call up to date.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &m_pairs; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &m_pairs; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void resetPool(btDispatcher*) override {}
  void printStats() override {}

 private:
  struct Cells {
    int low[3];
    int high[3];
  };
  struct Proxy : btBroadphaseProxy {
    // The bounds grown by a margin. A body moving within them keeps its cells and its pairs, which are
    // kept while the grown bounds overlap.
    btVector3 fatMin;
    btVector3 fatMax;
    Cells cells{};
    bool large = false;
    bool live = false;
    int moved = -1;  // place in m_moved, or -1
    int slot = 0;    // place in m_proxies
    std::uint32_t stamp = 0;
  };
  using Cell = std::vector<Proxy*>;

  Cells CellsOf(const btVector3& aabbMin, const btVector3& aabbMax) const;
  static bool IsLarge(const Cells& cells);
  Cell& CellAt(int x, int y, int z);
  Cell* FindCell(int x, int y, int z);
  void File(Proxy& proxy);
  void Unfile(Proxy& proxy);
  void MarkMoved(Proxy& proxy);
  void Fatten(Proxy& proxy);
  // Calls `visit` once for every live proxy filed in a cell the box covers or in the list of large ones
  // (every live proxy if `everything`), skipping those that already carry the current stamp.
  template <class Visit>
  void ForEachCandidate(const btVector3& aabbMin, const btVector3& aabbMax, bool everything, Visit&& visit);
  void Refresh(Proxy& proxy, btDispatcher* dispatcher);
  void NextStamp();

  IndexedPairCache& m_pairs;
  btScalar m_inverseCellSize;
  btVector3 m_margin;
  std::vector<std::unique_ptr<Proxy>> m_proxies;
  std::vector<int> m_freeSlots;
  std::vector<Proxy*> m_large;
  std::vector<Proxy*> m_moved;
  // Cells by their coordinates, open addressing: a key per slot (kNoKey when empty) and the cell it names.
  std::vector<std::uint64_t> m_keys;
  std::vector<int> m_slotCells;
  std::vector<Cell> m_cells;
  int m_nextId = 0;
  std::uint32_t m_stamp = 0;
};

}  // namespace engine
