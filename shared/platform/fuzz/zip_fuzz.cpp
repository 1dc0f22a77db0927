// Opens any bytes as a ZIP package and reads every entry within small caps.
#include <cstddef>
#include <cstdint>

#include "shared/platform/zip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::zip::Limits limits;
  limits.max_entries = 1000;
  limits.max_entry_bytes = 1 << 20;
  limits.max_total_bytes = 8 << 20;
  auto reader = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(data, size), limits);
  if (!reader) return 0;
  for (std::size_t i = 0; i < reader->entries().size(); ++i) {
    (void)reader->find(reader->entries()[i].name);
    (void)reader->read(i);
  }
  return 0;
}
