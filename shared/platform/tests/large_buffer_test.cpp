#include "shared/platform/large_buffer.hpp"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

// Small and large sizes, around the sizes where a block gets a mapping of
// its own and around whole huge pages: each block holds what is written to
// it, is aligned for any type, and a vector grows through them.
TEST(LargeBuffer, BlocksOfEverySizeHoldTheirBytes) {
  for (std::size_t bytes : {std::size_t(0), std::size_t(24), std::size_t(4u << 20) - 1, std::size_t(4u << 20),
                            std::size_t(6u << 20), std::size_t(6u << 20) + 1, std::size_t(37u << 20) + 5}) {
    auto* block = static_cast<unsigned char*>(platform::allocate_large(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u) << bytes;
    for (std::size_t i = 0; i < bytes; i += 4093) block[i] = static_cast<unsigned char>(i);
    if (bytes > 0) block[bytes - 1] = 0x5a;
    for (std::size_t i = 0; i + 1 < bytes; i += 4093) ASSERT_EQ(block[i], static_cast<unsigned char>(i)) << bytes;
    if (bytes > 0) { EXPECT_EQ(block[bytes - 1], 0x5a) << bytes; }
    platform::free_large(block, bytes);
  }
  platform::LargeVector<std::uint64_t> grown;
  for (std::uint64_t i = 0; i < 3'000'000; ++i) grown.push_back(i * 3);
  std::uint64_t sum = 0;
  for (std::uint64_t x : grown) sum += x;
  EXPECT_EQ(sum, 3 * (3'000'000ull * 2'999'999ull / 2));
}

}  // namespace
