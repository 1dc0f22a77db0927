#pragma once
// Markdown and plain text. The Markdown reader is small and line-oriented:
// headings (three levels), quotes, bullet and numbered lists with nesting,
// bold, italic and a code font; pipe tables and fenced code blocks it keeps
// as written, line by line, and the writer writes them back so. The writer
// adds links and writes tables as pipe-table rows. Document::plain_text and
// Document::from_plain_text are declared with the model.

#include <string>
#include <string_view>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

inline constexpr std::string_view kCodeFont = "Courier New";
// Formatted runs one Markdown text may make; past it the markers are kept as
// text, so every character stays while memory stays in proportion.
inline constexpr std::size_t kMaxMarkdownRuns = 1'000'000;

Document import_markdown(std::string_view text);
std::string export_markdown(const Document& doc);

}  // namespace vantrel_doc
