/*
 * Runs the one open sheet dialog for a frame: it draws the window, lets the body edit the dialog's
 * record, and applies that record to the document once a commit is requested. The record lives in
 * app.dialog and is taken out while the frame is drawn, then put back if the dialog stays open.
 * The commit functions parse the typed text first and edit the document only when it is accepted;
 * otherwise they leave a status text or ask for a message box. Find and replace instead works
 * through its own functions, which share the hit list and hit index in the record. The function
 * browser's filters are plain functions over a help table.
 */
#include "tabrix/ui/dialogs.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/app/panel_edits.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/grid/formula_check.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/look.hpp"
#include "tabrix/ui/small_buttons.hpp"

namespace tabrix_ui {
namespace {

namespace dlg = tabrix_app::dialog;
using tabrix_app::translate_ui;
using tabrix_kern::Area;

std::string trimmed(std::string_view s) { return std::string(platform::trim_white_space(s)); }

// Bounds are inclusive: rows 0 to 2 and columns 0 to 1 give 3 * 2 = 6 cells. Both factors are
// widened before the multiplication, so a very large selection does not wrap at 32 bits.
std::uint64_t cells_of(const Area& a) { return std::uint64_t(a.r1 - a.r0 + 1) * std::uint64_t(a.c1 - a.c0 + 1); }

struct RulePresetColours {
  std::uint32_t fill, text;
};
// The conditional rule commit caps its preset index at 2, the last row here. A fourth preset stays
// unreachable until that cap is raised too.
constexpr RulePresetColours kPresets[] = {{0xF9D7D5, 0x9C1C14}, {0xFCEFB5, 0x7A5B00}, {0xD5EEDC, 0x1E5E34}};

// Splits 0xRRGGBB by shifting, and each cast keeps just the low byte: 0xF9D7D5 becomes F9, D7, D5.
tabrix_kern::Rgb to_rgb(std::uint32_t c) { return {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)}; }

CommitOutcome applied() { return {false, std::nullopt}; }
CommitOutcome stays() { return {true, std::nullopt}; }
// The dialog stays open behind the message box, so the typed fields are kept for correction. Both
// strings are translated here, so callers pass the German source text.
CommitOutcome box(std::string_view text, std::string_view title) {
  return {true, std::make_pair(std::string(translate_ui(text)), std::string(translate_ui(title)))};
}

// Refusals go into d.status and keep the dialog open. The document is edited in the last step,
// after both cells, the goal and the search result have been accepted.
CommitOutcome commit(SheetApp& app, dlg::GoalSeek& d) {
  tabrix_app::SheetDoc& doc = app.doc;
  const auto target = tabrix_kern::parse_cell_ref(trimmed(d.target_cell));
  const auto changing = tabrix_kern::parse_cell_ref(trimmed(d.changing_cell));
  if (!target || !changing) {
    d.status = translate_ui("Bitte Zellen wie B7 angeben.");
    return stays();
  }
  const auto goal = tabrix_kern::parse_number_text(d.target_value);
  if (!goal) {
    d.status = translate_ui("Der Zielwert ist keine Zahl.");
    return stays();
  }
  // Writing the found number over a formula would lose it.
  if (doc.sheet().content_at(changing->row, changing->col).formula()) {
    d.status = translate_ui("Die veränderbare Zelle enthält eine Formel. Bitte geben Sie eine Zelle mit einem Wert an.");
    return stays();
  }
  // The result is the number to put into the changing cell, not the value reached in the target
  // cell. When it is empty, the changing cell gets no new value from here.
  const auto found = tabrix_app::sheet_tools().goal_seek(doc.workbook, std::size_t(doc.active_sheet),
                                                         {target->row, target->col}, tabrix_app::now_serials(),
                                                         {changing->row, changing->col}, goal->value);
  if (!found) {
    d.status = translate_ui("Es wurde keine Lösung gefunden.");
    return stays();
  }
  tabrix_app::set_goal_value(doc, changing->row, changing->col, *found);
  return applied();
}

CommitOutcome commit(SheetApp& app, dlg::DefineName& d) {
  const std::string name = trimmed(d.name);
  std::string reference = trimmed(d.reference);
  if (reference.starts_with("=")) reference.erase(0, 1);
  const bool localized = tabrix_kern::formula_conventions().german_separators;
  // An empty reference is turned into an error value, so the test below handles it together with a
  // formula that fails the check. The leading "=" is already gone by now, which makes typing it
  // optional.
  auto parsed = reference.empty() ? std::expected<tabrix_kern::Node, std::string>(std::unexpected(std::string()))
                                  : tabrix_grid::check_formula_input(reference, localized);
  if (!valid_defined_name(name) || !parsed)
    return box("Der Name darf nur Buchstaben, Ziffern, _ und . enthalten und kein Zellbezug sein; der Bezug muss gültig sein.",
               "Namen definieren");
  // Relative parts are typed relative to the cursor's cell, as other
  // spreadsheets take them, and kept relative to A1 as the file stores them.
  const tabrix_app::SheetSelection& at = app.doc.selection;
  // Shifting by the negated cursor position moves the base to A1. With the cursor in C5 (row 4,
  // column 2), a typed D6 is stored as B2, while $D$6 stays as it is.
  tabrix_app::define_name(app.doc, name,
                          tabrix_kern::Formula::from_node(tabrix_kern::shift_relative_refs(
                              *parsed, -std::int64_t(at.cursor_row), -std::int64_t(at.cursor_col), true)));
  return applied();
}

CommitOutcome commit(SheetApp& app, dlg::ValidationList& d) {
  const std::string values = trimmed(d.values);
  tabrix_kern::ListValidation v;
  v.area = app.doc.selection.area();
  // A source starting with "=" is kept as text, including the "=", and skips the comma and length
  // checks, which concern typed-in values.
  if (values.starts_with("=")) {
    v.source = values;
    tabrix_app::set_validation_list(app.doc, std::move(v));
    return applied();
  }
  // XLSX stores typed-in list values as one comma-separated string, so a comma inside a value
  // would split it in two.
  if (values.find(',') != std::string::npos) {
    d.status = translate_ui("Ein Wert der Liste darf kein Komma enthalten. Legen Sie die Werte in Zellen ab und geben Sie den Bereich an (=$A$1:$A$9).");
    return stays();
  }
  // Each piece counts its characters plus one separator, so the last piece adds one too many:
  // "Ja;Nein" is 7 characters but sums to 3 + 5 = 8. That is why the limit below is 256 for a list
  // of 255 characters. Characters are counted, not UTF-8 bytes.
  std::size_t sum = 0;
  for (std::size_t start = 0;;) {
    const std::size_t semi = values.find(';', start);
    const std::string piece = trimmed(std::string_view(values).substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    sum += platform::char_count(piece) + 1;
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  if (sum > 256) {
    d.status = translate_ui("Die Liste ist zu lang (höchstens 255 Zeichen). Legen Sie die Werte in Zellen ab und geben Sie den Bereich an (=$A$1:$A$9).");
    return stays();
  }
  v.items = list_items_from_text(values);
  tabrix_app::set_validation_list(app.doc, std::move(v));
  return applied();
}

CommitOutcome commit(SheetApp& app, dlg::ConditionalRule& d) {
  // Rules 0 to 3 index kOps, 4 looks for text, and 5 and 6 are the two Top10 forms. Larger numbers
  // are treated as 6, which also keeps the kOps index in range.
  const std::uint32_t kind = std::min<std::uint32_t>(d.rule, 6);
  const RulePresetColours colours = kPresets[std::min<std::uint8_t>(d.preset, 2)];
  tabrix_kern::CondFormat rule;
  rule.area = app.effective_selection();
  rule.style.fill_color = to_rgb(colours.fill);
  rule.style.text_color = to_rgb(colours.text);
  if (kind == 4) {
    rule.kind = tabrix_kern::cond::ContainsText{d.first};
  } else {
    const auto first = tabrix_kern::parse_number_text(d.first);
    if (!first) return box("Bitte geben Sie eine Zahl ein.", "Bedingte Formatierung");
    if (kind == 5 || kind == 6) {
      // Fractions are cut and the count is held between 1 and the largest 32-bit value: 3.7 gives
      // 3, and 0 or -2 gives 1. A NaN passes through clamp unchanged, and converting it to an
      // integer would be undefined, so the next line replaces it with 1.
      const double n = std::clamp(std::trunc(first->value), 1.0, 4294967295.0);
      rule.kind = tabrix_kern::cond::Top10{std::uint32_t(std::isnan(n) ? 1.0 : n), kind == 6};
    } else {
      static constexpr std::string_view kOps[] = {">", "<", "between", "="};
      const auto second = tabrix_kern::parse_number_text(d.second);
      // The second box counts for "between" alone. If it holds no number, the first value serves
      // as both limits, so 5 with an empty second box is stored as 5 and 5. The other operators
      // also store the first value twice.
      rule.kind = tabrix_kern::cond::CellIs{std::string(kOps[kind]), first->value,
                                            kind == 2 && second ? second->value : first->value};
    }
  }
  tabrix_app::add_conditional_rule(app.doc, std::move(rule));
  return applied();
}

CommitOutcome commit(SheetApp& app, dlg::SplitText& d) {
  Area area = app.doc.selection.area();
  // Up to 199,999 cells are passed on as selected. A larger selection has its end cut to the used
  // area: a column selected from row 0 to the sheet's end, with data down to row 99, becomes rows
  // 0 to 99.
  if (cells_of(area) > 199'999) {
    const auto used = app.doc.sheet().used_area();
    Area clipped = area;
    if (used) {
      clipped.r1 = std::min(area.r1, used->r1);
      clipped.c1 = std::min(area.c1, used->c1);
    }
    // An empty sheet, or a selection starting below or to the right of the used area, leaves
    // nothing after the cut. The top left cell then stands in, so split_text gets a non-empty
    // area.
    if (!used || clipped.r1 < clipped.r0 || clipped.c1 < clipped.c0) clipped = Area::cell(area.r0, area.c0);
    area = clipped;
  }
  tabrix_app::split_text(app.doc, area, d.choice, d.separator);
  return applied();
}

CommitOutcome commit(SheetApp& app, dlg::FunctionBrowser& d) {
  // Nothing is chosen yet, so a commit leaves the browser open without a message.
  if (!d.chosen) return stays();
  app.insert_function_call(*d.chosen);
  return applied();
}

}  // namespace

bool valid_defined_name(std::string_view name) {
  // Checking the encoding first means the loop below decodes well-formed text.
  if (name.empty() || !platform::is_valid_utf8(name)) return false;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t len = 1;
    const char32_t c = tabrix_kern::decode_utf8(name, i, len);
    if (!(c == U'_' || c == U'.' || tabrix_kern::is_letter_or_digit(c))) return false;
    // A reported length of 0 still moves on by one byte, so the loop ends.
    i += len ? len : 1;
  }
  // Looking at the first byte is enough: in UTF-8, the bytes of a non-ASCII character are never
  // "." or a digit.
  if (name.front() == '.' || (name.front() >= '0' && name.front() <= '9')) return false;
  if (tabrix_kern::parse_cell_ref(name)) return false;
  // R1C1 forms: R, C, R12, C3, RC, R1C, RC2, R1C1 in any letter case.
  std::size_t i = 0;
  // Accepts no digits at all, which is how a bare R or C and mixed forms such as RC2 are matched.
  auto digits = [&] {
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  };
  const bool r = i < name.size() && (name[i] == 'R' || name[i] == 'r');
  if (r) ++i, digits();
  const bool c = i < name.size() && (name[i] == 'C' || name[i] == 'c');
  if (c) ++i, digits();
  // The name is refused only if the pattern used it up. "R1C1" is read to its end and refused,
  // while "Rate" stops after the R and is allowed.
  if ((r || c) && i == name.size()) return false;
  return true;
}

std::vector<std::string> list_items_from_text(std::string_view text) {
  std::vector<std::string> items;
  // A text ending in ";" leaves start equal to the size, where substr still returns an empty
  // piece, and that piece is dropped.
  for (std::size_t start = 0;;) {
    const std::size_t semi = text.find(';', start);
    std::string piece = trimmed(text.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
    if (!piece.empty()) items.push_back(std::move(piece));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return items;
}

std::string_view dialog_title(const SheetDialog& dialog) {
  // The order must follow the alternatives of SheetDialog, because the variant's index picks the
  // title. An index past the table gets the last title instead of reading beyond it.
  static constexpr std::string_view kTitles[] = {"Suchen und Ersetzen", "Zielwertsuche", "Namen definieren",
                                                 "Link einfügen", "Notiz", "Dropdown-Liste (Datenüberprüfung)",
                                                 "Bedingte Formatierung", "Text in Spalten", "Funktion einfügen"};
  return translate_ui(kTitles[std::min<std::size_t>(dialog.index(), std::size(kTitles) - 1)]);
}

CommitOutcome commit_dialog_record(SheetApp& app, SheetDialog& dialog) {
  tabrix_app::SheetDoc& doc = app.doc;
  return std::visit(
      [&](auto& d) -> CommitOutcome {
        using T = std::decay_t<decltype(d)>;
        // There is nothing to confirm here: edits happen through replace_current and
        // replace_all_hits while the dialog stays open.
        if constexpr (std::is_same_v<T, dlg::FindReplace>) {
          return stays();
        } else if constexpr (std::is_same_v<T, dlg::Link>) {
          // Links and notes go to the cursor cell alone, even when a larger area is selected.
          tabrix_app::set_cell_link(doc, doc.selection.cursor_row, doc.selection.cursor_col, trimmed(d.address));
          return applied();
        } else if constexpr (std::is_same_v<T, dlg::Note>) {
          tabrix_app::set_cell_note(doc, doc.selection.cursor_row, doc.selection.cursor_col, trimmed(d.text));
          return applied();
        } else {
          // Overload resolution picks the commit for the record type, so a new kind without a
          // matching overload or branch does not compile.
          return commit(app, d);
        }
      },
      dialog);
}

// ---------------------------------------------------------------------------
// Find and replace

void find_again(SheetApp& app, dlg::FindReplace& d) {
  // The hit list is replaced but hit_index is left alone; callers that care about the position set
  // it afterwards.
  d.hits = tabrix_app::sheet_tools().find_in_sheet(app.doc.workbook, app.doc.results, d.search, d.match_case,
                                                   d.whole_cell, d.in_formulas);
}

void step_to_next_hit(SheetApp& app, dlg::FindReplace& d) {
  if (d.hits.empty()) return;
  // The index may run past the list and is wrapped on use: with 3 hits, index 4 selects hit 1. It
  // is advanced before the sheet check, so a hit on a removed sheet is passed over by the next
  // call.
  const tabrix_app::FoundCell hit = d.hits[d.hit_index % d.hits.size()];
  ++d.hit_index;
  tabrix_app::SheetDoc& doc = app.doc;
  if (hit.sheet >= doc.workbook.sheets.size()) return;
  doc.active_sheet = hit.sheet;
  doc.selection = tabrix_app::SheetSelection::at(std::min(hit.row, tabrix_app::kLastRow), std::min(hit.col, tabrix_app::kLastCol));
  // An object left selected would compete with the cell selection just made.
  doc.selected_object = tabrix_app::SelectedObject::none();
  app.scroll_to_cursor = true;
}

namespace {

// The hits still worth replacing: on an existing sheet and stored (the
// document may have changed since the search). With "In Formeln" off the
// sheet tools leave formula cells, found by their shown value, alone.
std::vector<tabrix_app::FoundCell> replaceable(const SheetApp& app, std::vector<tabrix_app::FoundCell> hits) {
  const tabrix_kern::Workbook& wb = app.doc.workbook;
  // The sheet index is tested first because the second test uses it to index the sheets.
  std::erase_if(hits, [&](const tabrix_app::FoundCell& h) {
    return h.sheet >= wb.sheets.size() || !wb.sheets[h.sheet].cell_at(h.row, h.col);
  });
  return hits;
}

}  // namespace

void replace_current(SheetApp& app, dlg::FindReplace& d) {
  if (d.hits.empty()) return;
  const tabrix_app::FoundCell cursor{std::size_t(app.doc.active_sheet), app.doc.selection.cursor_row,
                                     app.doc.selection.cursor_col};
  const auto at = std::find(d.hits.begin(), d.hits.end(), cursor);
  // If the cursor is not on a hit, nothing is replaced and the call just moves to the next hit, so
  // the user sees a cell before it is changed.
  if (at != d.hits.end()) {
    const std::size_t i = std::size_t(at - d.hits.begin());
    const std::vector<tabrix_app::FoundCell> one = replaceable(app, {cursor});
    const std::size_t changed =
        one.empty() ? 0 : tabrix_app::replace_all(app.doc, one, d.search, d.replacement, d.match_case, d.in_formulas);
    d.status = tabrix_app::translate_ui_fmt("{} Zellen ersetzt.", changed);
    find_again(app, d);
    // A replaced cell usually drops out of the new list, and its successor takes its place. With
    // hits A1, A2, A3 and the cursor on A2, i is 1; afterwards the list is A1, A3, and index 1
    // selects A3.
    d.hit_index = i;
  }
  step_to_next_hit(app, d);
}

void replace_all_hits(SheetApp& app, dlg::FindReplace& d) {
  if (d.hits.empty()) return;
  const std::vector<tabrix_app::FoundCell> cells = replaceable(app, d.hits);
  const std::size_t changed = cells.empty()
                                  ? 0
                                  : tabrix_app::replace_all(app.doc, cells, d.search, d.replacement, d.match_case,
                                                            d.in_formulas);
  d.status = tabrix_app::translate_ui_fmt("{} Zellen ersetzt.", changed);
  // The old hits describe the text before the replacement, so the search is run again. The status
  // set above survives, as find_again does not touch it.
  find_again(app, d);
}

// ---------------------------------------------------------------------------
// Function browser

bool function_matches_search(const tabrix_kern::HelpEntry& entry, std::string_view upper, bool german) {
  // The search text must already be in upper case, since only the description is converted here.
  // The German function name is searched in either language, the description only when german is
  // set.
  if (upper.empty()) return true;
  if (entry.name.find(upper) != std::string_view::npos) return true;
  if (tabrix_kern::german_function_name(entry.name).find(upper) != std::string::npos) return true;
  return german && tabrix_kern::upper_full(entry.description).find(upper) != std::string::npos;
}

std::vector<const tabrix_kern::HelpEntry*> function_list_filter(std::span<const tabrix_kern::HelpEntry> table,
                                                                std::size_t category, std::string_view upper,
                                                                bool german) {
  // The pointers refer to entries of the table, which must outlive the result. Table order is
  // kept, and kFunctionListCap is not applied here.
  std::vector<const tabrix_kern::HelpEntry*> out;
  // Category 0 means no filter, and the others are shifted by one: category 3 keeps entries whose
  // own category is 2.
  for (const tabrix_kern::HelpEntry& e : table)
    if ((category == 0 || e.category + 1u == category) && function_matches_search(e, upper, german)) out.push_back(&e);
  return out;
}

// ---------------------------------------------------------------------------
// The window

namespace {

// Remembered between frames for each viewport, to tell a dialog that has just opened or changed
// kind from one already on screen.
struct ShownDialog {
  bool shown = false;
  std::size_t kind = 0;
};

}  // namespace

void commit_dialog(SheetApp& app, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  ShownDialog& last = ctx.store().get_or_insert_with<ShownDialog>(
      gui::Id::from_text("tabrix-dialog-shown").with(frame.viewport_id().value), [] { return ShownDialog{}; });
  if (!app.dialog) {
    last.shown = false;
    return;
  }
  SheetDialog dialog = std::move(*app.dialog);
  // Moving out of an optional leaves it engaged, so it needs an explicit reset. Only then does a
  // filled app.dialog after the body and commit mean that a new dialog was stored.
  app.dialog.reset();
  const bool first_frame = !last.shown || last.kind != dialog.index();
  last.shown = true;
  last.kind = dialog.index();

  frame.ui();
  const bool enter = frame.input().key_pressed(gui::Key::Enter);
  const bool escape = frame.input().key_pressed(gui::Key::Escape);
  bool keep_open = !escape;
  bool commit_requested = false;

  const SheetPalette& p = sheet_palette(ctx);
  const gui::Rect screen = frame.screen_rect();
  ImGui::SetNextWindowPos({screen.center().x, screen.min.y + 110}, ImGuiCond_Always, {0.5f, 0});
  ImGui::SetNextWindowSizeConstraints({380, 0}, {FLT_MAX, FLT_MAX});
  ImGui::PushStyleColor(ImGuiCol_WindowBg, colour(p, window_bg).to_imgui());
  ImGui::Begin("##sheet-dialog", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
  // Begin has already used the background colour, so it is popped at once and does not carry over
  // to windows opened from the body.
  ImGui::PopStyleColor();
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  const std::string_view title = dialog_title(dialog);
  ImGui::Dummy({0, 2});
  const gui::Vec2 at{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
  const gui::Rect t = paint_text(frame, {at.x, at.y + 9}, gui::Align::Left, gui::VAlign::Center, title,
                                 text_format("semibold", 13, colour(p, text)));
  frame.access().record(gui::Role::Dialog, std::string(title), true, t);
  // Reserves the title's height in the layout; the text above is centred at 9, half of these 18
  // units.
  ImGui::Dummy({1, 18});
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 8});
  const std::optional<std::string> action = dialog_body(app, frame, dialog, first_frame, enter);
  ImGui::Dummy({0, 4});
  // The view points into action, which therefore has to outlive the footer call.
  const std::optional<std::string_view> label =
      action ? std::optional<std::string_view>(*action) : std::nullopt;
  // Enter counts only if the body offered an action, so a dialog without one cannot be confirmed
  // by key.
  dialog_footer(frame, label, enter && action.has_value(), commit_requested, keep_open);
  ImGui::PopStyleVar();
  // Position and size must be read before End, while the dialog is still ImGui's current window.
  const gui::Rect window{{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y},
                         {ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                          ImGui::GetWindowPos().y + ImGui::GetWindowSize().y}};
  ImGui::End();
  frame.add_hit_region(window, gui::HitRegion::Normal);

  if (commit_requested) {
    const CommitOutcome outcome = commit_dialog_record(app, dialog);
    keep_open = outcome.keep_open;
    if (outcome.message_box) message_box(ctx, outcome.message_box->first, outcome.message_box->second);
  }
  // A command run from the body may have stored a new dialog; it wins.
  if (app.dialog) return;
  if (keep_open) {
    // Puts the record back with the edits and status text of this frame, ready for the next one.
    app.dialog = std::move(dialog);
    return;
  }
  // The closed dialog's fields are gone; a focus left on one of them would
  // keep every shortcut away from the sheet.
  gui::focus_text_input(ctx, std::nullopt);
  // This frame has already drawn the dialog, so another is needed to show the sheet without it.
  ctx.request_repaint();
}

}  // namespace tabrix_ui
