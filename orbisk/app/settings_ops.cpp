// The client state's operations on the settings page: opening and closing
// it, saving its pending changes, choosing another mailbox, and the answers
// of the connect-mailbox dialog's jobs.

#include "orbisk/app/client_state.hpp"
#include "orbisk/app/settings_ops.hpp"
#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace oe = orbisk_engine;

// With no mailbox at all, mailbox_id stays empty, which save_pending_changes takes as "no
// per-mailbox areas to send". The language is set before load_mailbox because that formats the
// date fields with it.
SettingsState SettingsState::create(const ClientState& c) {
  const oe::Mailbox* box = c.current_mailbox();
  if (!box && c.start_data && !c.start_data->mailboxes.empty()) box = &c.start_data->mailboxes.front();
  SettingsState s;
  s.lang = c.lang();
  s.categories = c.categories();
  if (box) s.load_mailbox(*box);
  return s;
}

bool SettingsState::save_pending_changes(ClientState& c) {
  // All changed areas are checked before the first job goes out, so a bad date cannot leave the
  // rules submitted and the rest not.
  if (auto p = check_pending()) {
    show_problem(*p);
    return false;
  }
  problem.reset();
  const Lang lang = c.lang();
  const ReloadFlags start{true, false, false, false};
  const bool per_mailbox = !mailbox_id.empty();
  if (signature_changed && per_mailbox)
    Worker::submit_save_signature(*c.pool, mailbox_id, signature, FollowUp{std::nullopt, start});
  if (rules_changed && per_mailbox)
    Worker::submit_save_rules(*c.pool, mailbox_id, rules_to_send(),
                              FollowUp{std::string(lang.text("Regeln gespeichert", "Rules saved")), start});
  if (categories_changed)
    Worker::submit_save_categories(*c.pool, categories, FollowUp{std::nullopt, ReloadFlags{true, true, true, false}});
  if (absence_changed && per_mailbox) {
    const oe::Absence sent = absence_to_send();
    std::string toast(sent.enabled ? lang.text("Abwesenheitsnotiz eingeschaltet", "Out-of-office reply is on")
                                   : lang.text("Abwesenheitsnotiz ausgeschaltet", "Out-of-office reply is off"));
    Worker::submit_set_absence(*c.pool, mailbox_id, sent, FollowUp{std::move(toast), start});
  }
  // The flags fall when the jobs are handed over, not when they succeed; a second call without new
  // edits submits nothing.
  signature_changed = rules_changed = categories_changed = absence_changed = false;
  return true;
}

// Replaces a state that is already there, unsaved edits included. The tab is set afterwards
// because create leaves it at General.
void ClientState::open_settings(SettingsTab tab) {
  settings = SettingsState::create(*this);
  settings->tab = tab;
}

// False means the page is still open and shows the field that was refused. Saving comes before the
// reset, which destroys the edited copies.
bool ClientState::close_settings() {
  if (!settings) return true;
  if (!settings->save_pending_changes(*this)) return false;
  settings.reset();
  return true;
}

void ClientState::choose_settings_mailbox(const std::string& id) {
  // Choosing the loaded mailbox again must do nothing: a reload would overwrite the user's edits
  // with the stored values.
  if (!settings || id == settings->mailbox_id) return;
  // load_mailbox overwrites the copies and clears their flags, so pending edits have to be
  // submitted first; if one is refused, the old mailbox stays loaded.
  if (!settings->save_pending_changes(*this)) return;
  settings->load_mailbox(start_data ? &*start_data : nullptr, id);
}

void ClientState::apply_account_detected(oe::events::AccountDetected& e) {
  if (!settings) return;
  ConnectDialog& d = settings->connect;
  // Only for the address still in the field.
  if (!platform::equal_ignoring_ascii_case(oe::text::trim(d.address), e.address)) return;
  if (e.result) {
    d.detection = std::move(*e.result);
    d.error.reset();
  } else {
    d.error = user_text(e.result.error());
    d.detection.reset();
  }
}

// The page may have been closed while the request ran, so the toast and the refresh do not depend
// on it. On failure the dialog keeps address and password for another try, and clearing
// `connecting` lets connect_allowed pass again.
void ClientState::apply_mailbox_connected(oe::events::MailboxConnected& e) {
  if (settings) {
    ConnectDialog& d = settings->connect;
    d.connecting = false;
    if (e.result) {
      d.open = false;
      d.address.clear();
      wipe_text(d.password);
      d.detection.reset();
      d.error.reset();
    } else {
      d.error = user_text(e.result.error());
    }
  }
  if (!e.result) return;
  show_toast(lang().text("Postfach verbunden. Die E-Mails werden jetzt geholt.",
                         "Mailbox connected. Its mail is being fetched now."));
  refresh_start();
}

// ---- the connect dialog and the Account tab's actions ---------------------------------

std::optional<std::string> connect_detection_due(ConnectDialog& d, bool typing) {
  const std::string trimmed(oe::text::trim(d.address));
  if (trimmed == d.last_detected) return std::nullopt;
  if (typing) {
    // The old answer is for another address.
    d.detection.reset();
    return std::nullopt;
  }
  if (!oe::parse_address(trimmed)) return std::nullopt;
  // Remembering the address before returning it keeps the next frames from asking again; this runs
  // after each drawing of the field. Unfinished text that does not parse is not remembered.
  d.last_detected = trimmed;
  d.detection.reset();
  d.error.reset();
  return trimmed;
}

// A true result guarantees that `detection` holds a value; connect_mailbox dereferences it on that
// ground.
bool connect_allowed(const ConnectDialog& d) {
  if (!d.detection || !d.detection->allowed || d.connecting) return false;
  if (d.detection->microsoft) return d.detection->microsoft_connected;
  return !d.password.empty();
}

void connect_mailbox(ClientState& c) {
  if (!c.settings || !connect_allowed(c.settings->connect)) return;
  ConnectDialog& d = c.settings->connect;
  // Set before the job is submitted, so that connect_allowed refuses a second click until the
  // answer arrives. The password is copied, not moved, because a failed attempt leaves it in the
  // field.
  d.connecting = true;
  d.error.reset();
  std::optional<std::string> password;
  if (!d.detection->microsoft) password = d.password;
  Worker::submit_connect_mailbox(*c.pool, std::string(oe::text::trim(d.address)), std::move(password));
}

// `connecting` is left alone: a request already sent keeps running, and its answer resets the flag
// in apply_mailbox_connected.
void cancel_connect(ConnectDialog& d) {
  d.open = false;
  wipe_text(d.password);
  d.error.reset();
}

// Only asks; nothing is disconnected here. The question carries the mailbox id itself, so the
// answer does not depend on which mailbox the page has loaded by then.
void request_disconnect(ClientState& c, const std::string& mailbox_id, const std::string& address) {
  const Lang lang = c.lang();
  FolderDialog::Confirm ask;
  ask.kind = std::uint8_t(ConfirmKind::DisconnectMailbox);
  ask.mailbox_id = mailbox_id;
  ask.title = lang.text_with("Trennen von {}?", "Disconnect {}?", address);
  ask.body = lang.text("Talvo vergisst dieses Postfach. Die E-Mails bleiben bei Ihrem Anbieter.",
                       "Talvo forgets this mailbox. The mail stays with your provider.");
  ask.button = lang.text("Trennen", "Disconnect");
  c.folder_dialog = FolderDialog{std::move(ask)};
}

void save_and_apply_rules(ClientState& c) {
  if (!c.settings || c.settings->mailbox_id.empty()) return;
  SettingsState& s = *c.settings;
  // Only the rules are checked and sent, whether or not they were edited. Other pending areas keep
  // their flags and wait for save_pending_changes.
  if (auto p = s.check_rules()) return s.show_problem(*p);
  Worker::submit_save_and_apply_rules(
      *c.pool, s.mailbox_id, s.rules_to_send(),
      FollowUp{std::string(c.lang().text("Regeln angewendet", "Rules applied")), ReloadFlags{true, true, true, false}});
  // Cleared so that closing the page does not submit the same rules a second time.
  s.rules_changed = false;
}

}  // namespace orbisk_app
