// The slide canvas (see canvas_view.hpp).
//
// [SECTION] zoom and pan
// [SECTION] secondary click and keys
// [SECTION] painting
// [SECTION] the frame: canvas, notes_panel

#include "lumivo/canvas/canvas_view.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include <imgui.h>

#include "lumivo/canvas/geometry.hpp"
#include "lumivo/canvas/manipulation.hpp"
#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/tables.hpp"
#include "lumivo/canvas/text_editing.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/input_queue.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

ImVec2 im(gui::Vec2 v) { return {v.x, v.y}; }
lm::Slide& slide_of(EditorHost& host) { return host.deck().slides[host.current_slide()]; }

gui::Color32 straight(const lm::Rgba& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// ============================================================================
// [SECTION] zoom and pan
// ============================================================================

float fit_zoom_for(gui::Rect area, gui::Vec2 slide) {
  const float by_width = (area.width() - 2 * kCanvasMargin) / slide.x;
  const float by_height = (area.height() - 2 * kCanvasMargin) / slide.y;
  float z = std::isnan(by_height) ? by_width : std::min(by_width, by_height);
  if (!(z > kMinFitZoom)) z = kMinFitZoom;  // also a quotient that is no number
  return z;
}

CanvasView place_slide(gui::Rect area, gui::Vec2 slide, ZoomPan& zp, float fit, const ZoomInput& in) {
  if (in.hovered) {
    if (in.factor != 1) {
      const float z = std::clamp(zp.manual_zoom.value_or(fit) * in.factor, kMinZoom, kMaxZoom);
      zp.manual_zoom = z;
      if (z <= fit) zp.pan = {};
    } else if (!in.command && zp.manual_zoom && *zp.manual_zoom > fit) {
      zp.pan = zp.pan + in.scroll;
    }
  }
  const float zoom = zp.manual_zoom.value_or(fit);
  const float mx = std::max((zoom * slide.x - area.width()) / 2 + kPanBeyondEdge, 0.0f);
  const float my = std::max((zoom * slide.y - area.height()) / 2 + kPanBeyondEdge, 0.0f);
  zp.pan = {std::clamp(zp.pan.x, -mx, mx), std::clamp(zp.pan.y, -my, my)};
  return CanvasView{area.center() - slide * (zoom / 2) + zp.pan, zoom};
}

// ============================================================================
// [SECTION] secondary click and keys
// ============================================================================

void secondary_click(EditorHost& host, gui::Vec2 point, float zoom) {
  auto& selection = host.selection();
  if (const lm::Shape* hit = top_shape_at(slide_of(host), point, kHitTolerancePx / zoom)) {
    if (std::find(selection.begin(), selection.end(), hit->id) == selection.end()) selection = {hit->id};
  } else {
    selection.clear();
  }
  host.set_text_edit(std::nullopt);
}

namespace {

// One geometry shape selected that can hold text.
const lm::Shape* single_text_shape(EditorHost& host) {
  const auto& selection = host.selection();
  if (selection.size() != 1) return nullptr;
  const lm::Shape* shape = slide_of(host).find_shape(selection.front());
  return shape && shape->geom() && !shape->is_line_like() ? shape : nullptr;
}

void nudge(EditorHost& host, float dx, float dy) {
  host.push_undo_snapshot_keyed(~std::uint64_t(0));
  const std::vector<std::uint64_t> ids = host.selection();
  for (std::uint64_t id : ids) {
    lm::Shape* shape = slide_of(host).shape_by_id_mut(id);
    if (shape && !shape->locked) lm::Shape::translate_visit(*shape, dx, dy);
  }
}

void tab_select(EditorHost& host, bool back) {
  const auto& shapes = slide_of(host).shapes;
  if (shapes.empty()) return;
  auto& selection = host.selection();
  std::optional<std::size_t> at;
  if (!selection.empty())
    for (std::size_t i = 0; i < shapes.size(); ++i)
      if (shapes[i].id == selection.front()) at = i;
  std::size_t next = 0;
  if (at) next = back ? (*at + shapes.size() - 1) % shapes.size() : (*at + 1) % shapes.size();
  selection = {shapes[next].id};
}

// Whether a press goes to the next or the previous slide: Page Down and
// Page Up, and the arrows while nothing is selected.
std::optional<bool> slide_step(const gui::KeyEvent& k, bool selected) {
  if (k.modifiers.command) return std::nullopt;
  switch (k.key) {
    case gui::Key::PageDown: return true;
    case gui::Key::PageUp: return false;
    case gui::Key::ArrowDown: case gui::Key::ArrowRight: if (!selected) return true; break;
    case gui::Key::ArrowUp: case gui::Key::ArrowLeft: if (!selected) return false; break;
    default: break;
  }
  return std::nullopt;
}

// One key press; true when it was used. `queued` is set when its effect is
// a command that runs at the start of the next frame.
bool canvas_key(EditorHost& host, const gui::KeyEvent& k, bool& queued) {
  if (k.modifiers.command) return false;
  const bool selected = !host.selection().empty();
  const float step = k.modifiers.shift ? 10.0f : 1.0f;
  switch (k.key) {
    // With nothing selected they go through the slides (slide_step).
    case gui::Key::ArrowLeft:
    case gui::Key::ArrowRight:
      nudge(host, k.key == gui::Key::ArrowRight ? step : -step, 0);
      return true;
    case gui::Key::ArrowUp:
    case gui::Key::ArrowDown:
      nudge(host, 0, k.key == gui::Key::ArrowDown ? step : -step);
      return true;
    case gui::Key::Delete:
    case gui::Key::Backspace:
      if (!selected) return false;
      host.queue_command(command_code::kDelete);
      queued = true;
      return true;
    case gui::Key::Enter:
      if (const lm::Shape* shape = single_text_shape(host)) {
        host.begin_text_edit(shape->id, std::nullopt, true);
        return true;
      }
      return false;
    case gui::Key::Tab: tab_select(host, k.modifiers.shift); return true;
    case gui::Key::Escape:
      host.painter_off();
      host.pen_off();
      host.selection().clear();
      return true;
    default: return false;
  }
}

}  // namespace

std::size_t canvas_keys(EditorHost& host, std::vector<gui::Event>& events, const gui::Modifiers& modifiers,
                        double now) {
  for (auto it = events.begin(); it != events.end();) {
    bool used = false;
    // Enter or typing started the editor: the rest is its.
    if (host.text_edit()) return std::size_t(it - events.begin());
    if (const auto* k = std::get_if<gui::KeyEvent>(&*it); k && k->pressed) {
      if (auto next = slide_step(*k, !host.selection().empty())) {
        // The presses that go on through the slides right after it (Page
        // Down held, or pressed while the program was busy) go the whole
        // way in one step, each from the slide the one before left; going
        // to a slide clears the selection, so the arrows among them count.
        const std::size_t last = host.deck().slides.size() - 1;
        std::size_t target = host.current_slide();
        it = events.erase(it);
        for (;;) {
          target = *next ? std::min(target + 1, last) : (target > 0 ? target - 1 : 0);
          next.reset();
          while (it != events.end() && !next) {
            const auto* more = std::get_if<gui::KeyEvent>(&*it);
            if (!more) break;
            gui::KeyEvent as_press = *more;
            as_press.pressed = true;
            const auto step = slide_step(as_press, false);
            if (!step) break;
            if (more->pressed) next = step;
            it = events.erase(it);
          }
          if (!next) break;
        }
        host.queue_command(command_code::kGoToSlide, target);
        // What follows acts on the slide the command leaves: it waits for
        // that frame.
        return std::size_t(it - events.begin());
      }
      bool queued = false;
      used = canvas_key(host, *k, queued);
      // What follows acts on what the command leaves: it waits for that frame.
      if (queued) return std::size_t(events.erase(it) - events.begin());
    } else if (const auto* t = std::get_if<gui::TextEvent>(&*it)) {
      const bool altgr = modifiers.ctrl && modifiers.alt && !modifiers.mac_cmd;
      if (!(modifiers.command && !altgr) && !t->text.empty()) {
        if (const lm::Shape* shape = single_text_shape(host)) {
          host.begin_text_edit(shape->id, std::nullopt, true);
          type_text(host, t->text, now);
          used = true;
        }
      }
    }
    it = used ? events.erase(it) : it + 1;
  }
  return events.size();
}

// ============================================================================
// [SECTION] painting
// ============================================================================

namespace {

void handle_dot(ImDrawList* dl, gui::Vec2 at, float radius, gui::Color32 line) {
  dl->AddCircleFilled(im(at), radius, IM_COL32(255, 255, 255, 255), 20);
  dl->AddCircle(im(at), radius, line.to_imgui(), 20, 1.2f);
}

void paint_selection(ImDrawList* dl, EditorHost& host, const CanvasView& view, const CanvasPalette& palette) {
  const auto shapes = shapes_by_ids(host.selection(), slide_of(host).shapes);
  const gui::Color32 line = palette.selection_line;
  for (const lm::Shape* shape : shapes) {
    if (shape->is_line_like()) {
      const auto [start, end] = line_ends(*shape);
      handle_dot(dl, view.to_screen(start), 4.2f, line);
      handle_dot(dl, view.to_screen(end), 4.2f, line);
      continue;
    }
    if (line.a == 0) continue;
    const gui::Vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto corners = unit_points_to_screen(unit, *shape, view.origin, view.zoom);
    ImVec2 pts[4];
    for (int i = 0; i < 4; ++i) pts[i] = im(corners[i]);
    dl->AddPolyline(pts, 4, line.to_imgui(), ImDrawFlags_Closed, 1.0f);
  }
  if (shapes.size() != 1) return;
  const lm::Shape& one = *shapes.front();
  if (one.is_line_like() || one.locked) return;
  if (!std::holds_alternative<lm::Table>(one.kind.v) && !std::holds_alternative<lm::Kind::Media>(one.kind.v)) {
    const gui::Vec2 rot = rotation_handle_screen_pos(one, view);
    dl->AddLine(im(handle_screen_pos(one, view, 0.5f, 0)), im(rot), line.to_imgui(), 1.0f);
    handle_dot(dl, rot, 4.5f, line);
  }
  for (gui::Vec2 h : kResizeHandles) handle_dot(dl, handle_screen_pos(one, view, h.x, h.y), 4.2f, line);
}

void paint_cell_range(ImDrawList* dl, gui::Context& ctx, EditorHost& host, const CanvasView& view,
                      const CanvasPalette& palette) {
  const auto range = host.cell_range();
  if (!range) return;
  const lm::Shape* shape = slide_of(host).find_shape(range->table);
  const auto* table = shape ? std::get_if<lm::Table>(&shape->kind.v) : nullptr;
  if (!table) return;
  const auto [r0, r1] = std::minmax(range->anchor.row, range->focus.row);
  const auto [c0, c1] = std::minmax(range->anchor.col, range->focus.col);
  const std::uint32_t fill = at_percent(palette.selection_fill, 0.22f).to_imgui();
  for (const CellRect& r : table_cell_rects(canvas_paint(host, ctx, view), *shape, *table)) {
    if (r.row < r0 || r.row > r1 || r.col < c0 || r.col > c1) continue;
    dl->AddRectFilled(im(view.to_screen({r.x, r.y})), im(view.to_screen({r.x + r.w, r.y + r.h})), fill);
  }
}

void paint_comments(ImDrawList* dl, const lm::Slide& slide, const CanvasView& view) {
  for (const lm::Comment& c : slide.comments) {
    const gui::Vec2 p = view.to_screen({c.x, c.y});
    const gui::Color32 colour = c.done ? gui::from_premultiplied(76, 46, 15, 89) : gui::Color32{0xD9, 0x82, 0x2B, 255};
    // The bubble's tail makes it concave.
    const gui::Polyline bubble{{p, p + gui::Vec2{18, 0}, p + gui::Vec2{18, 14}, p + gui::Vec2{6, 14}, p + gui::Vec2{0, 19}},
                               true};
    gui::draw_mesh(dl, gui::fill_mesh({bubble}, gui::SolidPaint{colour}));
  }
}

}  // namespace

void paint_canvas(ImDrawList* dl, gui::Frame& frame, EditorHost& host, const CanvasState& state,
                  float pixels_per_point) {
  if (!dl) return;
  gui::Context& ctx = frame.context();
  const lm::Deck& deck = host.deck();
  const lm::Slide& slide = slide_of(host);
  const CanvasView& view = state.view;
  const CanvasPalette palette = host.palette();
  const gui::Rect s{view.origin, view.to_screen({deck.width, deck.height})};

  dl->AddRectFilled(im(s.min), im(s.max), IM_COL32(255, 255, 255, 255));
  gui::draw_box_shadow(dl, s, 0, {0, 3}, 14, 0, {0, 0, 0, std::uint8_t(palette.dark ? 120 : 38)});
  SlidePaint paint = canvas_paint(host, ctx, view);
  paint.painter = dl;
  paint.pixels_per_point = pixels_per_point;
  paint_slide(paint, slide);
  if (palette.dark)
    dl->AddRect({s.min.x - 0.25f, s.min.y - 0.25f}, {s.max.x + 0.25f, s.max.y + 0.25f}, palette.border.to_imgui(), 0,
                0, 0.5f);

  if (const auto pen = host.pen(); pen && state.ink_points.size() >= 2) {
    const PenStyle& style = pen_style(*pen);
    const gui::Color32 colour = straight(style.color.resolve(deck.theme));
    const float width = view.zoom * style.width;
    if (width > 0 && colour.a > 0) {
      std::vector<ImVec2> pts;
      for (gui::Vec2 p : state.ink_points) pts.push_back(im(view.to_screen(p)));
      dl->AddPolyline(pts.data(), int(pts.size()), colour.to_imgui(), ImDrawFlags_None, width);
    }
  }

  if (host.settings().grid) {
    const std::uint32_t grid = gui::from_premultiplied(28, 28, 33, 60).to_imgui();
    for (float x = kGrid; x < deck.width; x += kGrid)
      dl->AddLine(im(view.to_screen({x, 0})), im(view.to_screen({x, deck.height})), grid, 0.5f);
    for (float y = kGrid; y < deck.height; y += kGrid)
      dl->AddLine(im(view.to_screen({0, y})), im(view.to_screen({deck.width, y})), grid, 0.5f);
  }

  if (host.text_edit())
    paint_text_edit(dl, frame, host, view);
  else
    paint_selection(dl, host, view, palette);
  paint_cell_range(dl, ctx, host, view, palette);

  for (const GuideLine& g : state.guide_lines) {
    const gui::Vec2 a = g.vertical ? gui::Vec2{g.at, -2000} : gui::Vec2{-2000, g.at};
    const gui::Vec2 b = g.vertical ? gui::Vec2{g.at, deck.height + 2000} : gui::Vec2{deck.width + 2000, g.at};
    dl->AddLine(im(view.to_screen(a)), im(view.to_screen(b)), IM_COL32(0xD9, 0x82, 0x2B, 255), 1.0f);
  }
  if (state.rubber_band) {
    const gui::Rect& r = *state.rubber_band;
    dl->AddRectFilled(im(r.min), im(r.max), at_percent(palette.selection_fill, 0.08f).to_imgui());
    dl->AddRect({r.min.x + 0.5f, r.min.y + 0.5f}, {r.max.x - 0.5f, r.max.y - 0.5f}, palette.selection_fill.to_imgui(),
                0, 0, 1.0f);
  }
  paint_comments(dl, slide, view);
}

// ============================================================================
// [SECTION] the frame
// ============================================================================

namespace {

// Hands the frame's events from `at` on to the next frame, unless a click is
// among them (ImGui has seen it in this frame already).
void defer_after_shortcut(gui::Frame& frame, std::size_t at) {
  const std::vector<gui::Event>& events = frame.input().events;
  if (at >= events.size()) return;
  for (std::size_t i = at; i < events.size(); ++i)
    if (std::holds_alternative<gui::PointerButtonEvent>(events[i])) return;
  gui::defer_input_from(frame, at);
}

}  // namespace

void canvas(gui::Frame& frame, gui::Rect area, EditorHost& host, CanvasState& state, bool keyboard) {
  if (host.deck().slides.empty() || !area.is_positive()) return;
  gui::Context& ctx = frame.context();
  gui::Input& input = frame.input();
  const lm::Deck& deck = host.deck();

  // 1. The region.
  ImGui::SetCursorScreenPos(im(area.min));
  ImGui::InvisibleButton("canvas", im(area.size()), ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                       !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId);
  state.canvas_id = ImGui::GetID("canvas");
  host.set_canvas_id(state.canvas_id);

  // 2. Zoom and pan.
  const gui::Vec2 slide_size{deck.width, deck.height};
  const float fit = fit_zoom_for(area, slide_size);
  ZoomPan zp = host.zoom_pan();
  const gui::Vec2 lines = input.wheel_delta();
  ZoomInput zin{hovered, input.zoom_delta(), lines * kWheelLine, input.modifiers.command};
  state.view = place_slide(area, slide_size, zp, fit, zin);
  host.set_zoom_pan(zp, fit);

  // 3. The primary button.
  PointerInput pin;
  pin.pos = input.pointer;
  pin.hovered = hovered;
  pin.pressed = input.pointer_pressed(gui::PointerButton::Primary);
  pin.down = input.pointer_down(gui::PointerButton::Primary);
  pin.released_after_move = input.pointer_released_after_move(gui::PointerButton::Primary);
  pin.alt = input.modifiers.alt;
  pin.shift = input.modifiers.shift;
  pin.command = input.modifiers.command;
  pin.time = input.time;
  // An edit the memory does not suffice for ends, and the window says so;
  // the text stays as it was (the model's edits leave it so).
  try {
    if (const auto cursor = drag_canvas(host, ctx, state, pin, state.view)) frame.set_cursor(*cursor);
  } catch (const std::bad_alloc&) {
    host.out_of_memory();
  }

  // 4. The secondary click and the context menu.
  if (hovered && input.pointer_pressed(gui::PointerButton::Secondary) && input.pointer) {
    secondary_click(host, state.view.to_slide(*input.pointer), state.view.zoom);
    ImGui::OpenPopup("canvas-menu");
  }
  if (ImGui::BeginPopup("canvas-menu")) {
    host.canvas_context_menu(frame);
    ImGui::EndPopup();
  }

  // 5. Keys, unless another widget has them; an edit among them that the
  // memory does not suffice for ends as above.
  try {
    const bool others = gui::any_text_input_has_focus(ctx) || ImGui::GetIO().WantTextInput ||
                        ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId);
    if (keyboard && !others) {
      if (host.text_edit()) {
        // What came after a shortcut waits for the next frame, after its
        // effect (Ctrl+B, then the letters in bold). ImGui has seen this
        // frame's clicks already: with one among the rest, all stays here.
        const std::size_t rest = text_edit_events(host, ctx, state.view, input.events, input.modifiers, input.time);
        defer_after_shortcut(frame, rest);
      } else {
        const std::size_t from = canvas_keys(host, input.events, input.modifiers, input.time);
        // The keys typed in the same frame after the one that started the
        // editor go into the text too; after a key whose command runs in the
        // next frame they wait for it.
        if (host.text_edit() && from < input.events.size()) {
          std::vector<gui::Event> rest(input.events.begin() + std::ptrdiff_t(from), input.events.end());
          input.events.erase(input.events.begin() + std::ptrdiff_t(from), input.events.end());
          const std::size_t left = text_edit_events(host, ctx, state.view, rest, input.modifiers, input.time);
          input.events.insert(input.events.end(), rest.begin(), rest.end());
          defer_after_shortcut(frame, from + left);
        } else {
          defer_after_shortcut(frame, from);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    host.out_of_memory();
  }

  // 6. Automatic fit of the edited text, 7. painting, clipped to the area,
  // and the input method's window beside the caret. Drawing that the memory
  // does not suffice for ends this frame's drawing, not the program.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const int clips = dl->_ClipRectStack.Size, textures = dl->_TextureIdStack.Size;
  try {
    if (autofit_edited_text(host, ctx, state.view)) ctx.request_repaint();
    dl->PushClipRect(im(area.min), im(area.max), true);
    paint_canvas(dl, frame, host, state, frame.info().pixels_per_point);
    dl->PopClipRect();
    if (const auto edit = host.text_edit())
      if (const auto layout = edited_text_layout(host, ctx, state.view, edit->shape, edit->target)) {
        const auto q = text_edit_quad(*layout, caret_rect_at(*layout->text, edit->caret));
        frame.set_ime_rect({q[0], q[2]});
      }
  } catch (const std::bad_alloc&) {
    while (dl->_ClipRectStack.Size > clips) dl->PopClipRect();
    while (dl->_TextureIdStack.Size > textures) dl->PopTextureID();
  }
}

void notes_panel(gui::Frame& frame, EditorHost& host) {
  const CanvasPalette palette = host.palette();
  gui::Panel::bottom("notes")
      .resizable(true)
      .default_size(120)
      .size_range(60, 1e9f)
      .fill(palette.surface)
      .inner_margin({16, 16, 10, 10})
      .separator_line(false)
      .show(frame, [&](const gui::Rect& area) {
        if (host.deck().slides.empty()) return;
        lm::Slide& slide = slide_of(host);
        std::string notes = slide.notes;
        gui::TextInputOptions o;
        o.edit.multiline = true;
        o.width = area.width();
        o.format.family = "sans";
        o.format.size = 14;
        o.format.color = palette.dark ? gui::Color32{0xF2, 0xF2, 0xF4, 255} : gui::Color32{0x1D, 0x1D, 0x1F, 255};
        o.rows = std::max(1, int(area.height() / 20));
        o.frame = false;
        o.fill.reset();
        o.hint = host.translate(host.language(), "Klicken Sie, um Notizen hinzuzufügen");
        o.label = host.translate(host.language(), "Notizen");
        // The field's undo is the slide's: a slide changed under it (a new
        // one made with the keys) never gets the notes of the one before.
        o.owner = gui::Id::from_text("slide-notes").with(slide.id);
        if (gui::text_input(frame, "##notizen", notes, o).changed) {
          host.push_undo_snapshot_keyed(slide.id);
          slide_of(host).notes = std::move(notes);
        }
      });
}

}  // namespace lumivo_canvas
