// The small open-addressing table under the adapter's alias tables and its
// index of names: keys that share a start are found past each other and
// across the end of the slots, and a reset clears only the slots it takes.
// POSIX only: tests the POSIX adapter.
#include "platform/posix/open_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tamsek::host {
namespace {

unsigned Place(const OpenTable<std::uint64_t>& table, std::uint32_t hash, std::uint64_t key) {
  return table.Find(hash, [key](std::uint64_t slot) { return slot == key; });
}

TEST(OpenTable, KeysOfOneStartAreFoundPastEachOtherAndAcrossTheEnd) {
  std::uint64_t slots[8];
  OpenTable<std::uint64_t> table;
  table.Reset(slots, 8);
  // Every key starts at the last slot: they take 7, 0, 1 and 2.
  const std::uint32_t last = 7 + 8 * 1000;  // only the low bits choose
  for (std::uint64_t key = 1; key <= 4; ++key) {
    const unsigned at = Place(table, last, key);
    ASSERT_EQ(table[at], 0u) << key;
    table[at] = key;
  }
  const struct {
    std::uint64_t key;
    unsigned at;
  } cases[] = {{1, 7}, {2, 0}, {3, 1}, {4, 2}, {5, 3}};  // 5 is not there: the empty slot after them
  for (const auto& c : cases) EXPECT_EQ(Place(table, last, c.key), c.at) << c.key;
  EXPECT_EQ(table.FindEmpty(last), 3u);
  EXPECT_EQ(table.FindEmpty(2), 3u);  // a key of another start waits behind them too
  EXPECT_EQ(table.FindEmpty(5), 5u);
}

TEST(OpenTable, ResetClearsOnlyTheSlotsItTakes) {
  std::vector<std::uint32_t> slots(16, 9);
  OpenTable<std::uint32_t> table;
  table.Reset(slots.data(), 8);
  EXPECT_EQ(table.Size(), 8u);
  EXPECT_EQ(std::vector<std::uint32_t>(slots.begin(), slots.begin() + 8), std::vector<std::uint32_t>(8, 0));
  EXPECT_EQ(std::vector<std::uint32_t>(slots.begin() + 8, slots.end()), std::vector<std::uint32_t>(8, 9));
}

TEST(OpenTable, HalfFullEveryKeyIsFoundAndNoOtherOne) {
  constexpr unsigned kSize = 1024;
  std::vector<std::uint64_t> slots(kSize);
  OpenTable<std::uint64_t> table;
  table.Reset(slots.data(), kSize);
  std::mt19937_64 random(7);
  std::vector<std::uint64_t> keys;
  while (keys.size() < kSize / 2) {
    const std::uint64_t key = random() | 1;
    const std::uint32_t hash = HashBytes(&key, sizeof key);
    const unsigned at = Place(table, hash, key);
    if (table[at] == key) continue;
    table[at] = key;
    keys.push_back(key);
  }
  for (const std::uint64_t key : keys) EXPECT_EQ(table[Place(table, HashBytes(&key, sizeof key), key)], key);
  for (int k = 0; k < 1000; ++k) {
    const std::uint64_t other = random() & ~std::uint64_t{1};  // even: never one of the keys
    if (other == 0) continue;
    EXPECT_EQ(table[Place(table, HashBytes(&other, sizeof other), other)], 0u);
  }
}

}  // namespace
}  // namespace tamsek::host
