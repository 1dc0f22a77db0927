// The HTML and Markdown readers on arbitrary bytes: the first byte picks the
// reader (bit 0 Markdown, else bit 1 the clipboard's HTML pasted into a
// document with a table, else the HTML file reader). Whatever comes in, the
// result is a sound document and the writers take it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/fragment.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/html_fragment.hpp"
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
  } else if (data[0] & 2) {
    doc = Document::from_plain_text("before\nafter");
    if (auto fragment = read_html_fragment(text)) {
      if (!check_invariants(*fragment, false).empty()) std::abort();
      insert_document(doc, {0, 3}, *fragment);
    }
  } else {
    insert_plain_text(doc, 0, 0, import_html(text), {});
    (void)html_page_facts(text);
    ensure_trailing_paragraph(doc);
  }
  if (!check_invariants(doc).empty()) std::abort();
  (void)export_html(doc);
  Document again = import_markdown(export_markdown(doc));
  if (!check_invariants(again).empty()) std::abort();
  return 0;
}
