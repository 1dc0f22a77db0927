#pragma once
// Counts the Word features below a root that the model cannot keep.

#include <string>
#include <string_view>
#include <vector>

#include "vantrel/doc/docx/read_context.hpp"

namespace vantrel_doc::docx {

// Adds to ctx.warnings for every counted element below `node`. `open_fields`
// holds the instructions of complex fields begun and not yet ended.
void scan_unsupported(DocxReadContext& ctx, Node node, bool in_cell, std::vector<std::string>& open_fields);

// The instruction's first word, upper-cased.
std::string field_first_word(std::string_view instruction);
// Empty, TOC, PAGE and NUMPAGES, and anything inside a TOC field.
bool field_supported(std::string_view instruction, const std::vector<std::string>& open_fields);

}  // namespace vantrel_doc::docx
