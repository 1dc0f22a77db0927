/*
 * Gathers every breach it finds as a sentence in one vector and leaves the document unchanged.
 * Table ids are collected first, since the walk over the body looks each cell's table up in them.
 * Body, header and footer then go through the same run checks, while the table checks read the
 * body alone.
 */
#include "vantrel/doc/invariants.hpp"

#include <fmt/format.h>

#include <map>
#include <set>

#include "shared/platform/unicode.hpp"

namespace vantrel_doc {

namespace {

void check_paragraphs(const ParagraphList& list, std::string_view name, std::vector<std::string>& out) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Paragraph& p = list[i];
    if (!p.runs_are_normal()) out.push_back(fmt::format("{} paragraph {}: runs not normalised", name, i));
    for (std::size_t k = 0; k < p.runs.size(); ++k) {
      const TextRun& r = p.runs[k];
      // One way only: a run holding U+FFFC without a picture passes.
      if (r.picture && r.text != kObjectReplacement)
        out.push_back(fmt::format("{} paragraph {} run {}: picture text is not U+FFFC", name, i, k));
      // Lossy decoding replaces malformed bytes, so only valid UTF-8 survives the round trip
      // unchanged.
      if (platform::encode_utf8(platform::decode_utf8_lossy(r.text)) != r.text)
        out.push_back(fmt::format("{} paragraph {} run {}: text is not valid UTF-8", name, i, k));
    }
  }
}

}  // namespace

// Test seam: the checks tests and fuzz targets run after every read and edit.
std::vector<std::string> check_invariants(const Document& doc, bool require_trailing) {
  std::vector<std::string> out;
  if (doc.body.empty()) out.push_back("body is empty");
  if (require_trailing && !doc.body.empty() && doc.body.back().cell)
    out.push_back("body ends in a table cell");

  std::set<std::uint32_t> ids;
  for (const TableDef& d : doc.tables) {
    if (!ids.insert(d.id).second) out.push_back(fmt::format("table id {} defined twice", d.id));
  }
  // Each table's paragraphs must form one stretch.
  std::map<std::uint32_t, std::size_t> last_seen;
  std::set<std::uint32_t> closed;
  std::optional<std::uint32_t> current;
  for (std::size_t i = 0; i < doc.body.size(); ++i) {
    const auto& cell = doc.body[i].cell;
    std::optional<std::uint32_t> t;
    if (cell) t = cell->table;
    // Leaving a table closes its id. For cells in tables 1, 1, none, 1, paragraph 2 closes table 1
    // and paragraph 3 is reported as a split.
    if (current && t != current) closed.insert(*current);
    if (t) {
      // Comparing with `current` reports a reopened table once per stretch, not at each of its
      // paragraphs.
      if (closed.contains(*t) && t != current)
        out.push_back(fmt::format("table {} is split into several stretches (paragraph {})", *t, i));
      if (!ids.contains(*t)) out.push_back(fmt::format("paragraph {} names table {} without definition", i, *t));
    }
    current = t;
  }
  check_paragraphs(doc.body, "body", out);
  check_paragraphs(doc.header, "header", out);
  check_paragraphs(doc.footer, "footer", out);
  return out;
}

}  // namespace vantrel_doc
