#pragma once
// Block content of a WordprocessingML part (body, header, footer) as the
// model's flat paragraph list: tables become cell paragraphs, pictures and
// page-number fields become runs with an inline object; what the model has
// no field for is kept as read, around the text it lies around or at its
// place (Enclosure), so that saving writes it back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/doc/docx/read_context.hpp"

namespace vantrel_doc::docx {

// The text a page-number field with no result shows until it is updated.
inline constexpr std::string_view kFieldPlaceholder = "1";

// Appends the paragraphs of the container's blocks to `out` and the tables'
// definitions to ctx.doc.tables.
void read_blocks(DocxReadContext& ctx, Node container, const std::optional<CellRef>& cell,
                 std::vector<Paragraph>& out);
// After the last block of a body, header or footer: bookmarks after its
// last paragraph go to that paragraph.
void end_story(DocxReadContext& ctx, std::vector<Paragraph>& out);
void read_table(DocxReadContext& ctx, Node tbl, std::vector<Paragraph>& out);
bool table_has_borders(DocxReadContext& ctx, Node tbl);
bool border_draws_line(Node side);
// A border element's line; none for one that draws none (nil, none, art).
BorderLine border_line(Node side);
void read_paragraph(DocxReadContext& ctx, Node p, const std::optional<CellRef>& cell, std::vector<Paragraph>& out);

// PAGE or NUMPAGES for such an instruction, none for any other.
std::optional<FieldKind> field_kind(std::string_view instruction);
std::optional<TabStop> read_tab_stop(Node tab);

// Lengths a page can hold; larger values from a file are cut to this.
inline constexpr float kMaxLength = 14400;

}  // namespace vantrel_doc::docx
