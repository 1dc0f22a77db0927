// Mail bodies from outside: HTML through the nesting bound and the walk, or
// plain text, as the body job converts them. Inputs starting with "P" are
// plain text. Checks the model's invariants that readers rely on.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orbisk/html/convert.hpp"
#include "orbisk/html/dom.hpp"
#include "orbisk/html/pieces.hpp"
#include "orbisk/html/plain.hpp"
#include "orbisk/html/quote.hpp"

namespace {

void check(const std::vector<orbisk_html::BodyBlock>& blocks) {
  for (const auto& b : blocks) {
    if (const auto* runs = b.runs())
      if (runs->empty()) std::abort();
    if (auto* t = std::get_if<orbisk_html::BodyBlock::Table>(&b.value))
      for (const auto& row : t->rows)
        for (const auto& cell : row) {
          for (const auto& inner : cell.blocks)
            if (std::holds_alternative<orbisk_html::BodyBlock::Table>(inner.value)) std::abort();
          check(cell.blocks);
        }
  }
}

// Blocks in the list, table cells counted too: the reader's bound holds for
// the nested ones as well.
std::size_t count_blocks(const std::vector<orbisk_html::BodyBlock>& blocks) {
  std::size_t n = 0;
  for (const auto& b : blocks) {
    ++n;
    if (const auto* t = std::get_if<orbisk_html::BodyBlock::Table>(&b.value))
      for (const auto& row : t->rows)
        for (const auto& cell : row) n += count_blocks(cell.blocks);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  orbisk_html::BodyModel model;
  if (!text.empty() && text.front() == 'P') {
    model = orbisk_html::plain_text_to_body(text.substr(1));
    // Only a full model leaves something out.
    if (model.truncated && model.blocks.size() != orbisk_html::kMaxBlocks) std::abort();
  } else {
    model = orbisk_html::html_to_body(text);
    if (model.blocks.size() > orbisk_html::kMaxBlocks) std::abort();
  }
  check(model.blocks);
  if (count_blocks(model.blocks) > orbisk_html::kMaxBlocks) std::abort();
  (void)orbisk_html::quote_split(model.blocks);
  // Cut into pieces, the body reads as it did, and no piece is long.
  const std::string whole = orbisk_html::body_plain_text(model);
  orbisk_html::cut_long_blocks(model);
  if (orbisk_html::body_plain_text(model) != whole) std::abort();
  for (const auto& b : model.blocks) {
    std::size_t bytes = 0;
    if (const auto* p = std::get_if<orbisk_html::BodyBlock::Paragraph>(&b.value))
      for (const auto& r : p->runs) bytes += r.text.size();
    if (const auto* t = std::get_if<orbisk_html::BodyBlock::Preformatted>(&b.value)) bytes = t->text.size();
    if (bytes > 2 * orbisk_html::kPieceBytes) std::abort();
  }
  (void)orbisk_html::quote_split(model.blocks);
  return 0;
}
