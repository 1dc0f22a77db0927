#pragma once
// The ribbon's icon set: vector icons computed each frame from the rectangle
// they fill, in one colour passed in and a few fixed ones (badges, the
// clearing stroke, the spelling tick, the page-colour sample). Points are
// fractions of the rectangle, so an icon scales from 16-point toggles to
// 26-point large buttons; strokes stay 1.3 pt. The ribbon, the quick-access
// bar, the share button, the status bar and the settings tiles all draw
// from this set.

#include <span>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/gui/text_draw.hpp"

struct ImDrawList;

namespace vantrel_ui {

// Where an icon draws: a draw list, and the text engine for the glyph icons
// (without one, glyphs are left out).
struct IconCanvas {
  ImDrawList* dl = nullptr;
  gui::TextEngine* text = nullptr;
  float pixels_per_point = 1;
};
// The canvas of the current ImGui window of `frame`.
IconCanvas icon_canvas(gui::Frame& frame);

// Draws one icon into `r` in colour `c`.
using IconPainter = void (*)(const IconCanvas& canvas, gui::Rect r, gui::Color32 c);

struct NamedIcon {
  std::string_view name;
  IconPainter paint;
};
// Test seam: every icon of the set, for the icon sheet and its test.
std::span<const NamedIcon> all_icons();

// The stroke width of every icon line, in points.
inline constexpr float kIconStroke = 1.3f;

#define VANTREL_ICON(name) void name(const IconCanvas& canvas, gui::Rect r, gui::Color32 c);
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
