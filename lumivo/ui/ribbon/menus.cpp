#include "lumivo/ui/ribbon/menus.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/talvo-konto-ui/language.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

void queue_menu_id(TabContext& t, std::string_view id) {
  if (auto c = lumivo_edit::command_from_menu_id(id)) t.slot.put(std::move(*c));
}

// Slides showing each layout's placeholders, rebuilt when the deck changes.
struct LayoutPreviews {
  bool built = false;
  lumivo_model::Deck deck;
};

const lumivo_model::Deck& layout_preview_deck(const lumivo_app::App& app) {
  static LayoutPreviews cache;
  const auto& deck = app.doc.deck;
  if (!cache.built || cache.deck.layouts != deck.layouts || cache.deck.theme != deck.theme ||
      cache.deck.width != deck.width || cache.deck.height != deck.height) {
    cache.built = true;
    cache.deck = deck;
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

void file_backstage(TabContext& t) {
  struct Entry {
    std::string_view label, id;
  };
  static constexpr Entry kEntries[] = {
      {"Neu …", "file.new"},
      {"Öffnen …", "file.open"},
      {"Aus Talvo öffnen …", "file.talvoopen"},
      {"Speichern", "file.save"},
      {"Speichern unter …", "file.saveas"},
      {"In Talvo speichern", "file.talvosave"},
      {"", "file.share"},
      {"Als PDF exportieren …", "file.pdf"},
      {"Als PDF mit Notizen exportieren …", "file.pdfnotes"},
      {"Als PowerPoint exportieren …", "file.pptx"},
      {"Als Bilder exportieren …", "file.images"},
      {"Drucken …", "file.print"},
      {"Konto …", "app.account"},
      {"Optionen …", "app.settings"},
      {"Schließen", "file.close"},
  };
  for (const auto& e : kEntries) {
    // The share entry is named as the account panels name it.
    const std::string_view label =
        e.label.empty()
            ? talvo_konto_ui::shared_tr(talvo_konto_ui::language_from_byte(lumivo_app::current_language_byte()),
                                        "Share…")
            : e.label;
    if (menu_entry(t.f, t.c, label, false, 240).clicked) {
      queue_menu_id(t, e.id);
      close_dropdown();
    }
  }
}

void line_spacing_menu(TabContext& t) {
  static constexpr std::pair<std::string_view, float> kFactors[] = {
      {"1", 1}, {"1.15", 1.15f}, {"1.5", 1.5f}, {"2", 2}, {"2.5", 2.5f}, {"3", 3}};
  for (const auto& [label, factor] : kFactors)
    if (menu_entry(t.f, t.c, label, false, 90).clicked) {
      lumivo_edit::set_line_spacing(t.app, factor);
      close_dropdown();
    }
}

void layout_menu(TabContext& t) {
  std::vector<std::pair<std::uint64_t, std::string>> entries;
  for (const auto& layout : t.app.doc.deck.layouts) entries.emplace_back(layout.id, layout.name);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ImGui::PushID(int(i));
    if (menu_entry(t.f, t.c, tr(entries[i].second), false, 200).clicked) {
      t.slot.put(Command::index(code::kApplyLayout, entries[i].first));
      close_dropdown();
    }
    ImGui::PopID();
  }
}

void new_slide_layout_gallery(TabContext& t) {
  const auto& deck = layout_preview_deck(t.app);
  const float w = 150, h = 150 * deck.height / std::max(deck.width, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, 10));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    if (i % 3) ImGui::SameLine();
    ImGui::PushID(int(i));
    ImGui::BeginGroup();
    const ImVec2 at = ImGui::GetCursorScreenPos();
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

void arrange_menu(TabContext& t) {
  static constexpr std::pair<std::string_view, std::string_view> kEntries[] = {
      {"In den Vordergrund", "arr.front"},     {"Eine Ebene nach vorne", "arr.forward"},
      {"Eine Ebene nach hinten", "arr.backward"}, {"In den Hintergrund", "arr.back"},
      {"Gruppieren", "arr.group"},             {"Gruppierung aufheben", "arr.ungroup"},
      {"Auswahlbereich …", "view.pane"}};
  for (const auto& [label, id] : kEntries)
    if (menu_entry(t.f, t.c, label, false, 200).clicked) {
      queue_menu_id(t, id);
      close_dropdown();
    }
}

std::optional<TableSize> table_size_at(gui::Vec2 grid_min, gui::Vec2 point) {
  const float dx = point.x - grid_min.x, dy = point.y - grid_min.y;
  if (!(dx >= 0 && dy >= 0 && dx < 200 && dy < 160)) return std::nullopt;
  return TableSize{std::min<std::uint64_t>(std::uint64_t(std::floor(dy / 20)) + 1, 8),
                   std::min<std::uint64_t>(std::uint64_t(std::floor(dx / 20)) + 1, 10)};
}

std::string table_picker_heading(const std::optional<TableSize>& size) {
  if (!size) return std::string(tr("Tabelle einfügen"));
  return tr_fill("Tabelle {} x {}", {std::to_string(size->columns), std::to_string(size->rows)});
}

void table_size_picker(TabContext& t) {
  auto& store = t.f.context().store();
  const gui::Id key = gui::Id::from_text("tblpick");
  auto& held = store.get_or_default<std::optional<TableSize>>(key);
  text_label(t.f, table_picker_heading(held), text_format(t.c.text, 12.5f));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::InvisibleButton("##grid", ImVec2(200, 160));
  const gui::Vec2 grid{at.x, at.y};
  {
    const ImVec2 m = ImGui::GetMousePos();
    if (auto size = table_size_at(grid, {m.x, m.y})) held = size;
  }
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 10; ++c) {
      const bool in = held && std::uint64_t(r) < held->rows && std::uint64_t(c) < held->columns;
      const ImVec2 a(at.x + float(c) * 20, at.y + float(r) * 20), b(a.x + 17, a.y + 17);
      dl->AddRectFilled(a, b, (in ? t.c.highlight : t.c.control_bg).to_imgui());
      dl->AddRect(a, b, t.c.border.to_imgui());
    }
  t.f.access().record(gui::Role::Button, "tblpick", true, gui::Rect{grid, {grid.x + 200, grid.y + 160}});
  if (clicked && held) {
    t.slot.put(Command::two_indices(code::kInsertTable, {held->rows, held->columns}));
    held.reset();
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

void chart_kind_menu(TabContext& t) {
  static constexpr std::string_view kKinds[] = {"Säule", "Balken", "Linie", "Fläche", "Kreis", "Ring|Diagramm",
                                                "Punkt (XY)"};
  for (std::size_t i = 0; i < std::size(kKinds); ++i)
    if (menu_entry(t.f, t.c, kKinds[i], false, 160).clicked) {
      t.slot.put(Command::choice(code::kInsertChart, std::uint8_t(i)));
      close_dropdown();
    }
}

void slide_size_menu(TabContext& t) {
  static constexpr std::tuple<std::string_view, float, float> kSizes[] = {
      {"Breitbild (16:9)", 960, 540}, {"Standard (4:3)", 720, 540}, {"16:10", 960, 600}, {"A4 quer", 842, 595}};
  for (const auto& [label, w, h] : kSizes)
    if (menu_entry(t.f, t.c, label, false, 180).clicked) {
      t.slot.put(Command::size(code::kSlideSize, {w, h}));
      close_dropdown();
    }
}

void rotate_flip_menu(TabContext& t) {
  using Edit = void (*)(lumivo_edit::EditState&);
  static constexpr std::pair<std::string_view, Edit> kEntries[] = {
      {"Rechtsdrehung 90°", lumivo_edit::rotate_selection_cw},
      {"Linksdrehung 90°", lumivo_edit::rotate_selection_ccw},
      {"Vertikal kippen", lumivo_edit::toggle_flip_v},
      {"Horizontal kippen", lumivo_edit::toggle_flip_h}};
  for (const auto& [label, edit] : kEntries)
    if (menu_entry(t.f, t.c, label, false, 180).clicked) {
      edit(t.app);
      close_dropdown();
    }
}

}  // namespace lumivo_ui
