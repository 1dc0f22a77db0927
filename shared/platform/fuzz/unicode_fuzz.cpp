// Any bytes through the UTF-8, case and direction helpers: no crash, and the
// results agree with each other.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "shared/platform/bidi.hpp"
#include "shared/platform/unicode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto decoded = platform::decode_utf8_lossy(bytes);
  auto valid = platform::valid_utf8(bytes);
  if (platform::char_count(bytes) != decoded.size()) __builtin_trap();
  if (platform::decode_utf8_lossy(valid) != decoded) __builtin_trap();
  if (platform::valid_utf8(valid) != valid) __builtin_trap();
  for (std::size_t i = 0; i <= decoded.size(); ++i) {
    auto at = platform::byte_offset_of_char(bytes, i);
    if (at > size || platform::char_index_of_byte(bytes, at) != i) __builtin_trap();
  }
  // Directions: a level per character, and each line's order a permutation.
  if (auto levels = platform::bidi_levels(decoded); !levels.empty()) {
    if (levels.size() != decoded.size()) __builtin_trap();
    auto order = platform::visual_order(decoded, levels);
    std::vector<bool> seen(order.size(), false);
    for (auto k : order) {
      if (k >= seen.size() || seen[k]) __builtin_trap();
      seen[k] = true;
    }
  }
  auto lower = platform::to_lower(bytes);
  auto upper = platform::to_upper(bytes);
  if (platform::valid_utf8(lower) != lower || platform::valid_utf8(upper) != upper) __builtin_trap();
  return 0;
}
