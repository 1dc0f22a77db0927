// The local draft file reader on arbitrary file content: it may refuse,
// never crash, and the drafts it reads must be written and read back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orbisk/app/draft_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto drafts = orbisk_app::drafts_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!drafts) return 0;
  auto again = orbisk_app::drafts_from_json(orbisk_app::drafts_to_json(*drafts));
  if (!again || *again != *drafts) std::abort();
  return 0;
}
