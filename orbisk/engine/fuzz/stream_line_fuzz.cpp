// One line of the service's event stream, as the news operation reads it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orbisk/engine/rest/rest_backend.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  auto read = orbisk_engine::read_stream_line(line);
  (void)read;
  return 0;
}
