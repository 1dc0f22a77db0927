// The clipboard payload reader on any bytes: it reads or refuses without a
// crash, and what it reads writes back to a payload that reads the same.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumivo/edit/clipboard.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = lumivo_edit::read_clipboard_payload(text);
  if (!read) return 0;
  for (const auto& [name, b64] : read->media) (void)lumivo_edit::base64_decode(b64);
  auto again = lumivo_edit::read_clipboard_payload(lumivo_edit::write_clipboard_payload(read->shapes, read->media));
  if (!again || again->shapes.size() != read->shapes.size() || again->media != read->media) std::abort();
  return 0;
}
