#pragma once
// Word's style chain: document defaults, a paragraph style and the styles it
// is based on, a table's style, a character style, and direct properties,
// resolved to the values a paragraph and its runs show.

#include <string_view>

#include "vantrel/doc/docx/read_context.hpp"

namespace vantrel_doc::docx {

// Lays the paragraph properties of a "pPr" element over `style`.
void apply_paragraph_props(ResolvedStyle& style, Node ppr);

// The paragraph style `id` resolved (cached); an unknown or empty id gives
// the default paragraph style.
const ResolvedStyle& resolved_paragraph_style(DocxReadContext& ctx, std::string_view id);

// `base` with the character style `id` and the styles it is based on laid over it.
RunFormat apply_character_style(const DocxReadContext& ctx, std::string_view id, RunFormat base);

// A table style's paragraph and run properties, without document defaults.
ResolvedStyle resolved_table_style(DocxReadContext& ctx, std::string_view id);

// The line spacing as a factor of single spacing for text of `size` pt.
float line_factor(const ResolvedStyle& style, float size);
// An exact or at-least line height of a style or paragraph; none for a factor.
std::optional<LineHeight> line_height_of(const ResolvedStyle& style);

// The file's look of each of the model's styles, from the resolved chain.
FileStyle file_style_of(DocxReadContext& ctx, std::string_view id);

// Lets the paragraph and its runs hold only what differs from the look of
// its style; in headers and footers the paragraph keeps its spacing.
void reduce_to_style(const Document& doc, Paragraph& para, bool keep_spacing);

}  // namespace vantrel_doc::docx
