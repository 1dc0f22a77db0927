/*
 * Draws the search dialog afresh each frame and acts on the buttons and keys of that same frame.
 * What lasts between frames, the two texts, the status and the mode, lives in the Find record.
 * Input is handled after drawing, so a new status or mode shows from the next frame on.
 */
#include "lumivo/ui/dialogs/find.hpp"

#include <imgui.h>

#include <algorithm>

#include "lumivo/app/app.hpp"
#include "lumivo/edit/find.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_ui {
namespace {

// These ids serve for drawing, for asking about the focus and for moving it, so all three must use
// the same constant.
constexpr std::string_view kFindField = "##suchen-nach";
constexpr std::string_view kReplaceField = "##ersetzen-durch";

}  // namespace

void find_replace_dialog(DialogUi& ui, AppDialog::Find& d) {
  lumivo_app::App& app = ui.app;
  gui::Context& ctx = ui.f.context();
  dialog_heading(ui, tr(d.replace ? "Ersetzen" : "Suchen"));
  dialog_gap(8);

  // Tab is read before the fields draw, so the field that had the focus
  // when it was pressed hands it on.
  const bool find_focused = gui::text_input_has_focus(ctx, kFindField);
  const bool replace_focused = gui::text_input_has_focus(ctx, kReplaceField);

  // The grid "find": labels in the first column, fields in the second.
  const gui::TextFormat label_format = text_format(ui.c.text, 13);
  const std::string_view find_label = tr("Suchen nach"), replace_label = tr("Ersetzen durch");
  // The wider label sets the column, so both fields start at the same x.
  float column = text_size(ui.f, find_label, label_format).x;
  if (d.replace) column = std::max(column, text_size(ui.f, replace_label, label_format).x);
  column += 10;
  const auto row = [&](std::string_view label, std::string_view id, std::string& text, bool focus) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float field_height = ImGui::GetFrameHeight() + 2;
    // Centres the label on the field: a label 15 high beside a field 25 high moves down by 5.
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + (field_height - text_size(ui.f, label, label_format).y) / 2));
    text_label(ui.f, label, label_format);
    ImGui::SetCursorScreenPos(ImVec2(at.x + column, at.y));
    const bool submitted = dialog_field(ui, id, text, ui.width - column, "", label, focus);
    // ImGui adds its item spacing by itself, so one spacing is taken off the gap.
    dialog_gap(8 - ImGui::GetStyle().ItemSpacing.y);
    return submitted;
  };
  bool submitted = row(find_label, kFindField, d.search, true);
  // row() stands left of the || so that the second field is drawn even when the first was
  // submitted; the other way round it would vanish for that frame.
  if (d.replace) submitted = row(replace_label, kReplaceField, d.replacement, false) || submitted;
  if (ui.tab && d.replace) {
    if (find_focused) gui::focus_text_input(ctx, kReplaceField);
    else if (replace_focused) gui::focus_text_input(ctx, kFindField);
  }

  if (!d.status.empty()) dialog_note(ui, d.status);
  dialog_gap(8);

  std::vector<RowButton> left, right;
  if (!d.replace) left.push_back({"Ersetzen …"});
  right.push_back({"Weitersuchen", true});
  if (d.replace) {
    right.push_back({"Alle ersetzen"});
    right.push_back({"Ersetzen"});
  }
  right.push_back({"Schließen"});
  const auto pressed = button_row(ui, left, right);
  // Compares the German source text, not the translation, so the strings below must equal those
  // pushed above. The index counts the left buttons first.
  const auto is = [&](std::string_view german) {
    if (!pressed) return false;
    const std::size_t i = *pressed;
    const RowButton& b = i < left.size() ? left[i] : right[i - left.size()];
    return b.german == german;
  };

  if (is("Ersetzen …")) d.replace = true;
  // Enter searches in both modes; it never replaces.
  if (is("Weitersuchen") || ui.enter || submitted) {
    d.status = lumivo_edit::find_next(app, app, d.search) ? std::string() : tr_fill("„{}“ kommt nicht vor.", {d.search});
  }
  if (is("Alle ersetzen")) {
    const std::uint64_t n = lumivo_edit::replace_all(app, d.search, d.replacement);
    d.status = tr_fill("{} ersetzt.", {lumivo_app::format_grouped_integer(static_cast<std::int64_t>(n))});
  }
  if (is("Ersetzen")) {
    // Replaces only when the selected text is the search text, ignoring case: "haus" is replaced
    // in a search for "Haus". With another selection or none the button just moves on to the next
    // match.
    if (auto selected = lumivo_edit::selected_edit_text(app);
        selected && platform::to_lower(*selected) == platform::to_lower(d.search))
      lumivo_edit::type_text(app, d.replacement);
    d.status = lumivo_edit::find_next(app, app, d.search) ? std::string() : std::string(tr("Keine weiteren Stellen."));
  }
  if (is("Schließen") || ui.escape) ui.close();
}

}  // namespace lumivo_ui
