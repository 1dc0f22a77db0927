/*
 * Turns plain text into a list of paragraphs, line by line. plain_text_to_body strips the quote
 * marks of a line and gathers lines of equal depth in pending; a blank line, a depth change, a
 * signature mark or a separator line makes flush_plain_paragraph close it, find its links and
 * append it to the model. The flush after the loop is needed for text that does not end in a blank
 * line.
 */
#include "orbisk/html/plain.hpp"

#include "orbisk/engine/text.hpp"
#include "orbisk/html/link.hpp"
#include "orbisk/html/quote.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_html {

namespace {

bool invisible(char32_t c) {
  return platform::is_white_space(c) || c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x34F ||
         c == 0x180E || c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF;
}

bool blank(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto sc = platform::next_scalar(s, i);
    // Where next_scalar gives length 0, the byte counts as U+FFFD, which is visible, so the line
    // is not blank.
    if (!invisible(sc.length ? sc.value : 0xFFFD)) return false;
    i += sc.length ? sc.length : 1;
  }
  return true;
}

}  // namespace

void flush_plain_paragraph(std::optional<PlainParagraph>& pending, BodyModel& model) {
  if (!pending) return;
  PlainParagraph p = std::move(*pending);
  // Emptied before the checks, so pending is clear whichever way this returns.
  pending.reset();
  if (!orbisk_engine::text::has_non_blank(p.text)) return;
  if (model.blocks.size() >= kMaxBlocks) {
    model.truncated = true;
    return;
  }
  BodyBlock::Paragraph para;
  para.quote_depth = p.depth;
  std::size_t at = 0;
  auto plain = [&](std::size_t end) {
    if (end > at) para.runs.push_back(InlineRun{.text = p.text.substr(at, end - at)});
  };
  // Relies on links in text order. A link at 4 to 10 in 15 bytes gives the runs 0-4, 4-10 and
  // 10-15; an empty gap gives no run.
  for (auto& link : find_links(p.text, true)) {
    plain(link.start);
    InlineRun r;
    r.text = p.text.substr(link.start, link.end - link.start);
    r.link = std::move(link.target);
    para.runs.push_back(std::move(r));
    at = link.end;
  }
  plain(p.text.size());
  model.blocks.push_back(BodyBlock{std::move(para)});
}

BodyModel plain_text_to_body(std::string_view text) {
  BodyModel model;
  std::optional<PlainParagraph> pending;
  std::size_t pos = 0;
  // Once the model is full, the rest is only looked through for a visible line.
  bool full = false;
  while (pos <= text.size()) {
    full = full || model.blocks.size() >= kMaxBlocks;
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    const bool last_line = nl == text.size();
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    unsigned depth = 0;
    bool marked = false;
    std::size_t i = 0;
    while (i < line.size() && line[i] == '>') {
      marked = true;
      if (depth < 100) ++depth;
      ++i;
      // For "> > hi" this skips the space between the marks and gives depth 2. Marks past 100 are
      // still skipped but no longer counted.
      if (i + 1 < line.size() && line[i] == ' ' && line[i + 1] == '>') ++i;
    }
    if (marked && i < line.size() && line[i] == ' ') ++i;
    std::string_view rest = orbisk_engine::text::trim_end(line.substr(i));
    const bool signature = !marked && (line == "--" || line == "-- ");

    if (full) {
      if (!blank(rest)) {
        model.truncated = true;
        break;
      }
    } else if (rest.empty() || blank(rest)) {
      flush_plain_paragraph(pending, model);
    } else {
      const bool separator = is_separator_line(rest);
      if (signature || separator || (pending && pending->depth != depth)) flush_plain_paragraph(pending, model);
      if (!pending) {
        pending = PlainParagraph{std::uint8_t(depth), {}};
      } else if (!pending->text.empty()) {
        pending->text += '\n';
      }
      pending->text += rest;
      if (separator) flush_plain_paragraph(pending, model);
    }
    if (last_line) break;
  }
  // A paragraph started just after the last free block was used is refused here, which sets
  // truncated.
  flush_plain_paragraph(pending, model);
  return model;
}

}  // namespace orbisk_html
