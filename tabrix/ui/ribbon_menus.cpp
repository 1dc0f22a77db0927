/*
 * Fills the body of a ribbon drop-down that the caller has already opened, with the menu name
 * choosing the entries. Plain entries pass through one helper that translates and draws the label,
 * records the row for accessibility and, on a click, runs the command id before closing the
 * pop-up. Colour rows take another path and apply a style to the document directly, while function
 * entries go by the English function name whatever the label says. The helpers keep no state
 * between frames: entries are drawn anew each time, and a click is handled in the frame that
 * reports it.
 */
#include "tabrix/ui/ribbon_menus.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "tabrix/app/format_edits.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/grid/hints.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/hilfe/function_help.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/look.hpp"
#include "tabrix/ui/menu_model.hpp"

namespace tabrix_ui {
namespace {

using tabrix_app::translate_ui;
using tabrix_app::translate_ui_in;

// An empty context means the label is translated without one. "Standard" stands in both the number
// and the style menu, with the contexts "format" and "style", so the same German word can get two
// translations.
struct Entry {
  std::string_view label;
  std::string_view id;
  std::string_view context = {};
};

// The label is copied into a string because ImGui wants a terminated C string, which a view
// doesn't promise. ImGui also derives the entry's id from that text, so two entries of one menu
// must not translate to the same label.
void item(SheetApp& app, gui::Frame& frame, const Entry& e) {
  const std::string_view label = e.context.empty() ? translate_ui(e.label) : translate_ui_in(e.label, e.context);
  const std::string text(label);
  const bool chosen = ImGui::MenuItem(text.c_str());
  note_item(frame, gui::Role::MenuItem, text);
  if (chosen) {
    run_command(app, frame.context(), e.id);
    close_popup(frame);
  }
}

void list(SheetApp& app, gui::Frame& frame, std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) item(app, frame, e);
}

// With `fill` the choice sets the fill colour, otherwise the text colour; the button after the
// swatches passes no colour at all.
void colour_swatch_row(SheetApp& app, gui::Frame& frame, bool fill) {
  // This item has no height but holds the pop-up at least 170 wide. Without it an auto-sized
  // window would have nothing to wrap the swatches against.
  ImGui::Dummy({170, 0});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float right = ImGui::GetCursorScreenPos().x + std::max(170.0f, ImGui::GetContentRegionAvail().x);
  for (std::size_t i = 0; i < kSwatchColours.size(); ++i) {
    // The swatches share one widget name, so the index has to tell their ids apart.
    ImGui::PushID(int(i));
    const bool clicked = ImGui::InvisibleButton("swatch", {20, 20});
    ImGui::PopID();
    const gui::Rect r = last_item_rect();
    dl->AddCircleFilled({r.center().x, r.center().y}, 8.5f, rgb(kSwatchColours[i]).to_imgui(), 24);
    frame.access().record(gui::Role::Button, "swatch-" + std::to_string(i), true, r);
    if (clicked) {
      app.doc.apply_style(fill ? tabrix_app::set_fill_color(swatch_rgb(i)) : tabrix_app::set_text_color(swatch_rgb(i)));
      close_popup(frame);
    }
    // Stays on the line only if the next swatch (gap 4, size 20) still fits. At width 170 the
    // seventh swatch ends at 164, and 164 + 24 is too much, so a row holds seven.
    if (r.max.x + 4 + 20 <= right)
      ImGui::SameLine(0, 4);
  }
  const std::string reset(translate_ui(fill ? "Keine Füllung" : "Automatisch"));
  if (ImGui::Button(reset.c_str())) {
    app.doc.apply_style(fill ? tabrix_app::set_fill_color(std::nullopt) : tabrix_app::set_text_color(std::nullopt));
    close_popup(frame);
  }
  note_item(frame, gui::Role::Button, reset);
}

bool german_interface() {
  return tabrix_kern::ui_language() == tabrix_kern::UiLanguage::German;
}

}  // namespace

// Splits 0xRRGGBB into bytes; the casts cut off the higher ones. Index 2, 0xC0453E, gives 192, 69,
// 62. An index past the end wraps round, so 12 gives the first colour again.
tabrix_kern::Rgb swatch_rgb(std::size_t index) {
  const std::uint32_t c = kSwatchColours[index % kSwatchColours.size()];
  return {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)};
}

std::string function_menu_label(std::string_view english) {
  return german_interface() ? tabrix_kern::german_function_name(english) : std::string(english);
}

// Goes through the whole help table and skips other categories, which keeps the table's order. The
// id scope is the English name, so entries stay distinct even if two labels were equal.
void function_category_list(SheetApp& app, gui::Frame& frame, std::uint8_t category) {
  const bool german = german_interface();
  for (const tabrix_kern::HelpEntry& entry : tabrix_kern::function_help_table()) {
    if (entry.category != category) continue;
    const std::string label = function_menu_label(entry.name);
    ImGui::PushID(std::string(entry.name).c_str());
    const bool chosen = ImGui::MenuItem(label.c_str());
    ImGui::PopID();
    note_item(frame, gui::Role::MenuItem, label);
    if (ImGui::IsItemHovered()) {
      const std::string tip = german ? std::string(entry.call_form) + "\n" + std::string(entry.description)
                                     : tabrix_grid::function_signature_text(entry);
      // The text goes in as an argument, not as the format, so a percent sign in a help text is
      // printed as it stands.
      ImGui::SetTooltip("%s", tip.c_str());
    }
    if (chosen) {
      // Takes the English name from the table, not the label, which may be German.
      app.insert_function_call(entry.name);
      close_popup(frame);
    }
  }
}

void ribbon_menu(SheetApp& app, gui::Frame& frame, std::string_view name) {
  if (name == "borders") {
    list(app, frame, {{"Alle Rahmenlinien", "border.all"}, {"Rahmenlinien außen", "border.outside"},
                      {"Rahmenlinie unten", "border.bottom"}, {"Kein Rahmen", "border.none"}});
  } else if (name == "numbers") {
    list(app, frame, {{"Standard", "format.general", "format"}, {"Zahl", "format.number", "format"},
                      {"Währung", "format.currency", "format"}, {"Prozent", "format.percent", "format"},
                      {"Datum", "format.date", "format"}, {"Text", "format.text", "format"},
                      {"Weitere Zahlenformate …", "format.cells"}});
  } else if (name == "styles") {
    list(app, frame, {{"Gut", "style.good"}, {"Schlecht", "style.bad"}, {"Neutral", "style.neutral"},
                      {"Titel", "style.title", "style"}, {"Überschrift", "style.heading"}, {"Ergebnis", "style.total"},
                      {"Standard", "style.normal", "style"}});
  } else if (name == "insert") {
    list(app, frame, {{"Blattzeilen einfügen", "insert.row_above"}, {"Blattspalten einfügen", "insert.col_left"},
                      {"Blatt einfügen", "sheet.add"}});
  } else if (name == "delete") {
    list(app, frame, {{"Blattzeilen löschen", "table.delete_rows"}, {"Blattspalten löschen", "table.delete_cols"},
                      {"Blatt löschen", "sheet.delete"}});
  } else if (name == "format") {
    list(app, frame, {{"Spaltenbreite automatisch anpassen", "cols.autofit"}, {"Zeilen ausblenden", "rows.hide"},
                      {"Zeilen einblenden", "rows.show"}, {"Spalten ausblenden", "cols.hide"},
                      {"Spalten einblenden", "cols.show"}, {"Blatt umbenennen", "sheet.rename"},
                      {"Zellen formatieren …", "format.cells"}});
  } else if (name == "autosum") {
    list(app, frame, {{"Summe", "formula.sum"}, {"Mittelwert", "formula.average"}, {"Anzahl", "formula.count"},
                      {"Max", "formula.max"}, {"Min", "formula.min"}, {"Weitere Funktionen …", "insert.function"}});
  } else if (name == "sort") {
    list(app, frame, {{"Von A bis Z sortieren", "table.sort_up"}, {"Von Z bis A sortieren", "table.sort_down"},
                      {"Filtern", "data.filter"}, {"Filter löschen", "data.filter_clear"}});
  } else if (name == "freeze") {
    list(app, frame, {{"Fenster fixieren", "view.freeze_here"}, {"Oberste Zeile fixieren", "view.freeze_row"},
                      {"Erste Spalte fixieren", "view.freeze_col"}, {"Fixierung aufheben", "view.unfreeze"}});
  } else if (name == "rules") {
    // The index k serves both arrays, so the kinds and their dialog ids must keep the same order,
    // with an id for each kind.
    for (std::size_t k = 0; k < std::size(kRuleKinds); ++k) {
      // The ellipsis is added after the translation, so the lookup key is the bare kind. The
      // labels in the lists above carry theirs inside the key.
      const std::string label = std::string(translate_ui(kRuleKinds[k])) + " …";
      const bool chosen = ImGui::MenuItem(label.c_str());
      note_item(frame, gui::Role::MenuItem, label);
      if (chosen) {
        run_command(app, frame.context(), kRuleDialogIds[k]);
        close_popup(frame);
      }
    }
    ImGui::Separator();
    list(app, frame, {{"Doppelte Werte", "rule.duplicates"}, {"Farbskala", "rule.scale"}, {"Datenbalken", "rule.bar"},
                      {"Regeln aus Auswahl löschen", "rule.clear"}});
  } else if (name == "fill" || name == "color") {
    colour_swatch_row(app, frame, name == "fill");
  } else if (name == "functions") {
    for (std::uint8_t c = 0; c < tabrix_kern::kHelpCategoryCount; ++c) {
      const std::string label(translate_ui(tabrix_kern::help_category_name(c)));
      const bool open = ImGui::BeginMenu(label.c_str());
      // Recorded before the test for open, so closed categories are listed too.
      frame.access().record(gui::Role::Menu, label, true, last_item_rect());
      // EndMenu may only follow a BeginMenu that returned true, hence the jump past it.
      if (!open) continue;
      keep_popup_on_screen(frame);
      // The child window needs its size before its entries are drawn, so a first pass counts the
      // category's functions and measures the widest label.
      std::size_t count = 0;
      float widest = 64;
      for (const tabrix_kern::HelpEntry& e : tabrix_kern::function_help_table())
        if (e.category == c) {
          ++count;
          widest = std::max(widest, ImGui::CalcTextSize(function_menu_label(e.name).c_str()).x);
        }
      const float row = ImGui::GetTextLineHeightWithSpacing() + 2;
      // The height follows the number of rows between 64 and 360. With rows of 20, two functions
      // would need 40 and get 64, while thirty would need 600, get 360 and scroll.
      ImGui::BeginChild("functions", {widest + 40, std::min(360.0f, std::max(64.0f, row * float(count)))}, false,
                        ImGuiWindowFlags_NoBackground);
      function_category_list(app, frame, c);
      ImGui::EndChild();
      ImGui::EndMenu();
    }
  }
}

}  // namespace tabrix_ui
