// The PDF export of whatever the native reader makes of arbitrary bytes (a
// package when the first byte is even, the text of deck.json when it is odd):
// no crash, no hang, and a PDF or the export's own failure. The installed
// fonts are read once.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "lumivo/model/file/native.hpp"
#include "lumivo/pdf/export.hpp"

namespace {

size_t shape_count(const std::vector<lumivo_model::Shape>& shapes) {
  size_t n = shapes.size();
  for (const auto& s : shapes)
    if (const auto* kids = s.children()) n += shape_count(*kids);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto fonts = lumivo_model::FontCatalog::load();
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  auto deck = data[0] % 2 == 0
                  ? lumivo_model::load_native(rest)
                  : lumivo_model::read_deck_document(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  if (!deck) return 0;
  // Large decks only make the run slow, not different.
  size_t shapes = 0;
  for (const auto& s : deck->slides) shapes += shape_count(s.shapes);
  if (deck->slides.size() > 40 || shapes > 400) return 0;
  for (bool notes : {false, true}) {
    lumivo_pdf::PdfExportOptions options;
    options.with_notes = notes;
    options.include_hidden = true;
    auto pdf = lumivo_pdf::export_pdf(*deck, *fonts, options, notes);
    if (pdf && pdf->empty()) __builtin_trap();
  }
  return 0;
}
