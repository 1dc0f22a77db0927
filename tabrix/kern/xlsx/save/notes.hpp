#pragma once
// Cell notes as a comments part with a hidden VML note shape per note, and
// the fixed metadata part that marks spilled formulas as dynamic arrays.

#include <cstddef>
#include <string>

#include "tabrix/kern/xlsx/save/context.hpp"

namespace tabrix_kern {

std::string write_comments_part(const Sheet& sheet);
// n: the 1-based sheet number.
std::string write_vml_part(const Sheet& sheet, std::size_t n);
// Adds both parts, their relationships and <legacyDrawing> when the sheet has notes.
void add_note_parts(SaveContext& ctx, std::size_t sheet, RelList& sheet_rels, std::string& tail);
std::string write_metadata_part();

}  // namespace tabrix_kern
