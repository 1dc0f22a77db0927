/*
 * Asks whether to save before closing, and reduces one frame's clicks and keys to a single answer.
 * unsaved_window draws the dialog with the question from save_question_text, then gives its button
 * flags and the dialog's key events to prompt_answer; kPromptNone means the question is still
 * open.
 */
#include "vantrel/ui/unsaved_prompt.hpp"

#include <imgui.h>

#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

std::string save_question_text(std::string_view name) {
  const std::string n(name);
  switch (current_language()) {
    case Language::English: return "Do you want to save the changes you made to \u201C" + n + "\u201D?";
    case Language::Turkish: return "\u201C" + n + "\u201D belgesinde yaptığınız değişiklikleri kaydetmek istiyor musunuz?";
    case Language::Polish: return "Czy chcesz zapisać zmiany w dokumencie \u201E" + n + "\u201D?";
    default: return "Möchten Sie die Änderungen an \u201E" + n + "\u201C speichern?";
  }
}

std::uint8_t prompt_answer(bool dont_save, bool save, bool enter, bool cancel, bool escape) {
  std::uint8_t a = kPromptNone;
  // Each later test overwrites the earlier ones: Don't Save together with Enter gives kPromptSave,
  // and Escape on top of both gives kPromptCancel.
  if (dont_save) a = kPromptDontSave;
  if (save || enter) a = kPromptSave;
  if (cancel || escape) a = kPromptCancel;
  return a;
}

std::uint8_t unsaved_window(gui::Frame& frame, const ChromePalette& pal, std::string_view name) {
  bool dont_save = false, save = false, cancel = false;
  const DialogEvents ev = modal_dialog(frame, pal, "unsaved", {}, 360, [&] {
    text_item(frame, save_question_text(name), ui_format(14, pal.text(), true), 360);
    gap(12);
    text_item(frame, tr("Your changes will be lost if you don't save them."), ui_format(13, pal.secondary()), 360);
    gap(18);
    // Kept so that Save and Cancel start from the same row as Don't Save.
    const ImVec2 row = ImGui::GetCursorScreenPos();
    dont_save = dialog_button(frame, pal, tr("Don't Save"), false).clicked;
    ImGui::SetCursorScreenPos(row);
    const RowButton right[] = {{tr("Save"), true}, {tr("Cancel")}};
    // Index 0 is Save by its place in `right`; reordering the buttons means changing this test.
    if (auto b = button_row_right_to_left(frame, pal, 360, right)) (*b == 0 ? save : cancel) = true;
  });
  return prompt_answer(dont_save, save, ev.enter, cancel, ev.escape);
}

}  // namespace vantrel_ui
