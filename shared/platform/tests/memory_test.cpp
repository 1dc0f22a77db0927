/*
 * Feeds memory_headroom fixed limits, usage and meminfo text, then queries the running system
 * once.
 */
#include "shared/platform/memory.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MemoryHeadroom, TheSmallerOfTheLimitsRoomAndWhatIsAvailable) {
  // A kB here is 1024 bytes, so 2000000 kB is 2048000000 bytes. With 3 of 4 GiB used, the
  // 1073741824 bytes left are fewer, so the limit decides.
  const std::string_view meminfo = "MemTotal:       24000000 kB\nMemFree:  100 kB\nMemAvailable:    2000000 kB\n";
  const struct {
    std::optional<std::uint64_t> limit;
    std::uint64_t used;
    std::optional<std::string_view> meminfo;
    std::optional<std::uint64_t> want;
  } cases[] = {
      {std::nullopt, 5000, meminfo, 2000000ull * 1024},
      {4ull << 30, 3ull << 30, meminfo, 1ull << 30},          // ulimit -v: the room left under it
      {4ull << 30, 5ull << 30, meminfo, 0},                   // already past it
      {4ull << 30, 1ull << 30, std::nullopt, 3ull << 30},
      {std::nullopt, 0, "MemTotal: 12 kB\n", std::nullopt},   // nothing known
      {std::nullopt, 0, "MemAvailable: kB\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::memory_headroom(c.limit, c.used, c.meminfo), c.want);
  EXPECT_TRUE(platform::memory_headroom()) << "this system reports its memory";
}

}  // namespace
