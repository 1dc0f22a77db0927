/*
 * Checks siphash13 in two ways: against hash() in an installed Python, run once as a child process
 * with all inputs as hex arguments, and by changing one part of the input at a time. The first
 * test skips itself where it finds no Python with that hash, while the second needs nothing
 * installed. Output lines are matched to inputs by order alone.
 */
#include "lumivo/canvas/siphash.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "shared/platform/process.hpp"

namespace lumivo_canvas {
namespace {

// Python's hash() of bytes is SipHash-1-3 with both keys zero when hash
// randomisation is off (PYTHONHASHSEED=0), read as a signed 64-bit number.
TEST(CanvasSipHash, EqualsPythonsHashOfBytes) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  std::vector<std::vector<std::uint8_t>> inputs;
  // The lengths lie around multiples of 8, SipHash's block size, so the last block is met empty,
  // with one byte and with seven. At 256 the length's low byte, which SipHash mixes in, is 0.
  for (std::size_t n : {1, 3, 7, 8, 9, 15, 16, 17, 33, 256}) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 37 + n);
    inputs.push_back(std::move(v));
  }
  std::string script =
      "import sys\n"
      "if sys.hash_info.algorithm != 'siphash13': print('skip'); sys.exit(0)\n"
      "for h in sys.argv[1:]: print(hash(bytes.fromhex(h)))\n";
  std::vector<std::string> argv = {"/usr/bin/python3", "-c", script};
  for (const auto& in : inputs) {
    std::string hex;
    for (std::uint8_t b : in) {
      char buf[3];
      std::snprintf(buf, sizeof buf, "%02x", b);
      hex += buf;
    }
    argv.push_back(hex);
  }
  platform::RunOptions o;
  o.extra_env = {{"PYTHONHASHSEED", "0"}};
  o.time_limit = std::chrono::seconds(60);
  auto run = platform::run_program(argv, o);
  ASSERT_TRUE(run.has_value());
  ASSERT_EQ(run->exit_code, 0) << run->err;
  // The script exits with code 0 in this case too, so the check above has already passed.
  if (run->out.rfind("skip", 0) == 0) GTEST_SKIP() << "this Python does not hash with SipHash-1-3";
  std::istringstream lines(run->out);
  for (const auto& in : inputs) {
    long long expected = 0;
    ASSERT_TRUE(lines >> expected);
    long long ours = static_cast<long long>(siphash13(in));
    if (ours == -1) ours = -2;  // Python keeps -1 for errors
    EXPECT_EQ(ours, expected) << in.size() << " bytes";
  }
}

TEST(CanvasSipHash, KeysAndEveryByteMatter) {
  const std::uint8_t a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::uint8_t b[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto h = siphash13(a);
  // Index 8 is the ninth byte, the only one past the first 8-byte block.
  b[8] ^= 1;
  EXPECT_NE(siphash13(b), h);
  EXPECT_NE(siphash13(a, 1, 0), h);
  EXPECT_NE(siphash13(std::span<const std::uint8_t>(a, 8)), h) << "the length is hashed";
}

}  // namespace
}  // namespace lumivo_canvas
