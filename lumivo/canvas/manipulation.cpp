// Direct manipulation on the canvas (see manipulation.hpp).
//
// [SECTION] handle geometry and guides
// [SECTION] pen strokes
// [SECTION] press
// [SECTION] drag updates
// [SECTION] drag_canvas

#include "lumivo/canvas/manipulation.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/text_layout.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

// Degrees per radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 57.29577951308232f;

float length(gui::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// As y grows downwards, a positive angle turns clockwise on the screen: (1, 0) turned by 90
// degrees becomes (0, 1).
gui::Vec2 rotated(gui::Vec2 v, float degrees) {
  const float a = degrees / kDegrees, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
gui::Vec2 frame_centre(const lm::Rect& f) { return {f.x + f.w / 2, f.y + f.h / 2}; }

// Does not check the index. drag_canvas turns away an empty deck before anything here runs.
lm::Slide& slide_of(EditorHost& host) { return host.deck().slides[host.current_slide()]; }

bool contains(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Pictures keep their proportions by default; every other shape with Shift.
bool is_picture(const lm::Shape& shape) { return std::holds_alternative<lm::Kind::Picture>(shape.kind.v); }

// Called by a drag's update before its first change, so the snapshot holds the state from before
// the drag. The flag keeps later updates of the same drag from taking another.
void take_drag_snapshot(EditorHost& host, bool& moved) {
  host.clear_coalescing();
  host.push_undo_snapshot();
  moved = true;
}

}  // namespace

// ============================================================================
// [SECTION] handle geometry and guides
// ============================================================================

gui::Vec2 to_local(const lm::Shape& shape, gui::Vec2 point) {
  // Turns the point back around the frame's centre and then measures from the upper left corner.
  // For a frame of 100 x 50 at (0, 0) with a rotation of 90, the slide point (50, 75) becomes
  // (100, 25), the middle of the right edge.
  const lm::Rect& f = shape.frame;
  return rotated(point - frame_centre(f), -shape.rot) + gui::Vec2{f.w / 2, f.h / 2};
}

// u and v are fractions of the frame: (0, 0) is the upper left corner and (0.5, 0) the middle of
// the top edge, each turned with the shape.
gui::Vec2 handle_screen_pos(const lm::Shape& shape, const CanvasView& view, float u, float v) {
  const lm::Rect& f = shape.frame;
  const gui::Vec2 p = frame_centre(f) + rotated({(u - 0.5f) * f.w, (v - 0.5f) * f.h}, shape.rot);
  return view.to_screen(p);
}

gui::Vec2 rotation_handle_screen_pos(const lm::Shape& shape, const CanvasView& view) {
  const gui::Vec2 top = handle_screen_pos(shape, view, 0.5f, 0);
  const float a = shape.rot / kDegrees;
  // The offset is added after the conversion to the screen, so the handle keeps its distance in
  // pixels at every zoom. It points away from the top edge: straight up at rotation 0, to the
  // right at 90.
  return top + gui::Vec2{std::sin(a), -std::cos(a)} * kRotationHandleOffset;
}

// A frame stores no direction; the flips do. For a frame at (10, 20) of 30 x 40 with flip_h, the
// line runs from (40, 20) to (10, 60).
std::pair<gui::Vec2, gui::Vec2> line_ends(const lm::Shape& shape) {
  const lm::Rect& f = shape.frame;
  const gui::Vec2 start{shape.flip_h ? f.x + f.w : f.x, shape.flip_v ? f.y + f.h : f.y};
  const gui::Vec2 end{shape.flip_h ? f.x : f.x + f.w, shape.flip_v ? f.y : f.y + f.h};
  return {start, end};
}

// Candidates are the edges and centre lines of the slide and of each visible shape not in
// `excluded`. The threshold is in slide units, so callers divide a pixel distance by the zoom.
GuideSnap snap_guides(EditorHost& host, std::span<const std::uint64_t> excluded, lm::Rect moving, float threshold) {
  const lm::Deck& deck = host.deck();
  std::vector<float> xs{0, deck.width / 2, deck.width}, ys{0, deck.height / 2, deck.height};
  for (const lm::Shape& s : slide_of(host).shapes) {
    if (s.hidden || std::find(excluded.begin(), excluded.end(), s.id) != excluded.end()) continue;
    xs.insert(xs.end(), {s.frame.x, s.frame.x + s.frame.w / 2, s.frame.x + s.frame.w});
    ys.insert(ys.end(), {s.frame.y, s.frame.y + s.frame.h / 2, s.frame.y + s.frame.h});
  }
  // The candidate nearest to any of the three edges; earlier ones win ties.
  const auto best = [threshold](const std::vector<float>& candidates, std::array<float, 3> edges)
      -> std::optional<std::pair<float, float>> {
    std::optional<std::pair<float, float>> found;  // (candidate, edge)
    float nearest = 0;
    for (float edge : edges)
      for (float c : candidates) {
        const float d = std::abs(c - edge);
        // `nearest` means nothing until a first match is found, hence the test of `found` before
        // the comparison.
        if (d <= threshold && (!found || d < nearest)) {
          found = {c, edge};
          nearest = d;
        }
      }
    return found;
  };
  GuideSnap out;
  if (auto x = best(xs, {moving.x, moving.x + moving.w / 2, moving.x + moving.w})) {
    // The shift that brings the edge onto the candidate: an edge at 98 near a candidate at 100
    // gives +2. Both axes are decided separately, so there may be none, one or two guide lines.
    out.dx = x->first - x->second;
    out.lines.push_back({true, x->first});
  }
  if (auto y = best(ys, {moving.y, moving.y + moving.h / 2, moving.y + moving.h})) {
    out.dy = y->first - y->second;
    out.lines.push_back({false, y->first});
  }
  return out;
}

namespace {

// ============================================================================
// [SECTION] pen strokes
// ============================================================================

std::optional<gui::CursorIcon> pen_frame(EditorHost& host, CanvasState& st, const PointerInput& in, gui::Vec2 p,
                                         float zoom, std::uint64_t pen) {
  // A press on the canvas starts a stroke, movement extends it and letting go turns it into a
  // shape. Only the start needs the pointer over the canvas; a running stroke goes on outside it.
  if (in.hovered && in.pressed) {
    st.ink_points = {p};  // an unfinished stroke is dropped
  } else if (in.down && !st.ink_points.empty()) {
    // The distance is compared in screen pixels, so a stroke drawn at a higher zoom records finer
    // detail on the slide.
    if (length(p - st.ink_points.back()) * zoom > kPenSampling) st.ink_points.push_back(p);
  } else if (!in.down && !st.ink_points.empty()) {
    // Empties the stored stroke first, so a stroke with a single point, which makes no shape, is
    // gone as well.
    std::vector<gui::Vec2> points = std::exchange(st.ink_points, {});
    if (points.size() > 1) {
      gui::Vec2 lo = points.front(), hi = points.front();
      for (gui::Vec2 q : points) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
      }
      // At least 1 in each direction: a level stroke has no height, and the division below would
      // otherwise be by 0.
      const gui::Vec2 size{std::max(hi.x - lo.x, 1.0f), std::max(hi.y - lo.y, 1.0f)};
      std::vector<lm::Seg> segs;
      segs.reserve(points.size());
      for (std::size_t i = 0; i < points.size(); ++i) {
        // Path points are fractions of the bounding box: with lo.x = 100 and a width of 50, the
        // point at 125 becomes 0.5.
        const float x = (points[i].x - lo.x) / size.x, y = (points[i].y - lo.y) / size.y;
        segs.push_back(i == 0 ? lm::Seg{lm::Seg::Move{x, y}} : lm::Seg{lm::Seg::Line{x, y}});
      }
      const PenStyle& style = pen_style(pen);
      const std::uint64_t id = add_ink_shape(host, std::move(segs), style.name, lo.x, lo.y, size.x, size.y, style.color,
                                             style.width, host.current_slide());
      host.selection() = {id};
    }
  }
  if (in.hovered) return gui::CursorIcon::Crosshair;
  return std::nullopt;
}

// ============================================================================
// [SECTION] press
// ============================================================================

// Caret, word or paragraph at the pointer in the edited text.
void place_caret(EditorHost& host, gui::Context& ctx, CanvasState& st, const PointerInput& in,
                 const CanvasView& view) {
  // Works on a copy; nothing changes until set_text_edit at the end, so an early return leaves the
  // edit as it was.
  auto edit = host.text_edit();
  if (!edit) return;
  const auto layout = edited_text_layout(host, ctx, view, edit->shape, edit->target);
  if (!layout) return;
  const std::uint64_t i = caret_index_at(*layout->text, layout->point_from_screen(*in.pos));
  const lm::TextBody* found = edited_text_body(host, *edit);
  const lm::TextBody body = found ? *found : lm::TextBody::empty();
  // One click sets the caret, two select the word, three or more the paragraph.
  if (st.click_count == 2) {
    const auto [a, b] = body.word_at(i);
    edit->anchor = a;
    edit->caret = b;
  } else if (st.click_count > 2) {
    const std::size_t para = body.locate(i).first;
    const std::size_t start = body.para_start(para);
    edit->anchor = start;
    // The check of the paragraph index covers a body without paragraphs; the selection is then
    // empty.
    edit->caret = start + (para < body.paras.size() ? body.paras[para].char_len() : 0);
  } else {
    edit->caret = i;
    // With Shift the anchor stays, which extends the selection to the clicked place.
    if (!in.shift) edit->anchor = i;
  }
  edit->typing_style.reset();
  edit->caret_time = in.time;
  host.set_text_edit(edit);
  // From here on, movement with the button held goes to update_text_select, which moves the caret
  // and leaves the anchor.
  st.drag = DragState{DragState::TextSelect{}};
}

// Case 1: a press while text is edited. True when the press was taken.
bool press_in_edited_text(EditorHost& host, gui::Context& ctx, CanvasState& st, const PointerInput& in,
                          const CanvasView& view, gui::Vec2 p) {
  // An edit without a target is in the shape's own text, one with a target in a table cell. A
  // press elsewhere ends the edit and returns false, so that press goes on to treat it as an
  // ordinary click.
  const auto edit = host.text_edit();
  if (!edit) return false;
  const lm::Shape* shape = slide_of(host).find_shape(edit->shape);
  const bool hit = shape && shape_hit_test(*shape, p.x, p.y, kHitTolerancePx / view.zoom);
  if (!edit->target) {
    if (hit) {
      place_caret(host, ctx, st, in, view);
      return true;
    }
  } else if (hit) {
    if (const auto cell = table_cell_at(host, ctx, view, edit->shape, p)) {
      if (*cell == *edit->target) {
        place_caret(host, ctx, st, in, view);
        return true;
      }
      // Shift and a click on another cell select a range. An existing range in this table keeps
      // its anchor; otherwise the range starts at the edited cell.
      if (in.shift) {
        const auto range = host.cell_range();
        const CellIndex anchor = range && range->table == edit->shape ? range->anchor : *edit->target;
        host.set_cell_range(CellRange{edit->shape, anchor, *cell});
        return true;
      }
      host.set_cell_range(std::nullopt);
      // The old edit must be closed before the new one begins; the other way round, this call
      // would end the new edit.
      host.set_text_edit(std::nullopt);
      host.begin_text_edit(edit->shape, *cell, true);
      return true;
    }
  }
  host.set_text_edit(std::nullopt);
  return false;
}

void press_with_painter(EditorHost& host, const PainterFormat& painter, gui::Vec2 p, float zoom) {
  const std::size_t index = host.current_slide();
  if (const lm::Shape* hit = top_shape_at(slide_of(host), p, kHitTolerancePx / zoom)) {
    // The id is copied first, since applying the style changes the slide that `hit` points into.
    const std::uint64_t id = hit->id;
    apply_painter_style(host, index, id, painter.shape, painter.run_style);
    host.selection() = {id};
  }
  // Also after a click that hit no shape: the painter serves one press unless it is set to keep.
  if (!painter.keep) host.painter_off();
}

// Case 3: a handle of the one selected shape. True when a drag started.
bool press_on_handle(EditorHost& host, CanvasState& st, const CanvasView& view, gui::Vec2 s) {
  const auto& selection = host.selection();
  // Handles respond only when exactly one shape is selected, and it must not be locked.
  if (selection.size() != 1) return false;
  const lm::Shape* found = slide_of(host).find_shape(selection.front());
  if (!found || found->locked) return false;
  // A copy, because a resize keeps the shape as it was at the press and computes every step from
  // it.
  const lm::Shape shape = *found;
  // Lines have just two handles, their ends. The drag stores the opposite end as the anchor that
  // stays in place.
  if (shape.is_line_like()) {
    const auto [start, end] = line_ends(shape);
    if (length(view.to_screen(start) - s) < kRotationHandleRadius) {
      st.drag = DragState{DragState::LineEnd{shape.id, end, false}};
      return true;
    }
    if (length(view.to_screen(end) - s) < kRotationHandleRadius) {
      st.drag = DragState{DragState::LineEnd{shape.id, start, false}};
      return true;
    }
    return false;
  }
  const bool no_rotation =
      std::holds_alternative<lm::Table>(shape.kind.v) || std::holds_alternative<lm::Chart>(shape.kind.v);
  // Tested before the resize handles, so it wins where the two overlap on a small shape.
  if (!no_rotation && length(rotation_handle_screen_pos(shape, view) - s) < kRotationHandleRadius) {
    const gui::Vec2 c = view.to_screen(frame_centre(shape.frame));
    // The angle at which the handle was taken. update_rotate applies only the change from it, so
    // the shape does not jump at the start.
    const float angle = std::atan2(s.y - c.y, s.x - c.x) * kDegrees;
    st.drag = DragState{DragState::Rotate{shape.id, angle, shape.rot, false}};
    return true;
  }
  for (gui::Vec2 h : kResizeHandles) {
    if (length(handle_screen_pos(shape, view, h.x, h.y) - s) < kResizeHandleRadius) {
      st.drag = DragState{DragState::Resize{shape, h, false}};
      return true;
    }
  }
  return false;
}

// A double click on a shape: by its kind.
void double_click(EditorHost& host, gui::Context& ctx, CanvasState& st, const PointerInput& in,
                  const CanvasView& view, const lm::Shape& shape, gui::Vec2 p) {
  // Without a drag, movement during the second click cannot shift the shape.
  st.drag.reset();
  const std::uint64_t id = shape.id;
  if (std::holds_alternative<lm::Table>(shape.kind.v)) {
    if (const auto cell = table_cell_at(host, ctx, view, id, p)) host.begin_text_edit(id, *cell, true);
    return;
  }
  if (std::holds_alternative<lm::Chart>(shape.kind.v)) {
    host.selection() = {id};
    host.queue_command(command_code::kChartData);
    return;
  }
  if (!std::holds_alternative<lm::Kind::Geom>(shape.kind.v) && !std::holds_alternative<lm::Kind::Path>(shape.kind.v))
    return;  // pictures, groups and media
  // An empty picture placeholder asks for a picture instead of opening a text edit.
  if (shape.placeholder && shape.placeholder->kind == lm::PhKind::Picture && (!shape.text || has_no_text(*shape.text))) {
    host.queue_command(command_code::kInsertPicture);
    return;
  }
  if (shape.is_line_like()) return;
  // The edit has to begin before it can be read back below and given a selection.
  host.begin_text_edit(id, std::nullopt, true);
  auto edit = host.text_edit();
  if (!edit) return;
  const lm::TextBody* body = edited_text_body(host, *edit);
  const auto layout = edited_text_layout(host, ctx, view, id, std::nullopt);
  if (!body || !layout) return;
  const std::uint64_t i = caret_index_at(*layout->text, layout->point_from_screen(*in.pos));
  const auto [a, b] = body->word_at(i);
  // An empty word range puts the caret at the click; a range from 4 to 9 selects that word.
  edit->anchor = a < b ? a : i;
  edit->caret = a < b ? b : i;
  edit->typing_style.reset();
  edit->caret_time = in.time;
  host.set_text_edit(edit);
}

void press(EditorHost& host, gui::Context& ctx, CanvasState& st, const PointerInput& in, const CanvasView& view,
           gui::Vec2 p) {
  const gui::Vec2 s = *in.pos;
  // Both time and distance are measured from the previous press, not the first, so a slow series
  // still counts as long as each gap is short.
  if (in.time - st.last_press_time < kMultiClickTime && length(s - st.last_press_pos) < kMultiClickDistance) {
    if (st.click_count < 255) ++st.click_count;
  } else {
    st.click_count = 1;
  }
  st.last_press_time = in.time;
  st.last_press_pos = s;

  // The order sets the priority: edited text, then the format painter, then the handles, then
  // shapes. Handles come before shapes because they can lie outside their shape and over another
  // one.
  if (press_in_edited_text(host, ctx, st, in, view, p)) return;
  if (const auto painter = host.painter()) {
    press_with_painter(host, *painter, p, view.zoom);
    return;
  }
  if (press_on_handle(host, st, view, s)) return;

  const lm::Shape* hit = top_shape_at(slide_of(host), p, kHitTolerancePx / view.zoom);
  auto& selection = host.selection();
  if (!hit) {
    // A press on empty canvas starts a rubber band. With Shift or the command key the present
    // selection stays as its base; otherwise it is cleared at once.
    std::vector<std::uint64_t> base;
    if (in.shift || in.command) base = selection;
    selection = base;
    st.drag = DragState{DragState::RubberBand{std::move(base), s}};
    return;
  }
  if (st.click_count > 1) {
    // Passed on as a copy, because double_click starts edits through the host while it still reads
    // the shape.
    const lm::Shape shape = *hit;
    double_click(host, ctx, st, in, view, shape, p);
    return;
  }
  const std::uint64_t id = hit->id;
  if (in.shift || in.command) {
    // With a modifier, a selected shape is taken out of the selection, and no drag starts.
    if (auto at = std::find(selection.begin(), selection.end(), id); at != selection.end()) {
      selection.erase(at);
      return;
    }
    selection.push_back(id);
  } else if (!contains(selection, id)) {
    // Only for a shape not yet selected: a plain press on one of several selected shapes keeps
    // them all, so they can be dragged together.
    selection = {id};
  }
  // A plain click into a table cell puts the caret there; the table moves
  // by its edge or its handles.
  const float edge = kHitTolerancePx / view.zoom;
  const lm::Rect& box = hit->frame;
  const bool inside_edge = p.x > box.x + edge && p.x < box.x + box.w - edge && p.y > box.y + edge &&
                           p.y < box.y + box.h - edge;
  if (!in.shift && !in.command && inside_edge && std::holds_alternative<lm::Table>(hit->kind.v) && !hit->locked) {
    if (const auto cell = table_cell_at(host, ctx, view, id, p)) {
      host.set_cell_range(std::nullopt);
      host.begin_text_edit(id, *cell, true);
      // begin_text_edit comes first, because place_caret does nothing without a running edit.
      place_caret(host, ctx, st, in, view);
      return;
    }
  }
  // A single click is enough to start typing in an empty text placeholder; no move starts then.
  if (selection.size() == 1) {
    const lm::Shape* one = slide_of(host).find_shape(selection.front());
    if (one && one->placeholder && one->placeholder->kind != lm::PhKind::Picture && one->text &&
        has_no_text(*one->text)) {
      host.begin_text_edit(one->id, std::nullopt, true);
      return;
    }
  }
  // Keeps the frames as they are at the press. Locked shapes are left out, so the list may be
  // empty even though a shape was hit.
  DragState::Move move;
  for (std::uint64_t sel : selection)
    if (const lm::Shape* shape = slide_of(host).find_shape(sel); shape && !shape->locked)
      move.frames.emplace_back(sel, shape->frame);
  move.start = p;
  // Only noted here; update_move makes the copies once the pointer has passed the drag threshold.
  move.duplicate = in.alt;
  st.drag = DragState{std::move(move)};
}

// ============================================================================
// [SECTION] drag updates
// ============================================================================

void duplicate_sources(EditorHost& host, const std::vector<std::pair<std::uint64_t, lm::Rect>>& frames) {
  // The copy takes the source's place and stays there, while the original moves on. Ids in the
  // selection and in the drag therefore need no change.
  for (const auto& [id, frame] : frames) {
    auto& shapes = slide_of(host).shapes;
    const lm::Shape* source = lm::find_shape(shapes, id);
    if (!source) continue;
    // Copied out before the insertion, which may move the list's memory and leave `source`
    // dangling.
    lm::Shape copy = *source;
    host.renumber_ids(copy);
    const auto top = std::find_if(shapes.begin(), shapes.end(), [&](const lm::Shape& s) { return s.id == id; });
    // A shape found inside another one is not in the top list; its copy goes to index 0.
    const std::size_t at = top == shapes.end() ? 0 : std::size_t(top - shapes.begin());
    shapes.insert(shapes.begin() + std::ptrdiff_t(at), std::move(copy));
  }
}

void update_move(EditorHost& host, CanvasState& st, DragState::Move& m, const PointerInput& in, float zoom,
                 gui::Vec2 p) {
  // The offset since the press, not since the last frame. All positions below are start frame plus
  // offset.
  gui::Vec2 d = p - m.start;
  // Only locked shapes under the pointer: nothing moves, so no undo step.
  if (m.frames.empty()) return;
  if (!m.moved) {
    if (std::abs(d.x) < kDragThreshold / zoom && std::abs(d.y) < kDragThreshold / zoom) return;
    // The snapshot comes before the copies are inserted, so it does not contain them.
    take_drag_snapshot(host, m.moved);
    if (m.duplicate) duplicate_sources(host, m.frames);
  }
  if (in.shift) {
    // Shift keeps the larger direction: (30, 8) becomes (30, 0). The choice is made anew in each
    // frame.
    if (std::abs(d.x) > std::abs(d.y))
      d.y = 0;
    else
      d.x = 0;
  }
  // The box around all start frames. Guides and grid act on this box, so the shapes keep their
  // distances to each other.
  float x0 = m.frames.front().second.x, y0 = m.frames.front().second.y;
  float x1 = x0 + m.frames.front().second.w, y1 = y0 + m.frames.front().second.h;
  std::vector<std::uint64_t> ids;
  for (const auto& [id, f] : m.frames) {
    x0 = std::min(x0, f.x), y0 = std::min(y0, f.y);
    x1 = std::max(x1, f.x + f.w), y1 = std::max(y1, f.y + f.h);
    ids.push_back(id);
  }
  const CanvasSettings settings = host.settings();
  if (!in.command && settings.guides) {
    // The moving shapes are excluded, or they would snap to their own present positions.
    const GuideSnap snap = snap_guides(host, ids, {x0 + d.x, y0 + d.y, x1 - x0, y1 - y0}, kGuideThreshold / zoom);
    d = d + gui::Vec2{snap.dx, snap.dy};
    st.guide_lines = snap.lines;
  } else {
    st.guide_lines.clear();
  }
  if (!in.command && settings.snap_grid) {
    const gui::Vec2 q{x0 + d.x, y0 + d.y};
    // Puts the upper left corner of the box on the grid: with a step of 10, a corner at 13 moves
    // by -3. It runs after the guides, so the grid has the last word when both are on.
    d = d + gui::Vec2{kGrid * std::round(q.x / kGrid) - q.x, kGrid * std::round(q.y / kGrid) - q.y};
  }
  // Moves each shape by what is missing to its target, so repeated frames do not add up: start
  // 100, offset 30 and a present x of 120 give 10. Shapes that no longer exist are passed over.
  for (const auto& [id, f] : m.frames) {
    if (lm::Shape* shape = slide_of(host).shape_by_id_mut(id))
      lm::Shape::translate_visit(*shape, f.x + d.x - shape->frame.x, f.y + d.y - shape->frame.y);
  }
}

void update_resize(EditorHost& host, DragState::Resize& r, const PointerInput& in, float zoom, gui::Vec2 p) {
  const lm::Shape& start = r.start_shape;
  const float w = start.frame.w, h = start.frame.h, u = r.handle.x, v = r.handle.y;
  // The pointer in the unrotated box of the start shape, so the edges below can be treated as
  // level and upright.
  const gui::Vec2 l = to_local(start, p);
  if (!r.moved) {
    if (std::abs(l.x - w * u) < kDragThreshold / zoom && std::abs(l.y - h * v) < kDragThreshold / zoom) return;
    take_drag_snapshot(host, r.moved);
  }
  // Only the edge under the handle follows the pointer: u = 0 moves the left edge, u = 1 the
  // right, and 0.5 neither.
  float left = u == 0 ? l.x : 0, right = u == 1 ? l.x : w;
  float top = v == 0 ? l.y : 0, bottom = v == 1 ? l.y : h;
  const bool corner = u != 0.5f && v != 0.5f;
  // Proportions are kept for a picture without Shift or another shape with it. The size test keeps
  // the scale below from dividing by 0.
  if (corner && w > 0 && h > 0 && is_picture(start) != in.shift) {
    // The larger scale wins: 100 x 50 dragged to 150 x 60 gives 1.5 and so 150 x 75. The corner
    // opposite the handle stays in place.
    const float s = std::max(std::abs(right - left) / w, std::abs(bottom - top) / h);
    if (u == 0) left = w - w * s, right = w;
    else left = 0, right = w * s;
    if (v == 0) top = h - h * s, bottom = h;
    else top = 0, bottom = h * s;
  }
  // Dragging past the opposite edge gives a positive size again; the shape is not mirrored.
  const gui::Vec2 size{std::max(std::abs(right - left), kMinSize), std::max(std::abs(bottom - top), kMinSize)};
  // The shift of the centre is found in the shape's own axes and then turned with it. Moving the
  // frame by slide axes instead would let the opposite edge drift on a rotated shape.
  const gui::Vec2 centre =
      frame_centre(start.frame) + rotated({(left + right) / 2 - w / 2, (top + bottom) / 2 - h / 2}, start.rot);
  // Starts from the shape at the press each time, so rounding does not build up over many frames.
  lm::Shape resized = start;
  resized.set_frame({centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y});
  if (lm::Shape* shape = slide_of(host).shape_by_id_mut(start.id)) *shape = std::move(resized);
}

void update_rotate(EditorHost& host, DragState::Rotate& r, const PointerInput& in, const CanvasView& view) {
  lm::Shape* shape = slide_of(host).shape_by_id_mut(r.shape);
  if (!shape) return;
  const gui::Vec2 c = view.to_screen(frame_centre(shape->frame));
  const gui::Vec2 s = *in.pos;
  // A handle taken at -90 degrees on a shape rotated by 30, with the pointer now at -60, gives 60.
  float a = std::atan2(s.y - c.y, s.x - c.x) * kDegrees + r.start_rot - r.start_angle;
  if (!r.moved) {
    take_drag_snapshot(host, r.moved);
    // Fetched again, because the pointer from before the snapshot is not relied on afterwards.
    shape = slide_of(host).shape_by_id_mut(r.shape);
    if (!shape) return;
  }
  // fmod keeps the sign, so -30 stays -30 and needs the added turn to become 330.
  const auto normalised = [](float x) {
    float n = std::fmod(x, 360.0f);
    return n < 0 ? n + 360.0f : n;
  };
  if (in.shift) {
    // Steps of 15 degrees: 52 becomes 45.
    a = 15.0f * std::round(a / 15.0f);
  } else {
    // Catches angles within 3 degrees of a right angle. Both 0 and 360 are listed to cover both
    // sides of the seam: 358 becomes 360 and then 0.
    for (float snap : {0.0f, 90.0f, 180.0f, 270.0f, 360.0f})
      if (std::abs(normalised(a) - snap) < 3.0f) a = snap;
  }
  float rot = normalised(a);
  // Adding 360 to a tiny negative value can round to exactly 360; this keeps the rotation below
  // it.
  if (rot >= 360.0f) rot = 0;
  shape->rot = rot;
}

void update_line_end(EditorHost& host, DragState::LineEnd& l, const PointerInput& in, gui::Vec2 p) {
  if (!l.moved) take_drag_snapshot(host, l.moved);
  if (in.shift) {
    // Shift turns the line to the nearest multiple of 45 degrees and keeps its length.
    const gui::Vec2 d = p - l.anchor;
    const float len = length(d);
    const float step = 3.14159265358979f / 4;
    const float a = step * std::round(std::atan2(d.y, d.x) / step);
    p = l.anchor + gui::Vec2{std::cos(a), std::sin(a)} * len;
  }
  lm::Shape* shape = slide_of(host).shape_by_id_mut(l.shape);
  if (!shape) return;
  gui::Vec2 start = l.anchor, end = p;
  // The anchor is the end it lies on; nearness, not equality, since the
  // frame rounds the ends it stores.
  const auto [s0, e0] = line_ends(*shape);
  if (length(l.anchor - e0) < length(l.anchor - s0)) {
    start = p;
    end = l.anchor;
  }
  // The frame takes the smaller coordinates and the flips keep the direction: from (50, 10) to
  // (20, 40) gives a frame at (20, 10) of 30 x 30 with flip_h set, which line_ends reads back as
  // the same two points.
  shape->frame = {std::min(start.x, end.x), std::min(start.y, end.y), std::abs(end.x - start.x),
                  std::abs(end.y - start.y)};
  shape->flip_h = start.x > end.x;
  shape->flip_v = start.y > end.y;
  // Both ends are slide positions, so the slope is already in the frame and the flips.
  shape->rot = 0;
}

void update_rubber_band(EditorHost& host, CanvasState& st, const DragState::RubberBand& r, const CanvasView& view,
                        gui::Vec2 s) {
  // Ordered by minimum and maximum, so the band works in whichever direction it is drawn. It is
  // kept in screen pixels and converted below for the comparison.
  const gui::Rect band{{std::min(r.start.x, s.x), std::min(r.start.y, s.y)},
                       {std::max(r.start.x, s.x), std::max(r.start.y, s.y)}};
  st.rubber_band = band;
  const gui::Vec2 lo = view.to_slide(band.min), hi = view.to_slide(band.max);
  // Begins with the base in each frame, so a shape drops out again when the band shrinks.
  std::vector<std::uint64_t> selection = r.base;
  for (const lm::Shape& shape : slide_of(host).shapes) {
    const lm::Rect& f = shape.frame;
    // The whole frame has to lie inside the band; overlapping it is not enough.
    if (shape.hidden || f.x < lo.x || f.y < lo.y || f.x + f.w > hi.x || f.y + f.h > hi.y) continue;
    if (!contains(selection, shape.id)) selection.push_back(shape.id);
  }
  host.selection() = std::move(selection);
}

void update_text_select(EditorHost& host, gui::Context& ctx, const CanvasView& view, gui::Vec2 s) {
  auto edit = host.text_edit();
  if (!edit) return;
  const auto layout = edited_text_layout(host, ctx, view, edit->shape, edit->target);
  if (!layout) return;
  edit->caret = caret_index_at(*layout->text, layout->point_from_screen(s));
  host.set_text_edit(edit);
}

void update_drag(EditorHost& host, gui::Context& ctx, CanvasState& st, const PointerInput& in,
                 const CanvasView& view, gui::Vec2 p) {
  // The drag is taken out of the state while its handler runs and is put back at the end with its
  // updated `moved` flag. A handler must not look for it in st.drag.
  DragState drag = std::move(*st.drag);
  st.drag.reset();
  bool moved = false;
  std::visit(
      [&](auto& d) {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, DragState::Move>) {
          update_move(host, st, d, in, view.zoom, p);
          moved = d.moved;
        } else if constexpr (std::is_same_v<D, DragState::Resize>) {
          update_resize(host, d, in, view.zoom, p);
          moved = d.moved;
        } else if constexpr (std::is_same_v<D, DragState::Rotate>) {
          update_rotate(host, d, in, view);
          moved = d.moved;
        } else if constexpr (std::is_same_v<D, DragState::LineEnd>) {
          update_line_end(host, d, in, p);
          moved = d.moved;
        } else if constexpr (std::is_same_v<D, DragState::RubberBand>) {
          update_rubber_band(host, st, d, view, *in.pos);
        } else {
          update_text_select(host, ctx, view, *in.pos);
        }
      },
      drag.v);
  // Rubber band and text selection leave `moved` false, as they change only what is selected.
  if (moved) host.mark_edited();
  st.drag = std::move(drag);
}

// Handles four places apart are opposite and share a cursor, such as 0 and 4. This relies on
// kResizeHandles going round the frame in order, with a corner first.
gui::CursorIcon resize_cursor_for(std::size_t handle) {
  switch (handle % 4) {
    case 0: return gui::CursorIcon::ResizeNwSe;
    case 1: return gui::CursorIcon::ResizeVertical;
    case 2: return gui::CursorIcon::ResizeNeSw;
    default: return gui::CursorIcon::ResizeHorizontal;
  }
}

std::optional<gui::CursorIcon> hover_cursor(EditorHost& host, const CanvasState& st, const CanvasView& view,
                                            gui::Vec2 s, gui::Vec2 p) {
  if (st.drag) return std::nullopt;
  if (const auto edit = host.text_edit()) {
    const lm::Shape* shape = slide_of(host).find_shape(edit->shape);
    // Over the edited shape the text cursor comes before the resize cursors.
    if (shape && shape_hit_test(*shape, p.x, p.y, kHitTolerancePx / view.zoom)) return gui::CursorIcon::Text;
  }
  const auto& selection = host.selection();
  if (selection.size() != 1) return std::nullopt;
  const lm::Shape* shape = slide_of(host).find_shape(selection.front());
  if (!shape || shape->is_line_like()) return std::nullopt;
  std::optional<gui::CursorIcon> cursor;
  for (std::size_t i = 0; i < kResizeHandles.size(); ++i)
    if (length(handle_screen_pos(*shape, view, kResizeHandles[i].x, kResizeHandles[i].y) - s) < kResizeHandleRadius)
      cursor = resize_cursor_for(i);
  return cursor;
}

}  // namespace

// ============================================================================
// [SECTION] drag_canvas
// ============================================================================

std::optional<gui::CursorIcon> drag_canvas(EditorHost& host, gui::Context& ctx, CanvasState& st,
                                           const PointerInput& in, const CanvasView& view) {
  // Without a pointer position nothing happens, and a running drag stays as it is until a later
  // call has one.
  if (!in.pos || host.deck().slides.empty()) return std::nullopt;
  const gui::Vec2 s = *in.pos;
  const gui::Vec2 p = view.to_slide(s);
  // The pen takes all input: no selecting, dragging or editing happens while it is on.
  if (const auto pen = host.pen()) return pen_frame(host, st, in, p, view.zoom, *pen);

  std::optional<gui::CursorIcon> cursor;
  if (host.painter()) {
    if (in.hovered) cursor = gui::CursorIcon::Copy;
  } else if (in.hovered) {
    cursor = hover_cursor(host, st, view, s, p);
  }
  // A press counts only over the canvas, but a drag once started also follows the pointer outside
  // it.
  if (in.hovered && in.pressed) {
    press(host, ctx, st, in, view, p);
  } else if ((in.down || in.released_after_move) && st.drag) {
    // Also to where the button was let go: the last move may come in one
    // batch with the release.
    update_drag(host, ctx, st, in, view, p);
  }
  // Comes after the update, so the last position is applied before the drag and its guide lines
  // and band are cleared.
  if (!in.down && st.drag) {
    st.drag.reset();
    st.guide_lines.clear();
    st.rubber_band.reset();
  }
  return cursor;
}

}  // namespace lumivo_canvas
