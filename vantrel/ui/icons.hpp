#pragma once
// The ribbon's icon set: line icons drawn into any square in one colour.
// Each icon is a short path script on a 16-unit grid, so an icon scales to
// 16-point toggles and 26-point large buttons alike.

#include <span>
#include <vector>
#include <string_view>

#include "shared/gui/context.hpp"

struct ImDrawList;

namespace vantrel_ui {

// Draws one icon into `r` in colour `c`.
using IconPainter = void (*)(ImDrawList* dl, gui::Rect r, gui::Color32 c);

struct NamedIcon {
  std::string_view name;
  IconPainter paint;
};
// Every icon of the set, for the icon sheet and its test.
std::span<const NamedIcon> all_icons();

// The drawing steps of an icon script in a square of side `side` at the
// origin: each step is a polyline ('L'), a closed outline ('O'), a filled
// shape ('F') or a circle ('C', centre and radius as x, y and the third
// value). Parsing is separate from drawing so the steps can be checked.
struct IconStep {
  char kind = 'L';
  std::vector<gui::Vec2> points;
  float radius = 0;
};
std::vector<IconStep> icon_steps(std::string_view script, float side);
// The stroke width at a square of side `side`.
float icon_stroke(float side);

#define VANTREL_ICON(name) void name(ImDrawList* dl, gui::Rect r, gui::Color32 c);
#define VANTREL_ICONS(X)                                                                                            \
  X(icon_new_document) X(icon_open_file) X(icon_save_disk) X(icon_share) X(icon_print) X(icon_pdf)                 \
  X(icon_properties) X(icon_keyboard) X(icon_settings) X(icon_about) X(icon_paste) X(icon_cut) X(icon_copy)        \
  X(icon_format_painter) X(icon_grow_font) X(icon_shrink_font) X(icon_clear_formatting) X(icon_dialog_launcher)    \
  X(icon_bullets) X(icon_numbering) X(icon_outdent) X(icon_indent) X(icon_align_left) X(icon_align_center)         \
  X(icon_align_right) X(icon_justify) X(icon_change_case) X(icon_line_spacing) X(icon_font_colour)                 \
  X(icon_highlight) X(icon_chevron_down) X(icon_page_break) X(icon_table) X(icon_picture) X(icon_link)            \
  X(icon_page_number) X(icon_header) X(icon_footer) X(icon_date) X(icon_symbol) X(icon_watermark)                 \
  X(icon_page_colour) X(icon_page_borders) X(icon_margins) X(icon_orientation) X(icon_paper_size) X(icon_toc)     \
  X(icon_spelling) X(icon_word_count) X(icon_find) X(icon_replace) X(icon_ruler) X(icon_navigation)              \
  X(icon_formatting_marks) X(icon_one_page) X(icon_page_width) X(icon_appearance) X(icon_table_insert)            \
  X(icon_table_delete) X(icon_close_header_footer) X(icon_undo) X(icon_redo) X(icon_zoom_in) X(icon_zoom_out)
VANTREL_ICONS(VANTREL_ICON)
#undef VANTREL_ICON

}  // namespace vantrel_ui
