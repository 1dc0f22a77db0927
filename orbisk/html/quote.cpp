/*
 * Finds where a reply's own text gives way to the mail it carries along, and tells separator lines
 * from ordinary ones. quote_split walks back over the trailing quoted blocks, leaves out an
 * attribution standing right above them, then scans from the top for a separator or copied header
 * block that ends the new text sooner. Text is lower-cased before comparing, so the word lists
 * must stay in lower case.
 */
#include "orbisk/html/quote.hpp"

#include <algorithm>
#include <string>

#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_html {

namespace {

namespace text = orbisk_engine::text;

bool any_prefix(std::string_view s, std::initializer_list<std::string_view> list) {
  return std::any_of(list.begin(), list.end(), [&](std::string_view p) { return s.starts_with(p); });
}
bool any_suffix(std::string_view s, std::initializer_list<std::string_view> list) {
  return std::any_of(list.begin(), list.end(), [&](std::string_view p) { return s.ends_with(p); });
}
bool any_inside(std::string_view s, std::initializer_list<std::string_view> list) {
  return std::any_of(list.begin(), list.end(), [&](std::string_view p) { return s.find(p) != std::string_view::npos; });
}

bool textual(const BodyBlock& b) {
  return std::holds_alternative<BodyBlock::Paragraph>(b.value) || std::holds_alternative<BodyBlock::Heading>(b.value);
}

// Needs a closing ':' and at most 500 bytes, so that long prose is not taken for an attribution.
// Line breaks become spaces because the sentence may wrap between the words looked for.
bool is_attribution(const BodyBlock& block) {
  const std::string whole = block_text(block);
  std::string_view t = text::trim(whole);
  if (t.empty() || t.size() > 500 || t.back() != ':') return false;
  std::string l = platform::to_lower(t);
  std::replace(l.begin(), l.end(), '\n', ' ');
  if (any_suffix(l, {"wrote:", "schrieb:", "geschrieben:", "schreef:", "a écrit:", "a écrit :", "escribió:",
                     "ha scritto:", "yazdı:", "napisał:", "napisał(a):"}))
    return true;
  if (l.starts_with("am ") && l.find(" schrieb ") != std::string::npos) return true;
  if (l.starts_with("on ") && l.find(" wrote") != std::string::npos) return true;
  return any_inside(l, {" schrieb am ", " wrote on "});
}

}  // namespace

// "-----Original Message-----" loses its dashes, becomes "original message" and matches; a bare
// "---" leaves nothing and matches no entry.
bool is_separator_line(std::string_view line) {
  std::string_view t = text::trim(line);
  if (t.size() < 3 || !t.starts_with("---") || !t.ends_with("---")) return false;
  while (!t.empty() && t.front() == '-') t.remove_prefix(1);
  while (!t.empty() && t.back() == '-') t.remove_suffix(1);
  const std::string l = platform::to_lower(text::trim(t));
  return any_prefix(l, {"original message", "ursprüngliche nachricht", "ursprungliche nachricht", "original-nachricht",
                        "originalnachricht", "forwarded message", "weitergeleitete nachricht", "original e-mail",
                        "ursprüngliche e-mail"});
}

std::size_t quote_split(const std::vector<BodyBlock>& blocks) {
  const std::size_t n = blocks.size();
  if (n == 0) return 0;
  std::size_t end = n;
  while (end > 0 && blocks[end - 1].quote_depth() > 0) --end;
  if (end == 0) return 0;
  const std::size_t last = end - 1;
  std::size_t limit = last + 1;
  // An attribution counts only with a quoted tail below it. Of five blocks with the last two
  // quoted, `limit` is 3, or 2 if the third is an attribution.
  if (limit < n && textual(blocks[last]) && is_attribution(blocks[last])) limit = last;
  for (std::size_t i = 0; i < limit; ++i) {
    const BodyBlock& b = blocks[i];
    // A piece of a long paragraph starts where a cut fell, not a line.
    if (!textual(b) || b.quote_depth() != 0 || b.cut != BodyBlock::Cut::None) continue;
    const std::string whole = block_text(b);
    if (whole.size() > 2000) continue;
    std::string_view first = std::string_view(whole).substr(0, std::min(whole.find('\n'), whole.size()));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (is_separator_line(first)) return i;
    std::string l = platform::to_lower(text::trim_start(whole));
    std::string_view v = l;
    while (!v.empty() && (v.front() == '_' || v.front() == '*')) v.remove_prefix(1);
    for (std::string_view name : {"from:", "von:", "de:", "da:", "van:", "kimden:", "od:", "från:"}) {
      if (!v.starts_with(name)) continue;
      // A sender label alone is not enough, since ordinary text may begin that way; a date label
      // must follow in the same block.
      if (any_inside(v.substr(name.size()), {"sent:", "gesendet:", "date:", "datum:", "envoyé:", "enviado:", "inviato:",
                                             "verzonden:", "gönderildi:", "wysłano:"}))
        return i;
      break;
    }
  }
  return limit;
}

}  // namespace orbisk_html
