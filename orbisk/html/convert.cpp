#include "orbisk/html/convert.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "orbisk/engine/text.hpp"
#include "orbisk/html/dom.hpp"
#include "orbisk/html/pieces.hpp"
#include "shared/platform/text_pieces.hpp"
#include "orbisk/html/plain.hpp"

namespace orbisk_html {

BodyModel body_model(const orbisk_engine::MessageBody& body) {
  BodyModel model = body.html && orbisk_engine::text::has_non_blank(*body.html) ? html_to_body(*body.html)
                                                                                : plain_text_to_body(body.text);
  cut_long_blocks(model);
  return model;
}

std::any convert_body(const orbisk_engine::MessageBody& body) { return body_model(body); }

const BodyModel* body_model_of(const std::any& display) { return std::any_cast<BodyModel>(&display); }

namespace {

std::string runs_text(const std::vector<InlineRun>& runs) {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

// One block's lines, without its quote marks; a table's rows are lines of
// its cells' texts (cells hold no tables).
std::string block_plain_text(const BodyBlock& block) {
  return std::visit(
      [](const auto& b) -> std::string {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, BodyBlock::Paragraph> || std::is_same_v<T, BodyBlock::Heading>) {
          return runs_text(b.runs);
        } else if constexpr (std::is_same_v<T, BodyBlock::ListItem>) {
          const std::string mark = b.kind == ListKind::Numbered ? std::to_string(b.number) + ". " : "- ";
          return std::string(2 * std::size_t(b.level), ' ') + mark + runs_text(b.runs);
        } else if constexpr (std::is_same_v<T, BodyBlock::Preformatted>) {
          return b.text;
        } else if constexpr (std::is_same_v<T, BodyBlock::Image>) {
          return b.alt;
        } else if constexpr (std::is_same_v<T, BodyBlock::Table>) {
          std::string out;
          for (const auto& row : b.rows) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) {
              if (i > 0) line += '\t';
              std::string cell;
              for (const auto& inner : row[i].blocks) {
                std::string t = block_plain_text(inner);
                std::replace(t.begin(), t.end(), '\n', ' ');
                if (!t.empty()) cell += (cell.empty() ? "" : " ") + t;
              }
              line += cell;
            }
            out += (out.empty() ? "" : "\n") + line;
          }
          return out;
        } else {
          return {};  // a rule
        }
      },
      block.value);
}

}  // namespace

std::string body_plain_text(const BodyModel& model) {
  std::string out;
  bool last_item = false;
  for (const BodyBlock& block : model.blocks) {
    const std::string text = block_plain_text(block);
    const bool item = std::holds_alternative<BodyBlock::ListItem>(block.value);
    // A piece goes on its block's text as the cut took it apart.
    const bool piece = block.cut != BodyBlock::Cut::None;
    if (text.empty() && !piece) continue;
    if (piece) out += platform::cut_text(block.cut);
    else if (!out.empty()) out += item && last_item ? "\n" : "\n\n";
    last_item = item;
    std::string quote;
    for (std::uint8_t d = 0; d < block.quote_depth(); ++d) quote += "> ";
    std::string_view rest = text;
    for (bool first = true;; first = false) {
      const std::size_t nl = rest.find('\n');
      if (!first) out += '\n';
      // A piece cut within a line goes on that line.
      if (!first || !piece || block.cut == BodyBlock::Cut::LineFeed) out += quote;
      out += rest.substr(0, nl);
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
  }
  return out;
}

// A paste is text for the body, not a display model: its blocks are bounded
// by its bytes (each takes at least one), not by the display's limit.
std::string html_plain_text(std::string_view html) { return body_plain_text(html_to_body(html, html.size())); }

}  // namespace orbisk_html
