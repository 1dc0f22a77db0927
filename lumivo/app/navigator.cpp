// The slide navigator and the slide sorter.
//
// [SECTION] decisions
// [SECTION] thumbnails and context menus
// [SECTION] navigator
// [SECTION] sorter

#include "lumivo/app/navigator.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "lumivo/app/app.hpp"
#include "lumivo/app/menu.hpp"
#include "lumivo/app/theme.hpp"
#include "lumivo/canvas/paint.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;

// Rebuilds its rows or grid cells from the deck on each call, draws those that reach into the
// visible part, and pushes commands onto app.pending for clicks, keys and finished drags. A drag
// spans several frames: the frame it starts in writes the slide index under drag_id, later frames
// read it back first, draw a drop line from the rectangles collected while drawing, and
// finish_drag removes the entry and queues the move. Drop positions are therefore measured against
// the thumbnails drawn in the same frame. Folding a section is not a command: it edits
// app.navigator_state directly, which navigator_rows reads on the next frame.
ImVec2 im(gui::Vec2 v) { return {v.x, v.y}; }

// The viewport is part of the id, so a drag in one window is not taken for one in another.
gui::Id drag_id(gui::ViewportId viewport) { return gui::Id::from_text("nav-drag").with(viewport.value); }

}  // namespace

// ============================================================================
// [SECTION] decisions
// ============================================================================

std::size_t navigator_drop_index(std::span<const DropTarget> targets, float pointer_y) {
  // A drop index names a gap between slides, 0 being the one before the first slide. Taking the
  // maximum makes the order of the targets irrelevant. With slides 4 and 5 centred at y 100 and
  // 200, a pointer at 150 gives 5 and one at 250 gives 6.
  std::size_t drop = 0;
  for (const DropTarget& t : targets)
    if (t.rect.center().y < pointer_y) drop = std::max(drop, t.slide + 1);
  return drop;
}

// Cells count in reading order: those of rows wholly above the pointer count whatever its x, those
// of the pointer's own row only when it is right of their centre. With slides 0 and 1 side by
// side, centred at x 134 and 380, a pointer in that row at x 200 gives 1.
std::size_t sorter_drop_index(std::span<const DropTarget> targets, gui::Vec2 p) {
  std::size_t drop = 0;
  for (const DropTarget& t : targets)
    if (p.y > t.rect.max.y || (p.y > t.rect.min.y && p.x > t.rect.center().x)) drop = std::max(drop, t.slide + 1);
  return drop;
}

// The drop index is counted with the dragged slide still in the list, and taking it out shifts the
// later gaps down by one. Slide 1 dropped at 4 lands at 3, slide 4 dropped at 1 lands at 1, and
// slide 2 dropped at 2 or 3 stays at 2.
std::size_t move_target(std::size_t dragged, std::size_t drop_index) {
  return dragged < drop_index ? drop_index - 1 : drop_index;
}

std::string section_header_text(bool collapsed, std::string_view name, std::size_t count) {
  std::string out = collapsed ? "▸" : "▾";
  out += ' ';
  out += name;
  out += "  (" + std::to_string(count) + ")";
  return out;
}

// Returns a copy of the index, so a caller keeps this frame's answer even after finish_drag has
// removed the stored entry.
std::optional<std::size_t> dragged_slide(gui::Context& ctx, gui::ViewportId viewport) {
  if (const auto* d = ctx.store().get<std::size_t>(drag_id(viewport))) return *d;
  return std::nullopt;
}

// ============================================================================
// [SECTION] thumbnails and context menus
// ============================================================================

void paint_thumbnail(App& app, gui::Frame& f, const lumivo_model::Deck& deck, std::size_t index, gui::Rect r,
                     float opacity) {
  // Counted before the checks, so a call counts even when painting is switched off or the index is
  // out of range.
  ++app.thumbnails_painted;
  if (!app.paint_thumbnails || index >= deck.slides.size()) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The scale comes from the width alone, so `r` has to have the deck's proportions. A deck 960
  // wide in a rectangle 150 wide gives 0.15625. The lower bound of 1 keeps a deck of zero width
  // from dividing by zero.
  lumivo_canvas::SlidePaint paint{.painter = dl,
                                  .ctx = f.context(),
                                  .deck = deck,
                                  .host = app,
                                  .pictures = app.pictures,
                                  .slide_number = index + 1,
                                  .origin = r.min,
                                  .scale = r.width() / std::max(deck.width, 1.0f),
                                  .opacity = opacity,
                                  .show_prompts = false,
                                  .pixels_per_point = f.info().pixels_per_point};
  // Passing true intersects this clip with the current one: shapes that reach past the slide's
  // edge are cut at `r`, and a half-scrolled thumbnail still stays inside its list.
  dl->PushClipRect(im(r.min), im(r.max), true);
  lumivo_canvas::paint_slide(paint, deck.slides[index]);
  dl->PopClipRect();
}

void slide_thumbnail(App& app, gui::Frame& f, std::size_t index, gui::Rect r, bool current) {
  // Has to come before the next line, which reads the slide's hidden flag before paint_thumbnail
  // makes its own range check.
  if (index >= app.doc.deck.slides.size()) return;
  paint_thumbnail(app, f, app.doc.deck, index, r, app.doc.deck.slides[index].hidden ? 0.45f : 1.0f);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The frame follows the picture, after its clip has been popped, so the stroke lies on top and
  // is not cut at the edge of `r`. It is drawn even when app.paint_thumbnails is off.
  if (current)
    dl->AddRect(im(r.min), im(r.max), app.palette.accent().to_imgui(), 3, 0, 2.5f);
  else
    dl->AddRect(im(r.min), im(r.max), app.palette.outline().to_imgui(), 3, 0, 0.6f);
}

namespace {

// The slide's context menu, attached to the last item.
void slide_context_menu(App& app, gui::Frame& f, std::size_t i, bool hidden) {
  if (!ImGui::BeginPopupContextItem("##folienmenue")) return;
  // The hook is optional; without one the popup opens empty. EndPopup must follow in either case,
  // but only once BeginPopupContextItem has returned true.
  if (menu_hooks().slide_menu) menu_hooks().slide_menu(app, f, i, hidden);
  ImGui::EndPopup();
}

// Attaches to the item submitted last, so it has to follow the header's invisible button directly.
// The popup has the same name for each section; the caller's PushID keeps them apart, so the call
// belongs before PopID.
void section_context_menu(App& app, gui::Frame& f, std::size_t section) {
  if (!ImGui::BeginPopupContextItem("##abschnittmenue")) return;
  if (menu_hooks().section_menu) menu_hooks().section_menu(app, f, section);
  ImGui::EndPopup();
}

// A thumbnail as an item with click, drag and hover sensing.
struct ThumbResponse {
  bool clicked = false, double_clicked = false, drag_started = false;
};
// Takes the input first and paints afterwards, so the picture lies over the invisible button. `i`
// must be a valid slide index, since the hidden flag is read here without a check.
ThumbResponse thumbnail_item(App& app, gui::Frame& f, std::size_t i, gui::Rect r, bool current) {
  ImGui::SetCursorScreenPos(im(r.min));
  ImGui::PushID(int(i));
  ThumbResponse out;
  // True when the mouse is released over the button, whereas double_clicked below comes with the
  // second press. A double click thus reports clicked at its first release and double_clicked in a
  // later frame.
  out.clicked = ImGui::InvisibleButton("##folie", im(r.size()));
  const bool hovered = ImGui::IsItemHovered();
  out.double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  // Stays true in each frame while the button is held and the mouse has gone beyond 4 pixels, not
  // only in the first one. navigator_panel therefore stores the index only while no drag is under
  // way.
  out.drag_started = ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 4);
  slide_context_menu(app, f, i, app.doc.deck.slides[i].hidden);
  ImGui::PopID();
  slide_thumbnail(app, f, i, r, current);
  f.access().record(gui::Role::Button,
                    translate_fill("Folie {} von {}", {std::to_string(i + 1), std::to_string(app.doc.deck.slides.size())}),
                    true, r);
  return out;
}

// Queues the move when the pointer was released (anywhere) during a drag.
void finish_drag(App& app, gui::Frame& f, std::size_t dragged, std::size_t drop) {
  // Waits only while the pointer is down and no release was seen. A pointer that is simply no
  // longer down also ends the drag, even if its release fell into another frame.
  if (!f.input().pointer_released() && f.input().pointer_down()) return;
  // With the entry gone, the next frame finds no drag, so one drag queues one move. The command is
  // queued even when the slide lands where it was.
  f.context().store().remove<std::size_t>(drag_id(f.viewport_id()));
  app.pending.push_back(Command::two_indices(code::kMoveSlide, {dragged, move_target(dragged, drop)}));
}

// A row of the navigator's list, laid out before anything is drawn.
struct NavRow {
  enum class Kind : std::uint8_t { Section, Slide } kind = Kind::Slide;
  std::size_t index = 0;    // section index or slide index
  std::size_t count = 0;    // slides of a section
  bool collapsed = false;
  float y = 0, height = 0;  // from the list's top
};

constexpr float kHeaderHeight = 22, kSlideGap = 8;

// Walks the slides and the section ranges side by side, which relies on the ranges being in slide
// order. The rows come out with rising y, as the binary search in navigator_panel needs. With
// thumbnails 100 high, a section of two slides puts its header at 0, the slides at 26 and 134 and
// the next row at 242; collapsed, the next row is at 26.
std::vector<NavRow> navigator_rows(const App& app, float thumb_h) {
  const auto& deck = app.doc.deck;
  const auto ranges = deck.section_ranges();
  std::vector<NavRow> rows;
  // An upper bound, one row for each slide and one for each section; collapsed sections use fewer.
  rows.reserve(deck.slides.size() + ranges.size());
  float y = 0;
  std::size_t r = 0;
  bool collapsed = false;
  // Ranges that end at or before slide i are passed first (`end` is exclusive), so r is the range
  // holding i or the next one after it. An empty range is passed without getting a header.
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    while (r < ranges.size() && ranges[r].end <= i) ++r;
    if (r < ranges.size() && ranges[r].first == i) {
      const std::uint64_t first_id = deck.slides[i].id;
      // The answer holds for the slides that follow as well, until the next header or a slide
      // outside the sections sets it anew.
      collapsed = std::ranges::find(app.navigator_state, first_id) != app.navigator_state.end();
      rows.push_back({NavRow::Kind::Section, ranges[r].section, ranges[r].end - ranges[r].first, collapsed, y,
                      kHeaderHeight});
      y += kHeaderHeight + 4;
    } else if (r >= ranges.size() || ranges[r].first > i) {
      // A slide that belongs to no section must show even right after a collapsed one.
      collapsed = false;
    }
    // A slide in a collapsed section gets no row and adds no height, so the rows below move up.
    if (collapsed) continue;
    rows.push_back({NavRow::Kind::Slide, i, 0, false, y, thumb_h});
    y += thumb_h + kSlideGap;
  }
  return rows;
}

// The current slide stays in view: once it changes (a click, Page Down, a
// new slide) the list scrolls as far as it takes to show it whole; scrolling
// by hand afterwards is left alone. Rows are in the list's own coordinates,
// `top` is the list's top on the screen and `view_min`, `view_max` the part
// of the screen it is seen in.
void keep_current_in_view(App& app, gui::Frame& f, const std::vector<NavRow>& rows, std::size_t current, float top,
                          float view_min, float view_max) {
  const auto& slides = app.doc.deck.slides;
  if (current >= slides.size()) return;
  // What was last shown is remembered by slide id, not index, and per window: moving the current
  // slide to another place in the deck does not count as a change.
  const gui::Id shown_id = gui::Id::from_text("nav-shown").with(f.viewport_id().value);
  auto& store = f.context().store();
  if (const auto* shown = store.get<std::uint64_t>(shown_id); shown && *shown == slides[current].id) return;
  const auto row = std::ranges::find_if(
      rows, [&](const NavRow& r) { return r.kind == NavRow::Kind::Slide && r.index == current; });
  float delta = 0;
  if (row != rows.end()) {
    // A row above the view gives a negative delta. One below scrolls by what is cut off, but never
    // so far that its top leaves the view. In a view from 0 to 300, a row at 250 with height 100
    // gives 50; with height 400 it gives 250, which puts its top at the view's top.
    if (top + row->y < view_min)
      delta = top + row->y - view_min;
    else if (top + row->y + row->height > view_max)
      delta = std::min(top + row->y + row->height - view_max, top + row->y - view_min);
  }
  // Before the list has been measured it cannot scroll yet: the next frame
  // tries again.
  if (delta > 0 && ImGui::GetScrollMaxY() <= 0) {
    app.request_repaint();
    return;
  }
  // Stored even when there is nothing to scroll. A slide in a collapsed section has no row and
  // delta 0, so it counts as shown too, and expanding the section later does not make the list
  // jump.
  store.insert<std::uint64_t>(shown_id, slides[current].id);
  if (delta == 0) return;
  // Not held to the last frame's scroll range: a slide just added lies past
  // it, and the list's next frame holds the scroll to its own height.
  ImGui::SetScrollY(std::max(ImGui::GetScrollY() + delta, 0.0f));
  // ImGui applies the new scroll position when the window next begins, so another frame is needed
  // for it to be seen.
  app.request_repaint();
}

// Submits a row for each slide, visible or not, with a gap of 6 below each. Without the hook the
// outline stays empty.
void outline_view(App& app, gui::Frame& f, float width) {
  if (!menu_hooks().outline_row) return;
  for (std::size_t i = 0; i < app.doc.deck.slides.size(); ++i) {
    menu_hooks().outline_row(app, f, i, width);
    ImGui::Dummy(ImVec2(1, 6));
  }
}

}  // namespace

// ============================================================================
// [SECTION] navigator
// ============================================================================

void navigator_panel(App& app, gui::Frame& f) {
  gui::Panel::left("navigator")
      .resizable(true)
      .default_size(196)
      .size_range(140, 320)
      .fill(app.palette.panel())
      .inner_margin({8, 12, 10, 10})
      .show(f, [&](const gui::Rect& area) {
        // The offsets undo the inner margin, 12 at the right and 10 above and below, so the line
        // runs along the panel's outer edge.
        ImGui::GetWindowDrawList()->AddLine(ImVec2(area.max.x + 12, area.min.y - 10),
                                            ImVec2(area.max.x + 12, area.max.y + 10), app.palette.outline().to_imgui(),
                                            0.7f);
        const auto& deck = app.doc.deck;
        // Read once before the rows are drawn. A drag that starts in this frame's loop gets its
        // drop line from the next frame on.
        const auto dragged = dragged_slide(f.context(), f.viewport_id());
        std::vector<DropTarget> targets;
        // Asked while the panel's own window is current, with the child list counted in; the keys
        // at the end depend on it.
        const bool panel_hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);

        ImGui::BeginChild("##folien", ImVec2(area.width(), area.height()), false, ImGuiWindowFlags_NoBackground);
        // The width left beside the list's scroll bar: taller (4:3) slides
        // bring it sooner, and it must not cover their right edge.
        const float thumb_w = std::max(40.0f, ImGui::GetContentRegionAvail().x - 22);
        // The 22 taken off the width is the column for the slide number. With 174 available, the
        // thumbnail is 152 wide, and 85.5 high for a deck of 960 x 540.
        const float thumb_h = thumb_w * deck.height / std::max(deck.width, 1.0f);
        if (app.prefs.outline) {
          outline_view(app, f, area.width());
        } else {
          ImDrawList* dl = ImGui::GetWindowDrawList();
          gui::TextEngine& te = gui::text_engine(f.context());
          // The cursor moves with the scroll, so adding a row's y gives its place on the screen.
          // The view limits below come from the child window itself and do not move.
          const ImVec2 top = ImGui::GetCursorScreenPos();
          const float view_min = ImGui::GetWindowPos().y, view_max = view_min + ImGui::GetWindowHeight();
          const std::vector<NavRow> rows = navigator_rows(app, thumb_h);
          const std::size_t current = lumivo_edit::current_slide_index(app);
          keep_current_in_view(app, f, rows, current, top.y, view_min, view_max);
          // Only rows inside the visible part get items and paint.
          auto first = std::ranges::lower_bound(rows, view_min - top.y, {}, [](const NavRow& r) { return r.y + r.height; });
          // The search above skips rows whose bottom lies above the view, and the loop stops at
          // the first row that starts below it. With rows 100 high at 26, 134 and 242 and the view
          // starting at 200, drawing starts with the second, whose bottom is at 234.
          for (auto it = first; it != rows.end() && top.y + it->y < view_max; ++it) {
            const NavRow& row = *it;
            const float y = top.y + row.y;
            if (row.kind == NavRow::Kind::Section) {
              const auto& section = deck.sections[row.index];
              const std::string text = section_header_text(row.collapsed, section.name, row.count);
              ImGui::SetCursorScreenPos(ImVec2(top.x, y));
              // Slide rows push their plain index in the same child window. The offset keeps
              // section 0 from sharing an id with slide 0.
              ImGui::PushID(int(row.index) + 1000000);
              const bool clicked = ImGui::InvisibleButton("##abschnitt", ImVec2(area.width(), row.height));
              section_context_menu(app, f, row.index);
              ImGui::PopID();
              const gui::Rect r = gui::draw_text(dl, te, {top.x, y + row.height / 2}, gui::Align::Left,
                                                 gui::VAlign::Center, text, ui_text(app.palette.secondary(), 12),
                                                 f.info().pixels_per_point);
              f.access().record(gui::Role::Button, text, true, r);
              if (clicked) {
                // Collapsed sections are kept by the id of their first slide.
                const auto ranges = deck.section_ranges();
                // row.index counts in deck.sections, not in the ranges, so the range is looked up
                // by its section.
                for (const auto& range : ranges)
                  if (range.section == row.index && range.first < deck.slides.size()) {
                    const std::uint64_t id = deck.slides[range.first].id;
                    // Toggles: erasing nothing means that the section was expanded, so its id is
                    // added. This frame's rows are already laid out, so the list folds on the next
                    // one.
                    if (std::erase(app.navigator_state, id) == 0) app.navigator_state.push_back(id);
                  }
              }
              continue;
            }
            const std::size_t i = row.index;
            const bool is_current = i == current;
            gui::TextFormat number = ui_text(is_current ? app.palette.accent() : app.palette.secondary(), 11);
            const gui::Rect cell = gui::Rect::from_min_size({top.x, y}, {18, 20});
            gui::draw_text(dl, te, {cell.max.x, cell.min.y}, gui::Align::Right, gui::VAlign::Top, std::to_string(i + 1),
                           number, f.info().pixels_per_point);
            // A hidden slide's number is struck through, in addition to its faded thumbnail.
            if (deck.slides[i].hidden)
              dl->AddLine(ImVec2(cell.max.x - 14, cell.min.y + 7), ImVec2(cell.max.x, cell.min.y + 7),
                          app.palette.secondary().to_imgui(), 1.0f);
            const gui::Rect thumb = gui::Rect::from_min_size({top.x + 22, y}, {thumb_w, thumb_h});
            const ThumbResponse r = thumbnail_item(app, f, i, thumb, is_current);
            if (r.clicked) app.pending.push_back(Command::index(code::kGoToSlide, i));
            if (r.drag_started && !dragged) f.context().store().insert<std::size_t>(drag_id(f.viewport_id()), i);
            if (r.double_clicked) app.pending.push_back(Command::choice(code::kPlay, 0));
            // Only drawn thumbnails become targets; section headers do not.
            targets.push_back({i, thumb});
          }
          const float total = rows.empty() ? 0 : rows.back().y + rows.back().height;
          // Rows are placed by hand and those out of view submit nothing, so this item at the very
          // end gives the child window its full height. Without it the list could not scroll
          // beyond the rows just drawn.
          ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + total));
          ImGui::Dummy(ImVec2(1, 1));
        }
        ImGui::EndChild();

        if (dragged && f.input().pointer && !targets.empty()) {
          const std::size_t drop = navigator_drop_index(targets, f.input().pointer->y);
          ImDrawList* fg = ImGui::GetForegroundDrawList();
          const DropTarget& first = targets.front();
          // At drop index 0 the line stands above the first drawn thumbnail, otherwise below the
          // slide just before the gap. The 4 is half of kSlideGap, which centres the line between
          // two slides.
          float y = first.rect.min.y - 4;
          if (drop > 0)
            for (const DropTarget& t : targets)
              if (t.slide + 1 == drop) y = t.rect.max.y + 4;
          fg->AddLine(ImVec2(first.rect.min.x, y), ImVec2(first.rect.max.x, y), app.palette.accent().to_imgui(), 2.0f);
          finish_drag(app, f, *dragged, drop);
        } else if (dragged && !f.input().pointer_down()) {
          // With no pointer position or no thumbnail to measure against, a drag that has ended is
          // dropped without a move.
          f.context().store().remove<std::size_t>(drag_id(f.viewport_id()));
        }

        // Keys over the panel, unless text, a shape or another widget has them.
        const ImGuiID focus = ImGui::GetActiveID();
        // Either nothing is active or it is the canvas, which does not need these keys while no
        // shape is selected and no text is being edited.
        const bool free_focus = focus == 0 || focus == ImGuiID(app.view_state.canvas_id);
        if (panel_hovered && !app.text_edit && app.selection.empty() && free_focus &&
            !gui::any_text_input_has_focus(f.context())) {
          if (f.input().key_pressed(gui::Key::Delete) || f.input().key_pressed(gui::Key::Backspace))
            app.pending.push_back(Command::plain(code::kDeleteSlide));
          if (f.input().key_pressed(gui::Key::Enter))
            app.pending.push_back(Command::optional_index(code::kNewSlide, std::nullopt));
          // Copy over the thumbnails is the slide's; with no shape selected
          // the shapes' copy would take nothing. Paste is the common one,
          // which puts copied slides after the current slide.
          if (f.input().consume_if([](const gui::Event& e) { return std::holds_alternative<gui::CopyEvent>(e); }) > 0)
            app.pending.push_back(Command::index(code::kCopySlide, lumivo_edit::current_slide_index(app)));
        }
      });
}

// ============================================================================
// [SECTION] sorter
// ============================================================================

void slide_sorter_view(App& app, gui::Frame& f, const gui::Rect& area) {
  const auto& deck = app.doc.deck;
  // The tile width is fixed and the column count follows the window. A deck of 960 x 540 gives
  // thumbnails 123.75 high and cells of 145.75 with the label.
  const float w = 220, h = w * deck.height / std::max(deck.width, 1.0f);
  const float gap_x = 26, gap_y = 30, margin = 24, cell_h = h + kSorterLabelHeight;
  const auto dragged = dragged_slide(f.context(), f.viewport_id());
  // The tiles get a pointer to this copy. Comparing it with `dragged` after the loop tells whether
  // a drag started in this frame.
  std::optional<std::size_t> drag = dragged;
  std::vector<DropTarget> targets;
  ImGui::SetCursorScreenPos(im(area.min));
  ImGui::BeginChild("##sortierung", im(area.size()), false, ImGuiWindowFlags_NoBackground);
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float view_min = ImGui::GetWindowPos().y, view_max = view_min + ImGui::GetWindowHeight();
  // The last column needs no gap after it, hence the added gap_x: an area 800 wide gives 778 /
  // 246, so 3 columns. The column count must not be 0, since the loop divides by it.
  const std::size_t cols = std::max<std::size_t>(1, std::size_t((area.width() - 2 * margin + gap_x) / (w + gap_x)));
  // The interface library draws the tiles; the app alone draws none.
  const auto& draw_tile = panel_hooks().sorter_tile;
  // Without the hook the loop does not run, so there are no targets and a drag cannot queue a
  // move.
  for (std::size_t i = 0; draw_tile && i < deck.slides.size(); ++i) {
    // With 3 columns, slide 7 goes to column 1 of row 2, both counted from 0.
    const float x = top.x + margin + float(i % cols) * (w + gap_x);
    const float y = top.y + margin + float(i / cols) * (cell_h + gap_y);
    if (y + cell_h < view_min || y > view_max) continue;
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    // The tile points to locals of this call, so the hook must not keep it beyond the call.
    SorterTile tile{i, w, app.palette.secondary(), &drag, &targets};
    draw_tile(app, f, tile);
  }
  // Rounded up, so that a last row that is only partly filled counts: 7 slides in 3 columns make 3
  // rows. The item below then gives the child its full scroll height, whichever tiles were
  // skipped.
  const std::size_t rows = (deck.slides.size() + cols - 1) / cols;
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + 2 * margin + float(rows) * (cell_h + gap_y)));
  ImGui::Dummy(ImVec2(1, 1));
  ImGui::EndChild();
  if (drag && !dragged) f.context().store().insert<std::size_t>(drag_id(f.viewport_id()), *drag);
  if (dragged && f.input().pointer && !targets.empty()) {
    const std::size_t drop = sorter_drop_index(targets, *f.input().pointer);
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    const DropTarget& first = targets.front();
    // Half of gap_x, so the line stands in the middle between two tiles. For a gap at a row's end
    // it is drawn right of that row's last tile, not before the first tile of the next row.
    float x = first.rect.min.x - 13;
    gui::Rect at = first.rect;
    if (drop > 0)
      for (const DropTarget& t : targets)
        if (t.slide + 1 == drop) {
          x = t.rect.max.x + 13;
          at = t.rect;
        }
    fg->AddLine(ImVec2(x, at.min.y), ImVec2(x, at.max.y), app.palette.accent().to_imgui(), 2.5f);
    finish_drag(app, f, *dragged, drop);
  } else if (dragged && !f.input().pointer_down()) {
    f.context().store().remove<std::size_t>(drag_id(f.viewport_id()));
  }
}

}  // namespace lumivo_app
