/*
 * Applies formatting and geometry changes to the selected shapes of the current slide or to the
 * text being edited. The setters check and limit their numbers, then pass a small action to one of
 * the edit_selected functions, which takes an undo snapshot and runs the action on each shape.
 * Keyed setters do the same with a key for the snapshot. The numeric checks come before the
 * snapshot, so a refused value changes neither the deck nor the undo history. Text and run changes
 * go to the open text edit first and to the selected shapes when there is none.
 */
#include "lumivo/edit/selection_edits.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/walkers.hpp"

namespace lumivo_edit {

using lumivo_model::Shape;

namespace {

bool finite(float v) { return std::isfinite(v); }
// std::max hands back a NaN given as its first argument, so callers test finite before using this
// or unit.
float not_negative(float v) { return std::max(v, 0.0f); }
float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

lumivo_model::TextBody* text_of(Shape& shape) { return shape.text ? &*shape.text : nullptr; }

// Gives null when the shape holds another kind, which lets actions pass over unsuitable shapes in
// a mixed selection.
template <typename T>
T* kind_of(Shape& shape) {
  return std::get_if<T>(&shape.kind.v);
}

// Works on a copy of the ids, so the loop is not disturbed if the selection changes while it runs.
// Ids that are not found on the current slide are skipped.
void each_selected(EditState& s, const ShapeAction& action) {
  const ShapeSelection ids = s.selection;
  // Stands before current_slide because an empty deck has no slide to refer to.
  if (s.doc.deck.slides.empty()) return;
  auto& slide = current_slide(s);
  for (std::uint64_t id : ids)
    if (Shape* shape = slide.shape_by_id_mut(id)) action(*shape);
}

}  // namespace

// ============================================================================
// [SECTION] generic operations and set_run_property
// ============================================================================

void edit_selected_shapes(EditState& s, const ShapeAction& action) {
  // An empty selection leaves before the snapshot, so a command without a target adds no undo
  // step. The snapshot must come before the action, since it has to hold the old state.
  if (s.selection.empty()) return;
  push_undo_snapshot_plain(s);
  each_selected(s, action);
}

void edit_selected_shapes_keyed(EditState& s, std::string_view key, const ShapeAction& action) {
  if (s.selection.empty()) return;
  push_undo_snapshot_keyed(s, undo_key(key));
  each_selected(s, action);
}

// An open text edit wins over the shape selection, and just the paragraphs its range touches
// change. Otherwise each paragraph of every selected shape's own text changes; table cells are not
// reached here.
void edit_selected_text(EditState& s, const ParaChange& change) {
  if (s.text_edit) {
    // The copy fixes the range before s is passed on to be changed.
    const TextEditState edit = *s.text_edit;
    push_undo_snapshot_plain(s);
    if (auto* body = edited_text_body_mut(s)) edit_paragraphs_in_range(*body, edit.lo(), edit.hi(), change);
    return;
  }
  edit_selected_shapes(s, [&](Shape& shape) {
    if (shape.text)
      for (auto& para : shape.text->paras) change(para);
  });
}

// The two tests are independent, so a shape's own text and the cells of a table both get the
// change.
void apply_run_change_to_shape(Shape& shape, const RunChange& change) {
  if (shape.text) paragraphs_apply_run_change(shape.text->paras, change);
  if (auto* table = kind_of<lumivo_model::Table>(shape)) table_apply_run_change(table->rows, change);
}

// Three cases: a bare caret, a selected text range, or whole shapes.
void set_run_property(EditState& s, const RunChange& change) {
  if (s.text_edit) {
    if (s.text_edit->caret == s.text_edit->anchor) {
      // Nothing selected: the change waits in the style of the next typed text.
      lumivo_model::RunStyle style = current_run_style(s);
      change(style);
      s.text_edit->typing_style = std::move(style);
      return;
    }
    const TextEditState edit = *s.text_edit;
    push_undo_snapshot_plain(s);
    if (auto* body = edited_text_body_mut(s)) edit_runs_in_range(*body, edit.lo(), edit.hi(), change);
    return;
  }
  edit_selected_shapes(s, [&](Shape& shape) { apply_run_change_to_shape(shape, change); });
}

// fmod keeps the sign of its first operand, so a negative remainder is lifted by a full turn: 300
// with step 90 gives 30, and 0 with step -90 gives 270.
float rotated(float angle, float step) {
  float r = std::fmod(angle + step, 360.0f);
  if (r < 0) r += 360.0f;
  return r;
}

// ============================================================================
// [SECTION] paragraph edits
// ============================================================================

void set_line_spacing(EditState& s, float factor) {
  // A factor of zero or less is refused, whereas the spacing before and after a paragraph is
  // raised to 0 when negative.
  if (!finite(factor) || factor <= 0) return;
  edit_selected_text(s, line_spacing_change(factor));
}
void toggle_bullets(EditState& s, bool remove) { edit_selected_text(s, bullets_toggle_change(remove)); }
void toggle_numbering(EditState& s, bool remove) { edit_selected_text(s, numbering_toggle_change(remove)); }
void set_space_before(EditState& s, float points) {
  if (!finite(points)) return;
  edit_selected_text(s, space_before_change(not_negative(points)));
}
void set_space_after(EditState& s, float points) {
  if (!finite(points)) return;
  edit_selected_text(s, space_after_change(not_negative(points)));
}
void set_bullet_none(EditState& s) { edit_selected_text(s, bullet_none_change()); }
void set_numbering_default(EditState& s) { edit_selected_text(s, numbering_default_change()); }
void set_bullet_char(EditState& s, char32_t ch) { edit_selected_text(s, bullet_char_change(ch)); }
void set_bullet_default(EditState& s) { edit_selected_text(s, bullet_default_change()); }
void set_numbering_style(EditState& s, std::string scheme) {
  edit_selected_text(s, numbering_style_change(std::move(scheme)));
}
void indent_paragraphs(EditState& s, bool more) { edit_selected_text(s, indent_change(more)); }
void set_paragraph_align(EditState& s, lumivo_model::Align align) { edit_selected_text(s, align_change(align)); }

// ============================================================================
// [SECTION] shape edits
// ============================================================================

void set_text_anchor(EditState& s, lumivo_model::Anchor anchor) {
  edit_selected_shapes(s, [&](Shape& shape) {
    if (auto* t = text_of(shape)) t->anchor = anchor;
  });
}

void rotate_selection_cw(EditState& s) {
  edit_selected_shapes(s, [](Shape& shape) { shape.rot = rotated(shape.rot, 90); });
}
void rotate_selection_ccw(EditState& s) {
  edit_selected_shapes(s, [](Shape& shape) { shape.rot = rotated(shape.rot, -90); });
}
void toggle_flip_v(EditState& s) {
  edit_selected_shapes(s, [](Shape& shape) { shape.flip_v = !shape.flip_v; });
}
void toggle_flip_h(EditState& s) {
  edit_selected_shapes(s, [](Shape& shape) { shape.flip_h = !shape.flip_h; });
}

// No colour means no fill, not an unchanged one.
void set_fill_from_ribbon(EditState& s, std::optional<lumivo_model::Color> color) {
  edit_selected_shapes(s, [&](Shape& shape) {
    shape.fill = color ? lumivo_model::Fill::solid(*color) : lumivo_model::Fill::none();
  });
}

void set_outline_from_ribbon(EditState& s, std::optional<lumivo_model::Color> color) {
  edit_selected_shapes(s, [&](Shape& shape) {
    shape.line.color = color;
    // Raises a thinner line to 1 so that a line of width 0 shows its new colour; a width of 2.5
    // stays.
    shape.line.width = std::max(shape.line.width, 1.0f);
  });
}

// Affects pictures alone: each becomes a geometry of the given preset that is filled with its
// former image.
void change_shape_preset(EditState& s, std::string preset) {
  edit_selected_shapes(s, [&](Shape& shape) {
    const auto* picture = kind_of<lumivo_model::Kind::Picture>(shape);
    if (!picture) return;
    // Copied first, because assigning the new kind destroys the Picture that the pointer refers
    // to.
    std::string media = picture->media;
    shape.kind.v = lumivo_model::Kind::Geom{preset, {}};
    shape.fill = lumivo_model::Fill::picture(std::move(media), false);
  });
}

void set_text_autofit(EditState& s, lumivo_model::Autofit autofit) {
  edit_selected_shapes(s, [&](Shape& shape) {
    auto* t = text_of(shape);
    if (!t) return;
    t->autofit = autofit;
    // The scale belongs to shrinking, so any other mode returns the text to full size.
    if (autofit != lumivo_model::Autofit::Shrink) t->scale = 1.0f;
  });
}

void set_chart_kind(EditState& s, lumivo_model::ChartKind kind) {
  edit_selected_shapes(s, [&](Shape& shape) {
    if (auto* chart = kind_of<lumivo_model::Chart>(shape)) chart->kind = kind;
  });
}

void apply_shape_style(EditState& s, QuickStyleVariant variant, lumivo_model::Slot slot) {
  using lumivo_model::Color;
  edit_selected_shapes(s, [&](Shape& shape) {
    // Starts from a default line, so settings of the old outline that are not set below do not
    // survive.
    lumivo_model::Line line;
    Color text;
    if (variant == QuickStyleVariant::Filled) {
      shape.fill = lumivo_model::Fill::solid(Color::theme(slot));
      line.color = Color::theme(slot, -0.25f);
      line.width = 1;
      // A filled shape gets text in the Lt1 slot and an unfilled one in Dk1, whatever slot was
      // chosen for the shape.
      text = Color::theme(lumivo_model::Slot::Lt1);
    } else {
      shape.fill = lumivo_model::Fill::none();
      line.color = Color::theme(slot);
      line.width = 2;
      text = Color::theme(lumivo_model::Slot::Dk1);
    }
    shape.line = line;
    if (shape.text) paragraphs_apply_run_change(shape.text->paras, color_change(text));
  });
}

void set_fill_kind(EditState& s, const lumivo_model::Fill& fill) {
  edit_selected_shapes(s, [&](Shape& shape) { shape.fill = fill; });
}

void set_cell_fill(EditState& s, const CellFillTarget& target) {
  const lumivo_model::Fill fill = target.color ? lumivo_model::Fill::solid(*target.color) : lumivo_model::Fill::none();
  edit_selected_shapes(s, [&](Shape& shape) {
    auto* table = kind_of<lumivo_model::Table>(shape);
    if (!table) return;
    // Scope 1 means the one cell at row and col; any other value fills the whole table.
    if (target.scope == 1) {
      // Selected tables can differ in size and the column is checked against its own row, so a
      // table without that cell is left alone.
      if (target.row < table->rows.size() && target.col < table->rows[target.row].cells.size())
        table->rows[target.row].cells[target.col].fill = fill;
      return;
    }
    for (auto& row : table->rows)
      for (auto& cell : row.cells) cell.fill = fill;
  });
}

void set_table_border(EditState& s, std::optional<lumivo_model::Color> color) {
  edit_selected_shapes(s, [&](Shape& shape) {
    if (auto* table = kind_of<lumivo_model::Table>(shape)) table->border.color = color;
  });
}

void toggle_shape_lock(EditState& s) {
  // Each shape turns its own state round, so a mixed selection stays mixed; the flips work the
  // same way.
  edit_selected_shapes(s, [](Shape& shape) { shape.locked = !shape.locked; });
}

void reset_picture_adjust(EditState& s) {
  edit_selected_shapes(s, [](Shape& shape) { shape.adjust = lumivo_model::Adjust{}; });
}

void set_text_option(EditState& s, bool wrap) {
  edit_selected_shapes(s, [&](Shape& shape) {
    if (auto* t = text_of(shape)) t->wrap = wrap;
  });
}

// Moves each shape on its own against r, using its unrotated frame and leaving its size alone.
// Kinds 0 to 2 align left, centre and right; 3, 4 and the rest align top, middle and bottom.
void align_selected_shapes(EditState& s, lumivo_model::Rect r, AlignKind kind) {
  if (!finite(r.x) || !finite(r.y) || !finite(r.w) || !finite(r.h)) return;
  edit_selected_shapes(s, [&](Shape& shape) {
    const lumivo_model::Rect f = shape.frame;
    float dx = 0, dy = 0;
    switch (kind) {
      case 0: dx = r.x - f.x; break;
      // With r from 0 to 100 and a frame at 10 of width 20, dx is 0 + 50 - 10 - 10 = 30, which
      // puts the frame at 40 and its centre at 50.
      case 1: dx = r.x + r.w / 2 - f.x - f.w / 2; break;
      case 2: dx = r.x + r.w - f.x - f.w; break;
      case 3: dy = r.y - f.y; break;
      case 4: dy = r.y + r.h / 2 - f.y - f.h / 2; break;
      default: dy = r.y + r.h - f.y - f.h; break;
    }
    Shape::translate_visit(shape, dx, dy);
  });
}

void set_outline(EditState& s, const lumivo_model::Line& line) {
  if (!finite(line.width)) return;
  lumivo_model::Line checked = line;
  checked.width = not_negative(line.width);
  edit_selected_shapes(s, [&](Shape& shape) { shape.line = checked; });
}

void toggle_shadow(EditState& s, bool on) {
  // Goes through visit_leaves, as set_shadow_keyed does, so switching a shadow and editing it
  // reach the same shapes.
  edit_selected_shapes(s, [&](Shape& shape) { visit_leaves(shape, [&](Shape& leaf) { set_default_shadow(leaf, on); }); });
}

void set_table_style_flags(EditState& s, std::uint32_t flags) {
  edit_selected_shapes(s, [&](Shape& shape) {
    auto* table = kind_of<lumivo_model::Table>(shape);
    if (!table) return;
    // One byte for each flag, starting from the lowest, and any bit set in it counts: 0x010001
    // turns header and first_col on and banded off. The top byte is ignored.
    table->header = (flags & 0xFF) != 0;
    table->banded = ((flags >> 8) & 0xFF) != 0;
    table->first_col = ((flags >> 16) & 0xFF) != 0;
  });
}

void clear_picture_crop(EditState& s) {
  edit_selected_shapes(s, [](Shape& shape) {
    if (auto* p = kind_of<lumivo_model::Kind::Picture>(shape)) p->crop = {0, 0, 0, 0};
  });
}

// ============================================================================
// [SECTION] keyed shape edits
// ============================================================================

void set_shape_height_keyed(EditState& s, float height) {
  if (!finite(height)) return;
  edit_selected_shapes_keyed(s, "rb-h", [&](Shape& shape) {
    // Starts from the current frame, so position and width stay, and hands the result to set_frame
    // instead of writing the height directly.
    lumivo_model::Rect f = shape.frame;
    f.h = not_negative(height);
    shape.set_frame(f);
  });
}

void set_shape_width_keyed(EditState& s, float width) {
  if (!finite(width)) return;
  edit_selected_shapes_keyed(s, "rb-w", [&](Shape& shape) {
    lumivo_model::Rect f = shape.frame;
    f.w = not_negative(width);
    shape.set_frame(f);
  });
}

void set_text_inset_keyed(EditState& s, float points) {
  if (!finite(points)) return;
  const float v = not_negative(points);
  edit_selected_shapes_keyed(s, "inset", [&](Shape& shape) {
    // The second and fourth insets get half the value: 8 gives 8, 4, 8, 4.
    if (auto* t = text_of(shape)) t->inset = {v, v / 2, v, v / 2};
  });
}

void set_line_width_keyed(EditState& s, float points) {
  if (!finite(points)) return;
  edit_selected_shapes_keyed(s, "linewidth", [&](Shape& shape) { shape.line.width = not_negative(points); });
}

void set_table_border_width_keyed(EditState& s, float points) {
  if (!finite(points)) return;
  edit_selected_shapes_keyed(s, "tblw", [&](Shape& shape) {
    if (auto* table = kind_of<lumivo_model::Table>(shape)) table->border.width = not_negative(points);
  });
}

void set_shape_size_keyed(EditState& s, float width, float height) {
  if (!finite(width) || !finite(height)) return;
  edit_selected_shapes_keyed(s, "size", [&](Shape& shape) {
    lumivo_model::Rect f = shape.frame;
    f.w = not_negative(width);
    f.h = not_negative(height);
    shape.set_frame(f);
  });
}

void set_shape_position_keyed(EditState& s, float x, float y) {
  if (!finite(x) || !finite(y)) return;
  edit_selected_shapes_keyed(s, "pos", [&](Shape& shape) {
    // The distance is measured from each shape's own frame, so all selected shapes end at the same
    // position. It must be computed before frame.x and frame.y are assigned, or it would be zero.
    Shape::translate_visit(shape, x - shape.frame.x, y - shape.frame.y);
    shape.frame.x = x;  // exactly the typed value, whatever the float sum gave
    shape.frame.y = y;
  });
}

void set_rotation_keyed(EditState& s, float degrees) {
  if (!finite(degrees)) return;
  // Sets an absolute angle; step 0 just brings it into one turn, so 450 becomes 90 and -90 becomes
  // 270.
  edit_selected_shapes_keyed(s, "rot", [&](Shape& shape) { shape.rot = rotated(degrees, 0); });
}

void set_chart_keyed(EditState& s, const lumivo_model::Chart& chart) {
  edit_selected_shapes_keyed(s, "chart", [&](Shape& shape) {
    // Replaces the whole chart, data and kind alike, in every selected chart.
    if (auto* c = kind_of<lumivo_model::Chart>(shape)) *c = chart;
  });
}

// No value removes the shadow. The parameter is a copy, so blur and distance can be limited in
// place; the angle is merely checked to be finite.
void set_shadow_keyed(EditState& s, std::optional<lumivo_model::Shadow> shadow) {
  if (shadow && (!finite(shadow->blur) || !finite(shadow->distance) || !finite(shadow->angle))) return;
  if (shadow) {
    shadow->blur = not_negative(shadow->blur);
    shadow->distance = not_negative(shadow->distance);
  }
  edit_selected_shapes_keyed(s, "shadow", [&](Shape& shape) {
    visit_leaves(shape, [&](Shape& leaf) { leaf.shadow = shadow; });
  });
}

void set_opacity_keyed(EditState& s, float percent) {
  if (!finite(percent)) return;
  // Turns percent into a share from 0 to 1: 40 gives 0.4 and 150 gives 1.
  edit_selected_shapes_keyed(s, "opacity", [&](Shape& shape) { shape.opacity = unit(percent / 100); });
}

void set_shape_name_keyed(EditState& s, std::string name) {
  // Copied and not moved, since the action runs once for each shape and a later one would get an
  // emptied string.
  edit_selected_shapes_keyed(s, "name", [&](Shape& shape) { shape.name = name; });
}

void set_alt_text_keyed(EditState& s, std::string alt) {
  edit_selected_shapes_keyed(s, "alt", [&](Shape& shape) { shape.alt = alt; });
}

void set_picture_adjust_keyed(EditState& s, lumivo_model::Adjust adjust) {
  if (!finite(adjust.brightness) || !finite(adjust.contrast) || !finite(adjust.saturation)) return;
  // Each of the three values is held between -1 and 1, so 1.5 is stored as 1.
  adjust.brightness = std::clamp(adjust.brightness, -1.0f, 1.0f);
  adjust.contrast = std::clamp(adjust.contrast, -1.0f, 1.0f);
  adjust.saturation = std::clamp(adjust.saturation, -1.0f, 1.0f);
  edit_selected_shapes_keyed(s, "adjust", [&](Shape& shape) { shape.adjust = adjust; });
}

void set_picture_crop_keyed(EditState& s, std::array<float, 4> crop) {
  for (float& c : crop) {
    // Leaving halfway is harmless, because the values limited so far belong to the local copy and
    // no shape has been touched.
    if (!finite(c)) return;
    c = unit(c);
  }
  edit_selected_shapes_keyed(s, "crop", [&](Shape& shape) {
    if (auto* p = kind_of<lumivo_model::Kind::Picture>(shape)) p->crop = crop;
  });
}

}  // namespace lumivo_edit
