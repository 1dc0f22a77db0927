// Reads any bytes as JSON under both key policies; what was read must be
// written and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared/platform/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace json = platform::json;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)json::read(text);
  json::ReadOptions loose{.max_depth = 64, .duplicates = json::DuplicateKeys::KeepLast,
                          .invalid_utf8 = json::InvalidUtf8::Replace};
  auto value = json::read_ordered(text, loose);
  if (!value) return 0;
  for (auto layout : {json::Layout::Compact, json::Layout::TwoSpace}) {
    auto written = json::write(*value, {.layout = layout});
    if (!written) std::abort();
    auto again = json::read_ordered(*written, loose);
    if (!again || *json::write(*again) != *json::write(*value)) std::abort();
  }
  return 0;
}
