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
#include "lumivo/pptx/read/color.hpp"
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

// How a table of a style is drawn: a built-in style known here by its
// family, a style the file defines (table_style_definitions) by that
// definition's fills, text colours and grid, any other as the default band
// style. Colours of a definition are read with `colors`.
class TableLook {
 public:
  TableLook(std::string_view style_id, const std::vector<std::string>& definitions, const ColorContext& colors);

  // The text of a part of the table: unset fields are the text's own.
  struct Text {
    std::optional<lumivo_model::Color> color;
    std::optional<bool> bold;
  };
  // The fill of a cell without a fill of its own, as table_style_fill.
  lumivo_model::Fill fill(bool header, bool banded, size_t row, bool first_col) const;
  lumivo_model::Line border() const;
  Text header_text() const;
  Text first_column_text() const;
  Text body_text() const;
  // Whether other programs draw the table as it is drawn here when its
  // cells leave fills and grid to the style: a built-in style known here,
  // or one the file defines.
  bool drawn_as_named() const { return known_ || defined_.present; }

 private:
  struct Part {
    std::optional<lumivo_model::Fill> fill;
    Text text;
  };
  struct Defined {
    bool present = false;
    Part whole, band1, band2, first_col, first_row;
    std::optional<lumivo_model::Line> border;
  };
  std::string id_;
  bool known_ = false;
  Defined defined_;
};

// The a:tblStyle children of a tableStyles part's root, each as XML text in
// the DrawingML prefix, so that saving writes them back as read. Extension
// lists and pictures (whose relationships are not kept) are left out; a
// style that is not a well-formed tblStyle with a styleId is skipped.
std::vector<std::string> table_style_definitions(XmlElement list);

}  // namespace lumivo_pptx
