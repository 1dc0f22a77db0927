// The demo's changing mail operations: uploads, drafts, sending and taking
// back, message actions and mail rules.
#include <algorithm>

#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/text.hpp"

namespace orbisk_engine {

namespace {

// All three changes that alter what a folder shows (saving a draft, sending, applying an action)
// queue this event, and news() later hands it out. The fields after the mailbox id stay empty.
NewsEvent mailbox_changed(const std::string& id) { return NewsEvent{NewsKind::MailboxChanged, id, "", "", ""}; }

}  // namespace

// The single-file limit needs no shared state, so it is tested before the lock. The total is
// tested under the lock, in the same critical section that stores the file, so two parallel
// uploads cannot both take the last free space.
BackendResult<Upload> DemoBackend::upload(const std::string& file_name, const Bytes& content) {
  if (content.size() > kDemoFileLimit) return backend_fail(BackendError::failed("Diese Datei ist größer als 25 MB."));
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  // Uploads that no draft sends stay for the whole run; bound what they hold.
  if (d.upload_bytes() + content.size() > kDemoUploadTotalLimit) {
    return backend_fail(BackendError::failed("Für weitere Anhänge ist kein Platz mehr."));
  }
  // The id is drawn only once both limits have passed. A draft names its attachments by this id,
  // and send() looks them up in d.uploads with it.
  Upload u{d.next_id("up"), file_name, content.size()};
  d.uploads[u.id] = DemoUpload{u, content};
  return u;
}

BackendResult<Draft> DemoBackend::load_draft(const std::string& draft_id) {
  std::lock_guard g(service_->lock);
  for (const auto& dr : service_->data.drafts) {
    if (dr.id == draft_id) return dr;
  }
  return backend_fail(BackendError::not_found());
}

// Inserts or replaces by draft id: a known id is overwritten in place, an unknown one is appended.
// The stored copy gets the current time as its change date, whatever the caller put there, because
// the drafts list sorts by that date.
BackendResult<void> DemoBackend::save_draft(const Draft& draft) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  if (!d.find_mailbox(draft.mailbox_id)) return backend_fail(BackendError::not_found());
  const TimeMs now = service_->clock.now();
  Draft copy = draft;
  copy.changed = now;
  auto it = std::find_if(d.drafts.begin(), d.drafts.end(), [&](const Draft& x) { return x.id == draft.id; });
  if (it != d.drafts.end()) *it = std::move(copy);
  else d.drafts.push_back(std::move(copy));
  d.recount_folders(now);
  d.news.push_back(mailbox_changed(draft.mailbox_id));
  return {};
}

// An unknown id also counts as success, so deleting the same draft twice does no harm.
BackendResult<void> DemoBackend::delete_draft(const std::string& draft_id) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  std::erase_if(d.drafts, [&](const Draft& x) { return x.id == draft_id; });
  d.recount_folders(service_->clock.now());
  return {};
}

// A client id that has already been used returns success without sending again, so a caller may
// repeat a request whose answer it lost. The id is recorded only at the end, so an attempt refused
// by one of the checks can be repeated with the same id after the draft is corrected.
BackendResult<void> DemoBackend::send(const Draft& draft, const std::string& client_id) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  const TimeMs now = service_->clock.now();
  // ---- checks, before anything changes
  if (d.used_client_ids.contains(client_id)) return {};
  const Mailbox* box = d.find_mailbox(draft.mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  if (box->suspended) return backend_fail(BackendError::failed("Dieses Postfach ist gesperrt."));
  if (draft.to.empty() && draft.cc.empty() && draft.bcc.empty()) {
    return backend_fail(BackendError::failed("Bitte mindestens eine Adresse unter „An“ angeben."));
  }
  if (box->senders.empty()) return backend_fail(BackendError::not_found());
  // A missing upload would silently drop an attachment the user chose.
  for (const auto& a : draft.attachments) {
    if (!d.uploads.contains(a.id)) {
      return backend_fail(BackendError::failed(
          "Ein Anhang dieser E-Mail ist nicht mehr vorhanden. Bitte fügen Sie ihn erneut hinzu."));
    }
  }

  // Falls back to the mailbox's first sender when draft.from matches none of its addresses.
  // front() relies on the check above that the sender list is not empty.
  Person sender = box->senders.front();
  for (const auto& s : box->senders) {
    if (s.address == draft.from) {
      sender = s;
      break;
    }
  }
  // A reference that is no longer in the list is no error: ref stays null and the mail goes out
  // without quoted text, as a new conversation.
  const StoredMessage* ref = nullptr;
  if (draft.reference) {
    for (const auto& s : d.messages) {
      if (s.message.id == draft.reference->message_id) {
        ref = &s;
        break;
      }
    }
  }
  // Copies of what the referenced message contributes: the list may grow below.
  std::optional<StoredMessage> referenced;
  if (ref) referenced = *ref;

  std::string body = draft.text;
  // The body loses its trailing white space first, so the gap before the signature has a fixed
  // size: "Hallo\n\n\n" with the signature "Gruß" becomes "Hallo\n\n-- \nGruß".
  if (!draft.no_signature && text::has_non_blank(box->signature)) {
    body = std::string(text::trim_end(body)) + "\n\n-- \n" + std::string(text::trim(box->signature));
  }

  StoredMessage out;
  Message& m = out.message;
  // Numbers the attachments within this message and runs on through the forwarded ones below, so
  // the ids stay distinct: two uploads become a1 and a2, and the first forwarded file becomes a3.
  std::uint32_t number = 0;
  std::vector<std::pair<Upload, Bytes>> taken;
  for (const auto& a : draft.attachments) {
    auto it = d.uploads.find(a.id);
    const DemoUpload& u = it->second;
    m.attachments.push_back(Attachment{"a" + std::to_string(++number), u.upload.name, "application/octet-stream",
                                       u.upload.size, false, std::nullopt});
    // contents runs parallel to m.attachments: entry i holds the bytes of attachment i, and
    // attachment() reads it by that index. Push to both or to neither.
    out.contents.push_back(u.bytes);
    taken.emplace_back(u.upload, u.bytes);
  }
  // Erased in a loop of its own, after all copies are made. If a draft names the same upload
  // twice, erasing inside the loop above would make the second find() return end().
  for (const auto& a : draft.attachments) d.uploads.erase(a.id);

  m.subject = std::string(text::trim(draft.subject));
  // Starts as a new conversation. A reply replaces this below with the thread of the message it
  // answers, while a forward keeps the new one.
  m.thread_id = d.next_id("t");
  if (referenced) {
    const Message& r = referenced->message;
    if (m.subject.empty()) m.subject = reply_subject(draft.reference->kind, r.subject);
    if (draft.reference->kind == ReferenceKind::Forward) {
      const bool en = d.english_texts;
      body += std::string(en ? "\n\n---------- Forwarded message ----------\nFrom: "
                             : "\n\n---------- Weitergeleitete Nachricht ----------\nVon: ") +
              (r.from ? r.from->display_text() : std::string()) + (en ? "\nSubject: " : "\nBetreff: ") + r.subject +
              "\n\n" + r.text;
      if (draft.keep_attachments) {
        for (std::size_t i = 0; i < r.attachments.size(); ++i) {
          if (r.attachments[i].is_inline) continue;
          Attachment a = r.attachments[i];
          a.id = "a" + std::to_string(++number);
          m.attachments.push_back(a);
          // Pushes empty bytes when the source has no content at this index, so that the two lists
          // stay aligned.
          out.contents.push_back(i < referenced->contents.size() ? referenced->contents[i] : Bytes{});
        }
      }
    } else {
      std::string who = r.from ? (text::has_non_blank(r.from->name) ? r.from->name : r.from->address) : "";
      body += "\n\n" + who + (d.english_texts ? " wrote:\n" : " schrieb:\n") + quote_lines(r.text);
      m.thread_id = r.thread_id;
    }
  }
  m.id = d.next_id("m");
  m.mailbox_id = box->id;
  m.folder = "gesendet";
  m.from = sender;
  m.to = draft.to;
  m.cc = draft.cc;
  m.bcc = draft.bcc;
  // Taken from the draft's own text rather than from body, so neither the signature nor the quoted
  // message shows up in the preview.
  m.preview = text::collapse_white_space(draft.text, 140);
  m.text = body;
  m.date = now;
  m.read = true;
  m.outgoing = true;
  m.importance = draft.importance;
  // A planned message keeps its whole draft and the uploads taken from the table, because
  // undo_send() rebuilds both from here. news() drops them once the time has come.
  if (draft.send_at) {
    out.send_at = draft.send_at;
    m.delivery = Delivery{DeliveryState::Pending, {}};
    out.kept_draft = draft;
    out.kept_uploads = std::move(taken);
  } else {
    m.delivery = Delivery{DeliveryState::Delivered, {}};
  }
  // Looks the original up again because referenced is only a copy, and changing that would not
  // reach the list. A planned reply marks the original at once, not at its sending time.
  if (referenced) {
    for (auto& s : d.messages) {
      if (s.message.id == referenced->message.id) {
        if (draft.reference->kind == ReferenceKind::Forward) s.message.forwarded = true;
        else s.message.answered = true;
        break;
      }
    }
  }
  // Read before the move in the next statement, after which out must not be relied on.
  const bool planned = out.send_at.has_value();
  d.messages.push_back(std::move(out));
  if (!planned) {
    // A copy, since deliver() appends to d.messages and may reallocate it, which would leave a
    // reference to back() dangling.
    const StoredMessage copy = d.messages.back();
    d.deliver(copy, now);
  }
  std::erase_if(d.drafts, [&](const Draft& x) { return x.id == draft.id; });
  d.used_client_ids.insert(client_id);
  d.recount_folders(now);
  d.news.push_back(mailbox_changed(box->id));
  return {};
}

// Works only while send_at is set. news() clears it when it delivers the message, and from then on
// the search finds nothing and the caller is told that the mail is on its way.
BackendResult<Draft> DemoBackend::undo_send(const std::string& mailbox_id, const std::string& message_id) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  auto it = std::find_if(d.messages.begin(), d.messages.end(), [&](const StoredMessage& s) {
    return s.message.id == message_id && s.message.mailbox_id == mailbox_id && s.send_at;
  });
  if (it == d.messages.end()) return backend_fail(BackendError::failed("Diese E-Mail ist schon unterwegs."));
  // Check before removing: a planned message without its draft stays planned.
  if (!it->kept_draft) return backend_fail(BackendError::not_found());
  Draft draft = *it->kept_draft;
  // The restored draft keeps its attachments: the uploads go back.
  for (auto& [u, bytes] : it->kept_uploads) d.uploads[u.id] = DemoUpload{u, std::move(bytes)};
  // Comes last among the uses of it: the draft was copied and the upload bytes were moved out of
  // this element just before.
  d.messages.erase(it);
  // The draft returns under a fresh id, so the caller must go on with the returned draft. Its
  // attachment ids are unchanged and match the uploads just put back.
  draft.id = new_id();
  draft.changed = service_->clock.now();
  d.drafts.push_back(draft);
  d.recount_folders(service_->clock.now());
  return draft;
}

// ---- actions -------------------------------------------------------------------

BackendResult<std::uint32_t> DemoBackend::apply_action(const MailAction& action) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  const TimeMs now = service_->clock.now();
  const Mailbox* box = d.find_mailbox(action.mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  if (action.kind == ActionKind::Move) {
    auto target = find_folder(box->folders, action.target_folder);
    // Flagged mail and drafts are views, not places a message can lie in.
    if (!target || target->role == FolderRole::Flagged || target->role == FolderRole::Drafts) {
      return backend_fail(BackendError::failed("Unbekannter Zielordner."));
    }
  }
  const std::string& from_folder = action.folder;
  // Acting from within spam or the bin may reach messages lying there. From any other folder,
  // conversations leave those messages untouched.
  const bool nothing_excluded = from_folder == "spam" || from_folder == "papierkorb";
  const auto k = static_cast<int>(action.kind);
  // Compares enumerator positions, so it depends on the declaration order of ActionKind: whatever
  // is declared from Archive to Move counts as moving. A new kind placed in that range would
  // become one too.
  const bool moving = k >= static_cast<int>(ActionKind::Archive) && k <= static_cast<int>(ActionKind::Move);

  std::vector<std::size_t> remove;
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < d.messages.size(); ++i) {
    Message& m = d.messages[i].message;
    if (m.mailbox_id != action.mailbox_id) continue;
    // A message named by its own id is selected wherever it lies. The folder rules below apply
    // only to messages reached through their conversation.
    bool selected = std::find(action.message_ids.begin(), action.message_ids.end(), m.id) != action.message_ids.end();
    if (!selected &&
        std::find(action.thread_ids.begin(), action.thread_ids.end(), m.thread_id) != action.thread_ids.end()) {
      const bool excluded = !nothing_excluded && (m.folder == "papierkorb" || m.folder == "spam");
      bool in_view = true;
      // Moving a conversation takes only the part seen in the current folder. With one message in
      // "eingang" and one in "gesendet", archiving from "eingang" moves the first alone, while
      // marking as read changes both. An empty folder name lifts this limit.
      if (moving && !from_folder.empty()) in_view = from_folder == "markiert" ? m.flagged : m.folder == from_folder;
      selected = !excluded && in_view;
    }
    if (!selected) continue;
    switch (action.kind) {
      case ActionKind::Read: m.read = true; break;
      case ActionKind::Unread: m.read = false; break;
      case ActionKind::Flag: m.flagged = true; break;
      case ActionKind::Unflag:
        m.flagged = false;
        m.follow_up.reset();
        break;
      case ActionKind::Pin: m.pinned = true; break;
      case ActionKind::Unpin: m.pinned = false; break;
      case ActionKind::Archive: m.folder = "archiv"; break;
      case ActionKind::Delete:
        // Deleting has two stages: the first moves the message to the bin, and a second one from
        // there removes it.
        if (m.folder == "papierkorb") remove.push_back(i);
        else m.folder = "papierkorb";
        break;
      case ActionKind::DeleteForever:
        // This continue belongs to the for loop, not to the switch, and so skips the counter as
        // well.
        if (m.folder != "spam" && m.folder != "papierkorb") continue;  // left alone, not counted
        remove.push_back(i);
        break;
      case ActionKind::Spam:
        m.folder = "spam";
        m.spam = true;
        break;
      case ActionKind::NotSpam:
        m.folder = "eingang";
        m.spam = false;
        break;
      case ActionKind::Move: m.folder = action.target_folder; break;
      case ActionKind::SetCategories: m.categories = action.categories; break;
      case ActionKind::Snooze: d.messages[i].snoozed_until = action.snooze_until; break;
      case ActionKind::SetFollowUp:
        if (action.follow_up) {
          m.follow_up = action.follow_up;
          m.flagged = !action.follow_up->done;
        } else {
          m.follow_up.reset();
        }
        break;
    }
    ++count;
  }
  // The indices were collected in ascending order and are erased from the back. With 2 and 5,
  // erasing 5 first leaves 2 valid; erasing 2 first would shift the other message to 4.
  for (auto it = remove.rbegin(); it != remove.rend(); ++it) {
    d.messages.erase(d.messages.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  d.recount_folders(now);
  d.news.push_back(mailbox_changed(action.mailbox_id));
  return count;
}

// Replaces the mailbox's whole rule list, so a rule left out of the argument is gone. Rules that
// arrive without an id get one, and the others keep theirs.
BackendResult<void> DemoBackend::save_rules(const std::string& mailbox_id, const std::vector<Rule>& rules) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  Mailbox* box = d.find_mailbox(mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  std::vector<Rule> copies = rules;
  for (auto& r : copies) {
    if (r.id.empty()) r.id = d.next_id("r");
  }
  box->rules = std::move(copies);
  return {};
}

BackendResult<std::uint32_t> DemoBackend::apply_rules(const std::string& mailbox_id) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  const TimeMs now = service_->clock.now();
  if (!d.find_mailbox(mailbox_id)) return backend_fail(BackendError::not_found());
  // The inbox is listed before any rule runs, so a message moved by a rule does not change which
  // messages are visited.
  std::vector<std::size_t> inbox;
  for (std::size_t i = 0; i < d.messages.size(); ++i) {
    if (d.messages[i].message.mailbox_id == mailbox_id && d.messages[i].message.folder == "eingang") inbox.push_back(i);
  }
  std::uint32_t count = 0;
  for (auto i : inbox) count += d.apply_rules_to_message(i, now);
  d.recount_folders(now);
  return count;
}

}  // namespace orbisk_engine
