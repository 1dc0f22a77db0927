// The clipboard payload reader on arbitrary text: no crash, and what it reads
// writes a payload that reads back to the same lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lumivo/model/file/payload.hpp"
#include "lumivo/model/file/records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lumivo_model::ClipboardPayload first = lumivo_model::read_clipboard_payload(text);
  std::string shapes_text;
  for (const auto& s : first.shapes) shapes_text += lumivo_model::to_json_text(s);
  const std::string again = lumivo_model::write_clipboard_payload(first.shapes, first.media);
  lumivo_model::ClipboardPayload second = lumivo_model::read_clipboard_payload(again);
  if (second.shapes.size() != first.shapes.size() || second.media != first.media) __builtin_trap();
  std::string second_text;
  for (const auto& s : second.shapes) second_text += lumivo_model::to_json_text(s);
  if (second_text != shapes_text) __builtin_trap();
  return 0;
}
