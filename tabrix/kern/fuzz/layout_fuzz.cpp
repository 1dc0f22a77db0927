// The layout part comes from workbook files: reading must never crash, and
// whatever reads must write and read back to the same records.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tabrix/kern/workbook/layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size > 65536) return 0;
  auto layout = read_layout(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!layout) return 0;
  std::string text = write_layout(*layout);
  auto again = read_layout(text);
  if (!again || !(*again == *layout) || write_layout(*again) != text) std::abort();
  return 0;
}
