#pragma once
// Lumivo's pictograms, drawn as vectors in code: one painter per icon, each
// drawing into a rectangle in a colour. Icons are designed on a 20 x 20 grid
// centred in the rectangle (u = min(width, height) / 20); strokes stay 1.4 px
// at every size while positions, radii and numerals scale with u.
//
// Each painter is a plain function; buttons receive them as IconPainter.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/gui/types.hpp"

struct ImDrawList;

namespace lumivo_canvas {

using IconPainter = void (*)(ImDrawList* painter, gui::Rect rect, gui::Color32 color);

// One drawn element of an icon, in pixels.
struct IconPrimitive {
  enum class Kind : std::uint8_t { Polyline, Closed, Filled, Frame, Block, Ring, Dot, Numeral };
  Kind kind = Kind::Polyline;
  std::vector<gui::Vec2> points;  // Frame and Block: min and max; Ring, Dot, Numeral: centre
  float radius = 0;               // Ring and Dot: circle radius; Frame and Block: corner radius
  float width = 0;                // stroke width
  std::string text;               // Numeral
  float size = 0;                 // Numeral: text size
  gui::Color32 color;
};

void paint_align_left_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_align_center_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_align_right_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_justify_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_outdent_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_indent_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_bullets_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_numbering_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_align_top_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_align_middle_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_align_bottom_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_chevron_up_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_chevron_down_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_bring_to_front_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_send_to_back_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_visibility_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_copy_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_scissors_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_clipboard_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_pencil_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_slide_sorter_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_normal_view_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_play_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_screen_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_zoom_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_new_slide_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_layout_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_reset_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_text_box_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_shapes_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_table_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_chart_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_picture_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_sparkle_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_comment_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_cross_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_document_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_animation_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_flip_horizontal_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_flip_vertical_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);
void paint_lock_icon(ImDrawList* painter, gui::Rect rect, gui::Color32 color);

struct IconEntry {
  std::string_view name;  // the painter's name, e.g. "paint_play_icon"
  IconPainter painter;
};
// Test seam: all 41 icons in table order, for the test gallery and tests.
std::span<const IconEntry> icon_painters();

// Test seam: what the named icon draws in `rect`, in drawing order; empty
// for an unknown name.
std::vector<IconPrimitive> icon_primitives(std::string_view name, gui::Rect rect, gui::Color32 color);

}  // namespace lumivo_canvas
