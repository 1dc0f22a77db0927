/*
 * Builds the German sentence that tells the assistant what is open. The story being edited, body
 * or other, supplies the counts and the outline. Optional parts are appended in a fixed order: the
 * selected text if there is a selection, then the headings if there are some. Both are capped, so
 * a long document cannot swell the line.
 */
#include "vantrel/cloud/context.hpp"

#include <fmt/format.h>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/range_edit.hpp"

namespace vantrel_cloud {

namespace {

constexpr std::size_t kQuotedChars = 600;
constexpr std::size_t kOutlineItems = 40;

// The first `n` characters (Unicode scalar values) of valid UTF-8.
std::string first_chars(const std::string& s, std::size_t n) {
  // The lead byte gives the length of each sequence, so a cut never falls inside a character: of
  // "aß€" with n = 2, i goes 1, 3 and three bytes are kept.
  std::size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++count;
  }
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace

std::string ai_context_line(const vantrel_editor::Editor& e, std::size_t pages) {
  namespace vd = vantrel_doc;
  const bool in_body = e.story == vantrel_editor::Story::Body;
  const vd::Document body_view = in_body ? vd::Document{} : e.story_document();
  const vd::Document& doc = in_body ? e.document : body_view;

  std::string out = fmt::format(
      "Programm: Vantrel (Textverarbeitung). Dokument: {}. {} Absätze, {} Seiten, {} Wörter. Einfügemarke in "
      "Absatz {}.",
      vantrel_editor::display_name(e), doc.body.size(), pages, vd::count_words(doc.body), e.selection.head.para);

  if (e.selection.anchor != e.selection.head) {
    auto [s, en] = vd::ordered_range(e.selection.anchor, e.selection.head);
    const std::string text = first_chars(vd::plain_text_range(e.document, s, en), kQuotedChars);
    out += fmt::format(" Markiert (Absatz {} bis {}): \"{}\".", s.para, en.para, text);
  }

  std::string outline;
  std::size_t items = 0;
  for (std::size_t i = 0; i < doc.body.size() && items < kOutlineItems; ++i) {
    const auto style = doc.body[i].style;
    if (style != vd::ParagraphStyle::Heading1 && style != vd::ParagraphStyle::Heading2 &&
        style != vd::ParagraphStyle::Heading3)
      continue;
    std::string text;
    for (const auto& r : doc.body[i].runs) text += r.text;
    // The number in brackets is the zero-based paragraph index, the same one the tools take as an
    // argument.
    if (items++) outline += "; ";
    outline += fmt::format("[{}] {}", i, text);
  }
  if (items) out += fmt::format(" Überschriften: {}.", outline);
  return out;
}

}  // namespace vantrel_cloud
