#include "vantrel/ui/save_prompts.hpp"

#include <imgui.h>

#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

std::string changed_on_disk_text(std::string_view name) {
  const std::string n(name);
  switch (current_language()) {
    case Language::English: return "\u201C" + n + "\u201D was changed by another program.";
    case Language::Turkish: return "\u201C" + n + "\u201D başka bir program tarafından değiştirildi.";
    case Language::Polish: return "Plik \u201E" + n + "\u201D został zmieniony przez inny program.";
    default: return "\u201E" + n + "\u201C wurde von einem anderen Programm geändert.";
  }
}

std::uint8_t changed_on_disk_window(gui::Frame& frame, const ChromePalette& pal, std::string_view name) {
  bool overwrite = false, copy = false, cancel = false;
  const DialogEvents ev = modal_dialog(frame, pal, "changed-on-disk", {}, 360, [&] {
    text_item(frame, changed_on_disk_text(name), ui_format(14, pal.text(), true), 360);
    gap(12);
    text_item(frame, tr("Another program changed the file after Vantrel opened it. Overwriting replaces that version; a copy keeps both."),
              ui_format(13, pal.secondary()), 360);
    gap(18);
    // As in the unsaved-changes question: the answer that gives something
    // up stands apart on the left.
    const ImVec2 row = ImGui::GetCursorScreenPos();
    overwrite = dialog_button(frame, pal, tr("Overwrite"), false).clicked;
    ImGui::SetCursorScreenPos(row);
    const RowButton right[] = {{tr("Save a Copy…"), true}, {tr("Cancel")}};
    if (auto b = button_row_right_to_left(frame, pal, 360, right)) (*b == 0 ? copy : cancel) = true;
  });
  if (cancel || ev.escape) return kChangedCancel;
  if (copy || ev.enter) return kChangedSaveCopy;
  if (overwrite) return kChangedOverwrite;
  return kChangedNone;
}

bool failure_window(gui::Frame& frame, const ChromePalette& pal, std::string_view title, std::string_view reason) {
  bool ok = false;
  const DialogEvents ev = modal_dialog(frame, pal, "failed", title, 360, [&] {
    gap(8);
    text_item(frame, reason, ui_format(13, pal.text()), 360);
    gap(18);
    const RowButton right[] = {{tr("OK"), true}};
    ok = button_row_right_to_left(frame, pal, 360, right).has_value();
  });
  return ok || ev.enter || ev.escape || ev.backdrop;
}

}  // namespace vantrel_ui
