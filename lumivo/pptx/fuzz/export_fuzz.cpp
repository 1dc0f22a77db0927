// The PowerPoint export of whatever the import makes of arbitrary bytes: no
// crash, no hang, never an empty package, and the package opens again with
// the same slides.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/write/export.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = lumivo_pptx::import_pptx(std::span<const uint8_t>(data, size));
  if (!r) return 0;
  auto bytes = lumivo_pptx::export_pptx(r->deck);
  if (!bytes || bytes->empty()) __builtin_trap();
  auto again = lumivo_pptx::import_pptx(*bytes);
  if (!again || again->deck.slides.size() != r->deck.slides.size()) __builtin_trap();
  return 0;
}
