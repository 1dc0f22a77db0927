#pragma once
// The HTML body of a mail as a display model. html_to_body parses the text
// with the HTML5 parser (after bounding its nesting, nesting.hpp) and walks
// the tree once, depth first, carrying an InheritedStyle down: hidden
// tracking content and layout scaffolding drop out, white space collapses
// as in a browser, and paragraphs, headings, list items, preformatted text,
// rules, pictures and data tables come out, each with its quote depth (quote
// containers, blockquotes, and the separators above a quoted reply).
// Runs on a worker thread; it never fails.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "orbisk/html/model.hpp"

namespace orbisk_html {

// Bytes of HTML read; longer input is cut at a character boundary.
inline constexpr std::size_t kMaxHtmlBytes = 33'554'432;
// Walk depth past which elements only break paragraphs.
inline constexpr std::uint32_t kFlattenDepth = 200;
// Bodies at least this long are parsed one at a time across all workers:
// the parser's tree takes about 30 times the text's size.
inline constexpr std::size_t kLargeBodyBytes = 1 << 20;

// At most `max_blocks` blocks come out; the model says when more were left.
BodyModel html_to_body(std::string_view html, std::size_t max_blocks = kMaxBlocks);

// Standard base64 with both alphabets ("+"/"-" and "/"/"_"); white space and
// "=" are skipped; none when another character occurs.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

// The 36 elements whose content is never shown, and the 48 block elements.
bool is_skipped_element(std::string_view name);
bool is_block_element(std::string_view name);

}  // namespace orbisk_html
