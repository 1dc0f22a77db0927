#pragma once
// A light pass over HTML text before the HTML5 parser sees it. The parser
// takes time quadratic in the nesting depth and frees its tree recursively,
// so start tags of ordinary elements past a few hundred open levels are
// dropped (with their end tags); block-level ones leave a line break, text
// stays. Script, style and the other raw-text elements past the limit are
// dropped with their content, so their text can never turn into body text.
//
// The pass counts open elements roughly as the parser does (implicitly
// closed paragraphs, list items and cells; formatting elements that the
// parser would reopen stay counted). Where it cannot tell, it counts too
// many, never too few. Linear in the input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orbisk_html {

// Open elements the parser may see, not counting html, head and body.
inline constexpr std::size_t kMaxNesting = 300;

// The text with the nesting bounded; none when nothing had to change.
std::optional<std::string> bound_nesting(std::string_view html, std::size_t limit = kMaxNesting);

}  // namespace orbisk_html
