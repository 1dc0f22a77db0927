/*
 * Turns a typed query into a ranked list of hits and runs the chosen one. Menu labels, keyword
 * rows and function names are searched in that order, and the first hit for an id wins, so the
 * order of the passes is the ranking. The box computes the hits anew in each frame from the query
 * kept in the app, then draws the field and the floating list. Whether the list was shown is kept
 * in the context store, which carries a click from press to release. A choice from the keyboard or
 * the list ends in the same place, as a function call or a menu command.
 */
#include "tabrix/ui/command_search.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/grid/command_list.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/registry.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/look.hpp"

namespace tabrix_ui {

// The query is lowered before it is compared but these words are not, so a capital letter here
// would never match. Rows that match together are listed in table order: "export" gives the PDF
// row before the CSV row. The size is part of the header's declaration and has to change with the
// table.
const SearchKeywords kSearchKeywords[42] = {
    {"autofilter filter", "data.filter"},
    {"freeze panes fixieren einfrieren", "view.freeze_here"},
    {"format cells zellen formatieren strg+1", "format.cells"},
    {"conditional formatting bedingte", "rule.dialog.0"},
    {"duplicates duplikate doppelte", "data.dedupe"},
    {"goal seek what if was wäre wenn", "data.goal"},
    {"text to columns trennen aufteilen", "data.split"},
    {"data validation dropdown liste auswahlliste", "data.list"},
    {"comment kommentar notiz note", "insert.note"},
    {"hyperlink link verknüpfung", "insert.link"},
    {"name manager namen", "formula.names"},
    {"show formulas formeln anzeigen", "formula.show"},
    {"autosum summe sigma", "formula.sum"},
    {"find suchen", "edit.find"},
    {"replace ersetzen", "edit.replace"},
    {"go to gehe zu", "edit.goto"},
    {"transpose transponieren", "edit.paste_transpose"},
    {"paste special inhalte einfügen werte", "edit.paste_values"},
    {"format painter pinsel übertragen", "format.painter"},
    {"chart diagramm grafik", "chart.column"},
    {"pie kreis torte", "chart.pie"},
    {"table tabelle listobject", "insert.table"},
    {"sort sortieren", "table.sort_up"},
    {"hide ausblenden", "rows.hide"},
    {"unhide einblenden", "rows.show"},
    {"merge verbinden", "format.merge_center"},
    {"wrap umbrechen zeilenumbruch", "format.wrap"},
    {"currency währung euro", "format.currency"},
    {"percent prozent", "format.percent"},
    {"dark dunkel nacht", "view.look_dark"},
    {"light hell weiß white", "view.look_light"},
    {"ribbon menüband", "view.ribbon"},
    {"present präsentieren vollbild", "view.present"},
    {"settings einstellungen optionen", "app.settings"},
    {"excel umstieg hilfe", "help.excel"},
    {"shortcuts tastenkürzel tasten", "help.keys"},
    {"insert function funktion einfügen fx", "insert.function"},
    {"print drucken", "file.print"},
    {"pdf export", "file.pdf"},
    {"csv export", "file.export_csv"},
    {"share teilen freigeben freigabe", "file.share"},
    {"sheet blatt arbeitsblatt neues", "sheet.add"},
};

namespace {

using tabrix_app::translate_ui;

// The English name forms the hit's id; the German one serves matching and display.
struct FunctionName {
  std::string english;
  std::string german;
};

// Every built-in function with its German name, built once per process.
const std::vector<FunctionName>& function_names() {
  // Holding both names keeps the list valid when the interface language changes, so it never needs
  // rebuilding.
  static const std::vector<FunctionName> names = [] {
    std::vector<FunctionName> out;
    for (std::string_view name : tabrix_kern::complete_function_names(""))
      out.push_back({std::string(name), tabrix_kern::german_function_name(name)});
    return out;
  }();
  return names;
}

// The query matches as a whole or when each of its words occurs somewhere, in any order and also
// inside longer words. "zellen format" is not in the row "format cells zellen formatieren strg+1"
// as it stands, but both words are, so it matches. Empty pieces from double spaces are skipped.
bool keywords_match(std::string_view keywords, std::string_view query) {
  if (keywords.find(query) != std::string_view::npos) return true;
  for (std::size_t start = 0;;) {
    const std::size_t space = query.find(' ', start);
    const std::string_view piece = query.substr(start, space == std::string_view::npos ? query.npos : space - start);
    if (!piece.empty() && keywords.find(piece) == std::string_view::npos) return false;
    if (space == std::string_view::npos) return true;
    start = space + 1;
  }
}

const gui::Id kListOpen = gui::Id::from_text("command-search-list");

}  // namespace

void collect_menu_commands(std::string_view path, const std::vector<SheetMenuItem>& items,
                           std::vector<SearchHit>& out) {
  for (const SheetMenuItem& item : items) {
    if (item.kind == SheetMenuItem::Kind::Command) {
      out.push_back({std::string(item.id), std::string(item.label) + "  \u00B7  " + std::string(path)});
    } else if (item.kind == SheetMenuItem::Kind::Submenu) {
      const std::string sub = std::string(path) + " \u203A " + std::string(item.label);
      // Each level passes on the longer path, so a command two levels down in menu A reads "label
      // ·  A › B". Items that are neither command nor submenu add nothing.
      collect_menu_commands(sub, item.items, out);
    }
  }
}

// A later hit with a known id is dropped together with its label, so a command found by its menu
// label keeps that place.
void push_search_hit(std::vector<SearchHit>& hits, std::string_view id, std::string_view label) {
  for (const SearchHit& h : hits)
    if (h.id == id) return;
  hits.push_back({std::string(id), std::string(label)});
}

std::vector<SearchHit> search_hits(std::string_view text) {
  std::vector<SearchHit> hits;
  const std::string query = platform::to_lower(platform::trim_white_space(text));
  // Without this exit a blank query would match every label, since an empty string is found in any
  // text.
  if (query.empty()) return hits;

  std::vector<SearchHit> commands;
  for (const SheetMenu& menu : build_sheet_menus()) collect_menu_commands(menu.title, menu.items, commands);
  // The label contains the menu path, so typing a menu's title lists the commands under it.
  for (const SearchHit& c : commands)
    if (platform::to_lower(c.label).find(query) != std::string::npos) push_search_hit(hits, c.id, c.label);

  for (const SearchKeywords& row : kSearchKeywords) {
    if (!keywords_match(row.keywords, query)) continue;
    // The id itself serves as the label when no menu holds the command. The view points into
    // `commands`, which outlives the loop, and push_search_hit copies it.
    std::string_view label = row.id;
    for (const SearchHit& c : commands)
      if (c.id == row.id) {
        label = c.label;
        break;
      }
    push_search_hit(hits, row.id, label);
  }

  const std::string upper = platform::to_upper(query);
  const bool german = tabrix_kern::ui_language() == tabrix_kern::UiLanguage::German;
  for (const FunctionName& f : function_names()) {
    // Functions only fill the places that the first two passes left free.
    if (hits.size() >= kMaxSearchHits) break;
    // Both languages match whatever the interface language is; that only decides which name is
    // shown.
    if (!f.german.starts_with(upper) && !f.english.starts_with(upper)) continue;
    push_search_hit(hits, "fn." + f.english,
                    tabrix_app::translate_ui_fmt("Funktion {} einfügen", german ? f.german : f.english));
  }
  // The menu and keyword passes have no limit of their own: with 15 hits from them the function
  // loop stops at once and this cuts the list to 12.
  if (hits.size() > kMaxSearchHits) hits.resize(kMaxSearchHits);
  return hits;
}

void command_search_box(SheetApp& app, gui::Frame& frame, float width) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const SheetPalette& palette = sheet_palette(ctx);
  // Asked before the field runs, so an Enter or Escape that makes the field give up its focus in
  // this frame still counts.
  const bool had_focus = gui::text_input_has_focus(ctx, "command-search");
  bool enter = false, escape = false;
  if (had_focus) {
    enter = frame.input().key_pressed(gui::Key::Enter);
    escape = frame.input().key_pressed(gui::Key::Escape);
  }
  gui::TextInputOptions options;
  options.hint = std::string(translate_ui("Was möchten Sie tun?"));
  options.width = width;
  options.format = text_format("proportional", 12.5f, colour(palette, text));
  options.hint_color = colour(palette, text_faint);
  options.fill = colour(palette, raised);
  options.border = colour(palette, border);
  options.border_focused = colour(palette, accent);
  options.corner_radius = 6;
  options.margin = {8, 8, 3, 3};
  options.label = "command-search";
  const gui::TextInputResponse field = gui::text_input(frame, "command-search", app.command_search, options);

  // Computed after the field has taken this frame's typing, so Enter never runs a hit of the
  // previous text.
  const std::vector<SearchHit> hits = search_hits(app.command_search);
  const bool active = field.has_focus || field.lost_focus || had_focus;
  std::optional<std::string> chosen;
  if (active && (enter || field.submitted) && !hits.empty()) chosen = hits.front().id;
  if (field.has_focus && escape) {
    app.command_search.clear();
    gui::focus_text_input(ctx, std::nullopt);
  }

  // The list shows while the field has the focus or lost it this frame,
  // and stays while the button that took the focus is held, so the click
  // that lands in the list (on release) still finds it.
  bool& was_open = ctx.store().get_or_insert_with<bool>(kListOpen, [] { return false; });
  // The release has its own test because the button no longer counts as down in that frame.
  // `was_open` is read here, before the store gets the new value below.
  const bool holding = was_open && (ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsMouseReleased(ImGuiMouseButton_Left));
  bool shown_now = false;
  if (!hits.empty() && (active || holding) && !chosen) {
    ImGui::SetNextWindowPos({field.rect.min.x, field.rect.max.y + 4});
    ImGui::Begin("command-search##list", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    // The window opens without taking the focus, which would normally raise it, so it is brought
    // to the front by hand.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    std::vector<tabrix_grid::CommandSearchResult> shown;
    for (const SearchHit& h : hits) shown.push_back({h.id, h.label});
    tabrix_grid::command_search_list(frame, shown, palette, chosen);
    // Position and size refer to the current window, so they must be read before End.
    const gui::Rect list = gui::Rect{{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y},
                                     {ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                                      ImGui::GetWindowPos().y + ImGui::GetWindowSize().y}};
    ImGui::End();
    frame.add_hit_region(list, gui::HitRegion::Normal);
    shown_now = true;
  }
  // Stored in each frame, also as false, so a held button cannot bring back a list that was not
  // showing.
  ctx.store().insert(kListOpen, shown_now);

  // Tested after the list has been drawn, since a click there can fill `chosen` as well. It is a
  // copy of the id, so clearing the query first does not affect it.
  if (chosen) {
    app.command_search.clear();
    gui::focus_text_input(ctx, std::nullopt);
    // The prefix is three characters long: "fn.SUM" inserts SUM.
    if (chosen->starts_with("fn."))
      app.insert_function_call(std::string_view(*chosen).substr(3));
    else
      run_command(app, ctx, *chosen);
  }
}

}  // namespace tabrix_ui
