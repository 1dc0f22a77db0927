// The window as the canvas and the show see it (see editor_bridge.hpp).

#include "lumivo/app/editor_bridge.hpp"

#include <imgui.h>

#include "lumivo/app/app.hpp"
#include "lumivo/app/menu.hpp"
#include "lumivo/edit/dispatcher.hpp"
#include "lumivo/edit/text_format.hpp"
#include "lumivo/edit/walkers.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;
namespace lc = lumivo_canvas;

// Maps the command layer's text target to the canvas's optional cell: a table cell gives its row
// and column, and a target without a cell gives none. target_of is the inverse, and text_edit and
// set_text_edit rely on the pair to carry a target across unchanged.
std::optional<lc::CellIndex> cell_of(const lumivo_edit::TextTarget& target) {
  if (const auto* cell = target.cell()) return lc::CellIndex{cell->row, cell->col};
  return std::nullopt;
}

// No cell means the shape's own text, so an empty optional is a real target here and not an error.
lumivo_edit::TextTarget target_of(const std::optional<lc::CellIndex>& cell) {
  return cell ? lumivo_edit::TextTarget::table_cell(cell->row, cell->col) : lumivo_edit::TextTarget::shape_text();
}

}  // namespace

// ---- fonts and texts: the window's own

lc::FontChoice EditorBridge::family_for(gui::Context& ctx, std::string_view font, bool bold, bool italic) {
  return app_.family_for(ctx, font, bold, italic);
}
std::uint8_t EditorBridge::language() const { return app_.language(); }
std::string EditorBridge::translate(std::uint8_t language, std::string_view german) const {
  return app_.translate(language, german);
}
std::string EditorBridge::format_decimal(std::uint8_t language, double value, int decimals) const {
  return app_.format_decimal(language, value, decimals);
}

// ---- the document and the view

lumivo_model::Deck& EditorBridge::deck() { return app_.doc.deck; }
// Asks the command layer for the index instead of reading app_.current_slide, so the canvas gets
// the same answer as the commands.
std::size_t EditorBridge::current_slide() const { return lumivo_edit::current_slide_index(app_); }
// Clamps instead of rejecting: with 3 slides an index of 7 becomes 2. The empty deck is handled
// apart because count - 1 would wrap around to a huge unsigned value.
void EditorBridge::set_current_slide(std::size_t index) {
  const std::size_t count = app_.doc.deck.slides.size();
  app_.current_slide = count == 0 ? 0 : std::min(index, count - 1);
}
std::vector<std::uint64_t>& EditorBridge::selection() { return app_.selection; }

// Builds a copy in the canvas's own type. Changing the result leaves the window untouched until it
// is handed back through set_text_edit.
std::optional<lc::TextEditState> EditorBridge::text_edit() const {
  if (!app_.text_edit) return std::nullopt;
  const lumivo_edit::TextEditState& e = *app_.text_edit;
  // Filled by position, so the order must follow the members of the canvas's TextEditState, which
  // differs from the order in which set_text_edit assigns.
  return lc::TextEditState{cell_of(e.target), e.typing_style, e.shape_id, e.caret, e.anchor, e.caret_time};
}

// No state ends the edit through the command layer instead of just clearing app_.text_edit. A
// given state replaces the window's whole edit, caret, anchor and typing style included.
void EditorBridge::set_text_edit(std::optional<lc::TextEditState> edit) {
  if (!edit) {
    lumivo_edit::end_text_edit(app_);
    return;
  }
  lumivo_edit::TextEditState e;
  e.target = target_of(edit->target);
  e.typing_style = std::move(edit->typing_style);
  e.shape_id = edit->shape;
  e.caret = edit->caret;
  e.anchor = edit->anchor;
  e.caret_time = edit->caret_time;
  app_.text_edit = std::move(e);
}

// The window keeps a range with an active flag where the canvas has an optional. The row and
// column fields count only while the flag is set.
std::optional<lc::CellRange> EditorBridge::cell_range() const {
  const auto& r = app_.cell_range;
  if (!r.active) return std::nullopt;
  return lc::CellRange{r.shape_id, {r.anchor_row, r.anchor_col}, {r.focus_row, r.focus_col}};
}

void EditorBridge::set_cell_range(std::optional<lc::CellRange> range) {
  auto& r = app_.cell_range;
  // Reset first, so nothing of the former range survives. Without a new range the method stops at
  // this default state.
  r = {};
  if (!range) return;
  r.active = true;
  r.shape_id = range->table;
  r.anchor_row = range->anchor.row;
  r.anchor_col = range->anchor.col;
  r.focus_row = range->focus.row;
  r.focus_col = range->focus.col;
}

lc::ZoomPan EditorBridge::zoom_pan() const {
  const auto& v = app_.view_state;
  return {v.zoom, {v.pan_x, v.pan_y}};
}

// Stores the zoom that fits the slide beside the manual zoom and pan. zoom_pan hands back only the
// latter two, so the fit value travels one way, from canvas to window.
void EditorBridge::set_zoom_pan(const lc::ZoomPan& zoom, float fit_zoom) {
  auto& v = app_.view_state;
  v.zoom = zoom.manual_zoom;
  v.pan_x = zoom.pan.x;
  v.pan_y = zoom.pan.y;
  v.fit_zoom = fit_zoom;
}

void EditorBridge::set_canvas_id(std::uint64_t id) { app_.view_state.canvas_id = id; }

lc::CanvasSettings EditorBridge::settings() const {
  const auto& p = app_.prefs;
  // Filled by position: a member added to or moved in CanvasSettings needs the same change here,
  // since neighbouring values could swap without a compile error.
  return {p.grid, p.notes, p.guides, p.snap_grid, p.presenter_view};
}

// Saves at once, so the switch outlasts this session even if no other preference changes.
void EditorBridge::turn_presenter_view_off() {
  app_.prefs.presenter_view = false;
  app_.save_prefs();
}

lc::CanvasPalette EditorBridge::palette() const {
  const UiPalette& p = app_.palette;
  return {p.accent(), p.colors[11], p.outline(), p.field(), p.dark};
}

lc::PictureCache& EditorBridge::pictures() { return app_.pictures; }

// ---- tools

std::optional<std::uint64_t> EditorBridge::pen() const { return app_.pen; }
void EditorBridge::pen_off() { app_.pen.reset(); }

std::optional<lc::PainterFormat> EditorBridge::painter() const {
  // None means that no format is picked up. Otherwise the caller gets a copy, and dropping the
  // format itself takes painter_off.
  if (!app_.painter) return std::nullopt;
  lc::PainterFormat out;
  out.run_style = app_.painter->run_style;
  // The shape part is set only when the painter holds a shape style; without it, out.shape stays
  // as PainterFormat's default leaves it.
  if (const auto& s = app_.painter->shape_style) out.shape = lc::ShapeFormat{s->line, s->fill, s->shadow, s->opacity};
  out.keep = app_.painter->keep;
  return out;
}
void EditorBridge::painter_off() { app_.painter.reset(); }

// ---- undo and the command layer

void EditorBridge::push_undo_snapshot() { lumivo_edit::push_undo_snapshot(app_); }
void EditorBridge::push_undo_snapshot_keyed(std::uint64_t key) { lumivo_edit::push_undo_snapshot_keyed(app_, key); }
void EditorBridge::clear_coalescing() { app_.doc.coalescing_time.reset(); }
void EditorBridge::mark_edited() { lumivo_edit::mark_edited(app_); }

void EditorBridge::begin_text_edit(std::uint64_t shape, std::optional<lc::CellIndex> cell, bool caret_only) {
  // The window is passed twice because it fills two parameters of the command layer's call;
  // target_of turns a missing cell into the shape's own text.
  lumivo_edit::begin_text_edit(app_, app_, shape, target_of(cell), caret_only);
}

void EditorBridge::queue_command(std::uint8_t c, std::optional<std::uint64_t> index) {
  // Only queues; the command does not run inside this call. The test is on the optional and not on
  // its value, so index 0 still makes an indexed command.
  app_.pending.push_back(index ? Command::index(c, *index) : Command::plain(c));
}

void EditorBridge::shift_list_level(std::uint64_t a, std::uint64_t b, bool deeper) {
  // Does nothing when no text is being edited. The command layer's flag has the opposite sense to
  // `deeper`, hence the negation.
  if (auto* body = lumivo_edit::edited_text_body_mut(app_)) lumivo_edit::shift_list_level(*body, a, b, !deeper);
}

// Passes the deck's own next_id, so the tree's new ids come from the same counter as the deck's.
void EditorBridge::renumber_ids(lumivo_model::Shape& tree) { lumivo_edit::renumber_ids(tree, app_.doc.deck.next_id); }

// ---- services

void EditorBridge::open_link(std::string_view address) {
  // A failure ends in the log: the method returns nothing, so the canvas does not learn that the
  // link stayed closed.
  if (auto opened = platform::open_web_address(address); !opened)
    platform::log::get("lumivo_app")->warn("lumivo: a slide link did not open: {}", opened.error().message);
}

void EditorBridge::rehearsal_finished(std::vector<std::pair<std::uint64_t, float>> times) {
  // Replaces the result of an earlier rehearsal; the window picks it up from this field.
  app_.rehearsal_result = std::move(times);
}

void EditorBridge::canvas_context_menu(gui::Frame& frame) {
  // The hook is optional. Without one, the right-click simply shows no menu.
  if (menu_hooks().canvas_menu) menu_hooks().canvas_menu(app_, frame);
}

void EditorBridge::out_of_memory() {
  platform::log::get("lumivo_app")->warn("lumivo: an edit on the canvas ran out of memory");
  lumivo_edit::report_out_of_memory(app_, app_);
}

}  // namespace lumivo_app
