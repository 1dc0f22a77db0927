#pragma once
// Built-in table styles as far as the import follows them: the fill a cell
// without its own fill takes from its table's style, by row. The style id
// itself stays on the table as read, so that saving writes it back and a
// cell whose fill is still the style's is written without one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/read/xml_tree.hpp"

namespace lumivo_pptx {

// The fill of a cell without a fill of its own in row `row` of a table with
// the given style id ("" for a table without style): none for the plain
// styles and unstyled tables, otherwise the header, first column and bands of
// the style's family in its colour (the first accent's band style for a style
// this reader does not know). `first_col` is set for the first cell of a row
// of a table with the first-column flag.
lumivo_model::Fill table_style_fill(std::string_view style_id, bool header, bool banded, size_t row,
                                    bool first_col = false);

// The grid line of a styled table whose cells give none (no colour: none).
lumivo_model::Line table_style_border(std::string_view style_id);

// Whether this reader draws the style as its id names it (one of the
// built-in styles it knows); others are drawn as the default band style.
bool table_style_known(std::string_view style_id);
// Whether `definitions` (as table_style_definitions gives them) define the
// style.
bool table_style_defined(const std::vector<std::string>& definitions, std::string_view style_id);

// Whether the header row's text is light (on the style's filled header).
bool table_style_light_header_text(std::string_view style_id);
// Whether the first column's text is light (on the style's filled column).
bool table_style_light_first_column_text(std::string_view style_id);

// The a:tblStyle children of a tableStyles part's root, each as XML text in
// the DrawingML prefix, so that saving writes them back as read. Extension
// lists and pictures (whose relationships are not kept) are left out; a
// style that is not a well-formed tblStyle with a styleId is skipped.
std::vector<std::string> table_style_definitions(XmlElement list);

}  // namespace lumivo_pptx
