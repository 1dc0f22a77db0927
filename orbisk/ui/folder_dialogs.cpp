/*
 * Runs the one small dialog the client state can hold: a confirmation, a folder name or the scope
 * question for a repeating event. In each frame the dialog is moved out of its slot, drawn by the
 * function for its kind, and then carried out, dropped or put back undecided. The slot is already
 * empty when a decision is carried out, so a dialog opened by that decision is not overwritten.
 * The functions that carry out a confirmation or a name draw nothing themselves.
 */
#include "orbisk/ui/folder_dialogs.hpp"

#include <imgui.h>

#include "orbisk/app/list_ops.hpp"
#include "orbisk/app/mail_app.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/modal.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::ClientState;
using orbisk_app::Lang;
using orbisk_app::ConfirmKind;
using orbisk_app::FolderDialog;
using orbisk_app::FollowUp;
using orbisk_app::ReloadFlags;
using orbisk_app::Worker;

constexpr ReloadFlags kStartListThread{true, true, true, false};

// With both flags false the dialog is undecided and comes back in the next frame. The caller tests
// confirmed first, so it wins if both are set.
struct Decision {
  bool confirmed = false;
  bool cancelled = false;
};

bool enter_pressed(gui::Frame& f) { return f.input().key_pressed(gui::Key::Enter); }

void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

// ---- [CONFIRM] -------------------------------------------------------------------------

Decision confirm_body(ClientState& c, gui::Frame& f, const FolderDialog::Confirm& d, bool first_frame) {
  const Lang lang = c.lang();
  Decision out;
  auto answer = modal_dialog<Decision>(f, "confirm", d.title, kConfirmWidth, [&](float w) {
    Decision r;
    text_label(f, d.body, regular_font(14), palette::kMuted, w);
    gap(18);
    if (button(f, ButtonKind::danger, kNoIcon, d.button, 32).clicked) r.confirmed = true;
    ImGui::SameLine();
    if (button(f, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked) r.cancelled = true;
    return r;
  });
  out = answer.answer;
  // Enter in the frame the dialog opens was meant for whatever opened it.
  if (!answer.first_frame && !first_frame && enter_pressed(f)) out.confirmed = true;
  // Closing the card without its buttons counts as a cancel, but a confirmation from the same
  // frame wins.
  if (answer.dismissed && !out.confirmed) out.cancelled = true;
  return out;
}

// ---- [NAME] -------------------------------------------------------------------------------

Decision name_body(ClientState& c, gui::Frame& f, FolderDialog::Name& d) {
  const Lang lang = c.lang();
  // A folder id makes this a rename, none a new folder; folder_name_decided picks its call by the
  // same rule.
  const bool rename = d.folder_id.has_value();
  const std::string_view title = rename ? lang.text("Ordner umbenennen", "Rename folder") : lang.text("Neuer Ordner", "New folder");
  bool submitted = false;
  auto answer = modal_dialog<Decision>(f, "folder-name", title, kFolderNameWidth, [&](float w) {
    Decision r;
    field_label(f, "Name");
    gap(4);
    // Asked for in every frame, so the caret returns to the card's only text field even after a
    // click elsewhere.
    gui::focus_text_input(f.context(), kFolderNameFieldId);
    submitted = text_field(f, kFolderNameFieldId, d.name, "", w).submitted;
    gap(16);
    // Tested after the field has taken this frame's typing, so the button matches the text now in
    // it.
    const bool ok = folder_name_submittable(d.name);
    ImGui::BeginDisabled(!ok);
    if (button(f, ButtonKind::primary, kNoIcon, rename ? lang.text("Umbenennen", "Rename") : lang.text("Anlegen", "Create"), 32)
            .clicked &&
        ok)
      r.confirmed = true;
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (button(f, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked) r.cancelled = true;
    return r;
  });
  Decision out = answer.answer;
  // Enter may arrive as the field's submission or as a plain key press, so both count. Neither
  // gets past a blank name.
  if (!answer.first_frame && (submitted || enter_pressed(f)) && folder_name_submittable(d.name)) out.confirmed = true;
  if (answer.dismissed && !out.confirmed) out.cancelled = true;
  return out;
}

// ---- [SERIES] -----------------------------------------------------------------------------

std::uint8_t series_body(ClientState& c, gui::Frame& f, const FolderDialog::Series& d, bool& dismissed) {
  const Lang lang = c.lang();
  const std::string_view title = d.remove ? lang.text("Serientermin löschen", "Delete repeating event")
                                          : lang.text("Serientermin ändern", "Change repeating event");
  auto answer = modal_dialog<std::uint8_t>(f, "series", title, kSeriesWidth, [&](float) {
    std::uint8_t r = kSeriesNothing;
    hint_text(f, lang.text("Dieser Termin wiederholt sich. Was möchten Sie ändern?",
                           "This event repeats. What do you want to change?"));
    gap(12);
    // The position of a line is its answer, 0 to 2, and folder_dialogs casts that number to
    // oe::SeriesScope; reordering the lines without the enum would change the wrong events.
    const std::string_view choices[3] = {lang.text("Nur diesen Termin", "Only this event"),
                                         lang.text("Diesen und alle folgenden", "This and all following"),
                                         lang.text("Alle Termine der Serie", "All events of the series")};
    for (std::uint8_t i = 0; i < 3; ++i)
      if (menu_item(f, kNoIcon, choices[i], false, palette::kInk).clicked) r = i;
    // A change of the whole series rewrites it and forgets what was changed
    // in single events; the user hears of it before choosing.
    if (!d.remove) {
      gap(6);
      hint_text(f, lang.text("Bei „Alle Termine der Serie“ gehen Änderungen an einzelnen Terminen der Serie verloren.",
                             "With “All events of the series”, changes made to single events of the series are lost."));
    }
    gap(12);
    if (button(f, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked) r = kSeriesCancelled;
    return r;
  });
  // Reported apart from the answer, so a choice clicked in the same frame still counts.
  dismissed = answer.dismissed;
  return answer.answer;
}

}  // namespace

bool folder_name_submittable(std::string_view name) { return !oe::text::trim(name).empty(); }

void confirm_decided(ClientState& c, const FolderDialog::Confirm& d) {
  const Lang lang = c.lang();
  auto notice = [&](std::string_view de, std::string_view en) {
    return FollowUp{std::string(lang.text(de, en)), kStartListThread};
  };
  switch (ConfirmKind(d.kind)) {
    case ConfirmKind::EmptyFolder:
      Worker::submit_empty_folder(*c.pool, d.mailbox_id, d.folder_id, notice("Ordner geleert", "Folder emptied"));
      break;
    case ConfirmKind::DeleteFolder:
      // If the folder to be deleted is the open one, the view moves to "eingang" of the same
      // mailbox before the deletion is submitted.
      if (d.mailbox_id == c.mailbox_id && d.folder_id == c.folder) c.open_folder(d.mailbox_id, "eingang");
      // Only this mailbox's favourite goes: another mailbox may have a
      // folder with the same key.
      orbisk_app::remove_favorite_folder(c.prefs.favorites, {d.mailbox_id, d.folder_id});
      Worker::submit_delete_folder(*c.pool, d.mailbox_id, d.folder_id, notice("Ordner gelöscht", "Folder deleted"));
      break;
    case ConfirmKind::DeleteForGood: {
      oe::MailAction a;
      a.kind = oe::ActionKind::DeleteForever;
      c.perform_action(d.thread_ids, std::move(a));
      break;
    }
    case ConfirmKind::DeleteCalendar:
      // The calendar is named by d.target, and the reload flags differ from the kStartListThread
      // of the mail cases.
      Worker::submit_delete_calendar(*c.pool, d.target,
                                     FollowUp{std::string(lang.text("Kalender gelöscht", "Calendar deleted")),
                                              ReloadFlags{true, false, false, true}});
      break;
    case ConfirmKind::DiscardDraft: c.discard_draft(); break;
    case ConfirmKind::DisconnectMailbox: {
      // The mailbox comes from mailbox_id, or from target where that is empty. If it is the
      // current one, its threads, selection and open conversation are cleared before the request
      // is submitted, so the state no longer refers to them.
      const std::string mailbox = d.mailbox_id.empty() ? d.target : d.mailbox_id;
      if (mailbox == c.mailbox_id) {
        c.mailbox_id.clear();
        c.threads.clear();
        c.multi_selection.clear();
        c.selected_thread.reset();
        c.open_conversation.reset();
      }
      Worker::submit_disconnect_mailbox(*c.pool, mailbox, notice("Postfach getrennt", "Mailbox disconnected"));
      break;
    }
    case ConfirmKind::OpenLink:
      // Web and mail links only, handed over whole; anything else is refused.
      if (c.hooks.open_with_system) orbisk_app::open_with_system(d.target, c.hooks.open_with_system);
      break;
  }
}

void folder_name_decided(ClientState& c, const FolderDialog::Name& d) {
  // The outer blanks are dropped: "  Rechnungen " becomes "Rechnungen". An empty result does
  // nothing, even if the caller did not ask folder_name_submittable first.
  std::string name(oe::text::trim(d.name));
  if (name.empty()) return;
  if (d.folder_id) {
    c.rename_folder(d.mailbox_id, *d.folder_id, std::move(name), std::nullopt, ReloadFlags{true, false, false, false});
  } else {
    c.create_folder(d.mailbox_id, std::move(name), std::string(c.lang().text("Ordner angelegt", "Folder created")),
                    ReloadFlags{true, false, false, false});
  }
}

void folder_dialogs(ClientState& c, gui::Frame& f) {
  if (!c.folder_dialog) return;
  FolderDialog dialog = std::move(*c.folder_dialog);
  // The move leaves the optional filled, so without this reset the test at the end would find the
  // slot taken and the undecided dialog would be lost.
  c.folder_dialog.reset();
  f.ui();
  if (auto* confirm = std::get_if<FolderDialog::Confirm>(&dialog.value)) {
    const Decision d = confirm_body(c, f, *confirm, false);
    if (d.confirmed) return confirm_decided(c, *confirm);
    if (d.cancelled) return;
  } else if (auto* name = std::get_if<FolderDialog::Name>(&dialog.value)) {
    const Decision d = name_body(c, f, *name);
    if (d.confirmed) return folder_name_decided(c, *name);
    if (d.cancelled) return;
  } else if (auto* series = std::get_if<FolderDialog::Series>(&dialog.value)) {
    bool dismissed = false;
    const std::uint8_t answer = series_body(c, f, *series, dismissed);
    if (answer == kSeriesCancelled) return;
    // Relies on kSeriesNothing being greater than 2; otherwise an untouched dialog would commit at
    // once. The event can be moved out because the dialog is not put back on this path.
    if (answer <= 2) return c.commit_event(std::move(series->event), oe::SeriesScope(answer), series->remove);
    if (dismissed) return;
  }
  // Undecided: back into the slot, unless an opener stored another meanwhile.
  if (!c.folder_dialog) c.folder_dialog = std::move(dialog);
}

}  // namespace orbisk_ui
