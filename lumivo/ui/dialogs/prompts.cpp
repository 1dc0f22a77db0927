#include "lumivo/ui/dialogs/prompts.hpp"

#include <imgui.h>

#include "lumivo/app/app.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/palette.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

CloudPrompts default_prompts() {
  CloudPrompts p;
  // The window's cloud-save command does the upload (and says when it cannot).
  p.save_to_talvo = [](lumivo_app::App& app, bool) { app.pending.push_back(Command::plain(code::kSaveToTalvo)); };
  p.download = [](lumivo_app::App& app, const lumivo_edit::CloudFileEntry&) {
    app.show_toast_owned(std::string(tr("Die Präsentation lässt sich gerade nicht aus Talvo laden.")));
  };
  p.has_account = [](const lumivo_app::App& app) { return app.cloud.session != nullptr; };
  return p;
}

}  // namespace

CloudPrompts& cloud_prompts() {
  static CloudPrompts prompts = default_prompts();
  return prompts;
}

std::vector<const lumivo_edit::CloudFileEntry*> filter_cloud_files(const std::vector<lumivo_edit::CloudFileEntry>& files,
                                                                   std::string_view query) {
  const auto words = lumivo_edit::query_words(platform::to_lower(query));
  std::vector<const lumivo_edit::CloudFileEntry*> out;
  for (const auto& file : files) {
    const std::string name = platform::to_lower(file.name);
    if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return name.find(w) != std::string::npos; }))
      out.push_back(&file);
  }
  return out;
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
    if (app.doc.cloud_link && cloud_prompts().has_account(app)) {
      // The command waits for the upload; the window stays as it is until then.
      app.held_command = then;
      if (!app.doc.upload_running) cloud_prompts().save_to_talvo(app, false);
      ui.close();
    } else if (lumivo_edit::save_document(app, app, false)) {
      ui.emit(then);
      ui.close();
    }
    // A cancelled or failed save keeps the question open (a failure's own
    // message, when the save showed one, comes first).
  } else if (pressed == 2u || ui.escape) {
    ui.close();
  }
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

void open_from_cloud_dialog(DialogUi& ui, AppDialog::OpenFromCloud& d) {
  dialog_heading(ui, tr("Aus Talvo öffnen"));
  dialog_gap(8);
  dialog_field(ui, "##talvo-suche", d.query, ui.width, tr("Suchen|Feld"), tr("Suchen|Feld"), true);
  dialog_gap(6);
  ImGui::BeginChild("##talvo-liste", ImVec2(ui.width, 260), false);
  if (d.loading) {
    dialog_note(ui, tr("Die Liste wird geladen …"));
  } else {
    const auto shown = filter_cloud_files(d.files, d.query);
    if (shown.empty()) dialog_note(ui, tr("Keine Präsentationen gefunden."));
    for (std::size_t i = 0; i < shown.size(); ++i) {
      ImGui::PushID(int(i));
      if (menu_entry(ui.f, ui.c, shown[i]->name, false, ui.width - 16).clicked) cloud_prompts().download(ui.app, *shown[i]);
      ImGui::PopID();
    }
  }
  ImGui::EndChild();
  dialog_gap(8);
  const RowButton right[] = {{"Abbrechen"}};
  if (button_row(ui, {}, right) || ui.escape) ui.close();
}

void cloud_conflict_dialog(DialogUi& ui, AppDialog::CloudConflict& d) {
  lumivo_app::App& app = ui.app;
  dialog_heading(ui, tr("Die Präsentation wurde inzwischen in Talvo geändert."));
  dialog_note(ui, tr_fill("In Talvo liegt jetzt Fassung {}.", {std::to_string(d.version)}));
  dialog_gap(10);
  // A file shared without the right to edit can only be stored as a copy.
  const bool locked = app.doc.cloud_owner && !app.doc.shared_can_edit;
  const auto save_copy = [&] {
    if (app.doc.cloud_link) app.doc.cloud_link->save_as_copy = true;
    ui.emit(Command::plain(code::kSaveToTalvo));
    ui.close();
  };
  const auto later = [&] {
    app.cloud_autosave_after = lumivo_edit::seconds_since_start(app.now()) + 300;
    ui.close();
  };
  if (locked) {
    const RowButton right[] = {{"Als Kopie sichern", true}, {"Später"}};
    const auto pressed = button_row(ui, {}, right);
    if (pressed == 0u) save_copy();
    else if (pressed == 1u) later();
    return;
  }
  const RowButton left[] = {{"Als Kopie sichern"}};
  const RowButton right[] = {{"Meine Fassung sichern", true}, {"Später"}};
  const auto pressed = button_row(ui, left, right);
  if (pressed == 0u) {
    save_copy();
  } else if (pressed == 1u) {
    cloud_prompts().save_to_talvo(app, true);
    ui.close();
  } else if (pressed == 2u) {
    later();
  }
}

}  // namespace lumivo_ui
