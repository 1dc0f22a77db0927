#pragma once
// The lists that open under the drop-down boxes: the ribbon's font and size
// boxes, the Settings window's default font, appearance and language, the
// Font dialog's family and style, the Paragraph dialog's alignment and the
// Custom Watermark dialog's scale. Each list draws selectable rows (the
// current choice in the toolkit's selected style) and changes its bound
// value on a click; the ribbon's lists format the selection at once.
//
// The rows of every list are plain values (`*_rows`), so which choices a
// list offers and which one is selected is checked without drawing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "vantrel/editor/editor.hpp"
#include "vantrel/layout/fonts.hpp"

namespace vantrel_ui {

// The sizes of the size box, in points.
inline constexpr std::array<float, 16> FONT_SIZES = {8, 9, 10, 10.5f, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72};

struct ChoiceRow {
  std::string label;
  bool selected = false;
  std::string family;  // drawn in this document family at 14 px; empty: the interface font
  bool scroll_to = false;  // brought into view in this frame (when selected)
};

// Every family of the set in ascending order, without the interface family "Inter".
std::vector<std::string_view> listed_families(const vantrel_layout::FontSet& fonts);
// The family rows; `own_face` draws each name in its family.
std::vector<ChoiceRow> family_rows(const vantrel_layout::FontSet& fonts, std::string_view current, bool own_face);
// "10" for a whole size, else the decimal with a comma in every language
// but English (0): "10,5".
std::string font_size_label(float size, std::uint8_t language);
std::vector<ChoiceRow> size_rows(float current, std::uint8_t language);
std::vector<ChoiceRow> appearance_rows(std::string_view appearance);
std::vector<ChoiceRow> language_rows(std::string_view language);
std::vector<ChoiceRow> alignment_rows(std::uint8_t alignment);
std::vector<ChoiceRow> watermark_scale_rows(std::optional<float> scale);
// The value a row of appearance_rows stores ("system", "light", ...).
std::string_view appearance_value(std::size_t row);
// The scale a row of watermark_scale_rows stores; none for "Auto" (row 0)
// and past the last row.
std::optional<float> watermark_scale_value(std::size_t row);

// A Font dialog style entry; a bold byte of 2 ends the list.
struct FontStyleEntry {
  std::uint8_t bold = 0;
  std::uint8_t italic = 0;
  std::string_view label;  // English
};
std::vector<ChoiceRow> font_style_rows(std::span<const FontStyleEntry> entries, std::string_view style);

// Draws the rows inside an open list; the index of the clicked one.
std::optional<std::size_t> draw_choice_rows(gui::Frame& frame, const std::vector<ChoiceRow>& rows);

// The keys of the frame while a list is open are the list's, never the
// page's: typed text picks the first row whose label starts with it (case
// and the decimal mark aside), Backspace takes a character back, Enter
// takes the picked row, Escape closes. `rows` show the picked row selected.
struct TypedPick {
  std::optional<std::size_t> row;
  bool take = false;   // Enter
  bool close = false;  // Escape
};
TypedPick typed_pick(gui::Frame& frame, std::string_view list, std::vector<ChoiceRow>& rows);
// The first row whose label starts with `typed` as typed_pick compares.
std::optional<std::size_t> row_starting_with(const std::vector<ChoiceRow>& rows, std::string_view typed);

// The lists (inside an open combo box).
void font_family_list(gui::Frame& frame, vantrel_editor::Editor& editor, std::string_view current,
                      const vantrel_layout::FontSet& fonts);
void font_size_list(gui::Frame& frame, vantrel_editor::Editor& editor, float current);


}  // namespace vantrel_ui
