/*
 * Draws the dialogs that show a result and ask for little more than a button. Each dialog function
 * takes the shared DialogUi and the state of its own dialog, lays out heading, body and buttons
 * anew on every call, and ends the dialog through ui.close(). Nothing is kept between calls here:
 * what lasts lives in the dialog's state or in the app's document. The setup and the rehearsal
 * dialog change the deck through lumivo_edit, the first as soon as an option changes, the second
 * only on agreement.
 */
#include "lumivo/ui/dialogs/reports.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "lumivo/app/app.hpp"
#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/ui/small_controls.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui {

void message_dialog(DialogUi& ui, AppDialog::Message& d) {
  dialog_heading(ui, tr(d.title));
  dialog_gap(4);
  dialog_note(ui, tr(d.text));
  dialog_gap(10);
  const RowButton right[] = {{"OK", true}};
  // button_row gives an optional index, so a pressed button counts as true even at index 0.
  if (button_row(ui, {}, right) || ui.enter) ui.close();
}

void accessibility_dialog(DialogUi& ui, AppDialog::Accessibility& d) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr("Barrierefreiheit überprüfen"));
  dialog_gap(8);
  if (d.issues.empty()) dialog_note(ui, tr("Keine Probleme gefunden."));
  // A click is only noted in the loop and followed after the child window and its style stack are
  // closed, so go_to_result never runs between a push and its pop.
  std::optional<std::size_t> go;
  if (!d.issues.empty()) {
    const float row_height = 30;
    // Three findings give 94; eleven would give 334 and are held at 320, beyond which the child
    // window scrolls.
    const float height = std::min(320.0f, row_height * float(d.issues.size()) + 4);
    ImGui::BeginChild("##befunde", ImVec2(ui.width, height), false);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 3));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6);
    const float inner = ImGui::GetContentRegionAvail().x;
    const std::string go_label(tr("Gehe zu"));
    // Needs the padding pushed above: the width is the text plus 10 on both sides.
    const float go_width = ImGui::CalcTextSize(go_label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
    const gui::TextFormat muted = text_format(ui.c.text_muted, 12.5f);
    const gui::TextFormat body = text_format(ui.c.text, 13);
    for (std::size_t i = 0; i < d.issues.size(); ++i) {
      const auto& issue = d.issues[i];
      ImGui::PushID(int(i));
      const ImVec2 at = ImGui::GetCursorScreenPos();
      const std::string where = tr_fill("Folie {}", {std::to_string(issue.slide + 1)});
      ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 4));
      text_label(ui.f, where, muted);
      ImGui::SetCursorScreenPos(ImVec2(at.x + 64, at.y + 4));
      const float text_bottom =
          gui::label(ui.f, issue.message, body, std::max(40.0f, inner - 64 - go_width - 12)).rect.max.y;
      ImGui::SetCursorScreenPos(ImVec2(at.x + inner - go_width, at.y));
      if (gui::button(ui.f, go_label).clicked) go = i;
      // The row ends below its taller part, since a long message can wrap past the button.
      // GetItemRectMax still means the button here, so no other item may come in between.
      const float bottom = std::max(text_bottom + 4, ImGui::GetItemRectMax().y);
      ImGui::SetCursorScreenPos(ImVec2(at.x, bottom + 2));
      // An empty item makes ImGui count the moved cursor into the content height.
      ImGui::Dummy(ImVec2(1, 0));
      ImGui::PopID();
    }
    ImGui::PopStyleVar(2);
    ImGui::EndChild();
  }
  dialog_gap(10);
  const RowButton right[] = {{"Schließen", true}};
  if (button_row(ui, {}, right) || ui.escape) ui.close();
  if (go) {
    bool open = true;
    go_to_result(app, d.issues[*go], open);
    if (!open) ui.close();
  }
}

void slide_show_setup_dialog(DialogUi& ui, AppDialog::SlideShowSetup&) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr("Bildschirmpräsentation einrichten"));
  dialog_gap(8);
  // Edited on a copy, so that the comparison below can tell whether anything changed.
  lumivo_model::ShowSetup show = app.doc.deck.show;
  if (dialog_radio(ui, "Präsentiert von einem Redner (volle Bildschirmgröße)", !show.kiosk)) show.kiosk = false;
  if (dialog_radio(ui, "An einem Kiosk (volle Bildschirmgröße)", show.kiosk)) show.kiosk = true;
  gui::checkbox(ui.f, tr("Wiederholen, bis „Esc“ gedrückt wird"), show.looped, !show.kiosk);
  // Every change is its own undo step and applies at once.
  if (show != app.doc.deck.show) lumivo_edit::set_show_setup(app, show.looped, show.kiosk);
  dialog_gap(8);
  const RowButton right[] = {{"OK", true}};
  if (button_row(ui, {}, right) || ui.enter || ui.escape) ui.close();
}

std::string rehearsal_total_text(std::span<const lumivo_edit::RehearsalTiming> timings) {
  double sum = 0;
  for (const auto& t : timings) sum += double(t.seconds);
  constexpr double kMax = double(std::numeric_limits<std::uint32_t>::max());
  // !(sum > 0) also catches NaN, and the cap keeps the cast to an integer defined. 125.9 floors to
  // 125 and prints as "02:05".
  const std::uint64_t total =
      !(sum > 0) ? 0 : sum >= kMax ? std::uint64_t(kMax) : std::uint64_t(std::floor(sum));
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02llu", static_cast<unsigned long long>(total / 60),
                static_cast<unsigned long long>(total % 60));
  return text;
}

void rehearsal_result_dialog(DialogUi& ui, AppDialog::RehearsalResult& d) {
  dialog_heading(ui, tr("Probelauf beendet"));
  dialog_gap(4);
  dialog_note(ui, tr_fill("Gesamtzeit {}. Möchten Sie die neuen Zeiten behalten und beim Vorführen verwenden?",
                          {rehearsal_total_text(d.timings)}));
  dialog_gap(6);
  const RowButton right[] = {{"Zeiten behalten", true}, {"Nicht behalten"}};
  const auto pressed = button_row(ui, {}, right);
  // Enter agrees only when no button was pressed, so a click on the second button wins over the
  // key.
  if (pressed == 0u || (!pressed && ui.enter)) {
    lumivo_edit::apply_rehearsal_timings(ui.app, d.timings);
    ui.close();
  } else if (pressed == 1u || ui.escape) {
    ui.close();
  }
}

}  // namespace lumivo_ui
