#pragma once
// A plain-text body as a display model of paragraphs: lines grouped at blank
// lines, ">" markers as quote depths, separator lines and the signature
// marker starting paragraphs of their own, and web and e-mail addresses as
// links. Indentation and inner white space stay as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/html/model.hpp"

namespace orbisk_html {

BodyModel plain_text_to_body(std::string_view text);

// The paragraph being collected.
struct PlainParagraph {
  std::uint8_t depth = 0;
  std::string text;
};

// Appends at most one paragraph (with its links) and clears `pending`; a
// visible paragraph that finds the model full marks it truncated.
void flush_plain_paragraph(std::optional<PlainParagraph>& pending, BodyModel& model);

}  // namespace orbisk_html
