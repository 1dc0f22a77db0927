// The client state's operations on the mail being written: opening a new
// mail, an answer or a mail to given persons; the autosave and the save
// step; attachments and their uploads; the compose window's requests (send
// with its checks and the undo hold, discard, close); taking a held send
// back.
//
// [OPEN]     new mail, mail to persons, answers
// [SAVE]     autosave, save step, discard, jobs that wait for a save
// [UPLOADS]  attach step and upload answers
// [REQUESTS] the compose card's requests, take-back

#include <algorithm>

#include "orbisk/app/client_state.hpp"
#include "orbisk/app/list_ops.hpp"
#include "orbisk/app/recipients.hpp"
#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace oe = orbisk_engine;

namespace {

const oe::Mailbox* mailbox_by_id(const StartInfo& start, std::string_view id) {
  for (const auto& m : start.mailboxes)
    if (m.id == id) return &m;
  return nullptr;
}

// A draft's refresh flags: start data (folder counters), and the list while
// the drafts folder is shown.
ReloadFlags draft_reloads(const std::string& folder) { return ReloadFlags{true, folder == "entwuerfe", false, false}; }

}  // namespace

// ---- [OPEN] ------------------------------------------------------------------------------

void ClientState::open_new_compose() {
  if (!start_data || start_data->mailboxes.empty()) return;
  save_leaving_compose(ReloadFlags{true, false, false, false});
  const oe::Mailbox* box = mailbox_by_id(*start_data, mailbox_id);
  if (!box) box = &start_data->mailboxes.front();
  oe::Draft d;
  d.id = oe::new_id();
  d.mailbox_id = box->id;
  d.from = box->senders.empty() ? std::string() : box->senders.front().address;
  d.keep_attachments = true;
  d.importance = oe::Importance::Normal;
  compose = ComposeState::create(std::move(d), ++compose_counter);
  compose->stored = false;
}

void ClientState::compose_to(std::vector<oe::Person> persons, std::string subject) {
  open_new_compose();
  if (!compose) return;
  compose->draft.to = std::move(persons);
  compose->draft.subject = std::move(subject);
}

void ClientState::compose_reply(oe::ReferenceKind kind) {
  if (!open_conversation || open_conversation->messages.empty()) return;
  const Message last = open_conversation->messages.back().message;
  open_reply_draft(last, kind);
}

void ClientState::open_reply_draft(const Message& m, oe::ReferenceKind kind) {
  save_leaving_compose(ReloadFlags{true, false, false, false});
  if (!start_data) return;
  std::string_view box_id = m.mailbox_id;
  if (box_id.empty() && open_conversation) box_id = open_conversation->mailbox_id;
  const oe::Mailbox* box = mailbox_by_id(*start_data, box_id);
  if (!box) return;

  std::vector<std::string> own;
  for (const auto& s : box->senders) own.push_back(s.address);
  const auto is_own = [&](const std::string& address) {
    return std::any_of(own.begin(), own.end(), [&](const std::string& o) { return same_address(o, address); });
  };

  oe::Draft d;
  // The sender is the own address the message went to, else the first one.
  for (const auto* list : {&m.to, &m.cc}) {
    auto hit = std::find_if(list->begin(), list->end(), [&](const oe::Person& p) { return is_own(p.address); });
    if (hit != list->end()) {
      d.from = hit->address;
      break;
    }
  }
  if (d.from.empty() && !own.empty()) d.from = own.front();
  d.id = oe::new_id();
  d.subject = oe::reply_subject(kind, m.subject);
  d.reference = oe::Reference{m.id, kind};
  if (kind != oe::ReferenceKind::Forward) {
    if (m.outgoing) {
      // Our own message is answered to its recipients again.
      d.to = m.to;
      if (kind == oe::ReferenceKind::ReplyAll) d.cc = m.cc;
    } else {
      if (!m.reply_to.empty())
        d.to = m.reply_to;
      else if (m.from)
        d.to = {*m.from};
      if (kind == oe::ReferenceKind::ReplyAll) {
        std::vector<std::string> in_to;
        for (const auto& p : d.to) in_to.push_back(p.address);
        d.cc = reply_all_recipients(m.to, m.cc, own, in_to);
      }
    }
  }
  d.mailbox_id = box->id;
  d.keep_attachments = true;
  d.importance = oe::Importance::Normal;
  compose = ComposeState::create(std::move(d), ++compose_counter);
  compose->stored = false;
  compose->earlier_subject = m.subject;
  compose->focus_pending = true;
}

// ---- [SAVE] ------------------------------------------------------------------------------

void ClientState::save_draft(ReloadFlags flags) {
  if (!compose) return;
  submit_draft_save(compose->draft, account_text, flags);
}

void ClientState::save_leaving_compose(ReloadFlags flags, bool resave) {
  if (!compose) return;
  ComposeState& c = *compose;
  if (c.changed_at || resave) {
    c.changed_at.reset();
    c.stored = true;
    const std::uint64_t number = ++draft_save_counter;
    keep_draft_locally(account_text, c.draft, number);
    submit_draft_save(c.draft, account_text, flags, number);
    return;
  }
  if (auto running = draft_saves_running.find(c.draft.id); running != draft_saves_running.end())
    keep_draft_locally(account_text, c.draft, running->second.newest);
}

void ClientState::autosave_tick(FrameServices& frame) {
  if (!compose || !compose->changed_at) return;
  // Every change moves `changed_at` on: one save per pause, not one every
  // 1.5 s while typing.
  if (frame.input_time() - *compose->changed_at > 1.5) {
    compose->changed_at.reset();
    compose->stored = true;
    save_draft(draft_reloads(folder));
  } else {
    frame.repaint_after(0.4);
  }
}

void ClientState::draft_save_answered(const std::string& draft_id) {
  auto it = draft_saves_running.find(draft_id);
  if (it == draft_saves_running.end()) return;
  if (--it->second.count > 0) return;
  draft_saves_running.erase(it);
  // A send or delete of this draft waited for the save: had it run first,
  // the late save would have left the draft behind on the service.
  for (auto w = sends_after_save.begin(); w != sends_after_save.end();) {
    if (w->draft.id != draft_id) {
      ++w;
      continue;
    }
    send_compose(std::move(w->draft), std::move(w->client_id));
    w = sends_after_save.erase(w);
  }
  for (auto d = deletes_after_save.begin(); d != deletes_after_save.end();) {
    if (d->first != draft_id) {
      ++d;
      continue;
    }
    Worker::submit_delete_draft(*pool, d->first, FollowUp{std::nullopt, d->second});
    d = deletes_after_save.erase(d);
  }
}

void ClientState::discard_draft() {
  if (!compose) return;
  ComposeState gone = std::move(*compose);
  compose.reset();
  const std::string& id = gone.draft.id;
  if (!id.empty()) forget_local_draft(id);
  if (!gone.stored || id.empty()) return;
  const ReloadFlags reloads = draft_reloads(folder);
  if (draft_saves_running.contains(id))
    deletes_after_save.emplace_back(id, reloads);
  else
    Worker::submit_delete_draft(*pool, id, FollowUp{std::nullopt, reloads});
}

// ---- [UPLOADS] ---------------------------------------------------------------------------

std::uint64_t ClientState::upload_limit() const {
  if (!start_data) return 25ull * 1'048'576;
  return std::max<std::uint64_t>(start_data->limits.upload_bytes, 1);
}

void ClientState::attach_files(const std::vector<std::filesystem::path>& paths) {
  if (!compose) return;
  const std::uint64_t limit = upload_limit();
  std::vector<std::string> refused;
  for (const auto& path : paths) {
    std::string name = path.filename().string();
    if (name.empty() || !platform::is_valid_utf8(name)) name = "Datei";
    // Only the size is read here; a file that cannot be read is reported by
    // the upload job.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > limit) {
      refused.push_back(std::move(name));
      continue;
    }
    const std::uint64_t number = ++compose->upload_counter;
    compose->uploads.push_back(PendingUpload{number, name});
    Worker::submit_upload(*pool, path, std::move(name), compose->window, limit, number);
  }
  const std::string larger = lang().text_with("größer als {}", "larger than {}", format_byte_size(limit, lang()));
  for (const auto& name : refused) toasts.push_back(MailToast{name + ": " + larger + ".", std::nullopt, true, -1});
}

void ClientState::apply_upload(std::uint64_t window, const std::string& file_name,
                               const oe::BackendResult<oe::Upload>& result, std::uint64_t upload) {
  if (compose && compose->window == window) {
    auto& running = compose->uploads;
    if (upload != 0)
      std::erase_if(running, [&](const PendingUpload& u) { return u.number == upload; });
    else
      std::erase_if(running, [&](const PendingUpload& u) { return u.name == file_name; });
    if (result) {
      compose->draft.attachments.push_back(*result);
      compose->touched = true;
      compose->changed_at = 0.0;  // saved at the next tick
    }
  }
  // A late success for a closed compose state belongs to no draft; an error
  // is shown either way.
  if (!result) toasts.push_back(MailToast{file_name + ": " + user_text(result.error()), std::nullopt, true, -1});
}

// ---- [REQUESTS] --------------------------------------------------------------------------

namespace {

void error_toast(ClientState& c, std::string_view german, std::string_view english) {
  c.toasts.push_back(MailToast{std::string(c.lang().text(german, english)), std::nullopt, true, -1});
}

}  // namespace

void ClientState::apply_compose_requests(const ComposeRequests& r, double time) {
  if (!compose) return;
  if (r.changed) {
    compose->touched = true;
    compose->changed_at = time;
    compose->subject_warned = compose->subject_warned && oe::text::trim(compose->draft.subject).empty();
  }
  if (r.attach) {
    auto files = hooks.pick_files ? hooks.pick_files() : std::vector<std::filesystem::path>{};
    if (files.empty()) tell_dialog_failure();
    attach_files(std::move(files));
  }
  if (!compose) return;

  if (r.send) {
    ComposeState& c = *compose;
    const std::size_t before = c.draft.to.size() + c.draft.cc.size() + c.draft.bcc.size();
    const bool complete = commit_recipient_inputs(c);
    if (c.draft.to.size() + c.draft.cc.size() + c.draft.bcc.size() != before) {
      c.touched = true;
      c.changed_at = time;
    }
    if (!complete)
      return error_toast(*this, "Eine Adresse ist unvollständig. Bitte prüfen Sie die Empfänger.",
                         "An address is incomplete. Please check the recipients.");
    if (c.draft.to.empty() && c.draft.cc.empty() && c.draft.bcc.empty())
      return error_toast(*this, "Bitte mindestens eine Adresse unter „An“ angeben.",
                         "Please enter at least one address under “To”.");
    if (!c.uploads.empty())
      return error_toast(*this, "Ein Anhang wird noch hochgeladen.", "An attachment is still uploading.");
    if (oe::text::trim(c.draft.subject).empty() && !c.subject_warned) {
      c.subject_warned = true;
      return;
    }
    ComposeState sent = std::move(c);
    compose.reset();
    // A mail with a send time goes to the service at once, which holds it.
    HeldSend held{std::move(sent.draft), std::move(sent.client_id), time};
    if (held.draft.send_at || prefs.undo_send == 0) {
      if (draft_saves_running.contains(held.draft.id))
        sends_after_save.push_back(std::move(held));
      else
        send_compose(std::move(held.draft), std::move(held.client_id));
    } else {
      held_sends.push_back(std::move(held));
    }
    return;
  }
  if (r.discard) {
    if (!compose->touched && !compose->stored) {
      compose.reset();
      return;
    }
    FolderDialog::Confirm ask;
    ask.kind = std::uint8_t(ConfirmKind::DiscardDraft);
    ask.title = lang().text("Entwurf verwerfen?", "Discard draft?");
    ask.body = lang().text("Der Entwurf wird gelöscht.", "The draft is deleted.");
    ask.button = lang().text("Verwerfen", "Discard");
    folder_dialog = FolderDialog{std::move(ask)};
    return;
  }
  if (r.close) {
    if (compose->touched || compose->stored) {
      // While the service is out of reach, the draft is only here.
      const bool only_here = drafts_wait_for_service || compose->kept_locally;
      save_leaving_compose(ReloadFlags{true, false, false, false}, true);
      show_toast(only_here ? lang().text("Auf diesem Computer gespeichert", "Saved on this computer")
                           : lang().text("Entwurf gespeichert", "Draft saved"));
    }
    compose.reset();
  }
}

void ClientState::open_loaded_draft(oe::Draft draft) {
  // The copy on screen is at least as new as the one loaded.
  if (compose && compose->draft.id == draft.id) return;
  save_leaving_compose(ReloadFlags{true, false, false, false});
  compose = ComposeState::create(std::move(draft), ++compose_counter);
}

void ClientState::take_back_held_send(std::size_t index, double time) {
  if (index >= held_sends.size()) return;
  HeldSend held = std::move(held_sends[index]);
  held_sends.erase(held_sends.begin() + std::ptrdiff_t(index));
  save_leaving_compose(ReloadFlags{true, false, false, false});
  std::string client = std::move(held.client_id);
  compose = ComposeState::create(std::move(held.draft), ++compose_counter);
  // The same send: the service recognises it should it arrive twice.
  compose->client_id = std::move(client);
  // Sent within the autosave pause, the mail exists nowhere but here: it is
  // an edited mail with a change to save, kept and saved like any other.
  compose->touched = true;
  compose->changed_at = time;
}

}  // namespace orbisk_app
