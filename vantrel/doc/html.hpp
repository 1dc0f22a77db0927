#pragma once
// HTML forms of the document. Export writes one self-contained page with
// paragraph styles, lists, tables, character formats, links and pictures;
// import keeps only the text and its line structure.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// Texts past this size are read only up to it; far beyond real pages, it
// bounds the parser's time and memory for hostile input.
inline constexpr std::size_t kMaxHtmlImportBytes = 16u << 20;

// The complete page.
std::string export_html(const Document& doc);
// One paragraph as a complete element `element`.
std::string html_paragraph_body(const Paragraph& p, std::string_view element);
// Standard padded Base64.
std::string text_base64_encode(std::span<const std::uint8_t> bytes);
// The plain text of an HTML text, lines separated by LINE FEED. Only the
// first `max_bytes` are read.
std::string import_html(std::string_view html, std::size_t max_bytes = kMaxHtmlImportBytes);

}  // namespace vantrel_doc
