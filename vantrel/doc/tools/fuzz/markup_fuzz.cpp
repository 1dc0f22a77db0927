// The HTML and Markdown readers on arbitrary bytes: the first byte picks the
// reader. Whatever comes in, the result is a sound document and the writers
// take it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/markdown.hpp"
#include "vantrel/doc/range_edit.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel_doc;
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  Document doc;
  if (data[0] & 1) {
    doc = import_markdown(text);
  } else {
    insert_plain_text(doc, 0, 0, import_html(text), {});
    ensure_trailing_paragraph(doc);
  }
  if (!check_invariants(doc).empty()) std::abort();
  (void)export_html(doc);
  Document again = import_markdown(export_markdown(doc));
  if (!check_invariants(again).empty()) std::abort();
  return 0;
}
