// The settings file is read from disk at every window start: any bytes must
// give settings or the defaults, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vantrel/app/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vantrel_app::Settings s = vantrel_app::settings_from_json(text);
  (void)vantrel_app::settings_json(s);
  return 0;
}
