#pragma once
// A map from nonzero 64-bit pair keys to small values, in one flat array (open addressing, linear probing).
//
// The world looks up every touching pair of bodies each step and then walks them all; a node-based map
// pays a cache miss for nearly each of those. Erasing shifts the following entries of the run back, so
// there are no tombstones and lookups stay short.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <typename Value>
class PairMap {
 public:
  std::size_t size() const { return m_size; }

  Value* Find(std::uint64_t key) {
    if (m_slots.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = Next(i)) {
      Slot& slot = m_slots[i];
      if (slot.key == key) return &slot.value;
      if (slot.key == 0) return nullptr;
    }
  }

  // Adds the key (nonzero, not present yet) with its value.
  void Insert(std::uint64_t key, Value value) {
    if ((m_size + 1) * 2 > m_slots.size()) Grow();
    std::size_t i = Home(key);
    while (m_slots[i].key != 0) i = Next(i);
    m_slots[i] = {key, std::move(value)};
    ++m_size;
  }

  // Calls keep(key, value) for every entry and erases those it returns false for. An entry moved back by an
  // erase may be offered twice, so `keep` must give the same answer again.
  template <typename Keep>
  void Sweep(Keep keep) {
    for (std::size_t i = 0; i < m_slots.size();) {
      Slot& slot = m_slots[i];
      if (slot.key != 0 && !keep(slot.key, slot.value)) {
        EraseAt(i);  // an entry from further on may now sit here: look again
        continue;
      }
      ++i;
    }
  }

  void Clear() {
    m_slots.clear();
    m_size = 0;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    Value value{};
  };

  std::size_t Home(std::uint64_t key) const {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & (m_slots.size() - 1);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }

  void EraseAt(std::size_t hole) {
    // Entries after the hole whose home is not between the hole and themselves move into it.
    for (std::size_t i = Next(hole);; i = Next(i)) {
      Slot& slot = m_slots[i];
      if (slot.key == 0) break;
      const std::size_t home = Home(slot.key);
      const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
      if (stays) continue;
      m_slots[hole] = std::move(slot);
      hole = i;
    }
    m_slots[hole] = Slot{};
    --m_size;
  }

  void Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    m_size = 0;
    for (Slot& slot : old)
      if (slot.key != 0) Insert(slot.key, std::move(slot.value));
  }

  std::vector<Slot> m_slots;
  std::size_t m_size = 0;
};

}  // namespace engine
