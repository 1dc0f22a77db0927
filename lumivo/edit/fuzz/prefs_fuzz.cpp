// The settings file reader on any bytes: it answers with a record or an
// error, and a record it accepts writes back to text it reads the same.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumivo/edit/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto prefs = lumivo_edit::Prefs::deserialize(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!prefs) return 0;
  auto again = lumivo_edit::Prefs::deserialize(lumivo_edit::serialize_prefs(*prefs));
  if (!again || !(*again == *prefs)) std::abort();
  return 0;
}
