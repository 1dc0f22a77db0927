/*
 * Draws the ribbon: a row of tabs and, below it, the groups of the chosen tab. ribbon_panel asks
 * ribbon_expanded_count how many groups fit at full width, counted from the left; the rest shrink
 * to one button with a drop-down. ribbon_control draws a single item either way: ids beginning
 * with "menu." open a drop-down, others run a command. The width functions and the drawing code
 * share the same paddings and gaps, so a changed size must be changed in both.
 */
#include "tabrix/ui/ribbon.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tabrix/app/translate.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/look.hpp"
#include "tabrix/ui/menu_model.hpp"
#include "tabrix/ui/ribbon_menus.hpp"

namespace tabrix_ui {

using tabrix_app::translate_ui;
using tabrix_app::translate_ui_in;

// Built on the first call and kept for the program's life, so references into it stay valid. The
// texts are German sources, translated when drawn, so a language change needs no rebuild. Order
// matters: groups further right collapse first, and the first half of a group's items forms its
// upper row.
const std::vector<RibbonTab>& ribbon_tabs() {
  static const std::vector<RibbonTab> tabs = {
      {"Start",
       {{"Zwischenablage",
         {{"edit.paste", "Einfügen"}, {"edit.cut", "Ausschneiden"}, {"edit.copy", "Kopieren"},
          {"format.painter", "Format übertragen"}}},
        {"Schriftart",
         {{"format.bold", "F"}, {"format.italic", "K"}, {"format.underline", "U"}, {"format.font_bigger", "A+"},
          {"format.font_smaller", "A\u2212"}, {"menu.borders", "Rahmen"}, {"menu.fill", "Füllfarbe"},
          {"menu.color", "Schriftfarbe"}}},
        {"Ausrichtung",
         {{"format.left", "Links"}, {"format.center", "Mitte"}, {"format.right", "Rechts"}, {"format.wrap", "Umbrechen"},
          {"format.merge_center", "Verbinden und zentrieren"}}},
        {"Zahl",
         {{"menu.numbers", "Zahlenformat"}, {"format.currency", "€"}, {"format.percent", "%"},
          {"format.thousands", "000"}, {"format.more_decimals", ",0 +"}, {"format.less_decimals", ",0 \u2212"}}},
        {"Formatvorlagen",
         {{"menu.rules", "Bedingte Formatierung"}, {"insert.table", "Als Tabelle formatieren"},
          {"menu.styles", "Zellenformatvorlagen"}}},
        {"Zellen", {{"menu.insert", "Einfügen"}, {"menu.delete", "Löschen"}, {"menu.format", "Format"}}},
        {"Bearbeiten",
         {{"menu.autosum", "AutoSumme"}, {"edit.fill_down", "Ausfüllen"}, {"edit.clear_all", "Löschen"},
          {"menu.sort", "Sortieren und Filtern"}, {"edit.find", "Suchen und Auswählen"}}}}},
      {"Einfügen",
       {{"Tabellen", {{"insert.table", "Tabelle"}}},
        {"Diagramme",
         {{"chart.column", "Säulen"}, {"chart.bar", "Balken"}, {"chart.line", "Linie"}, {"chart.pie", "Kreis"},
          {"chart.area", "Fläche"}, {"chart.scatter", "Punkte"}, {"chart.donut", "Ring"},
          {"chart.stacked", "Gestapelt"}}},
        {"Text", {{"insert.text", "Textfeld"}}},
        {"Links", {{"insert.link", "Link"}}},
        {"Kommentare", {{"insert.note", "Notiz"}}}}},
      {"Formeln",
       {{"Funktionsbibliothek",
         {{"insert.function", "Funktion einfügen"}, {"menu.autosum", "AutoSumme"}, {"menu.functions", "Nach Kategorie"}}},
        {"Definierte Namen", {{"formula.names", "Namen definieren"}}},
        {"Formelüberwachung", {{"formula.show", "Formeln anzeigen"}}},
        {"Berechnung", {{"formula.recalc", "Neu berechnen"}}}}},
      {"Daten",
       {{"Sortieren und Filtern",
         {{"table.sort_up", "A → Z"}, {"table.sort_down", "Z → A"}, {"data.filter", "Filtern"},
          {"data.filter_clear", "Filter löschen"}}},
        {"Datentools",
         {{"data.split", "Text in Spalten"}, {"data.dedupe", "Duplikate entfernen"}, {"data.list", "Datenüberprüfung"}}},
        {"Prognose", {{"data.goal", "Zielwertsuche"}}}}},
      {"Ansicht",
       {{"Arbeitsmappenansichten", {{"view.grid", "Normal"}, {"view.sheet", "Blatt"}, {"view.present", "Präsentieren"}}},
        {"Anzeigen",
         {{"view.gridlines", "Gitternetzlinien"}, {"view.formula_bar", "Bearbeitungsleiste"},
          {"view.inspector", "Seitenleiste"}}},
        {"Zoom", {{"view.zoom_in", "Vergrößern"}, {"view.zoom_out", "Verkleinern"}, {"view.zoom_reset", "100 %"}}},
        {"Fenster", {{"menu.freeze", "Fenster fixieren"}, {"file.new", "Neues Fenster"}}}}},
  };
  return tabs;
}

// Two German labels are ambiguous and need a context. "Einfügen" is both paste and the insert
// drop-down, and "Löschen" is both clear and the delete drop-down.
std::string_view ribbon_item_label(const RibbonItem& item) {
  if (item.id == "edit.paste") return translate_ui_in(item.label, "paste");
  if (item.id == "edit.clear_all") return translate_ui_in(item.label, "clear");
  return translate_ui(item.label);
}

// Each item takes its text plus padding, at least 24, and a gap of 3. With pad 4, labels of 30 and
// 10 give 38 + 3 and 24 + 3, together 68. The gap after the last item is counted as well.
float ribbon_row_width(std::span<const RibbonItem> items, float pad, const RibbonMeasure& measure) {
  float w = 0;
  for (const RibbonItem& item : items) w += std::max(2 * pad + measure(ribbon_item_label(item)), 24.0f) + 3;
  return w;
}

// A collapsed group needs just its caption button. An expanded one is as wide as the widest of its
// upper row, its lower row and its caption.
float ribbon_group_width(const RibbonGroup& group, bool expanded, float pad, const RibbonMeasure& measure) {
  const float caption = measure(translate_ui_in(group.name, "group"));
  if (!expanded) return 2 * pad + caption + 3;
  // Rounded up, so an odd item goes to the upper row: 5 items split into 3 and 2, a single item
  // into 1 and 0.
  const std::size_t first = (group.items.size() + 1) / 2;
  const std::span<const RibbonItem> items(group.items);
  return std::max({ribbon_row_width(items.first(first), pad, measure),
                   ribbon_row_width(items.subspan(first), pad, measure), 2 * pad + caption});
}

// Tests whether the strip holds the groups with the first k expanded and the others collapsed.
// Widths of 100, 80 and 60 add up to 240, plus two separators of 13 makes 266, so the strip must
// be at least 274 wide.
bool ribbon_groups_fit(std::span<const RibbonGroup> groups, float strip_width, std::size_t k, float pad,
                       const RibbonMeasure& measure) {
  float total = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) total += ribbon_group_width(groups[i], i < k, pad, measure);
  // 13 is the 6 before and 7 after each separator line in ribbon_panel. The check for empty groups
  // keeps the unsigned size() - 1 from wrapping.
  if (!groups.empty()) total += 13.0f * float(groups.size() - 1);
  return total <= strip_width - 8;
}

std::size_t ribbon_expanded_count(std::span<const RibbonGroup> groups, float strip_width, float pad,
                                  const RibbonMeasure& measure) {
  // Goes from all expanded downwards, so the first hit is the largest count that fits. Stopping at
  // 1 keeps the unsigned k from wrapping. The result 0 means all collapsed, even if that is still
  // too wide; the strip then scrolls.
  for (std::size_t k = groups.size(); k >= 1; --k)
    if (ribbon_groups_fit(groups, strip_width, k, pad, measure)) return k;
  return 0;
}

namespace {

// Compares the German source label, not the translated one, so the three letter buttons keep their
// bold, italic and underlined look in every language.
gui::TextFormat item_format(std::string_view german, gui::Color32 ink) {
  if (german == "F") return text_format("bold", 12, ink);
  if (german == "K") return text_format("italic", 12, ink);
  gui::TextFormat f = text_format("proportional", german == "U" ? 13 : 11.5f, ink);
  f.underline = german == "U";
  return f;
}

// One control; `in_menu`: inside a collapsed group's drop-down.
void ribbon_control(SheetApp& app, gui::Frame& frame, const RibbonItem& item, bool in_menu) {
  gui::Context& ctx = frame.context();
  const std::string_view label = ribbon_item_label(item);
  if (item.id.size() >= 5 && item.id.starts_with("menu.")) {
    // Drops the five characters of "menu.", so "menu.borders" asks ribbon_menu for "borders".
    const std::string_view name = item.id.substr(5);
    if (in_menu) {
      const std::string text(label);
      // BeginMenu derives its ImGui id from the label; the item id on the stack keeps entries
      // apart whose translations happen to be equal.
      ImGui::PushID(std::string(item.id).c_str());
      const bool open = ImGui::BeginMenu(text.c_str());
      frame.access().record(gui::Role::Menu, text, true, last_item_rect());
      if (open) {
        keep_popup_on_screen(frame);
        ribbon_menu(app, frame, name);
        ImGui::EndMenu();
      }
      ImGui::PopID();
      return;
    }
    ButtonLook look;
    look.format = item_format(item.label, {0, 0, 0, 0});
    look.min_size = {24, 22};
    const ButtonResponse r = text_button(frame, item.id, label, look);
    // The item id in the name gives each drop-down its own popup. OpenPopup and BeginPopup must
    // see the same name on the same ID stack.
    const std::string popup = "ribbon-" + std::string(item.id);
    if (r.clicked) ImGui::OpenPopup(popup.c_str());
    place_popup_below(r.rect);
    // Asked in every frame, not just after the click: the popup stays open across frames and
    // BeginPopup returns false while it is closed.
    if (ImGui::BeginPopup(popup.c_str())) {
      keep_popup_on_screen(frame);
      ribbon_menu(app, frame, name);
      ImGui::EndPopup();
    }
    return;
  }
  ButtonLook look;
  look.format = item_format(item.label, {0, 0, 0, 0});
  look.min_size = {24, 22};
  look.selected = command_toggle_state(app, ctx, item.id) == ToggleState::On;
  if (text_button(frame, item.id, label, look).clicked) {
    run_command(app, ctx, item.id);
    // Inside a collapsed group the button sits in a popup, which would stay open after the
    // command. In the strip there is no popup of its own to close.
    if (in_menu) close_popup(frame);
  }
}

// A collapsed group's drop-down: its buttons in the group's two rows, then
// its drop-down controls as submenu entries, each on a line of its own (a
// submenu entry spans the menu's width and would cover buttons beside it).
void group_rows(SheetApp& app, gui::Frame& frame, const RibbonGroup& group) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {3, 3});
  const std::size_t first = (group.items.size() + 1) / 2;
  for (int row = 0; row < 2; ++row) {
    const std::size_t from = row == 0 ? 0 : first, to = row == 0 ? first : group.items.size();
    // Tracks whether this row has drawn a button yet. The index would not do, because drop-down
    // items are skipped: in "Zahl" the first item is one, and SameLine before the next button
    // would attach it to whatever came before.
    bool any = false;
    for (std::size_t i = from; i < to; ++i) {
      if (group.items[i].id.starts_with("menu.")) continue;
      if (any) ImGui::SameLine();
      ribbon_control(app, frame, group.items[i], true);
      any = true;
    }
  }
  // Second pass for the items skipped above. A group such as "Zellen", which consists of
  // drop-downs alone, shows nothing but these entries.
  for (const RibbonItem& item : group.items)
    if (item.id.starts_with("menu.")) ribbon_control(app, frame, item, true);
  ImGui::PopStyleVar();
}

}  // namespace

void ribbon_panel(SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  // The draw list of the surrounding window, used for the tab row; the group strip below draws
  // into its child window's own list.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float x0 = panel.min.x, y0 = panel.min.y;
  dl->AddLine({x0, y0 + 0.25f}, {panel.max.x, y0 + 0.25f}, colour(p, border).to_imgui(), 0.5f);

  // The tabs.
  const std::vector<RibbonTab>& tabs = ribbon_tabs();
  float x = x0 + 12;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    // Read before the click is handled, so the whole tab is drawn with one state in this frame.
    const bool selected = i == app.ribbon_tab;
    const std::string_view name = translate_ui_in(tabs[i].name, "tab");
    const gui::TextFormat format = text_format(selected ? "semibold" : "proportional", 12.5f,
                                               colour(p, selected ? text : text_secondary));
    // Measured in the format it is drawn with: the selected tab is semibold, so the tabs after it
    // can shift a little when the choice changes.
    const float w = text_width(ctx, name, format) + 20;
    const gui::Rect area{{x, y0 + 3}, {x + w, y0 + 25}};
    ImGui::SetCursorScreenPos({area.min.x, area.min.y});
    // The buttons share the label "tab", so the index on the ID stack is what tells them apart.
    ImGui::PushID("ribbon-tab");
    ImGui::PushID(int(i));
    // Takes the click without drawing anything; the tab's look is painted by hand over the same
    // area. IsItemHovered below refers to this button, so no other item may come between them.
    const bool clicked = ImGui::InvisibleButton("tab", {area.width(), area.height()});
    ImGui::PopID();
    ImGui::PopID();
    if (selected) {
      dl->AddLine({area.min.x + 6, y0 + 25}, {area.max.x - 6, y0 + 25}, colour(p, accent).to_imgui(), 2);
    } else if (ImGui::IsItemHovered()) {
      dl->AddRectFilled({area.min.x, area.min.y}, {area.max.x, area.max.y}, colour(p, hover).to_imgui(), 5);
    }
    paint_text(frame, area.center(), gui::Align::Center, gui::VAlign::Center, name, format);
    frame.access().record(gui::Role::Tab, std::string(name), true, area);
    if (clicked) {
      // The tabs drawn before it showed the old choice in this frame.
      app.ribbon_tab = i;
      ctx.request_repaint();
    }
    x = area.max.x + 2;
  }
  // An index outside the table selects no tab. The tab row is still drawn and can be clicked, but
  // there are no groups to show.
  if (app.ribbon_tab >= tabs.size()) return;

  // The group strip.
  const gui::Rect strip{{x0 + 8, y0 + 30}, panel.max};
  // Read after the tab loop, so a click already switches the strip in this same frame.
  const std::vector<RibbonGroup>& groups = tabs[app.ribbon_tab].groups;
  const float pad = ImGui::GetStyle().FramePadding.x;
  // Fitting the groups measures each label many times over.
  std::unordered_map<std::string_view, float> widths;
  const gui::TextFormat label_format = text_format("proportional", 11.5f, {});
  // Measures a text once and then answers from the map. Trying each possible count of expanded
  // groups asks for the same labels again and again. The lambda refers to locals and the map's
  // keys borrow their text, so neither may be kept beyond this call.
  const RibbonMeasure measure = [&](std::string_view s) {
    auto [at, fresh] = widths.try_emplace(s, 0.f);
    if (fresh) at->second = text_width(ctx, s, label_format);
    return at->second;
  };
  const std::size_t k = ribbon_expanded_count(groups, strip.width(), pad, measure);

  ImGui::SetCursorScreenPos({strip.min.x, strip.min.y});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::BeginChild("ribbon-strip", {strip.width(), strip.height()}, false,
                    ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
  // Popped right after BeginChild, which has taken the value by then, so that popups opened inside
  // the strip keep their normal padding.
  ImGui::PopStyleVar();
  ImDrawList* sdl = ImGui::GetWindowDrawList();
  // Taken inside the child, so the position includes its scroll offset and the groups placed by
  // hand move along when the strip is scrolled.
  const float top = ImGui::GetCursorScreenPos().y;
  float gx = ImGui::GetCursorScreenPos().x;
  // Two rows of 22 with a gap of 3 make 47, which is also the height of a collapsed group's
  // button.
  const float rows_h = 22 * 2 + 3;
  const float caption_h = 14;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const RibbonGroup& g = groups[i];
    const std::string_view caption = translate_ui_in(g.name, "group");
    // The same function and measure as in the fitting, so what is drawn takes up the width that
    // was reckoned with.
    const float w = ribbon_group_width(g, i < k, pad, measure);
    // Each group gets its own ID scope, so the repeated names "group" and "group-popup" do not
    // clash.
    ImGui::PushID(int(i));
    if (i < k) {
      const float block = rows_h + 1 + caption_h;
      // Centres rows and caption, 62 in all, and lifts them by 2. A strip 80 high gives 18 / 2 - 2
      // = 7; in one too low for the block the offset is held at 0 instead of going negative.
      const float y = top + std::max(0.0f, (strip.height() - block) / 2 - 2);
      const std::size_t first = (g.items.size() + 1) / 2;
      const std::span<const RibbonItem> items(g.items);
      const float row1 = ribbon_row_width(items.first(first), pad, measure);
      const float row2 = ribbon_row_width(items.subspan(first), pad, measure);
      // Each row is centred on its own, as the other row or the caption may be wider.
      ImGui::SetCursorScreenPos({gx + (w - row1) / 2, y});
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {3, 3});
      for (std::size_t j = 0; j < first; ++j) {
        if (j) ImGui::SameLine();
        ribbon_control(app, frame, g.items[j], false);
      }
      // 25 is the height of the upper row plus the gap of 3.
      ImGui::SetCursorScreenPos({gx + (w - row2) / 2, y + 25});
      for (std::size_t j = first; j < g.items.size(); ++j) {
        if (j > first) ImGui::SameLine();
        ribbon_control(app, frame, g.items[j], false);
      }
      ImGui::PopStyleVar();
      paint_text(frame, {gx + w / 2, y + rows_h + 1}, gui::Align::Center, gui::VAlign::Top, caption,
                 text_format("proportional", 10.5f, colour(p, text_faint)));
    } else {
      ImGui::SetCursorScreenPos({gx, top + std::max(0.0f, (strip.height() - 47) / 2 - 2)});
      ButtonLook look;
      look.format = text_format("proportional", 11.5f, {0, 0, 0, 0});
      look.min_size = {0, 47};
      // Takes off the 3 that ribbon_group_width adds to a collapsed group as spacing.
      look.width = w - 3;
      const ButtonResponse r = text_button(frame, "group", caption, look);
      const float cx = r.rect.center().x, cy = r.rect.max.y - 8;
      const ImVec2 chevron[3] = {{cx - 3.5f, cy - 2}, {cx, cy + 1.5f}, {cx + 3.5f, cy - 2}};
      sdl->AddPolyline(chevron, 3, colour(p, text_secondary).to_imgui(), ImDrawFlags_Closed, 1.2f);
      if (r.clicked) ImGui::OpenPopup("group-popup");
      place_popup_below(r.rect);
      if (ImGui::BeginPopup("group-popup")) {
        keep_popup_on_screen(frame);
        group_rows(app, frame, g);
        ImGui::EndPopup();
      }
    }
    ImGui::PopID();
    gx += w;
    if (i + 1 < groups.size()) {
      // The 6 here and the 7 after the line are the 13 that ribbon_groups_fit counts between two
      // groups.
      gx += 6;
      sdl->AddLine({gx, strip.min.y + 2}, {gx, strip.max.y - 6}, colour(p, border).to_imgui(), 0.5f);
      gx += 7;
    }
  }
  // Moving the cursor alone does not enlarge the content area. The tiny item at the right end
  // tells ImGui how far the strip reaches, which the horizontal scrolling depends on.
  ImGui::SetCursorScreenPos({gx, top});
  ImGui::Dummy({1, 1});
  // Must be called whatever BeginChild returned, which is why its result is not looked at.
  ImGui::EndChild();
}

}  // namespace tabrix_ui
