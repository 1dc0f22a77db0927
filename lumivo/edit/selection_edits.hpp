#pragma once
// Edits over the selection: the formatting and arrangement controls change
// every selected shape, or, while text is edited, the selected text. Three
// generic operations carry every instance:
//
//   edit_selected_shapes        one plain undo step, then the action on each
//                               selected shape (groups searched, selection
//                               order); nothing at all with no selection
//   edit_selected_shapes_keyed  the same after a keyed undo step, so a value
//                               dragged or typed in a field is one step
//   edit_selected_text          a paragraph change on the paragraphs under
//                               the text selection, else on every paragraph
//                               of each selected shape
//
// Values from fields are checked before they are stored: a value that is not
// a finite number is refused (no undo step, nothing changes), lengths are not
// negative, opacity and crop lie within 0 and 1.
//
// [SECTION] generic operations and set_run_property
// [SECTION] paragraph edits
// [SECTION] shape edits
// [SECTION] keyed shape edits
// [SECTION] run-property actions

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/edit/text_format.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;

// ============================================================================
// [SECTION] generic operations and set_run_property
// ============================================================================

using ShapeAction = std::function<void(lumivo_model::Shape&)>;

void edit_selected_shapes(EditState& s, const ShapeAction& action);
void edit_selected_shapes_keyed(EditState& s, std::string_view key, const ShapeAction& action);
void edit_selected_text(EditState& s, const ParaChange& change);

// A character change as the format controls make it: while text is edited,
// on the selected characters after one undo step, or on the typing style
// alone when nothing is selected (no undo step); else on every run and
// paragraph mark of each selected shape's text and table cells.
void set_run_property(EditState& s, const RunChange& change);

// The change on a shape's own text and, for a table, on every cell's text;
// members of a group stay as they are.
void apply_run_change_to_shape(lumivo_model::Shape& shape, const RunChange& change);

// An angle turned by `step` degrees, in [0, 360).
float rotated(float angle, float step);

// ============================================================================
// [SECTION] paragraph edits
// ============================================================================

void set_line_spacing(EditState& s, float factor);
void toggle_bullets(EditState& s, bool remove);
void toggle_numbering(EditState& s, bool remove);
void set_space_before(EditState& s, float points);
void set_space_after(EditState& s, float points);
void set_bullet_none(EditState& s);
void set_numbering_default(EditState& s);
void set_bullet_char(EditState& s, char32_t ch);
void set_bullet_default(EditState& s);
void set_numbering_style(EditState& s, std::string scheme);
void indent_paragraphs(EditState& s, bool more);
void set_paragraph_align(EditState& s, lumivo_model::Align align);

// ============================================================================
// [SECTION] shape edits
// ============================================================================

enum class QuickStyleVariant : std::uint8_t { Filled = 0, Outline = 1 };
// 0 left, 1 centre, 2 right, 3 top, 4 middle, 5 bottom (and above 4).
using AlignKind = std::uint8_t;

struct CellFillTarget {
  std::uint8_t scope = 1;  // 1: the cell at (row, col); 0: every cell
  std::uint64_t row = 0;
  std::uint64_t col = 0;
  std::optional<lumivo_model::Color> color;
};

void set_text_anchor(EditState& s, lumivo_model::Anchor anchor);
void rotate_selection_cw(EditState& s);
void rotate_selection_ccw(EditState& s);
void toggle_flip_v(EditState& s);
void toggle_flip_h(EditState& s);
void set_fill_from_ribbon(EditState& s, std::optional<lumivo_model::Color> color);
void set_outline_from_ribbon(EditState& s, std::optional<lumivo_model::Color> color);
void change_shape_preset(EditState& s, std::string preset);  // pictures become the shape, filled with the picture
void set_text_autofit(EditState& s, lumivo_model::Autofit autofit);
void set_chart_kind(EditState& s, lumivo_model::ChartKind kind);
void apply_shape_style(EditState& s, QuickStyleVariant variant, lumivo_model::Slot slot);
void set_fill_kind(EditState& s, const lumivo_model::Fill& fill);
void set_cell_fill(EditState& s, const CellFillTarget& target);
void set_table_border(EditState& s, std::optional<lumivo_model::Color> color);
void toggle_shape_lock(EditState& s);
void reset_picture_adjust(EditState& s);
void set_text_option(EditState& s, bool wrap);
// Moves each selected shape to the reference rectangle's edge or centre.
void align_selected_shapes(EditState& s, lumivo_model::Rect reference, AlignKind kind);
void set_outline(EditState& s, const lumivo_model::Line& line);
// The default shadow on (or off) every leaf: a group passes it down.
void toggle_shadow(EditState& s, bool on);
// Bits 0-7 header, 8-15 banded rows, 16-23 first column.
void set_table_style_flags(EditState& s, std::uint32_t flags);
void clear_picture_crop(EditState& s);

// ============================================================================
// [SECTION] keyed shape edits
// ============================================================================

void set_shape_height_keyed(EditState& s, float height);
void set_shape_width_keyed(EditState& s, float width);
void set_text_inset_keyed(EditState& s, float points);
void set_line_width_keyed(EditState& s, float points);
void set_table_border_width_keyed(EditState& s, float points);
void set_shape_size_keyed(EditState& s, float width, float height);
void set_shape_position_keyed(EditState& s, float x, float y);
void set_rotation_keyed(EditState& s, float degrees);
void set_chart_keyed(EditState& s, const lumivo_model::Chart& chart);
void set_shadow_keyed(EditState& s, std::optional<lumivo_model::Shadow> shadow);
void set_opacity_keyed(EditState& s, float percent);
void set_shape_name_keyed(EditState& s, std::string name);
void set_alt_text_keyed(EditState& s, std::string alt);
void set_picture_adjust_keyed(EditState& s, lumivo_model::Adjust adjust);
void set_picture_crop_keyed(EditState& s, std::array<float, 4> crop);

}  // namespace lumivo_edit
