#pragma once
// The contents of the ribbon's drop-downs. Each draws inside an open pop-up
// and either writes its choice into the ribbon's slot or calls the App's
// edit operation; a choice closes the pop-up.

#include <cstdint>
#include <optional>
#include <string_view>

#include "lumivo/ui/ribbon/frame.hpp"

namespace lumivo_ui {

void file_backstage(TabContext& t);
void line_spacing_menu(TabContext& t);
void layout_menu(TabContext& t);
void new_slide_layout_gallery(TabContext& t);
void arrange_menu(TabContext& t);
void table_size_picker(TabContext& t);
void shape_gallery_menu(TabContext& t);
void chart_kind_menu(TabContext& t);
void slide_size_menu(TabContext& t);
void rotate_flip_menu(TabContext& t);

// The table picker's block under a point of its grid (rows, columns): at
// most 8 x 10, a point above or left of it counting as 1; `grid_min` is the
// grid's top-left corner.
struct TableSize {
  std::uint64_t rows = 0;
  std::uint64_t columns = 0;
  friend bool operator==(const TableSize&, const TableSize&) = default;
};
TableSize table_size_at(gui::Vec2 grid_min, gui::Vec2 point);
// "Tabelle {} x {}" (columns, then rows), or "Tabelle einfügen" without one.
std::string table_picker_heading(const std::optional<TableSize>& size);

}  // namespace lumivo_ui
