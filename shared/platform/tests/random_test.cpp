/*
 * Checks that random_bytes delivers exactly the number of bytes asked for, an empty success for
 * zero, and values that differ between calls and cover the whole byte range.
 */
#include "shared/platform/random.hpp"

#include <array>
#include <set>

#include <gtest/gtest.h>

namespace {

TEST(Random, GivesTheRequestedCountAndDiffersEachTime) {
  std::set<std::vector<std::uint8_t>> seen;
  for (int i = 0; i < 16; ++i) {
    auto r = platform::random_bytes(32);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->size(), 32u);
    seen.insert(*r);
  }
  EXPECT_EQ(seen.size(), 16u);
  auto none = platform::random_bytes(0);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST(Random, LargeRequestIsFilledCompletely) {
  // More than one getrandom call returns; every byte value should turn up.
  auto r = platform::random_bytes(1 << 20);
  ASSERT_TRUE(r.has_value());
  std::array<int, 256> counts{};
  for (auto b : *r) ++counts[b];
  // 1,048,576 bytes over 256 values average 4096 each, with a spread of about 64, so a floor of
  // 3000 leaves ample room for chance.
  for (int v = 0; v < 256; ++v) EXPECT_GT(counts[v], 3000) << "byte value " << v;
}

}  // namespace
