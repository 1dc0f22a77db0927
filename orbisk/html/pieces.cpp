/*
 * Splits overlong paragraphs and preformatted texts into several blocks and leaves the rest as
 * they are. cut_long_blocks picks the blocks, cut_runs handles styled runs and cut_text_pieces a
 * plain string; the cut positions come from platform::next_text_cut and text_cuts. Both helpers
 * pair a piece with the kind of the cut before it, so the first piece carries Cut::None.
 */
#include "orbisk/html/pieces.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/platform/text_pieces.hpp"

namespace orbisk_html {

namespace {

using Cut = BodyBlock::Cut;

std::vector<std::pair<std::vector<InlineRun>, Cut>> cut_runs(std::vector<InlineRun> runs) {
  std::vector<std::pair<std::vector<InlineRun>, Cut>> pieces;
  std::vector<InlineRun> piece;
  // Bytes from earlier runs already in the current piece, so that a piece is measured across runs.
  std::size_t held = 0;
  Cut next = Cut::None;
  for (InlineRun& run : runs) {
    // The run keeps its format alone; each part gets its own text.
    std::string whole = std::move(run.text);
    std::string_view rest = whole;
    const auto take = [&](std::string_view text) {
      InlineRun part = run;
      part.text = std::string(text);
      piece.push_back(std::move(part));
    };
    for (platform::TextCut c;
         !rest.empty() && (c = platform::next_text_cut(rest, held, kPieceBytes)).kind != Cut::None;) {
      // A cut at 0 falls between two runs: the piece ends without a part of this one.
      if (c.at > 0) take(rest.substr(0, c.at));
      if (!piece.empty()) pieces.emplace_back(std::move(piece), next);
      piece.clear();
      held = 0;
      next = c.kind;
      rest.remove_prefix(c.next());
    }
    if (rest.empty()) continue;
    held += rest.size();
    if (rest.size() == whole.size()) {
      run.text = std::move(whole);
      piece.push_back(std::move(run));
    } else {
      take(rest);
    }
  }
  if (!piece.empty()) pieces.emplace_back(std::move(piece), next);
  return pieces;
}

std::vector<std::pair<std::string, Cut>> cut_text_pieces(std::string_view text) {
  std::vector<std::pair<std::string, Cut>> pieces;
  Cut next = Cut::None;
  std::size_t start = 0;
  // Bytes from at up to next() are in neither piece: a cut with at 5000 and next() 5001 gives a
  // piece ending at 5000 and one starting at 5001.
  for (const platform::TextCut& c : platform::text_cuts(text, kPieceBytes)) {
    pieces.emplace_back(std::string(text.substr(start, c.at - start)), next);
    next = c.kind;
    start = c.next();
  }
  pieces.emplace_back(std::string(text.substr(start)), next);
  return pieces;
}

std::size_t text_bytes(const std::vector<InlineRun>& runs) {
  std::size_t n = 0;
  for (const auto& r : runs) n += r.text.size();
  return n;
}

}  // namespace

void cut_long_blocks(BodyModel& model) {
  // A first look without changes, so a model with no long block keeps its vector. The threshold is
  // 8192 bytes: a text of 8192 stays whole, one of 8193 goes to the cutter.
  bool any = false;
  for (const BodyBlock& b : model.blocks) {
    if (const auto* p = std::get_if<BodyBlock::Paragraph>(&b.value); p && text_bytes(p->runs) > 2 * kPieceBytes) any = true;
    if (const auto* t = std::get_if<BodyBlock::Preformatted>(&b.value); t && t->text.size() > 2 * kPieceBytes) any = true;
  }
  if (!any) return;
  std::vector<BodyBlock> out;
  out.reserve(model.blocks.size());
  for (BodyBlock& b : model.blocks) {
    if (auto* p = std::get_if<BodyBlock::Paragraph>(&b.value); p && text_bytes(p->runs) > 2 * kPieceBytes) {
      for (auto& [runs, cut] : cut_runs(std::move(p->runs))) {
        BodyBlock::Paragraph piece{std::move(runs), p->align, p->quote_depth};
        out.push_back(BodyBlock{std::move(piece), cut});
      }
    } else if (auto* t = std::get_if<BodyBlock::Preformatted>(&b.value); t && t->text.size() > 2 * kPieceBytes) {
      for (auto& [text, cut] : cut_text_pieces(t->text))
        out.push_back(BodyBlock{BodyBlock::Preformatted{std::move(text), t->quote_depth}, cut});
    } else {
      out.push_back(std::move(b));
    }
  }
  model.blocks = std::move(out);
}

}  // namespace orbisk_html
