// The bodies of the dialog kinds: find and replace, the short forms and
// the function browser. Each edits only its record and returns the label
// of its action button; the commits are in dialogs.cpp.

#include <imgui.h>

#include <vector>

#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "tabrix/app/cell_edit.hpp"
#include "tabrix/app/panel_edits.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/grid/hints.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/hilfe/function_help.hpp"
#include "tabrix/ui/dialogs.hpp"
#include "tabrix/ui/look.hpp"
#include "tabrix/ui/menu_model.hpp"
#include "tabrix/ui/ribbon_menus.hpp"

namespace tabrix_ui {
namespace {

namespace dlg = tabrix_app::dialog;
using tabrix_app::translate_ui;

enum class Focus : std::uint8_t { None, FirstFrame, Always };

// The id is both the key of the input's state and its label, so want_focus has to be given the
// same text to reach this field. More than one row also switches on multi-line editing.
gui::TextInputResponse field(gui::Frame& frame, std::string_view id, std::string& value, float width, int rows = 1) {
  const SheetPalette& p = sheet_palette(frame.context());
  gui::TextInputOptions o;
  o.width = width;
  o.rows = rows;
  o.edit.multiline = rows > 1;
  o.format = text_format("proportional", 13, colour(p, text));
  o.fill = colour(p, raised);
  o.border = colour(p, border);
  o.border_focused = colour(p, accent);
  o.label = std::string(id);
  return gui::text_input(frame, id, value, o);
}

// Requests the focus only while the field lacks it. A caller that passes true in each frame
// therefore pins the focus to the field, while one that passes `first` leaves the user free to
// move on.
void want_focus(gui::Frame& frame, std::string_view id, bool want) {
  if (want && !gui::text_input_has_focus(frame.context(), id)) gui::focus_text_input(frame.context(), id);
}

gui::TextInputResponse labelled_text_row(gui::Frame& frame, std::string_view id, std::string_view label,
                                         std::string& value, bool focus) {
  const SheetPalette& p = sheet_palette(frame.context());
  // An empty item of fixed size holds the label's place and the label is painted over it, so the
  // inputs line up in one column whatever the length of the translated label.
  ImGui::Dummy({118, 22});
  // Has to follow the placeholder directly, before another item becomes the last one.
  const gui::Rect box = last_item_rect();
  paint_text(frame, {box.min.x, box.center().y}, gui::Align::Left, gui::VAlign::Center, label,
             text_format("proportional", 13, colour(p, text)));
  ImGui::SameLine();
  want_focus(frame, id, focus);
  return field(frame, id, value, 230);
}

// The width of 356 matches the function list, so hints wrap at the same edge. Without `ink` the
// line is in the secondary text colour.
void hint_line(gui::Frame& frame, std::string_view line, std::optional<gui::Color32> ink = std::nullopt) {
  const SheetPalette& p = sheet_palette(frame.context());
  gui::label(frame, line, text_format("proportional", 12, ink.value_or(colour(p, text_secondary))), 356);
}

void heading(gui::Frame& frame, std::string_view line, float size = 12) {
  gui::label(frame, line, text_format("semibold", size, colour(sheet_palette(frame.context()), tabrix_ui::text)), -1);
}

// `choices` are source texts that are translated only for display; the value is the index in
// `current`. The list must not be empty, as the clamp below takes its size less one. The result is
// also true when the entry already selected is clicked again.
bool combo(gui::Frame& frame, std::string_view label, std::span<const std::string_view> choices, std::size_t& current,
           std::string_view context = {}) {
  auto shown = [&](std::string_view s) {
    return std::string(context.empty() ? translate_ui(s) : tabrix_app::translate_ui_in(s, context));
  };
  // Only the displayed entry is clamped: with three choices and an index of 7 the third is shown
  // and `current` stays 7.
  const std::string face = shown(choices[std::min(current, choices.size() - 1)]);
  const std::string id = std::string(translate_ui(label));
  bool changed = false;
  ImGui::SetNextItemWidth(230);
  if (ImGui::BeginCombo(id.c_str(), face.c_str())) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const std::string text = shown(choices[i]);
      if (ImGui::Selectable(text.c_str(), i == current)) current = i, changed = true;
      note_item(frame, gui::Role::MenuItem, text);
    }
    ImGui::EndCombo();
  }
  note_item(frame, gui::Role::ComboBox, id);
  return changed;
}

// Returns no label because this dialog has its buttons in its body. Clicks and Enter are gathered
// in `step`, and the move to the next hit comes last, when the hits reflect this frame's typing
// and options.
std::optional<std::string> find_body(SheetApp& app, gui::Frame& frame, dlg::FindReplace& d, bool enter) {
  const bool empty = d.search.empty();
  // The focus is held on the search field as long as its text is empty.
  if (labelled_text_row(frame, "find-search", translate_ui("Suchen nach"), d.search, empty).changed) {
    find_again(app, d);
    // A changed text starts again from the first hit.
    d.hit_index = 0;
  }
  labelled_text_row(frame, "find-replacement", translate_ui("Ersetzen durch"), d.replacement, false);
  bool options = false;
  // The three results are joined so that a change leads to one new search, after all the boxes are
  // drawn.
  options |= gui::checkbox(frame, translate_ui("Groß/Klein"), d.match_case).clicked;
  ImGui::SameLine();
  options |= gui::checkbox(frame, translate_ui("Ganzer Zellinhalt"), d.whole_cell).clicked;
  ImGui::SameLine();
  options |= gui::checkbox(frame, translate_ui("In Formeln"), d.in_formulas).clicked;
  if (options) find_again(app, d);
  bool step = false;
  if (enter) {
    step = true;
    // Enter gives the focus back to the search field, so pressing it repeatedly walks through the
    // hits.
    gui::focus_text_input(frame.context(), "find-search");
  }
  ButtonLook look;
  look.format = text_format("proportional", 13, {0, 0, 0, 0});
  if (text_button(frame, "next", translate_ui("Weitersuchen"), look).clicked) step = true;
  ImGui::SameLine();
  if (text_button(frame, "replace", translate_ui("Ersetzen"), look).clicked && !d.hits.empty()) {
    replace_current(app, d);
    // Cancels a step that Enter asked for in the same frame, so that a replacement and a move do
    // not both happen.
    step = false;
  }
  ImGui::SameLine();
  if (text_button(frame, "replace-all", translate_ui("Alle ersetzen"), look).clicked) replace_all_hits(app, d);
  if (step) step_to_next_hit(app, d);
  ImGui::SameLine();
  const std::string result =
      !d.status.empty() ? d.status : d.search.empty() ? std::string() : tabrix_app::translate_ui_fmt("{} Treffer", d.hits.size());
  if (!result.empty()) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 3);
    hint_line(frame, result);
  } else {
    // Ends the row that SameLine kept open, or the next item would land beside the buttons.
    ImGui::NewLine();
  }
  return std::nullopt;
}

std::optional<std::string> goal_body(gui::Frame& frame, dlg::GoalSeek& d, bool first) {
  labelled_text_row(frame, "goal-target", translate_ui("Zielzelle"), d.target_cell, false);
  // The focus first goes to the goal value and not to the target cell above it.
  labelled_text_row(frame, "goal-value", translate_ui("Zielwert"), d.target_value, first);
  labelled_text_row(frame, "goal-changing", translate_ui("Veränderbare Zelle"), d.changing_cell, false);
  if (!d.status.empty()) hint_line(frame, d.status);
  return std::string(translate_ui("Suchen"));
}

std::optional<std::string> names_body(SheetApp& app, gui::Frame& frame, dlg::DefineName& d, bool first) {
  labelled_text_row(frame, "names-name", translate_ui("Name"), d.name, first);
  labelled_text_row(frame, "names-reference", translate_ui("Bezieht sich auf"), d.reference, false);
  // A copy on purpose: the delete button below changes the workbook's own list while this loop is
  // still running over the names. A deleted name is gone from the rows in the next frame.
  const std::vector<tabrix_kern::DefinedName> names = app.doc.workbook.names;
  if (!names.empty()) {
    heading(frame, translate_ui("Vorhandene Namen"));
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string row = names[i].name + "  " + tabrix_app::formula_display_text(names[i].formula);
      gui::label(frame, row, text_format("proportional", 12.5f, colour(sheet_palette(frame.context()), text)), -1);
      ImGui::SameLine();
      // All rows use the same button id, so the row index is needed to tell the buttons apart.
      ImGui::PushID(int(i));
      ButtonLook look;
      look.format = text_format("proportional", 12, {0, 0, 0, 0});
      if (text_button(frame, "delete-name", translate_ui("Löschen"), look).clicked)
        tabrix_app::delete_defined_name(app.doc, names[i].name);
      ImGui::PopID();
    }
  }
  return std::string(translate_ui("Hinzufügen"));
}

std::optional<std::string> link_body(gui::Frame& frame, dlg::Link& d) {
  labelled_text_row(frame, "link-address", translate_ui("Adresse"), d.address, true);
  hint_line(frame, translate_ui("Webseite, E-Mail (mailto:…) oder Zelle (#Blatt!A1)"));
  return std::string(translate_ui("Einfügen"));
}

std::optional<std::string> note_body(gui::Frame& frame, dlg::Note& d) {
  // This field has no label row, so it asks for the focus itself, in each frame.
  want_focus(frame, "note-text", true);
  field(frame, "note-text", d.text, 340, 4);
  return std::string(translate_ui("Sichern"));
}

std::optional<std::string> list_body(gui::Frame& frame, dlg::ValidationList& d) {
  labelled_text_row(frame, "list-values", translate_ui("Werte"), d.values, true);
  hint_line(frame, translate_ui("Durch Semikolon getrennt (Offen; Erledigt) oder ein Bereich (=$A$1:$A$9)"));
  // The status is set apart from the format hint above it by its red ink, and appears only when
  // there is one.
  if (!d.status.empty()) hint_line(frame, d.status, rgb(0xC0453E));
  return std::string(translate_ui("Übernehmen"));
}

std::optional<std::string> rule_body(gui::Frame& frame, dlg::ConditionalRule& d, bool first) {
  // Kinds run from 0 to 6. A larger stored value is shown as kind 6, but the record changes only
  // when the user picks an entry.
  std::size_t kind = std::min<std::uint32_t>(d.rule, 6);
  if (combo(frame, "Regel", kRuleKinds, kind)) d.rule = std::uint32_t(kind);
  // The kind's index decides the form: 5 and 6 ask for a count, the others for a value, and kind 2
  // takes a second value joined by "und". Reordering kRuleKinds would break these comparisons.
  labelled_text_row(frame, "rule-first", translate_ui(kind >= 5 ? "Anzahl" : "Wert"), d.first, first);
  if (kind == 2) labelled_text_row(frame, "rule-second", translate_ui("und"), d.second, false);
  static constexpr std::string_view kPresets[] = {"Hellrote Füllung, dunkelroter Text",
                                                  "Gelbe Füllung, dunkelgelber Text",
                                                  "Grüne Füllung, dunkelgrüner Text"};
  std::size_t preset = std::min<std::uint8_t>(d.preset, 2);
  // The record keeps the position in kPresets, so the order of the presets is part of the data's
  // meaning.
  if (combo(frame, "Format", kPresets, preset)) d.preset = std::uint8_t(preset);
  return std::string(translate_ui("Übernehmen"));
}

std::optional<std::string> split_body(gui::Frame& frame, dlg::SplitText& d, bool first) {
  heading(frame, translate_ui("Trennzeichen"), 13);
  static constexpr std::string_view kChoices[] = {"Semikolon", "Komma", "Tabstopp", "Leerzeichen", "Andere"};
  for (std::size_t i = 0; i < std::size(kChoices); ++i) {
    if (i) ImGui::SameLine();
    const std::string label(translate_ui(kChoices[i]));
    // The index of the choice is what is stored, and 4, the last one, is the case that shows the
    // field for a separator of the user's own. A new choice placed before it would shift that
    // number.
    if (ImGui::RadioButton(label.c_str(), d.choice == i)) d.choice = std::uint8_t(i);
    note_item(frame, gui::Role::RadioButton, label);
  }
  if (d.choice == 4) labelled_text_row(frame, "split-other", translate_ui("Zeichen"), d.separator, first);
  return std::string(translate_ui("Aufteilen"));
}

std::optional<std::string> function_body(gui::Frame& frame, dlg::FunctionBrowser& d) {
  labelled_text_row(frame, "function-search", translate_ui("Suchen"), d.search, true);
  // "Alle" takes index 0, so help category c is at index c + 1. The list is built once and keeps
  // views, so the names must stay alive as long as the process.
  static const std::vector<std::string_view> kCategories = [] {
    std::vector<std::string_view> names{"Alle"};
    for (std::uint8_t c = 0; c < tabrix_kern::kHelpCategoryCount; ++c)
      names.push_back(tabrix_kern::help_category_name(c));
    return names;
  }();
  // The limit is the category count and not one less, because "Alle" makes the list one entry
  // longer.
  std::size_t category = std::min<std::size_t>(d.category, tabrix_kern::kHelpCategoryCount);
  if (combo(frame, "Kategorie", kCategories, category)) d.category = category;
  const bool german = tabrix_kern::ui_language() == tabrix_kern::UiLanguage::German;
  const std::string upper = tabrix_kern::upper_full(d.search);
  const auto matches = function_list_filter(tabrix_kern::function_help_table(), d.category, upper, german);
  ImGui::BeginChild("function-list", {356, 220}, true);
  // Only the first kFunctionListCap matches are drawn; a longer search text brings the others
  // within reach.
  for (std::size_t i = 0; i < matches.size() && i < kFunctionListCap; ++i) {
    const tabrix_kern::HelpEntry& e = *matches[i];
    const std::string label = german ? tabrix_kern::german_function_name(e.name) : std::string(e.name);
    ImGui::PushID(int(i));
    // The choice is kept by English name even where the German one is shown, so it depends neither
    // on the row nor on the language.
    if (ImGui::Selectable(label.c_str(), d.chosen && *d.chosen == e.name)) d.chosen = std::string(e.name);
    ImGui::PopID();
    note_item(frame, gui::Role::MenuItem, label);
  }
  ImGui::EndChild();
  // The choice stays when a new search no longer lists it. Until a function has been chosen no
  // label is returned, so the dialog has no action to offer.
  if (d.chosen) {
    if (const tabrix_kern::HelpEntry* e = tabrix_kern::help_entry(*d.chosen)) {
      const SheetPalette& p = sheet_palette(frame.context());
      gui::label(frame, tabrix_grid::function_signature_text(*e), text_format("semibold", 12.5f, colour(p, text)), 356);
      // The description appears only in the German interface, the signature in both.
      if (german) gui::label(frame, e->description, text_format("proportional", 12, colour(p, text)), 356);
    }
    return std::string(translate_ui("Einfügen"));
  }
  return std::nullopt;
}

}  // namespace

// Picks the body by the record's type at compile time. `first` reaches the forms that set the
// focus once, `enter` only the search dialog. The final else takes whatever type is left, so a new
// dialog kind needs a branch of its own before it.
std::optional<std::string> dialog_body(SheetApp& app, gui::Frame& frame, SheetDialog& dialog, bool first, bool enter) {
  return std::visit(
      [&](auto& d) -> std::optional<std::string> {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, dlg::FindReplace>) return find_body(app, frame, d, enter);
        else if constexpr (std::is_same_v<T, dlg::GoalSeek>) return goal_body(frame, d, first);
        else if constexpr (std::is_same_v<T, dlg::DefineName>) return names_body(app, frame, d, first);
        else if constexpr (std::is_same_v<T, dlg::Link>) return link_body(frame, d);
        else if constexpr (std::is_same_v<T, dlg::Note>) return note_body(frame, d);
        else if constexpr (std::is_same_v<T, dlg::ValidationList>) return list_body(frame, d);
        else if constexpr (std::is_same_v<T, dlg::ConditionalRule>) return rule_body(frame, d, first);
        else if constexpr (std::is_same_v<T, dlg::SplitText>) return split_body(frame, d, first);
        else return function_body(frame, d);
      },
      dialog);
}

}  // namespace tabrix_ui
