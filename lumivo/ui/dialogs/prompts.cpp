#include "lumivo/ui/dialogs/prompts.hpp"

#include "lumivo/app/app.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

CloudPrompts default_prompts() {
  CloudPrompts p;
  p.save_before = [](lumivo_app::App& app, const Command& then) { return app.save_to_talvo_before(then); };
  p.has_account = [](const lumivo_app::App& app) { return app.cloud.session != nullptr; };
  return p;
}

}  // namespace

CloudPrompts& cloud_prompts() {
  static CloudPrompts prompts = default_prompts();
  return prompts;
}

void save_changes_dialog(DialogUi& ui, AppDialog::UnsavedChanges& d) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr_fill("Möchten Sie die Änderungen an „{}“ sichern?", {lumivo_edit::document_title(app, app)}));
  dialog_gap(4);
  dialog_note(ui, tr("Wenn Sie nicht sichern, gehen Ihre Änderungen verloren."));
  dialog_gap(10);
  const RowButton left[] = {{"Nicht sichern"}};
  const RowButton right[] = {{"Sichern", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, left, right);
  const Command then = d.then;
  if (pressed == 0u) {
    // Opening from the cloud keeps the changes until the download replaces them.
    if (then.code == code::kOpenFromTalvo) {
      ui.emit(Command::plain(code::kOpenFromTalvoDiscarding));
    } else {
      app.doc.dirty = false;
      ui.emit(then);
    }
    ui.close();
  } else if (pressed == 1u || (!pressed && ui.enter)) {
    // A cloud document: the command waits for the upload; the window stays
    // as it is until then.
    if (app.doc.cloud_link && cloud_prompts().has_account(app) && cloud_prompts().save_before(app, then)) {
      ui.close();
    } else if (lumivo_edit::save_document(app, app, false)) {
      ui.emit(then);
      ui.close();
    } else if (app.dialog) {
      // The file changed on disk: that question goes on with the command.
      if (auto* changed = std::get_if<AppDialog::ChangedOnDisk>(&app.dialog->v)) changed->then = then;
    }
    // A cancelled or failed save keeps the question open (a failure's own
    // message, when the save showed one, comes first).
  } else if (pressed == 2u || ui.escape) {
    ui.close();
  }
}

void changed_on_disk_dialog(DialogUi& ui, AppDialog::ChangedOnDisk& d) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr_fill("„{}“ wurde von einem anderen Programm geändert.", {lumivo_edit::document_title(app, app)}));
  dialog_gap(4);
  dialog_note(ui, tr("Seit Lumivo die Datei geöffnet hat, hat ein anderes Programm sie geändert. Überschreiben ersetzt dessen Fassung; eine Kopie lässt beide bestehen."));
  dialog_gap(10);
  const RowButton left[] = {{"Überschreiben"}};
  const RowButton right[] = {{"Kopie sichern …", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, left, right);
  const std::optional<Command> then = d.then;
  // A copy keeps both versions, so it is what Enter does. The question
  // closes with any answer; a failed save shows its own message.
  bool saved = false;
  if (pressed == 0u) {
    ui.close();
    saved = lumivo_edit::save_document(app, app, false, true);
  } else if (pressed == 1u || (!pressed && ui.enter)) {
    ui.close();
    saved = lumivo_edit::save_copy_of_changed(app, app);
  } else if (pressed == 2u || ui.escape) {
    ui.close();
  }
  if (saved && then) ui.emit(*then);
}

void save_location_dialog(DialogUi& ui, AppDialog::SaveLocation&) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr_fill("Wo möchten Sie „{}“ sichern?", {lumivo_edit::document_title(app, app)}));
  dialog_gap(10);
  const RowButton left[] = {{"Auf diesem Computer …"}};
  const RowButton right[] = {{"In Talvo", true}, {"Abbrechen"}};
  const auto pressed = button_row(ui, left, right);
  if (pressed == 0u) {
    ui.emit(Command::plain(code::kSaveAs));
    ui.close();
  } else if (pressed == 1u || (!pressed && ui.enter)) {
    ui.emit(Command::plain(code::kSaveToTalvo));
    ui.close();
  } else if (pressed == 2u || ui.escape) {
    ui.close();
  }
}

}  // namespace lumivo_ui
