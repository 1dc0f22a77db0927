#pragma once
// Tables of a story laid out cell by cell: a stretch of consecutive
// paragraphs that are cells of one table, placed row by row, and the cell
// rectangles the painter and the PDF export stroke. A row stays on one page;
// a Word file's row that does not fit goes on on the next page unless the
// file keeps it whole. The body, headers and footers use the same routine; a header's
// flow simply never breaks a page.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vantrel/layout/page_layout.hpp"

namespace vantrel_layout {

// Where the table's story flows, device units: the text area's left edge,
// its top on the page, its width.
struct TableFrame {
  float left = 0, top = 0, width = 0;
  float scale = 1;
};

// The label text of a list paragraph in a cell; counts its list on.
using CellListLabel = std::function<std::string(const vantrel_doc::ListInfo&)>;

// Lays out the table whose cells start at paragraph `first` of `story` and
// advances the cursor past it; returns the index after the table.
std::size_t layout_table(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                         const vantrel_doc::ParagraphList& story, std::size_t first, const TableFrame& frame,
                         FlowCursor& cursor, const CellListLabel& label_of, std::optional<PageNumbers> numbers,
                         std::vector<LaidParagraph>& out, std::vector<CellBox>& boxes, LayoutCache* cache);

}  // namespace vantrel_layout
