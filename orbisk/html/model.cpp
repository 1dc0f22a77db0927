/*
 * Compares cells and answers questions about blocks by testing which alternative the variant
 * holds. Everything here only reads; runs() returns a pointer into the block, which is good only
 * while that block lives and keeps its alternative.
 */
#include "orbisk/html/model.hpp"

namespace orbisk_html {

bool TableCell::operator==(const TableCell& o) const {
  return blocks == o.blocks && background == o.background && colspan == o.colspan && header == o.header;
}

// Compiles only while each block type has a quote_depth member, so a new alternative needs one
// too.
std::uint8_t BodyBlock::quote_depth() const {
  return std::visit([](const auto& b) { return b.quote_depth; }, value);
}

const std::vector<InlineRun>* BodyBlock::runs() const {
  if (const auto* p = std::get_if<Paragraph>(&value)) return &p->runs;
  if (const auto* h = std::get_if<Heading>(&value)) return &h->runs;
  if (const auto* l = std::get_if<ListItem>(&value)) return &l->runs;
  return nullptr;
}

bool body_has_remote_images(const std::vector<BodyBlock>& blocks) {
  // Cells never hold tables, so one level of cells is all there is; the
  // search still walks any depth without recursion.
  std::vector<const std::vector<BodyBlock>*> todo{&blocks};
  while (!todo.empty()) {
    const auto* list = todo.back();
    todo.pop_back();
    for (const auto& b : *list) {
      if (const auto* img = std::get_if<BodyBlock::Image>(&b.value)) {
        if (std::holds_alternative<ImageSource::Remote>(img->source.value)) return true;
      } else if (const auto* t = std::get_if<BodyBlock::Table>(&b.value)) {
        // Cells are queued by pointer, so the blocks must not change during the search.
        for (const auto& row : t->rows)
          for (const auto& cell : row) todo.push_back(&cell.blocks);
      }
    }
  }
  return false;
}

std::string block_text(const BodyBlock& block) {
  std::string out;
  // Unlike runs(), this leaves out list items, so their text comes back empty.
  const std::vector<InlineRun>* runs = nullptr;
  if (const auto* p = std::get_if<BodyBlock::Paragraph>(&block.value)) runs = &p->runs;
  if (const auto* h = std::get_if<BodyBlock::Heading>(&block.value)) runs = &h->runs;
  if (runs)
    for (const auto& r : *runs) out += r.text;
  return out;
}

}  // namespace orbisk_html
