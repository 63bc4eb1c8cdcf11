/*
 * Finds pairs of proxies that may touch by filing each one, under bounds grown by a margin, in the
 * hashed grid cells they cover, or in a separate list when they cover too many. A move inside the
 * grown bounds only stores the new box; a larger one refiles the proxy and queues it.
 * calculateOverlappingPairs then empties the queue, dropping and adding pairs in the shared pair
 * cache. A stamp that changes with each search keeps a proxy filed in several cells from being
 * offered twice.
 */
#include "engine/physics/internal/GridBroadphase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kCellLimit = (1 << 20) - 2;  // cell coordinates fit 21 bits of a key
// Key leaves the top bit clear, so no real cell can equal this marker of an empty slot.
constexpr std::uint64_t kNoKey = ~std::uint64_t{0};
constexpr long long kLargeCells = 27;  // bounds covering more cells than this go to the list of large ones

// Packs x, y and z into 21 bits each. The bias turns the clamped range -1048574..1048574 into
// 2..2097150, which is never negative and stays below 2^21, so no coordinate spills into its
// neighbour's bits.
std::uint64_t Key(int x, int y, int z) {
  constexpr int kBias = 1 << 20;
  return (static_cast<std::uint64_t>(x + kBias) << 42) | (static_cast<std::uint64_t>(y + kBias) << 21) |
         static_cast<std::uint64_t>(z + kBias);
}

// The mask stands in for a modulo only because the table size is a power of two: CellAt starts it
// at 1024 and doubles it.
std::size_t Home(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// The cell a coordinate falls in; far-off or broken values (a body flung away, NaN) land on the edge.
int CellCoordinate(btScalar value, btScalar inverseCellSize) {
  // Rounds down, not towards zero: with cells of size 2, -0.5 scales to -0.25 and falls in cell
  // -1, not in cell 0 with the small positive values.
  btScalar cell = std::floor(value * inverseCellSize);
  // Written as a negated test so that NaN, which fails every comparison, is caught too and becomes
  // -kCellLimit before the cast to int, which is undefined for NaN.
  if (!(cell >= -kCellLimit)) cell = -kCellLimit;
  if (!(cell <= kCellLimit)) cell = kCellLimit;
  return static_cast<int>(cell);
}

template <class T>
void SwapRemove(std::vector<T>& list, const T& item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

GridBroadphase::GridBroadphase(IndexedPairCache& pairs, btScalar cellSize, btScalar margin)
    : m_pairs(pairs), m_inverseCellSize(btScalar(1) / cellSize), m_margin(margin, margin, margin) {}

GridBroadphase::~GridBroadphase() = default;

GridBroadphase::Cells GridBroadphase::CellsOf(const btVector3& aabbMin, const btVector3& aabbMax) const {
  Cells cells;
  for (int k = 0; k < 3; ++k) {
    cells.low[k] = CellCoordinate(aabbMin[k], m_inverseCellSize);
    // Both ends are inclusive. Holding high at or above low leaves at least one cell per axis even
    // for inverted or NaN bounds.
    cells.high[k] = std::max(cells.low[k], CellCoordinate(aabbMax[k], m_inverseCellSize));
  }
  return cells;
}

// A block of 3 x 3 x 3 cells counts 27 and stays in the grid; 4 x 3 x 3 counts 36 and is large.
// Even the full clamped range, 2097149 cells per axis, gives a product that fits in 63 bits.
bool GridBroadphase::IsLarge(const Cells& cells) {
  long long count = 1;
  for (int k = 0; k < 3; ++k) count *= static_cast<long long>(cells.high[k]) - cells.low[k] + 1;
  return count > kLargeCells;
}

// Probes slot by slot until the key or an empty slot turns up. CellAt keeps at least half the
// slots empty, so the loop ends, and emptied cells keep their keys, so no gap breaks a probe run.
GridBroadphase::Cell* GridBroadphase::FindCell(int x, int y, int z) {
  if (m_keys.empty()) return nullptr;
  const std::uint64_t key = Key(x, y, z);
  const std::size_t mask = m_keys.size() - 1;
  for (std::size_t slot = Home(key, mask);; slot = (slot + 1) & mask) {
    if (m_keys[slot] == key) return &m_cells[static_cast<std::size_t>(m_slotCells[slot])];
    if (m_keys[slot] == kNoKey) return nullptr;
  }
}

GridBroadphase::Cell& GridBroadphase::CellAt(int x, int y, int z) {
  // Keeps the table at most half full: with 1024 slots the 512th cell still fits, and with 512
  // cells stored the next call doubles the table to 2048. The slot is looked up afterwards, since
  // a new size changes every home.
  if ((m_cells.size() + 1) * 2 > m_keys.size()) {
    // Grow the table (cells stay where they are; only their slots move).
    const std::size_t capacity = std::max<std::size_t>(1024, m_keys.size() * 2);
    std::vector<std::uint64_t> keys(capacity, kNoKey);
    std::vector<int> slotCells(capacity, -1);
    for (std::size_t old = 0; old < m_keys.size(); ++old) {
      if (m_keys[old] == kNoKey) continue;
      std::size_t slot = Home(m_keys[old], capacity - 1);
      while (keys[slot] != kNoKey) slot = (slot + 1) & (capacity - 1);
      keys[slot] = m_keys[old];
      slotCells[slot] = m_slotCells[old];
    }
    m_keys = std::move(keys);
    m_slotCells = std::move(slotCells);
  }
  const std::uint64_t key = Key(x, y, z);
  const std::size_t mask = m_keys.size() - 1;
  std::size_t slot = Home(key, mask);
  for (; m_keys[slot] != kNoKey; slot = (slot + 1) & mask)
    if (m_keys[slot] == key) return m_cells[static_cast<std::size_t>(m_slotCells[slot])];
  m_keys[slot] = key;
  // Taken before emplace_back, so the size is the index the new cell is about to get.
  m_slotCells[slot] = static_cast<int>(m_cells.size());
  return m_cells.emplace_back();
}

void GridBroadphase::File(Proxy& proxy) {
  if (proxy.large) {
    m_large.push_back(&proxy);
    return;
  }
  const Cells& c = proxy.cells;
  for (int x = c.low[0]; x <= c.high[0]; ++x)
    for (int y = c.low[1]; y <= c.high[1]; ++y)
      for (int z = c.low[2]; z <= c.high[2]; ++z) CellAt(x, y, z).push_back(&proxy);
}

// Retraces what File did from the stored cells and large flag, so it must run before Fatten
// overwrites them; otherwise pointers to the proxy would stay behind in its old cells.
void GridBroadphase::Unfile(Proxy& proxy) {
  if (proxy.large) {
    SwapRemove(m_large, &proxy);
    return;
  }
  const Cells& c = proxy.cells;
  for (int x = c.low[0]; x <= c.high[0]; ++x)
    for (int y = c.low[1]; y <= c.high[1]; ++y)
      for (int z = c.low[2]; z <= c.high[2]; ++z)
        if (Cell* cell = FindCell(x, y, z)) SwapRemove(*cell, &proxy);
}

// Cells come from the grown bounds, so two gridded proxies whose grown bounds overlap share at
// least one cell and a search finds them.
void GridBroadphase::Fatten(Proxy& proxy) {
  proxy.fatMin = proxy.m_aabbMin - m_margin;
  proxy.fatMax = proxy.m_aabbMax + m_margin;
  proxy.cells = CellsOf(proxy.fatMin, proxy.fatMax);
  proxy.large = IsLarge(proxy.cells);
}

// The proxy's moved field is its index in m_moved, or -1 when it is not queued, so a second call
// before the next update adds nothing.
void GridBroadphase::MarkMoved(Proxy& proxy) {
  if (proxy.moved >= 0) return;
  proxy.moved = static_cast<int>(m_moved.size());
  m_moved.push_back(&proxy);
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* /*dispatcher*/) {
  int slot;
  // Reuses a destroyed proxy's object if there is one. Proxies are allocated one by one, so their
  // addresses hold while m_proxies grows; the cells and the caller keep those pointers.
  if (!m_freeSlots.empty()) {
    slot = m_freeSlots.back();
    m_freeSlots.pop_back();
  } else {
    slot = static_cast<int>(m_proxies.size());
    m_proxies.push_back(std::make_unique<Proxy>());
  }
  Proxy& proxy = *m_proxies[static_cast<std::size_t>(slot)];
  proxy.m_clientObject = userPtr;
  proxy.m_collisionFilterGroup = collisionFilterGroup;
  proxy.m_collisionFilterMask = collisionFilterMask;
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  proxy.m_uniqueId = ++m_nextId;  // the pair cache hashes and orders pairs by it
  Fatten(proxy);
  proxy.live = true;
  proxy.moved = -1;
  proxy.slot = slot;
  // Zero is never the current stamp during a search, so a new or reused proxy does not count as
  // already visited.
  proxy.stamp = 0;
  File(proxy);
  MarkMoved(proxy);  // meets its neighbours at the next pair update, as the tree broadphase defers it
  return &proxy;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  Proxy& proxy = static_cast<Proxy&>(*base);
  m_pairs.removeOverlappingPairsContainingProxy(&proxy, dispatcher);
  Unfile(proxy);
  if (proxy.moved >= 0) {
    // Fills the gap with the last queued proxy and corrects that one's index. If the proxy is
    // itself the last, this changes nothing and the pop removes it.
    m_moved[static_cast<std::size_t>(proxy.moved)] = m_moved.back();
    m_moved[static_cast<std::size_t>(proxy.moved)]->moved = proxy.moved;
    m_moved.pop_back();
    proxy.moved = -1;
  }
  proxy.live = false;
  proxy.m_clientObject = nullptr;
  m_freeSlots.push_back(proxy.slot);
}

void GridBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* /*dispatcher*/) {
  Proxy& proxy = static_cast<Proxy&>(*base);
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  // Tests each corner as a box of zero size; with both inside, the whole box is. With a margin of
  // 0.1, a box shifted 0.05 from where it was filed returns here, and one shifted 0.2 is refiled.
  if (TestAabbAgainstAabb2(aabbMin, aabbMin, proxy.fatMin, proxy.fatMax) &&
      TestAabbAgainstAabb2(aabbMax, aabbMax, proxy.fatMin, proxy.fatMax))
    return;  // still within its grown bounds
  Unfile(proxy);
  Fatten(proxy);
  File(proxy);
  MarkMoved(proxy);
}

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void GridBroadphase::NextStamp() {
  if (++m_stamp != 0) return;
  for (const auto& owned : m_proxies) owned->stamp = 0;  // wrapped around: no proxy may carry the new one
  m_stamp = 1;
}

// Offers a superset of the overlapping proxies, each once, so the visitor must test the bounds
// itself. The caller must call NextStamp first, or proxies seen by the previous search would be
// skipped.
template <class Visit>
void GridBroadphase::ForEachCandidate(const btVector3& aabbMin, const btVector3& aabbMax, bool everything,
                                      Visit&& visit) {
  const auto offer = [this, &visit](Proxy& other) {
    if (other.stamp == m_stamp) return;
    other.stamp = m_stamp;
    visit(other);
  };
  const Cells c = CellsOf(aabbMin, aabbMax);
  // Beyond 27 cells, walking all proxies replaces a walk over cells whose number could be
  // enormous.
  if (everything || IsLarge(c)) {
    for (const auto& owned : m_proxies)
      if (owned->live) offer(*owned);
    return;
  }
  for (int x = c.low[0]; x <= c.high[0]; ++x)
    for (int y = c.low[1]; y <= c.high[1]; ++y)
      for (int z = c.low[2]; z <= c.high[2]; ++z)
        if (Cell* cell = FindCell(x, y, z))
          for (Proxy* other : *cell) offer(*other);
  // Large proxies are in no cell, so every search by cells has to add them.
  for (Proxy* other : m_large) offer(*other);
}

void GridBroadphase::Refresh(Proxy& proxy, btDispatcher* dispatcher) {
  // Pairs whose bounds parted. Removing one puts the list's last entry in its place, already visited.
  const PartnerList& partners = m_pairs.PartnersOf(&proxy);
  for (std::size_t i = partners.size(); i-- > 0;) {
    btBroadphaseProxy* other = partners[i];
    const Proxy& partner = static_cast<const Proxy&>(*other);
    // Compares grown bounds, as the test for new pairs below does, so small moves neither make nor
    // break a pair.
    if (!TestAabbAgainstAabb2(proxy.fatMin, proxy.fatMax, partner.fatMin, partner.fatMax))
      m_pairs.removeOverlappingPair(&proxy, other, dispatcher);
  }
  // New ones: every overlapping neighbour not yet a partner (partners and the proxy itself carry the stamp).
  NextStamp();
  proxy.stamp = m_stamp;
  for (btBroadphaseProxy* other : partners) static_cast<Proxy*>(other)->stamp = m_stamp;
  ForEachCandidate(proxy.fatMin, proxy.fatMax, proxy.large, [this, &proxy](Proxy& other) {
    if (TestAabbAgainstAabb2(proxy.fatMin, proxy.fatMax, other.fatMin, other.fatMax))
      m_pairs.addOverlappingPair(&proxy, &other);
  });
}

// Grown bounds change only where MarkMoved follows, so two proxies that both stayed put cannot
// gain or lose a pair and the queue is enough.
void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // In the order the bodies moved, which a run repeats, so pairs are made in the same order every time.
  for (std::size_t i = 0; i < m_moved.size(); ++i) {
    Proxy& proxy = *m_moved[i];
    // Cleared so that a later move can queue the proxy again; with an old index left here
    // MarkMoved would return early.
    proxy.moved = -1;
    Refresh(proxy, dispatcher);
  }
  m_moved.clear();
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  NextStamp();
  // Collected first: the callback may create or move proxies.
  std::vector<Proxy*> found;
  ForEachCandidate(aabbMin, aabbMax, false, [&](Proxy& other) {
    // Uses the exact bounds, not the grown ones that chose the cells, so the margin adds no false
    // hits.
    if (TestAabbAgainstAabb2(aabbMin, aabbMax, other.m_aabbMin, other.m_aabbMax)) found.push_back(&other);
  });
  for (Proxy* proxy : found)
    if (proxy->live) callback.process(proxy);
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& /*rayTo*/, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
  // Rays are few (a pointer's pick, a query now and then): every proxy is tried, in a fixed order. The
  // callback's reach shrinks as it finds closer hits.
  for (const auto& owned : m_proxies) {
    if (!owned->live) continue;
    // Grows each proxy by the cast box so that a single ray can stand for it: a proxy from 4 to 6
    // and a box from -1 to 1 give 3 to 7, and the ray enters at 3, where the box first touches.
    const btVector3 bounds[2] = {owned->m_aabbMin - aabbMax, owned->m_aabbMax - aabbMin};
    btScalar entry = 0;
    if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, entry, 0,
                   rayCallback.m_lambda_max))
      rayCallback.process(owned.get());
  }
}

void GridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  bool any = false;
  for (const auto& owned : m_proxies) {
    if (!owned->live) continue;
    // The first live proxy sets the result, so whatever the caller's vectors held before does not
    // count.
    if (!any) {
      aabbMin = owned->m_aabbMin;
      aabbMax = owned->m_aabbMax;
      any = true;
      continue;
    }
    aabbMin.setMin(owned->m_aabbMin);
    aabbMax.setMax(owned->m_aabbMax);
  }
  if (!any) aabbMin = aabbMax = btVector3(0, 0, 0);
}

}  // namespace engine
