#pragma once
// HTML that other programs put on the clipboard (a browser, an office
// program) read as a document fragment with its paragraphs and formats:
// headings, quotes and code blocks, bullet and numbered lists with their
// nesting, tables, bold, italic, underline, strike, super- and subscript,
// code fonts and links. Pictures, colours, sizes and fonts are not taken.
// The reader is bounded: input past kMaxHtmlImportBytes is not read, and a
// tree too deep or a text of too many paragraphs gives its plain text as
// paragraphs instead.

#include <optional>
#include <string_view>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// The fragment to paste; none when the HTML holds no text. Its paragraphs
// carry no font or size of their own, so they take those of the place
// they are pasted into. UTF-8, or UTF-16 with a byte-order mark, as
// browsers on X11 offer it; a clipboard envelope of header lines before the
// page (Version:, StartHTML:) is skipped.
std::optional<Document> read_html_fragment(std::string_view html);

// Paragraphs a fragment may hold before its plain text is taken instead.
inline constexpr std::size_t kMaxFragmentParagraphs = 100'000;

}  // namespace vantrel_doc
