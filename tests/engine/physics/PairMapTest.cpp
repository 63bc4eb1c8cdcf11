#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "engine/physics/internal/PairMap.h"

namespace {

// Random inserts, lookups and sweeps against std::map. Keys are drawn from a small range so runs collide and
// wrap around the table's end, where erasing has to move entries back across it.
TEST(PairMapTest, MatchesAnOrderedMapUnderRandomUse) {
  engine::PairMap<int> map;
  std::map<std::uint64_t, int> expected;
  std::mt19937_64 random(3);
  for (int round = 0; round < 200; ++round) {
    for (int n = 0; n < 40; ++n) {
      const std::uint64_t key = 1 + random() % 300;
      if (expected.count(key)) {
        ASSERT_NE(map.Find(key), nullptr) << key;
        *map.Find(key) += 1;
        expected[key] += 1;
      } else {
        ASSERT_EQ(map.Find(key), nullptr) << key;
        map.Insert(key, round);
        expected[key] = round;
      }
    }
    const std::uint64_t drop = random() % 3;
    std::map<std::uint64_t, int> offered;
    map.Sweep([&](std::uint64_t key, int& value) {
      ++offered[key];
      return (key + value) % 3 != drop;
    });
    for (auto it = expected.begin(); it != expected.end();) {
      ASSERT_GE(offered[it->first], 1) << "never offered: " << it->first;
      it = (it->first + it->second) % 3 == drop ? expected.erase(it) : std::next(it);
    }
    ASSERT_EQ(map.size(), expected.size());
    for (const auto& [key, value] : expected) {
      ASSERT_NE(map.Find(key), nullptr) << key;
      EXPECT_EQ(*map.Find(key), value) << key;
    }
  }
}

}  // namespace
