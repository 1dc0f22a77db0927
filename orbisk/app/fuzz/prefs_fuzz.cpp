// The preferences reader on arbitrary file content: it may refuse, never
// crash, and whatever it takes in must be written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orbisk/app/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto prefs = orbisk_app::Prefs::from_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!prefs) return 0;
  auto again = orbisk_app::Prefs::from_json(prefs->to_json());
  if (!again || !(*again == *prefs)) std::abort();
  return 0;
}
