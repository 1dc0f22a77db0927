// The client state's requests: list and body reloads, folders, conversations
// and search, attachments and pictures, toasts, and the pending drafts of the
// account.

#include <algorithm>

#include "orbisk/app/attachments.hpp"
#include "orbisk/app/client_state.hpp"
#include "orbisk/app/list_ops.hpp"
#include "orbisk/engine/text.hpp"

namespace orbisk_app {

// ---- requests ------------------------------------------------------------------------

void ClientState::reload_threads(bool older) {
  // Before the start data has named a mailbox there is nothing to list, so neither the generation
  // nor the loading flag changes.
  if (mailbox_id.empty()) return;
  // Each request gets its own generation, and the ThreadsLoaded handler drops an answer whose
  // number is no longer current. If generation 4 is still running when the folder changes, the new
  // request is 5 and the late answer 4 cannot fill the new folder's list.
  ++list_generation;
  list_loading = true;
  orbisk_engine::ThreadQuery query = list_query;
  // The cursor is cleared in the copy alone. list_query keeps its place until the answer arrives
  // and the handler stores the next cursor there, so a reload from the top starts without one
  // while an older page continues from it.
  if (!older) query.before.reset();
  Worker::submit_list_threads(*pool, mailbox_id, folder, std::move(query), list_generation, older);
}

// Can be called again for a message at no cost: a body already present or on its way ends the
// call. After a failure the BodyLoaded handler clears body_requested and leaves the body empty, so
// the next call, for instance after a conversation reload, tries once more and removes the old
// error text first.
void ClientState::request_message_body(const std::string& message_id) {
  if (!open_conversation) return;
  for (auto& v : open_conversation->messages) {
    if (v.message.id != message_id) continue;
    if (v.body || v.body_requested) return;
    v.body_requested = true;
    v.body_error.reset();
    Worker::submit_load_body(*pool, message_id, convert_body);
    return;
  }
}

// Drops a draft from memory and from the local store once the service holds its text. The entry in
// confirmed_save_numbers stays, because keep_draft_locally needs it to recognise a late failure of
// an older save.
void ClientState::forget_local_draft(const std::string& draft_id) {
  const auto before = local_drafts.size();
  remove_pending_by_id(local_drafts, draft_id);
  pending_save_numbers.erase(draft_id);
  if (compose && compose->draft.id == draft_id) compose->kept_locally = false;
  // The store is touched only when something was really removed, so confirming a draft that was
  // never kept costs no write.
  if (local_drafts.size() != before && hooks.update_local_drafts)
    hooks.update_local_drafts(account_text, {}, {draft_id});
}

// ---- folders, conversations and search --------------------------------------------------

void ClientState::open_folder(const std::string& mailbox, const std::string& folder_id) {
  // The selection, the open conversation, the search and the paging cursor belong to the old
  // folder, so all are cleared before the reload. reload_threads reads mailbox_id, folder and
  // list_query, which therefore have to be set first.
  mailbox_id = mailbox;
  folder = folder_id;
  list_query = {};
  list_error.reset();
  threads.clear();
  multi_selection.clear();
  selected_thread.reset();
  open_conversation.reset();
  search_hits.reset();
  search_text.clear();
  prefs.page = Page::Mail;
  reload_threads(false);
}

// A list entry that carries a draft id opens in compose and not as a conversation. Otherwise an
// empty conversation is put up at once, with the subject from the list if the thread is listed
// there, and ThreadLoaded fills in the messages later.
void ClientState::open_thread(const std::string& mailbox, const std::string& thread_id, const std::string& folder_id) {
  auto summary = std::find_if(threads.begin(), threads.end(), [&](const auto& t) { return t.id == thread_id; });
  if (summary != threads.end() && summary->draft_id) {
    // Text the service has not got yet is here, not there.
    if (!open_pending_draft(*summary->draft_id)) Worker::submit_load_draft(*pool, *summary->draft_id);
    return;
  }
  OpenConversation c;
  c.mailbox_id = mailbox;
  c.thread_id = thread_id;
  c.folder = folder_id;
  if (summary != threads.end()) c.subject = summary->subject;
  open_conversation = std::move(c);
  reload_open_thread();
}

// What is on screen stays until the answer comes. The ThreadLoaded handler compares mailbox and
// thread ids, so an answer for a conversation closed in the meantime is ignored.
void ClientState::reload_open_thread() {
  if (!open_conversation) return;
  Worker::submit_load_thread(*pool, open_conversation->mailbox_id, open_conversation->thread_id,
                             open_conversation->folder);
}

// A query of nothing but blanks counts as no search: the hits go away and no job is sent.
// Otherwise the generation is raised before sending, so that SearchDone can tell the latest query
// from earlier ones.
void ClientState::run_search() {
  const std::string q(orbisk_engine::text::trim(search_text));
  if (q.empty()) {
    search_hits.reset();
    searching = false;
    return;
  }
  ++search_generation;
  searching = true;
  Worker::submit_search(*pool, q, search_generation);
}

// The pointer leads into start_data, which the next StartLoaded or a change of account replaces.
// Use it at once and do not store it across frames.
const orbisk_engine::Mailbox* ClientState::current_mailbox() const {
  if (!start_data) return nullptr;
  for (const auto& m : start_data->mailboxes)
    if (m.id == mailbox_id) return &m;
  return nullptr;
}

// Names are compared exactly. Colour 7 is the fallback both for an unknown category and for the
// time before the start data is there.
std::uint8_t ClientState::category_colour(std::string_view name) const {
  if (start_data)
    for (const auto& c : start_data->categories)
      if (c.name == name) return c.color;
  return 7;
}

std::vector<orbisk_engine::Category> ClientState::categories() const {
  return start_data ? start_data->categories : std::vector<orbisk_engine::Category>{};
}

void ClientState::create_folder(std::string mailbox, std::string name, std::optional<std::string> toast,
                                ReloadFlags flags) {
  Worker::submit_create_folder(*pool, std::move(mailbox), std::move(name), FollowUp{std::move(toast), flags});
}

void ClientState::rename_folder(std::string mailbox, std::string folder_id, std::string name,
                                std::optional<std::string> toast, ReloadFlags flags) {
  Worker::submit_rename_folder(*pool, std::move(mailbox), std::move(folder_id), std::move(name),
                               FollowUp{std::move(toast), flags});
}

// ---- attachments and pictures ----------------------------------------------------------------

void ClientState::open_attachment(const std::string& message_id, const orbisk_engine::Attachment& attachment,
                                  bool open) {
  // Three ways out: saving on request, opening through a file in the temporary directory when
  // attachment_file_name yields a name, and the offer to save when it yields none. The FileWritten
  // handler joins the last path when the worker reports save_only.
  if (!open) return save_attachment_as(message_id, attachment);
  if (auto name = attachment_file_name(attachment.name)) {
    Worker::submit_open_attachment(*pool, message_id, attachment, std::move(*name), attachments_temp_dir());
    return;
  }
  offer_to_save(message_id, attachment);
}

void ClientState::offer_to_save(const std::string& message_id, const orbisk_engine::Attachment& attachment) {
  show_toast(lang().text("Diese Art von Anhang öffnet Orbisk nicht direkt. Sie können ihn sichern.",
                         "Orbisk does not open this kind of attachment directly. You can save it."));
  save_attachment_as(message_id, attachment);
}

// Without a dialog hook nothing happens. An empty result from the dialog leads to
// tell_dialog_failure, which stays silent unless a failure was recorded.
void ClientState::save_attachment_as(const std::string& message_id, const orbisk_engine::Attachment& attachment) {
  if (!hooks.pick_save_path) return;
  // The suggestion reaches a dialog and a file system: only a safe name.
  if (auto path = hooks.pick_save_path(sanitize_file_name(attachment.name)))
    Worker::submit_save_attachment(*pool, message_id, attachment.id, std::move(*path));
  else
    tell_dialog_failure();
}

void ClientState::save_original(const Message& message) {
  // The trimmed subject becomes the suggested name, so " Rechnung 5 " gives "Rechnung 5.eml" and a
  // blank subject gives "Nachricht.eml". Sanitizing comes after the extension is added and so
  // covers the whole name.
  std::string subject(orbisk_engine::text::trim(message.subject));
  if (subject.empty()) subject = "Nachricht";
  if (!hooks.pick_save_path) return;
  if (auto path = hooks.pick_save_path(sanitize_file_name(subject + ".eml")))
    Worker::submit_save_original(*pool, message.id, std::move(*path));
  else
    tell_dialog_failure();
}

// An entry of any state ends the lookup, including a failed one, so drawing the same picture in
// every frame sends one job and a failed picture is not fetched again while its entry is cached.
// The fresh entry stands in until ImageLoaded overwrites it under the same key.
const ImageEntry& ClientState::request_image(const std::string& key, const std::function<void()>& submit) {
  if (auto it = image_cache.find(key); it != image_cache.end()) return it->second;
  submit();
  return image_cache[key] = ImageEntry{};
}

// Capturing by reference is fine here and in the two methods below, since request_image runs the
// callable before it returns and does not keep it.
const ImageEntry& ClientState::inline_image(const std::string& key, const std::string& message_id,
                                            const std::string& attachment_id) {
  return request_image(key, [&] { Worker::submit_fetch_inline_image(*pool, message_id, attachment_id, key); });
}

const ImageEntry& ClientState::data_image(const std::string& key, const orbisk_engine::Bytes& bytes) {
  return request_image(key, [&] { Worker::submit_decode_image(*pool, bytes, key); });
}

const ImageEntry& ClientState::remote_image(const std::string& key, const std::string& message_id,
                                            const std::string& url) {
  return request_image(key, [&] { Worker::submit_fetch_remote_image(*pool, message_id, url, key); });
}

// ---- toasts ----------------------------------------------------------------------------------

void ClientState::show_toast(std::string_view text) { show_toast_owned(std::string(text)); }

// Taking the failure from the hook separates a broken dialog from one that merely returned no
// path; the latter gets no message. A missing program has its own text because the user can do
// something about it.
void ClientState::tell_dialog_failure() {
  const auto failure = hooks.take_dialog_failure ? hooks.take_dialog_failure() : std::nullopt;
  if (!failure) return;
  if (*failure == platform::ErrorKind::NotFound)
    show_toast(lang().text("Es ist kein Programm für Dateifenster installiert. Bitte installieren Sie zenity.",
                           "No program for file dialogs is installed. Please install zenity."));
  else
    show_toast(lang().text("Das Dateifenster lässt sich nicht öffnen.", "The file dialog cannot be opened."));
}

void ClientState::show_toast_owned(std::string text) {
  // An expiry of -1 marks a toast whose time has not begun. The pump sets the real end in the next
  // frame, as the frame's clock is not at hand here.
  toasts.push_back(MailToast{std::move(text), std::nullopt, false, -1});
}

void ClientState::show_error(const BackendError& error) {
  toasts.push_back(MailToast{user_text(error), std::nullopt, true, -1});
}

// The action is moved out before the toast is erased, as erasing destroys it. An index past the
// end is ignored, and a toast without an undo action is simply removed.
void ClientState::undo_toast(std::size_t index) {
  if (index >= toasts.size()) return;
  std::optional<MailAction> undo = std::move(toasts[index].undo);
  toasts.erase(toasts.begin() + std::ptrdiff_t(index));
  if (undo) Worker::submit_message_action(*pool, std::move(*undo));
}

void ClientState::dismiss_toast(std::size_t index) {
  if (index < toasts.size()) toasts.erase(toasts.begin() + std::ptrdiff_t(index));
}

void retain_unexpired_toasts(std::vector<MailToast>& toasts, double now) {
  // Toasts still at -1 would count as expired, so the pump must stamp them before calling this.
  // One whose expiry equals now goes too.
  std::erase_if(toasts, [now](const MailToast& t) { return !(t.expiry > now); });
}

// ---- pending drafts ----------------------------------------------------------------------------

void remove_pending_by_id(std::vector<orbisk_engine::Draft>& drafts, const std::string& id) {
  // The id must not be a reference into the same vector: erasing moves elements about while the id
  // is still being compared.
  std::erase_if(drafts, [&](const orbisk_engine::Draft& d) { return d.id == id; });
}

// Called after the first start answer of an account. A draft already in memory wins over the
// stored one with the same id, and then everything pending is sent to the service.
void ClientState::restore_local_drafts() {
  if (hooks.load_local_drafts) {
    for (auto& d : hooks.load_local_drafts(account_text)) {
      const bool pending = std::any_of(local_drafts.begin(), local_drafts.end(),
                                       [&](const orbisk_engine::Draft& p) { return p.id == d.id; });
      if (!pending) local_drafts.push_back(std::move(d));
    }
  }
  for (const auto& d : local_drafts) submit_draft_save(d, account_text, ReloadFlags{true, false, false, false});
}

// Raises the highest confirmed number, never lowers it, as answers can arrive out of order. With
// text kept under number 5, a confirmation of 4 leaves the copy alone and a confirmation of 5 or
// more removes it.
void ClientState::draft_saved(const std::string& draft_id, std::uint64_t save_number) {
  std::uint64_t& confirmed = confirmed_save_numbers[draft_id];
  confirmed = std::max(confirmed, save_number);
  // Text kept from a later save than this one is still to go.
  if (auto p = pending_save_numbers.find(draft_id); p != pending_save_numbers.end() && p->second > save_number) return;
  forget_local_draft(draft_id);
}

// The number orders the saves of a draft and comes back with DraftSaved. The running entry is made
// before the job is submitted and while draft.id is still readable, since the draft is moved away
// in the last line. The counter also advances when the caller brings a number.
void ClientState::submit_draft_save(orbisk_engine::Draft draft, const std::string& account, ReloadFlags flags,
                                    std::optional<std::uint64_t> number) {
  const std::uint64_t n = number.value_or(++draft_save_counter);
  RunningSaves& running = draft_saves_running[draft.id];
  ++running.count;
  running.newest = std::max(running.newest, n);
  Worker::submit_save_draft(*pool, std::move(draft), account, flags, n);
}

// The waiting state is cleared first, so that a save failing again can set a new retry time.
// drafts_retry_delay is left as it is, which lets the waits grow from one failed round to the
// next.
void ClientState::resend_pending_drafts() {
  drafts_wait_for_service = false;
  drafts_retry_at = 0;
  for (const auto& d : local_drafts) {
    // The compose window may hold newer text than the pending copy, so that copy is not sent from
    // here; the window's change time is reset instead.
    if (compose && compose->draft.id == d.id) {
      compose->changed_at = 0.0;
      continue;
    }
    // A draft with a save still running is left out: its answer will either confirm it or keep it
    // again.
    if (!draft_saves_running.contains(d.id)) submit_draft_save(d, account_text, ReloadFlags{true, false, false, false});
  }
}

// Returns false when no pending copy exists, which tells the caller to use the service's version.
// True means that the draft is now in compose, or was there already.
bool ClientState::open_pending_draft(const std::string& draft_id) {
  auto pending = std::find_if(local_drafts.begin(), local_drafts.end(),
                              [&](const orbisk_engine::Draft& d) { return d.id == draft_id; });
  if (pending == local_drafts.end()) return false;
  if (compose && compose->draft.id == draft_id) return true;  // on screen, and newer still
  save_leaving_compose(ReloadFlags{true, false, false, false});
  compose = ComposeState::create(*pending, ++compose_counter);
  compose->touched = true;
  compose->changed_at = 0.0;
  compose->kept_locally = true;
  return true;
}

void ClientState::keep_draft_locally(const std::string& account, orbisk_engine::Draft draft,
                                     std::optional<std::uint64_t> save_number) {
  // Drafts of the current account live in memory and in the store; those of another account go to
  // the store alone, since local_drafts and the save numbers describe the current one.
  if (account == account_text) {
    const std::uint64_t number = save_number.value_or(++draft_save_counter);
    // Equal numbers are not newer, so a failed save 7 may replace the copy kept under 7. If save 8
    // has been confirmed, or a copy is pending under 8, the text of 7 is dropped.
    const auto newer = [&](const std::unordered_map<std::string, std::uint64_t>& numbers) {
      auto it = numbers.find(draft.id);
      return it != numbers.end() && it->second > number;
    };
    const bool pending = std::any_of(local_drafts.begin(), local_drafts.end(),
                                     [&](const orbisk_engine::Draft& d) { return d.id == draft.id; });
    // A late answer of an older save: the service or the pending list holds newer text.
    if (newer(confirmed_save_numbers) || (pending && newer(pending_save_numbers))) return;
    // Old copy out, new copy in, so the list holds one entry per id. The number is stored before
    // the draft is moved, because its id is the key.
    remove_pending_by_id(local_drafts, draft.id);
    pending_save_numbers[draft.id] = number;
    local_drafts.push_back(std::move(draft));
    // Only this draft: the file also holds the drafts of other processes.
    if (hooks.update_local_drafts) hooks.update_local_drafts(account_text, {local_drafts.back()}, {});
    return;
  }
  if (hooks.update_local_drafts) hooks.update_local_drafts(account, {std::move(draft)}, {});
}

void ClientState::send_compose(orbisk_engine::Draft draft, std::string client_id) {
  // The draft itself moves to the worker. This copy lets put_account_aside and shutdown still keep
  // the text while the send is on its way; the Sent handler erases it.
  sends_running[draft.id] = draft;
  Worker::submit_send(*pool, std::move(draft), std::move(client_id), account_text);
}

}  // namespace orbisk_app
