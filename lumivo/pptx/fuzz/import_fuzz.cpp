// The PowerPoint import on arbitrary bytes: no crash, no hang; a refusal
// carries its message, and an opened deck has a well-formed lost list and
// reopens from the native file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lumivo/model/file/native.hpp"
#include "lumivo/pptx/read/import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = lumivo_pptx::import_pptx(std::span<const uint8_t>(data, size));
  if (!r) {
    if (r.error().text().empty()) __builtin_trap();
    return 0;
  }
  int last = -1;
  for (const auto& [kind, count] : r->lost) {
    if (static_cast<int>(kind) <= last || count == 0) __builtin_trap();
    last = static_cast<int>(kind);
  }
  if (r->deck.layouts.empty()) __builtin_trap();
  auto saved = lumivo_model::save_native(r->deck);
  if (!saved || !lumivo_model::load_native(*saved)) __builtin_trap();
  return 0;
}
