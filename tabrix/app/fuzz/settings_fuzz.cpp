// The settings file is outside input: any bytes must read as a value or as
// an empty object, and what a write makes of them must read back the same.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tabrix/app/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nlohmann::json value = tabrix_app::parse_settings(bytes);
  if (!value.is_object()) return 0;
  value["erscheinungsbild"] = "hell";
  const std::string text = tabrix_app::settings_text(value);
  if (tabrix_app::parse_settings(text) != value) std::abort();
  return 0;
}
