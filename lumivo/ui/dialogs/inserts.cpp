/*
 * Draws six small dialogs in immediate mode: a function runs once for each frame its dialog is
 * open, edits the dialog's state struct in place through the widgets, then acts on the button row.
 * That row answers with an optional index that counts the left buttons first and the right ones
 * after them, so the same number means different buttons in different dialogs. The table and
 * symbol dialogs emit a command; the other four call the editing code directly.
 */
#include "lumivo/ui/dialogs/inserts.hpp"

#include <imgui.h>

#include <algorithm>

#include "lumivo/app/app.hpp"
#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/edit/checks.hpp"
#include "lumivo/edit/layouts.hpp"
#include "lumivo/edit/table_commands.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

// A number field for 1 to `max`: what is typed is clamped into the range at
// once (0 gives 1); the typed text stays while the field has the focus.
void number_field(const DialogUi& ui, std::string_view german, std::uint64_t& value, std::uint64_t max) {
  gui::Context& ctx = ui.f.context();
  const std::string id = "##" + std::string(german);
  auto& text = ctx.store().get_or_insert_with<std::string>(gui::Id::from_text(id).with("typed"),
                                                            [] { return std::string(); });
  value = std::clamp<std::uint64_t>(value, 1, max);
  // Without the focus the text is written anew from the value. Typing 0 sets the value to 1 but
  // leaves "0" standing; the field turns to "1" once the focus is gone. An emptied field likewise
  // gets its last value back.
  if (!gui::text_input_has_focus(ctx, id)) text = std::to_string(value);
  gui::TextInputOptions o;
  o.width = 64;
  o.label = std::string(tr(german));
  o.format = text_format(ui.c.text, 13);
  o.fill = ui.c.control_bg;
  o.border = ui.c.border;
  o.border_focused = ui.c.highlight;
  o.corner_radius = 5;
  o.margin = gui::Margin{6, 6, 5, 5};
  o.edit.char_limit = 4;
  if (!gui::text_input(ui.f, id, text, o).changed) return;
  std::string digits;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') digits += ch;
  if (digits != text) text = digits;
  // An emptied field keeps the earlier value, and the test also keeps stoull from throwing on an
  // empty string. The limit of four characters bounds the number at 9999, so it cannot overflow;
  // with a `max` of 40, 75 becomes 40.
  if (!digits.empty()) value = std::clamp<std::uint64_t>(std::stoull(digits), 1, max);
}

}  // namespace

void insert_table_dialog(DialogUi& ui, AppDialog::InsertTable& d) {
  dialog_heading(ui, tr("Tabelle einfügen"));
  dialog_gap(8);
  const gui::TextFormat label = text_format(ui.c.text, 13);
  const float y = ImGui::GetCursorPosY();
  // The labels sit 6 lower than the fields to line up with the text inside them. SameLine returns
  // to the height of the item before, so the height is set again ahead of each label and field.
  ImGui::SetCursorPosY(y + 6);
  text_label(ui.f, tr("Zeilen"), label);
  ImGui::SameLine();
  ImGui::SetCursorPosY(y);
  number_field(ui, "Zeilen", d.rows, kMaxTableRows);
  ImGui::SameLine(0, 16);
  ImGui::SetCursorPosY(y + 6);
  text_label(ui.f, tr("Spalten"), label);
  ImGui::SameLine();
  ImGui::SetCursorPosY(y);
  number_field(ui, "Spalten", d.cols, kMaxTableColumns);
  dialog_gap(10);
  const RowButton right[] = {{"Einfügen", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, {}, right);
  // `pressed` is an optional: index 0 is the first button, while `!pressed` means no button at
  // all. Enter therefore counts just in a frame without a press, and a click on "Abbrechen" wins
  // over it.
  if (pressed == 0u || (!pressed && ui.enter)) {
    ui.emit(Command::two_indices(code::kInsertTable, {d.rows, d.cols}));
    ui.close();
  } else if (pressed == 1u) {
    ui.close();
  }
}

void symbol_dialog(DialogUi& ui, AppDialog::Symbol&) {
  dialog_heading(ui, tr("Symbol"));
  dialog_gap(8);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::TextFormat glyph = text_format(ui.c.text, 16);
  for (std::size_t i = 0; i < kSymbolSet.size(); ++i) {
    if (i % kSymbolsPerRow != 0) ImGui::SameLine();
    std::string text;
    platform::append_utf8(text, kSymbolSet[i]);
    // The buttons share one label, so the pushed index is what gives each its own ImGui id;
    // without it their clicks could not be told apart.
    ImGui::PushID(int(i));
    const bool clicked = ImGui::Button("##symbol", ImVec2(34, 34));
    ImGui::PopID();
    const gui::Rect r = last_rect();
    (void)dl;
    // The button itself is blank, since ImGui hides a label after "##". The glyph is drawn over
    // it, and the record below gives the button its name for accessibility.
    draw_text(ui.f, r.center(), gui::Align::Center, gui::VAlign::Center, text, glyph);
    ui.f.access().record(gui::Role::Button, text, true, r);
    if (clicked) {
      ui.emit(Command::character(code::kInsertChar, kSymbolSet[i]));
      ui.close();
    }
  }
  ImGui::PopStyleVar();
  dialog_gap(10);
  const RowButton right[] = {{"Schließen"}};
  if (button_row(ui, {}, right) || ui.escape) ui.close();
}

void chart_data_dialog(DialogUi& ui, AppDialog::ChartData& d) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr("Diagrammdaten"));
  dialog_gap(8);
  gui::TextInputOptions o;
  o.width = ui.width;
  o.rows = 8;
  o.edit.multiline = true;
  // The data is tab-separated: Tab types the separator.
  o.edit.tab_types = true;
  o.label = std::string(tr("Diagrammdaten"));
  o.format = text_format(ui.c.text, 13);
  o.fill = ui.c.control_bg;
  o.border = ui.c.border;
  o.border_focused = ui.c.highlight;
  o.corner_radius = 5;
  o.margin = gui::Margin{6, 6, 5, 5};
  if (!gui::any_text_input_has_focus(ui.f.context())) gui::focus_text_input(ui.f.context(), "##diagrammdaten");
  gui::text_input(ui.f, "##diagrammdaten", d.text, o);
  if (!d.status.empty()) {
    dialog_gap(6);
    dialog_note(ui, d.status);
  }
  dialog_gap(10);
  const RowButton right[] = {{"Übernehmen", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, {}, right);
  if (pressed == 0u) {
    // What is no table is not made into an empty chart: the box stays open
    // and says what it could not read.
    if (auto problem = lumivo_edit::chart_data_problem(d.text, app.ui_language())) {
      // Shown from the next frame on, as the place of the note above has already been passed in
      // this one. A problem with exactly two values has them filled into its text; any other text
      // is shown as it is.
      d.status = problem->values.size() == 2 ? tr_fill(problem->text, {problem->values[0], problem->values[1]})
                                             : std::string(tr(problem->text));
      return;
    }
    // The snapshot is taken even when the chart has gone meanwhile.
    lumivo_edit::set_chart_data_text(app, lumivo_edit::current_slide_index(app), d.shape_id, d.text,
                                     app.ui_language());
    ui.close();
  } else if (pressed == 1u) {
    ui.close();
  }
}

void link_dialog(DialogUi& ui, AppDialog::Link& d) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr("Link"));
  dialog_gap(8);
  const bool submitted = dialog_field(ui, "##link", d.text, ui.width, "https://", tr("Link"), true);
  dialog_gap(10);
  const RowButton left[] = {{"Link entfernen"}};
  const RowButton right[] = {{"OK", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, left, right);
  const std::size_t slide = lumivo_edit::current_slide_index(app);
  if (pressed == 0u) {
    app.apply_shape_link(std::nullopt, slide, d.shape_id);
    ui.close();
  } else if (pressed == 1u || (!pressed && (ui.enter || submitted))) {
    const std::string n = lumivo_edit::normalize_link(d.text);
    // An empty field means no link, so OK on it removes the one the shape had.
    const std::optional<std::string> wanted = n.empty() ? std::nullopt : std::optional(n);
    // A shape that is not found counts as one without a link. The comparison uses the normalized
    // text, so another spelling that normalizes to the stored link changes nothing.
    const lumivo_model::Shape* shape = lumivo_edit::find_on_current_slide(app, d.shape_id);
    const std::optional<std::string> current = shape ? shape->link : std::nullopt;
    // An unchanged link is no edit and takes no undo step.
    if (wanted != current) app.apply_shape_link(wanted, slide, d.shape_id);
    ui.close();
  } else if (pressed == 2u) {
    ui.close();
  }
}

void rename_section_dialog(DialogUi& ui, AppDialog::RenameSection& d) {
  dialog_heading(ui, tr("Abschnitt umbenennen"));
  dialog_gap(8);
  if (!gui::text_input_has_focus(ui.f.context(), "##abschnitt")) gui::focus_text_input(ui.f.context(), "##abschnitt");
  const bool submitted = dialog_field(ui, "##abschnitt", d.name, ui.width, "", tr("Abschnitt umbenennen"));
  dialog_gap(10);
  const RowButton right[] = {{"Umbenennen", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, {}, right);
  if (pressed == 0u || (!pressed && (ui.enter || submitted))) {
    lumivo_edit::rename_section(ui.app, d.name, d.index);
    ui.close();
  } else if (pressed == 1u || ui.escape) {
    ui.close();
  }
}

void header_footer_dialog(DialogUi& ui, AppDialog::HeaderFooter& d) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr("Kopf- und Fußzeile"));
  dialog_gap(8);
  gui::checkbox(ui.f, tr("Datum und Uhrzeit"), d.date);
  gui::checkbox(ui.f, tr("Foliennummer"), d.number);
  gui::checkbox(ui.f, tr("Fußzeile"), d.footer);
  ImGui::SameLine(0, 12);
  // `d.footer` is read after its checkbox has run, so a click on the box reaches the field in the
  // same frame.
  dialog_field(ui, "##fusszeile", d.footer_text, 240, "", tr("Fußzeile"), false, d.footer);
  gui::checkbox(ui.f, tr("Auf Titelfolie nicht anzeigen"), d.skip_title);
  dialog_gap(8);
  const RowButton right[] = {{"Für alle übernehmen", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, {}, right);
  if (pressed == 0u || (!pressed && ui.enter)) {
    // The copy keeps the values intact for the whole call, even if the command touches the dialog
    // state that `d` refers to.
    const AppDialog::HeaderFooter v = d;
    lumivo_edit::apply_header_footer_command(app, app, v.date, v.number, v.footer, v.footer_text, v.skip_title);
    ui.close();
  } else if (pressed == 1u || ui.escape) {
    ui.close();
  }
}

}  // namespace lumivo_ui
