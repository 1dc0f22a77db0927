/*
 * Draws the drop-downs in two ways. Plain lists pass a table of rows to menu_rows, mostly through
 * rows_to_slot, which queues the clicked row's last command; the galleries and the table grid
 * place invisible buttons, paint over them and call close_dropdown() themselves once a choice is
 * queued. Line spacing and rotate/flip bypass the slot: they edit through the App at once and then
 * request a repaint. Two things outlive a frame here, the static deck of layout previews and the
 * table size kept in the context's store.
 */
#include "lumivo/ui/ribbon/menus.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/talvo-konto-ui/language.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

// Slides showing each layout's placeholders, rebuilt when the deck changes.
struct LayoutPreviews {
  // Makes the first call fill the cache whatever the document holds, even a deck that would
  // compare equal to the empty one below.
  bool built = false;
  // A copy of the document's deck with its slides replaced by one per layout in layout order, so
  // slides[i] previews layouts[i].
  lumivo_model::Deck deck;
};

// The returned reference points into the static cache, so a later call may rewrite what it shows.
const lumivo_model::Deck& layout_preview_deck(const lumivo_app::App& app) {
  static LayoutPreviews cache;
  const auto& deck = app.doc.deck;
  // Layouts, theme and page size decide a rebuild; editing the deck's slides alone leaves the
  // previews as they are.
  if (!cache.built || cache.deck.layouts != deck.layouts || cache.deck.theme != deck.theme ||
      cache.deck.width != deck.width || cache.deck.height != deck.height) {
    cache.built = true;
    cache.deck = deck;
    // The whole deck is copied first so that the preview slides sit beside the layouts, theme and
    // size they are painted with; only its slides are dropped.
    cache.deck.slides.clear();
    for (const auto& layout : deck.layouts) {
      lumivo_model::Slide slide;
      slide.id = layout.id;
      slide.layout = layout.id;
      slide.shapes = lumivo_edit::clone_placeholder_shapes(layout.shapes);
      cache.deck.slides.push_back(std::move(slide));
    }
  }
  return cache.deck;
}

}  // namespace

// Puts the clicked row's last command into the ribbon's slot.
std::optional<std::size_t> rows_to_slot(TabContext& t, const std::vector<MenuRow>& rows, float min_width) {
  const auto clicked = menu_rows(t.f, t.c, rows, min_width);
  // The check keeps back() off an empty list. A row without commands leaves the slot as it was,
  // yet its index is still returned.
  if (clicked && !rows[*clicked].commands.empty()) t.slot.put(rows[*clicked].commands.back());
  return clicked;
}

void file_backstage(TabContext& t) {
  const auto [enabled, hint] = t.app.share_hint();
  // The share entry is named as the account panels name it.
  const std::string label(talvo_konto_ui::shared_tr(
      talvo_konto_ui::language_from_byte(lumivo_app::current_language_byte()), "Share…"));
  rows_to_slot(t, backstage_rows(t.app.host_mode, {label, enabled, hint}), 220);
}

void line_spacing_menu(TabContext& t) {
  const auto rows = line_spacing_rows();
  if (const auto clicked = menu_rows(t.f, t.c, rows, 90)) {
    // The row carries an action number, which line_spacing_factor turns into the factor to apply.
    lumivo_edit::set_line_spacing(t.app, line_spacing_factor(rows[*clicked].action));
    t.app.request_repaint();
  }
}

void layout_menu(TabContext& t) {
  std::vector<std::pair<std::uint64_t, std::string>> entries;
  for (const auto& layout : t.app.doc.deck.layouts) entries.emplace_back(layout.id, layout.name);
  rows_to_slot(t, layout_rows(entries), 200);
}

// One index serves deck.slides and deck.layouts alike, which relies on the cache holding exactly
// one slide per layout in the same order.
void new_slide_layout_gallery(TabContext& t) {
  const auto& deck = layout_preview_deck(t.app);
  // Keeps the deck's aspect ratio: 1280 x 720 gives h = 150 * 720 / 1280 = 84.375. The lower bound
  // of 1 avoids dividing by a zero width.
  const float w = 150, h = 150 * deck.height / std::max(deck.width, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, 10));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    // Three tiles to a row: 0, 1 and 2 share the first, and 3 starts the next.
    if (i % 3) ImGui::SameLine();
    ImGui::PushID(int(i));
    ImGui::BeginGroup();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The extra 20 units cover the name under the thumbnail, so a click on the name counts too.
    const bool clicked = ImGui::InvisibleButton("##layout", ImVec2(w, h + 20));
    const bool hovered = ImGui::IsItemHovered();
    const gui::Rect thumb = gui::Rect::from_min_size({at.x, at.y}, {w, h});
    lumivo_canvas::paint_slide_thumbnail(dl, t.f.context(), t.app, t.app.pictures, deck, i, thumb,
                                         t.f.info().pixels_per_point);
    dl->AddRect(ImVec2(thumb.min.x, thumb.min.y), ImVec2(thumb.max.x, thumb.max.y),
                (hovered ? t.c.highlight : t.c.border).to_imgui(), 2, 0, hovered ? 1.5f : 0.7f);
    const std::string_view name = tr(deck.layouts[i].name);
    draw_text(t.f, {thumb.center().x, thumb.max.y + 4}, gui::Align::Center, gui::VAlign::Top, name,
              text_format(t.c.text, 11));
    ImGui::EndGroup();
    t.f.access().record(gui::Role::MenuItem, std::string(name), true, thumb);
    if (clicked) {
      t.slot.put(Command::optional_index(code::kNewSlide, deck.layouts[i].id));
      close_dropdown();
    }
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
}

void arrange_menu(TabContext& t) { rows_to_slot(t, arrange_rows(), 200); }

// With a pitch of 20, a point 45 right of and 25 below the corner gives floor(45 / 20) + 1 = 3
// columns and floor(25 / 20) + 1 = 2 rows; 500 to the right is capped at 10 columns.
TableSize table_size_at(gui::Vec2 grid_min, gui::Vec2 point) {
  // A pointer above or left of the grid counts as the first row or column.
  const auto cell = [](float d, std::uint64_t most) {
    const float n = std::floor(std::max(d, 0.0f) / 20) + 1;
    return std::min<std::uint64_t>(std::uint64_t(n), most);
  };
  // TableSize lists rows first, so the vertical distance comes before the horizontal one.
  return {cell(point.y - grid_min.y, 8), cell(point.x - grid_min.x, 10)};
}

std::string table_picker_heading(const std::optional<TableSize>& size) {
  // Zero rows count as no size, the same test that blocks the click in table_size_picker.
  if (!size || size->rows == 0) return std::string(tr("Tabelle einfügen"));
  return tr_fill("Tabelle {} x {}", {std::to_string(size->columns), std::to_string(size->rows)});
}

void table_size_picker(TabContext& t) {
  auto& store = t.f.context().store();
  const gui::Id key = gui::Id::from_text("tblpick");
  // Held by reference, so the assignment below writes into the store and the size survives this
  // frame.
  auto& held = store.get_or_default<std::optional<TableSize>>(key);
  // Drawn before the pointer is read, so the heading shows the previous frame's size while the
  // cells below already use the new one.
  text_label(t.f, table_picker_heading(held), text_format(t.c.text, 12.5f));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // 10 columns by 8 rows at 20 units each. The pitch and both limits are repeated in table_size_at
  // and in the drawing loops, and must change together.
  const bool clicked = ImGui::InvisibleButton("##grid", ImVec2(200, 160));
  const gui::Vec2 grid{at.x, at.y};
  // The size follows the pointer while it is over the grid and stays for
  // the next opening.
  if (ImGui::IsMouseHoveringRect(at, ImVec2(at.x + 200, at.y + 160))) {
    const ImVec2 m = ImGui::GetMousePos();
    held = table_size_at(grid, {m.x, m.y});
  }
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 10; ++c) {
      const bool in = held && std::uint64_t(r) < held->rows && std::uint64_t(c) < held->columns;
      // Cells are 17 wide on a pitch of 20; a pointer in the gap of 3 counts for the cell before
      // it.
      const ImVec2 a(at.x + float(c) * 20, at.y + float(r) * 20), b(a.x + 17, a.y + 17);
      dl->AddRectFilled(a, b, (in ? scaled(t.c.highlight, 0.35f) : t.c.control_bg).to_imgui(), 2);
      dl->AddRect(a, b, (in ? t.c.highlight : t.c.border).to_imgui(), 2, 0, 0.7f);
    }
  t.f.access().record(gui::Role::Button, "tblpick", true, gui::Rect{grid, {grid.x + 200, grid.y + 160}});
  if (clicked && held && held->rows > 0) {
    t.slot.put(Command::two_indices(code::kInsertTable, {held->rows, held->columns}));
    close_dropdown();
  }
  ImGui::Dummy(ImVec2(1, 4));
  if (menu_entry(t.f, t.c, "Tabelle mit eigener Größe …", false, 200).clicked) {
    t.slot.put(Command::plain(code::kInsertTableDialog));
    close_dropdown();
  }
}

void shape_gallery_menu(TabContext& t) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Runs on across the groups while i restarts in each, so tile ids stay distinct and every group
  // begins its own row.
  int n = 0;
  for (const auto& group : lumivo_model::shape_catalogue()) {
    text_label(t.f, tr(group.title), text_format(t.c.text_muted, 11));
    for (std::size_t i = 0; i < group.entries.size(); ++i) {
      const auto& e = group.entries[i];
      if (i % 9) ImGui::SameLine(0, 4);
      ImGui::PushID(n++);
      const bool clicked = ImGui::InvisibleButton("##tile", ImVec2(34, 30));
      const bool hovered = ImGui::IsItemHovered();
      ImGui::PopID();
      const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
      // Painted before the preview so that it lies beneath it.
      if (hovered) dl->AddRectFilled(a, b, t.c.hover_bg.to_imgui(), 4);
      lumivo_canvas::paint_preset_preview(dl, {{a.x + 6, a.y + 5}, {b.x - 6, b.y - 5}}, e.preset, t.c.highlight,
                                          t.c.highlight_strong);
      if (hovered) item_tooltip(t.f, t.c, e.name);
      t.f.access().record(gui::Role::MenuItem, std::string(tr(e.name)), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
      if (clicked) {
        t.slot.put(Command::preset(code::kInsertShape, e.preset));
        close_dropdown();
      }
    }
    ImGui::Dummy(ImVec2(1, 2));
  }
}

void chart_kind_menu(TabContext& t) { rows_to_slot(t, chart_rows(false), 160); }

void slide_size_menu(TabContext& t) { rows_to_slot(t, slide_size_rows(), 180); }

void rotate_flip_menu(TabContext& t) {
  using Edit = void (*)(lumivo_edit::EditState&);
  // The order must match the actions of rotate_flip_rows, which count from 1: action 1 calls
  // rotate_selection_cw and action 4 toggle_flip_h. An action outside 1 to 4 would index past the
  // table.
  static constexpr Edit kEdits[] = {lumivo_edit::rotate_selection_cw, lumivo_edit::rotate_selection_ccw,
                                    lumivo_edit::toggle_flip_v, lumivo_edit::toggle_flip_h};
  const auto rows = rotate_flip_rows();
  if (const auto clicked = menu_rows(t.f, t.c, rows, 180)) {
    kEdits[rows[*clicked].action - 1](t.app);
    t.app.request_repaint();
  }
}

}  // namespace lumivo_ui
