// Text editing on the canvas (see text_editing.hpp).
//
// [SECTION] typing and deleting
// [SECTION] the key table
// [SECTION] automatic fit
// [SECTION] drawing

#include "lumivo/canvas/text_editing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include <imgui.h>

#include "lumivo/canvas/geometry.hpp"
#include "lumivo/canvas/text_layout.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/painter.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

lm::Slide& slide_of(EditorHost& host) { return host.deck().slides[host.current_slide()]; }

std::uint64_t end_of(const lm::TextBody* body) { return body ? body->char_len() : 0; }

// [a, b) grown to the whole of a field it cuts into: a field goes as one.
std::pair<std::uint64_t, std::uint64_t> round_fields(const lm::TextBody* body, std::uint64_t a, std::uint64_t b) {
  if (!body) return {a, b};
  if (const auto f = body->field_around(a)) a = f->first;
  if (const auto f = body->field_around(b)) b = f->second;
  return {a, b};
}

// [a, b) of the edited text replaced by nothing, one keyed step.
void delete_range(EditorHost& host, TextEditState edit, std::uint64_t a, std::uint64_t b) {
  std::tie(a, b) = round_fields(edited_text_body(host), a, b);
  if (a >= b) return;
  host.push_undo_snapshot_keyed(edit.shape);
  lm::TextBody* body = edited_text_body(host);
  if (!body) return;
  const std::size_t at = body->replace_range(a, b, "", body->style_at(a));
  edit.caret = edit.anchor = at;
  host.set_text_edit(edit);
}

}  // namespace

gui::CaretBlink caret_blink(double caret_time) {
  return {.start = caret_time,
          .lasts = std::numeric_limits<double>::infinity(),
          .on_fraction = kCaretOn / kCaretPeriod,
          .period = kCaretPeriod};
}

gui::Color32 at_percent(gui::Color32 c, float o) {
  const auto ch = [o](float v) { return std::uint8_t(std::clamp(v * o + 0.5f, 0.0f, 255.0f)); };
  const float a = c.a / 255.0f;
  return gui::from_premultiplied(ch(c.r * a), ch(c.g * a), ch(c.b * a), ch(c.a));
}

// ============================================================================
// [SECTION] typing and deleting
// ============================================================================

void type_text(EditorHost& host, std::string_view text, double now) {
  auto edit = host.text_edit();
  if (!edit) return;
  host.push_undo_snapshot_keyed(edit->shape);
  lm::TextBody* body = edited_text_body(host);
  if (!body) return;
  std::uint64_t lo = edit->lo(), hi = edit->hi();
  // What is typed never lands inside a field: a caret there types behind
  // it, a selection that cuts into one replaces it whole.
  if (lo == hi) {
    if (const auto f = body->field_around(lo)) lo = hi = f->second;
  } else {
    std::tie(lo, hi) = round_fields(body, lo, hi);
  }
  const lm::RunStyle style = edit->typing_style ? *edit->typing_style : body->style_at(hi > lo ? lo + 1 : lo);
  const std::size_t at = body->replace_range(lo, hi, text, style);
  edit->caret = edit->anchor = at;
  edit->typing_style.reset();
  edit->caret_time = now;
  host.set_text_edit(edit);
}

// ============================================================================
// [SECTION] the key table
// ============================================================================

namespace {

// Tab in a table cell: the next (or previous) visible cell, its whole text
// selected; nothing at either end.
void tab_in_cell(EditorHost& host, const TextEditState& edit, bool back) {
  const lm::Shape* shape = slide_of(host).find_shape(edit.shape);
  const auto* table = shape ? std::get_if<lm::Table>(&shape->kind.v) : nullptr;
  if (!table || !edit.target) return;
  const std::vector<CellIndex> cells = visible_table_cells(*table);
  const auto it = std::find(cells.begin(), cells.end(), *edit.target);
  if (it == cells.end()) return;
  if (back ? it == cells.begin() : it + 1 == cells.end()) return;
  const CellIndex next = back ? *(it - 1) : *(it + 1);
  host.set_text_edit(std::nullopt);
  host.begin_text_edit(edit.shape, next, false);
}

// Tab in shape text: a list paragraph changes level, any other gets a tab.
void tab_in_text(EditorHost& host, const TextEditState& edit, bool back, double now) {
  const lm::TextBody* body = edited_text_body(host);
  if (!body) return;
  const std::size_t para = body->locate(edit.caret).first;
  const bool listed = para < body->paras.size() && !std::holds_alternative<lm::Bullet::None>(body->paras[para].bullet.v);
  if (!listed) {
    type_text(host, "\t", now);
    return;
  }
  host.clear_coalescing();
  host.push_undo_snapshot();
  host.shift_list_level(edit.lo(), edit.hi(), !back);
}

// One character left or right of `c`, a field passed as one.
std::uint64_t step_caret(const lm::TextBody* body, std::uint64_t c, bool forward) {
  const std::uint64_t e = end_of(body);
  const std::uint64_t to = forward ? std::min(c + 1, e) : (c > 0 ? c - 1 : 0);
  if (const auto f = body ? body->field_around(to) : std::nullopt) return forward ? f->second : f->first;
  return to;
}

// The caret after a move, the anchor following it without Shift.
void move_caret(EditorHost& host, TextEditState edit, std::uint64_t to, bool shift, double now) {
  edit.caret = std::min(to, end_of(edited_text_body(host)));
  if (!shift) edit.anchor = edit.caret;
  edit.typing_style.reset();
  edit.caret_time = now;
  host.set_text_edit(edit);
}

// One key press; false when the key is not the editor's.
bool key(EditorHost& host, gui::Context& ctx, const CanvasView& view, const gui::KeyEvent& k, double now,
         bool& stop) {
  auto current = host.text_edit();
  if (!current) return false;
  const TextEditState edit = *current;
  const lm::TextBody* body = edited_text_body(host);
  const std::uint64_t e = end_of(body), c = std::min<std::uint64_t>(edit.caret, e);
  const std::uint64_t lo = std::min<std::uint64_t>(edit.lo(), e), hi = std::min<std::uint64_t>(edit.hi(), e);
  const bool shift = k.modifiers.shift, ctrl = k.modifiers.command;
  const bool altgr = k.modifiers.ctrl && k.modifiers.alt && !k.modifiers.mac_cmd;
  const auto layout = [&] { return edited_text_layout(host, ctx, view, edit.shape, edit.target); };
  switch (k.key) {
    case gui::Key::ArrowLeft:
      if (!shift && lo < hi) move_caret(host, edit, lo, shift, now);
      else move_caret(host, edit, ctrl && body ? body->next_word_boundary(c, false) : step_caret(body, c, false), shift, now);
      return true;
    case gui::Key::ArrowRight:
      if (!shift && lo < hi) move_caret(host, edit, hi, shift, now);
      else move_caret(host, edit, ctrl && body ? body->next_word_boundary(c, true) : step_caret(body, c, true), shift, now);
      return true;
    case gui::Key::ArrowUp:
    case gui::Key::ArrowDown: {
      const auto l = layout();
      move_caret(host, edit, l ? vertical_caret_index(*l->text, c, k.key == gui::Key::ArrowDown) : c, shift, now);
      return true;
    }
    case gui::Key::Home:
    case gui::Key::End: {
      // With Ctrl the whole text's start or end, else the row's.
      const bool to_end = k.key == gui::Key::End;
      if (ctrl) {
        move_caret(host, edit, to_end ? e : 0, shift, now);
        return true;
      }
      const auto l = layout();
      move_caret(host, edit, l ? row_edge_index(*l->text, c, to_end) : 0, shift, now);
      return true;
    }
    case gui::Key::Backspace:
      if (lo < hi) delete_range(host, edit, lo, hi);
      else if (c > 0) delete_range(host, edit, ctrl && body ? body->next_word_boundary(c, false) : c - 1, c);
      return true;
    case gui::Key::Delete:
      if (lo < hi) delete_range(host, edit, lo, hi);
      else delete_range(host, edit, c, ctrl && body ? body->next_word_boundary(c, true) : std::min(c + 1, e));
      return true;
    case gui::Key::Enter:
      if (ctrl) return false;  // the command key's own shortcuts
      type_text(host, shift ? "\u2028" : "\n", now);
      return true;
    case gui::Key::Tab:
      if (edit.target)
        tab_in_cell(host, edit, shift);
      else
        tab_in_text(host, edit, shift, now);
      return true;
    case gui::Key::A:
      if (!ctrl || altgr) return false;
      current->anchor = 0;
      current->caret = e;
      host.set_text_edit(current);
      return true;
    case gui::Key::Escape:
      host.set_text_edit(std::nullopt);
      stop = true;
      return true;
    default: return false;
  }
}

}  // namespace

std::size_t text_edit_events(EditorHost& host, gui::Context& ctx, const CanvasView& view,
                             std::vector<gui::Event>& events, const gui::Modifiers& modifiers, double now) {
  bool stop = false;
  bool left = false;  // the last key press was left to the shortcuts
  // Text goes with the modifiers of the key that typed it: the frame's own
  // are those after its last event, and a Ctrl held for Ctrl+End earlier in
  // the frame is no reason to drop the letters typed after it.
  gui::Modifiers held = modifiers;
  for (auto it = events.begin(); it != events.end() && !stop && host.text_edit();) {
    bool used = false;
    const auto* press = std::get_if<gui::KeyEvent>(&*it);
    if (press && !press->pressed) press = nullptr;
    if (press && left) return std::size_t(it - events.begin());
    if (const auto* k = std::get_if<gui::KeyEvent>(&*it)) held = k->modifiers;
    if (const auto* t = std::get_if<gui::TextEvent>(&*it)) {
      const bool altgr = held.ctrl && held.alt && !held.mac_cmd;
      if (!(held.command && !altgr) && !t->text.empty()) {
        type_text(host, t->text, now);
        used = true;
      }
    } else if (const auto* ime = std::get_if<gui::ImeEvent>(&*it)) {
      if (ime->kind == gui::ImeEvent::Kind::Commit && !ime->text.empty()) type_text(host, ime->text, now);
      used = true;
    } else if (const auto* k = std::get_if<gui::KeyEvent>(&*it); k && k->pressed) {
      used = key(host, ctx, view, *k, now, stop);
    }
    // A press is left when no typed text came of it.
    if (press && !used) left = true;
    if (used && std::holds_alternative<gui::TextEvent>(*it)) left = false;
    it = used ? events.erase(it) : it + 1;
  }
  return events.size();
}

// ============================================================================
// [SECTION] automatic fit
// ============================================================================

bool autofit_edited_text(EditorHost& host, gui::Context& ctx, const CanvasView& view) {
  const auto edit = host.text_edit();
  if (!edit || edit->target) return false;
  lm::Shape* shape = slide_of(host).shape_by_id_mut(edit->shape);
  if (!shape || !shape->text || shape->text->autofit == lm::Autofit::None) return false;
  // The text at its stored scale: the scale follows the text as it is typed.
  const auto layout = edited_text_layout(host, ctx, view, edit->shape, std::nullopt, false);
  if (!layout) return false;
  shape = slide_of(host).shape_by_id_mut(edit->shape);
  lm::TextBody& body = *shape->text;
  const float text_h = layout->text->height / view.zoom;
  const float t = body.inset[1], b = body.inset[3], h = shape->frame.h;
  if (body.autofit == lm::Autofit::Shrink) {
    const float room = h - t - b;
    float f = body.scale;
    if (f > 0.3f && text_h > room + 0.5f)
      f = std::max(f * 0.94f, 0.3f);
    else if (f < 1.0f && text_h < room * 0.85f)
      f = std::min(f / 0.94f, 1.0f);
    if (f == body.scale) return false;
    body.scale = f;
    return true;
  }
  const float needed = std::max(t + text_h + b, 12.0f);
  if (std::abs(needed - h) <= 0.5f) return false;
  shape->frame.h = needed;
  return true;
}

// ============================================================================
// [SECTION] drawing
// ============================================================================

void paint_text_edit(ImDrawList* dl, gui::Frame& frame, EditorHost& host, const CanvasView& view) {
  gui::Context& ctx = frame.context();
  const auto edit = host.text_edit();
  if (!dl || !edit) return;
  const auto layout = edited_text_layout(host, ctx, view, edit->shape, edit->target);
  if (!layout) return;
  const CanvasPalette palette = host.palette();
  const std::uint64_t lo = edit->lo(), hi = edit->hi();
  const std::uint32_t highlight = at_percent(palette.selection_fill, 0.3f).to_imgui();
  for (const gui::Rect& r : selection_rects(*layout->text, lo, hi)) {
    const auto q = text_edit_quad(*layout, r);
    const ImVec2 pts[4] = {{q[0].x, q[0].y}, {q[1].x, q[1].y}, {q[2].x, q[2].y}, {q[3].x, q[3].y}};
    dl->AddConvexPolyFilled(pts, 4, highlight);
  }
  if (const lm::Shape* shape = slide_of(host).find_shape(edit->shape)) {
    const gui::Color32 line = at_percent(palette.selection_line, 0.6f);
    if (line.a > 0) {
      const gui::Vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      const auto corners = unit_points_to_screen(unit, *shape, view.origin, view.zoom);
      ImVec2 pts[4];
      for (int i = 0; i < 4; ++i) pts[i] = {corners[i].x, corners[i].y};
      dl->AddPolyline(pts, 4, line.to_imgui(), ImDrawFlags_Closed, 1.0f);
    }
  }
  // Last, so that nothing of the text covers it and a blink shows the kept
  // frame with the caret on or off.
  if (lo == hi) {
    const gui::Rect caret = caret_rect_at(*layout->text, edit->caret);
    const auto q = text_edit_quad(*layout, {{caret.min.x, caret.min.y}, {caret.min.x, caret.max.y}});
    frame.draw_caret(dl, q[0], q[3], palette.selection_line, 1.6f, caret_blink(edit->caret_time));
  }
}

}  // namespace lumivo_canvas
