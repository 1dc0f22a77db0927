// The client state's start, account, frame pump and exit.
//
// [START]    construction and the account's start data
// [PUMP]     the per-frame pump: account check, results, news, held sends, toasts
// [EVENTS]   applying one worker result
// [EXIT]     shutdown
// Compose's operations are in compose_ops.cpp, the calendar's in calendar_ops.cpp.

#include "orbisk/app/client_state.hpp"

#include <algorithm>
#include <type_traits>
#include <unordered_set>

#include "orbisk/app/list_ops.hpp"
#include "orbisk/engine/recur.hpp"
#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace ev = orbisk_engine::events;
using orbisk_engine::BackendErrorKind;

// ---- [START] -------------------------------------------------------------------------

std::optional<gui::TextureHandle> ContextServices::load_texture(const std::string& name,
                                                                const orbisk_engine::DecodedPicture& picture) {
  // An empty result makes the ImageLoaded handler mark the picture as failed, just like one that
  // could not be decoded.
  auto tex = ctx_.load_texture(name, picture.rgba, int(picture.width), int(picture.height),
                               gui::TextureOptions{gui::TextureFilter::Linear, gui::TextureWrap::Clamp});
  if (!tex) return std::nullopt;
  return std::move(*tex);
}

std::string user_text(const BackendError& error, Lang lang) {
  switch (error.kind) {
    case BackendErrorKind::SignedOut:
      return std::string(lang.text("Ihre Anmeldung bei Talvo ist abgelaufen. Bitte melden Sie sich erneut an.",
                                   "Your Talvo sign-in has ended. Please sign in again."));
    case BackendErrorKind::NotFound:
      return std::string(lang.text("Das gibt es nicht mehr.", "This no longer exists."));
    case BackendErrorKind::NoMailbox:
      return std::string(lang.text("Für Sie ist in Talvo noch kein Postfach eingerichtet.",
                                   "There is no mailbox for you in Talvo yet."));
    // Both kinds read the same to the user. The DraftSaved handler still tells them apart, as only
    // Unavailable starts the timed retry.
    case BackendErrorKind::Unavailable:
    case BackendErrorKind::Failed: return transport_error_text(lang, error.text);
  }
  return error.text;
}

// No link at all counts as signed in. This matches link_account_text, which then gives an empty
// account name and lets the client start.
bool is_signed_in(const AccountLink* link) { return !link || link->view().signed_in() != nullptr; }

// Errors stay longest, even if they carry an undo action, because that test comes first. A toast
// stamped at time 100 ends at 108 as an error, at 107 with undo and at 103.5 otherwise.
double toast_lifetime(const MailToast& toast) {
  if (toast.error) return 8.0;
  if (toast.undo) return 7.0;
  return 3.5;
}

// The callback asks for a repaint because results are collected by the pump, once per frame;
// without it an answer could lie unseen until the next input.
std::unique_ptr<ClientState> ClientState::create(std::unique_ptr<MailBackend> backend, PlatformHooks hooks,
                                                 Prefs prefs, gui::Waker waker, BodyConverter convert) {
  auto pool = start_worker_pool(std::move(backend), [waker] { waker.request_repaint(); });
  return std::make_unique<ClientState>(std::move(pool), std::move(hooks), std::move(prefs), std::move(convert));
}

// The calendar is built from the member prefs, as the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so prefs has to stay declared before
// calendar.
ClientState::ClientState(std::unique_ptr<JobPool> job_pool, PlatformHooks platform_hooks, Prefs preferences,
                         BodyConverter convert)
    : prefs(std::move(preferences)),
      hooks(std::move(platform_hooks)),
      pool(std::move(job_pool)),
      convert_body(std::move(convert)),
      calendar(CalendarState::create(prefs.calendar_view)),
      wall_clock([] { return orbisk_engine::now_ms(); }) {
  now_ms = wall_clock();
  // If the link reports nobody signed in, no job is sent here; the pump starts the account once
  // the link names one.
  if (auto text = link_account_text()) start_for_account(std::move(*text));
}

ClientState::~ClientState() = default;

// An empty string and an empty optional differ: the first means that there is no account link and
// the client runs without an account name, the second that a link exists but nobody is signed in.
std::optional<std::string> ClientState::link_account_text() const {
  if (!hooks.account_link) return std::string();
  const AccountView view = hooks.account_link->view();
  if (const auto* in = view.signed_in()) return in->email;
  return std::nullopt;
}

// The account name travels with the job and comes back as passthrough, by which the StartLoaded
// handler recognises answers for an account that has since been replaced.
void ClientState::start_for_account(std::string text) {
  account_text = std::move(text);
  account_started = true;
  start_loading = true;
  Worker::submit_start(*pool, account_text);
}

void ClientState::refresh_start() {
  start_loading = true;
  Worker::submit_start(*pool, account_text);
}

void ClientState::refresh(ReloadFlags flags) {
  if (flags.start_data) refresh_start();
  if (flags.thread_list) reload_threads(false);
  if (flags.open_conversation) reload_open_thread();
  if (flags.calendar_range) load_calendar_range();
}

// ---- [PUMP] ----------------------------------------------------------------------------

void ClientState::pump(gui::Context& ctx) {
  ContextServices services(ctx);
  pump(services);
}

// Keeps all unsent text of the account first and clears its state afterwards. keep_draft_locally
// compares with account_text, so that name must stay in place until the last draft has been handed
// over.
void ClientState::put_account_aside() {
  // A copy, because account_text is cleared further down.
  const std::string old = account_text;
  if (compose && compose->changed()) keep_draft_locally(old, compose->draft);
  for (auto& waiting : compose_queue) keep_draft_locally(old, waiting.draft);
  for (auto& held : held_sends) keep_draft_locally(old, held.draft);
  for (auto& held : sends_after_save) keep_draft_locally(old, held.draft);
  // These sends may still succeed. If one does, the Sent handler finds that the account differs
  // and removes the stored copy again.
  for (auto& [id, sending] : sends_running) keep_draft_locally(old, sending);
  compose.reset();
  compose_queue.clear();
  held_sends.clear();
  sends_after_save.clear();
  deletes_after_save.clear();
  draft_saves_running.clear();
  sends_running.clear();

  // Lets the pump start the next account within the same frame if one is signed in.
  account_started = false;
  local_drafts.clear();
  pending_save_numbers.clear();
  confirmed_save_numbers.clear();
  drafts_wait_for_service = false;
  drafts_retry_at = drafts_retry_delay = 0;
  account_text.clear();

  // Without start data, the next StartLoaded counts as the first one and so loads the list, the
  // calendar and the stored drafts.
  start_data.reset();
  start_error.reset();
  start_loading = false;
  mailbox_id.clear();
  folder = "eingang";
  list_query = {};
  threads.clear();
  list_error.reset();
  multi_selection.clear();
  selected_thread.reset();
  open_conversation.reset();
  image_cache.clear();
  search_text.clear();
  search_hits.reset();
  settings.reset();  // the other account's page, with any typed password
  folder_dialog.reset();
  toasts.clear();
  reminders.clear();
  shown_reminders.clear();
  // List and search answers still on their way for the old account now carry an outdated number
  // and are dropped. The loading flags must be cleared by hand, since those answers will no longer
  // do it.
  ++list_generation;
  ++search_generation;
  list_loading = false;
  searching = false;
  calendar_upkeep();
}

// The order matters. The account is checked before the results are applied, so the handlers
// compare each answer with the account that is current now. Results come before the queue and the
// retries, which depend on what they changed, and toasts are stamped last so that those raised in
// this frame get a full lifetime.
void ClientState::pump(FrameServices& frame) {
  now_ms = wall_clock();

  // The account: a sign-out or another user puts everything of the old one aside.
  std::optional<std::string> linked = link_account_text();
  // Signing out and switching users both end up here. After a switch the next line starts the new
  // account right away; after a sign-out there is no name to start with.
  if (account_started && (!linked || *linked != account_text)) put_account_aside();
  if (!account_started && linked) start_for_account(std::move(*linked));

  while (auto event = pool->try_result()) apply_event(frame, std::move(*event));
  while (auto news = pool->try_news()) apply_news(*news);

  // One waiting window is opened at a time, the oldest first, and never over one that is already
  // open.
  if (!compose && !compose_queue.empty()) {
    compose = std::move(compose_queue.front());
    compose_queue.erase(compose_queue.begin());
  }

  const double now = frame.input_time();
  std::vector<HeldSend> keep;
  // A mail leaves once its undo time is over: held at 12 with undo_send at 10, it goes in the
  // first frame whose clock reads 22 or more. With undo_send at 0 it goes in the first pump after
  // being held.
  for (auto& held : held_sends) {
    if (now - held.held_at >= double(prefs.undo_send))
      send_compose(std::move(held.draft), std::move(held.client_id));
    else
      keep.push_back(std::move(held));
  }
  held_sends = std::move(keep);

  // The service may be back without a word: what it could not take goes
  // again after a while.
  if (drafts_wait_for_service && drafts_retry_at > 0) {
    // Before the retry is due, a repaint is booked for exactly the remaining time, so that it also
    // happens when nobody touches the window.
    if (now >= drafts_retry_at) resend_pending_drafts();
    else frame.repaint_after(drafts_retry_at - now);
  }

  autosave_tick(frame);
  check_reminders(frame);

  // Negative means not stamped yet. This has to come before the removal below, which would
  // otherwise drop every new toast unseen.
  for (auto& toast : toasts)
    if (toast.expiry < 0) toast.expiry = now + toast_lifetime(toast);
  retain_unexpired_toasts(toasts, now);

  // Without input there might be no further frame, and neither would toasts vanish nor held mails
  // leave on time.
  if (!toasts.empty() || !held_sends.empty()) frame.repaint_after(0.25);
}

void ClientState::apply_news(const NewsEvent& news) {
  using orbisk_engine::NewsKind;
  switch (news.kind) {
    case NewsKind::NewMail:
      // The desktop notice is independent of the mailbox on screen, whereas the list is reloaded
      // only if the mail arrived in the mailbox shown.
      if (prefs.notify && hooks.notify_desktop) {
        std::string title = news.von.empty() ? std::string(lang().text("Neue E-Mail", "New mail")) : news.von;
        hooks.notify_desktop(title, news.betreff);
      }
      if (news.postfach_id == mailbox_id) reload_threads(false);
      break;
    case NewsKind::MailboxChanged:
      refresh_start();
      // An empty mailbox id is taken as concerning whichever mailbox is shown. The start data is
      // reloaded in either case.
      if (news.postfach_id.empty() || news.postfach_id == mailbox_id) {
        reload_threads(false);
        reload_open_thread();
      }
      break;
    case NewsKind::CalendarChanged: load_calendar_range(); break;
    case NewsKind::Sync:
      // Signed out, these requests would have no account to answer for, so the news is passed
      // over.
      if (is_signed_in(hooks.account_link.get())) {
        refresh_start();
        reload_threads(false);
        reload_open_thread();
        load_calendar_range();
      }
      break;
  }
}

// ---- [EVENTS] ----------------------------------------------------------------------------

namespace {

// Joins the handlers into one callable whose overloads std::visit selects by event type. An event
// type that no handler accepts is a compile error, so a new one cannot be forgotten silently.
template <class... F>
struct Visit : F... {
  using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;  // clang 16 does not deduce aggregates by itself

}  // namespace

namespace {

// The service answered a request of ours without an error.
bool service_answered(const WorkerEvent& event) {
  // Works on the shape of the event: a result or an outcome that holds a value counts as an
  // answer, an error does not, and an event with neither member counts as none. An event type
  // added later takes part as soon as it has one of these members.
  return std::visit(
      [](const auto& e) {
        if constexpr (std::is_same_v<std::decay_t<decltype(e)>, ev::ImageLoaded>) return false;  // decoded here too
        else if constexpr (requires { e.result.has_value(); }) return e.result.has_value();
        else if constexpr (requires { e.outcome.has_value(); }) return e.outcome.has_value();
        else return false;
      },
      event);
}

}  // namespace

// Applies one worker result on the pump's side. Many answers can be out of date by now, so the
// handlers first compare a generation, tag, id or account with the present state, and ignore or
// divert what no longer fits.
void ClientState::apply_event(FrameServices& frame, WorkerEvent event) {
  // Read before the handlers run, because they move parts out of the event.
  const bool answered = service_answered(event);
  std::visit(
      Visit{
          [&](ev::StartLoaded& e) {
            // An answer for an account put aside leaves the new account's
            // start running.
            if (e.passthrough != account_text || !is_signed_in(hooks.account_link.get())) return;
            start_loading = false;
            if (!e.result) {
              // With earlier start data at hand, a failed refresh leaves it on screen and sets no
              // start error.
              if (!start_data) start_error = e.result.error();
              return;
            }
            start_error.reset();
            // Has to be noted before start_data is filled further down; the test would otherwise
            // never be true.
            const bool first = !start_data.has_value();
            StartInfo& info = *e.result;
            // Keeps the chosen mailbox across refreshes as long as it exists. On the first load
            // mailbox_id is empty, so the first mailbox of the list is taken; with no mailboxes it
            // stays empty and reload_threads sends nothing.
            const bool known = std::any_of(info.mailboxes.begin(), info.mailboxes.end(),
                                           [&](const auto& m) { return m.id == mailbox_id; });
            if (!known) {
              mailbox_id = info.mailboxes.empty() ? std::string() : info.mailboxes.front().id;
              folder = "eingang";
            }
            calendar.calendars = info.calendars;
            start_data = std::move(info);
            if (first) {
              // These follow the assignment of mailbox_id and start_data because they work for the
              // mailbox chosen above. Later refreshes skip them, so the stored drafts are not read
              // and sent again each time.
              reload_threads(false);
              load_calendar_range();
              restore_local_drafts();
            }
          },
          [&](ev::ThreadsLoaded& e) {
            if (e.generation != list_generation) return;
            list_loading = false;
            if (!e.result) {
              list_error = user_text(e.result.error());
              return;
            }
            list_error.reset();
            // The cursor for the next older page. It moves on only with a successful answer, so
            // after an error the same page can be requested again.
            list_query.before = e.result->next;
            if (e.older) {
              // The page's ids in a small set, struck out by one pass over
              // the list; no allocation per listed conversation.
              auto& page = e.result->threads;
              // The views point into the page's own strings. Each id is struck out before its
              // entry is moved, so no view in the set outlives its text. If the list shows a and b
              // and the page brings b, c and c, one c is appended.
              std::unordered_set<std::string_view> fresh;
              fresh.reserve(page.size());
              for (const auto& t : page) fresh.insert(t.id);
              for (const auto& t : threads)
                if (!fresh.empty()) fresh.erase(t.id);
              for (auto& t : page)
                if (fresh.erase(t.id)) threads.push_back(std::move(t));
            } else {
              // A reload from the top replaces the list. Selected ids that are no longer listed
              // are dropped, so that a later action cannot touch conversations the user does not
              // see.
              threads = std::move(e.result->threads);
              std::unordered_set<std::string> listed;
              for (const auto& t : threads) listed.insert(t.id);
              std::erase_if(multi_selection, [&](const std::string& id) { return !listed.contains(id); });
            }
          },
          [&](ev::ThreadLoaded& e) {
            if (!open_conversation || open_conversation->thread_id != e.thread_id ||
                open_conversation->mailbox_id != e.mailbox_id)
              return;
            OpenConversation& c = *open_conversation;
            c.loading = false;
            if (!e.result) {
              // The conversation no longer exists, so it is closed. Other errors keep it open with
              // the messages loaded so far and show their text.
              if (e.result.error().kind == BackendErrorKind::NotFound)
                open_conversation.reset();
              else
                c.error = user_text(e.result.error());
              return;
            }
            c.error.reset();
            std::vector<Message>& loaded = *e.result;
            if (!loaded.empty()) c.subject = loaded.front().subject;
            // Tells the opening of a conversation from a reload, for which the rule on what is
            // expanded differs.
            const bool first_load = c.messages.empty();
            std::vector<MessageView> views;
            views.reserve(loaded.size());
            // Known messages keep their view, with the loaded body and the expanded state, and
            // receive fresh message data. On first load the last message and unread incoming ones
            // are expanded: of read, unread, read, the second and third open. On a reload,
            // messages without a view are expanded.
            for (std::size_t i = 0; i < loaded.size(); ++i) {
              auto old = std::find_if(c.messages.begin(), c.messages.end(),
                                      [&](const MessageView& v) { return v.message.id == loaded[i].id; });
              MessageView view;
              if (old != c.messages.end()) {
                view = std::move(*old);
              } else if (first_load) {
                view.expanded = i + 1 == loaded.size() || (!loaded[i].read && !loaded[i].outgoing);
              } else {
                view.expanded = true;  // a new arrival
              }
              view.message = std::move(loaded[i]);
              views.push_back(std::move(view));
            }
            c.messages = std::move(views);
            // The ids are copied first, so the calls do not depend on a walk over the message list
            // that request_message_body searches itself. Bodies kept from the old views are not
            // requested again.
            std::vector<std::string> ids;
            for (const auto& v : c.messages) ids.push_back(v.message.id);
            for (const auto& id : ids) request_message_body(id);
            OpenConversation& now_open = *open_conversation;
            bool unread = false, fresh = false;
            // Outgoing mail never counts as unread here. auto_read remembers the ids already seen
            // unread: if marking is refused and the reload brings the same message unread again,
            // unread is true but fresh is false, and no second action follows.
            for (const auto& v : now_open.messages) {
              if (v.message.read || v.message.outgoing) continue;
              unread = true;
              if (std::find(now_open.auto_read.begin(), now_open.auto_read.end(), v.message.id) ==
                  now_open.auto_read.end()) {
                fresh = true;
                now_open.auto_read.push_back(v.message.id);
              }
            }
            // Marked once per unread message: when the service refuses, its
            // reload must not start the same mark over and over.
            if (prefs.mark_read && !now_open.kept_unread && unread && fresh) {
              MailAction read;
              read.kind = orbisk_engine::ActionKind::Read;
              perform_action({now_open.thread_id}, std::move(read));
            }
          },
          [&](ev::BodyLoaded& e) {
            if (!open_conversation) return;
            for (auto& v : open_conversation->messages) {
              if (v.message.id != e.message_id) continue;
              // Cleared for success and failure alike. After a failure the body is still empty, so
              // request_message_body is free to ask again.
              v.body_requested = false;
              if (!e.result) {
                v.body_error = user_text(e.result.error());
              } else {
                v.body = std::move(e.result->body);
                v.display = std::move(e.result->display);
              }
              return;
            }
          },
          [&](ev::ImageLoaded& e) {
            ImageEntry entry;
            // Failed is the starting assumption and is replaced only when both the picture and its
            // texture are there, so neither failure leaves the entry waiting.
            entry.state = ImageEntry::State::Failed;
            if (e.result) {
              if (auto tex = frame.load_texture(e.cache_key, *e.result)) {
                entry.state = ImageEntry::State::Loaded;
                entry.texture = std::move(*tex);
              }
            }
            image_cache[e.cache_key] = std::move(entry);
          },
          [&](ev::ActionDone& e) {
            if (e.outcome) {
              // The action that comes back with the result goes into the toast as its undo;
              // undo_toast submits it when the user asks for it.
              if (e.toast) toasts.push_back(MailToast{std::move(*e.toast), std::move(e.action), false, -1});
              refresh(ReloadFlags{e.reload_start, e.reload_list, e.reload_thread, e.reload_calendar});
              return;
            }
            show_error(e.outcome.error());
            // After a refusal the mail views are loaded anew, so that the screen shows what the
            // service really holds.
            refresh_start();
            reload_threads(false);
            reload_open_thread();
            // A refused calendar change (a deletion shown at once) comes back.
            if (e.reload_calendar) load_calendar_range();
          },
          [&](ev::Sent& e) {
            // A change of account while the mail was on its way makes this false. The outcome then
            // concerns the old account's stored drafts and raises no toast here.
            const bool same = e.account == account_text;
            if (same) sends_running.erase(e.draft.id);
            if (e.result) {
              // Kept for the account put aside while it was on its way; sent now.
              if (!same) {
                if (hooks.update_local_drafts) hooks.update_local_drafts(e.account, {}, {e.draft.id});
                return;
              }
              forget_local_draft(e.draft.id);
              show_toast(e.draft.send_at ? lang().text("E-Mail geplant", "Mail scheduled")
                                         : lang().text("E-Mail gesendet", "Mail sent"));
              refresh(ReloadFlags{true, true, true, false});
              return;
            }
            if (same && is_signed_in(hooks.account_link.get())) {
              show_error(e.result.error());
              // The failed mail comes back as a compose window through the queue, so that it does
              // not push aside one being written. The pump opens it when none is open.
              compose_queue.push_back(ComposeState::from_failed_send(++compose_counter, std::move(e.draft),
                                                                     std::move(e.client_id),
                                                                     user_text(e.result.error())));
              return;
            }
            keep_draft_locally(e.account, std::move(e.draft));
          },
          [&](ev::DraftSaved& e) {
            // Reported for success and failure alike, before the pending copy is changed below.
            if (e.text == account_text) draft_save_answered(e.draft.id);
            const bool same = e.text == account_text;
            if (e.result) {
              if (!same) return;
              draft_saved(e.draft.id, e.save_number);
              refresh(ReloadFlags{e.reload_start, e.reload_list, e.reload_thread, e.reload_calendar});
              return;
            }
            if (same) {
              show_error(e.result.error());
              if (e.result.error().kind == BackendErrorKind::Unavailable) {
                drafts_wait_for_service = true;
                // The wait doubles between 5 and 60: starting from 0, failures in a row give 5,
                // 10, 20, 40, 60 and then 60 again. Any successful answer sets it back to 0.
                drafts_retry_delay = std::clamp(drafts_retry_delay * 2, 5.0, 60.0);
                drafts_retry_at = frame.input_time() + drafts_retry_delay;
              }
              if (compose && compose->draft.id == e.draft.id) compose->kept_locally = true;
            }
            // The save number goes along so that a late failure cannot replace newer text. For
            // another account the draft goes straight to that account's store.
            keep_draft_locally(e.text, std::move(e.draft), e.save_number);
          },
          [&](ev::DraftLoaded& e) {
            if (!e.result) return show_error(e.result.error());
            // A local copy may have been kept while this load was running. It holds text the
            // service lacks, so it is preferred to the loaded version.
            if (open_pending_draft(e.result->id)) return;
            open_loaded_draft(std::move(*e.result));
            refresh_start();
            reload_threads(false);
          },
          [&](ev::UploadDone& e) { apply_upload(e.compose_window, e.file_name, e.result, e.upload); },
          [&](ev::ContactsFound& e) {
            // Compose and the calendar editor share this kind of request and are told apart by
            // their tags. Suggestions for an input that has moved on match neither and are
            // dropped.
            if (compose && compose->contacts_tag == e.request) {
              compose->suggestions = std::move(e.contacts);
            } else if (calendar.editor && calendar.editor->contacts_tag == e.request) {
              calendar.editor->suggestions = std::move(e.contacts);
            }
          },
          [&](ev::SearchDone& e) {
            // An answer to an earlier query is ignored once a later one has been sent, and the
            // searching flag stays set for the later one.
            if (e.request != search_generation) return;
            searching = false;
            if (!e.result) return show_error(e.result.error());
            search_hits = std::move(*e.result);
          },
          [&](ev::EventsLoaded& e) { apply_calendars(e.request, e.result); },
          [&](ev::EventSaved& e) { apply_events(e.result); },
          [&](ev::FreeBusyLoaded& e) {
            if (calendar.editor && calendar.editor->free_busy_tag == e.request)
              calendar.editor->free_busy = std::move(e.busy);
          },
          [&](ev::FileWritten& e) {
            // The worker did not open the file but handed the attachment back, so the user gets
            // the same offer as for a type refused in open_attachment.
            if (e.save_only) return offer_to_save(e.save_only->message_id, e.save_only->attachment);
            if (!e.path) {
              toasts.push_back(MailToast{std::move(e.path.error()), std::nullopt, true, -1});
              return;
            }
            if (e.open_after) {
              // Noted before it is shown, so that the temporary copy is known for removal at the
              // exit even when no hook displays it.
              opened_attachments.emplace_back(*e.path);
              if (hooks.show_in_explorer) hooks.show_in_explorer(*e.path);
              return;
            }
            const std::string name = std::filesystem::path(*e.path).filename().string();
            show_toast_owned(std::string(lang().text("Gespeichert:", "Saved:")) + " " + name);
          },
          [&](ev::SendUndone& e) {
            // The recalled mail goes back into compose, and the start data and list are reloaded
            // because the undone send changes them.
            if (!e.result) return show_error(e.result.error());
            open_loaded_draft(std::move(*e.result));
            refresh_start();
            reload_threads(false);
          },
          [&](ev::AccountDetected& e) { apply_account_detected(e); },
          [&](ev::MailboxConnected& e) { apply_mailbox_connected(e); },
      },
      event);
  // The service is back: what it could not take before goes again.
  if (answered) drafts_retry_delay = 0;
  // Runs after the handlers, so a save confirmed by this very event has already left local_drafts
  // and is not sent again.
  if (answered && drafts_wait_for_service) resend_pending_drafts();
}

// ---- [EXIT] ------------------------------------------------------------------------------

void ClientState::shutdown() {
  // Everything handed to the service now, or on its way there still, is
  // kept locally first and forgotten when the service confirms it, so a job
  // that does not finish before the exit stops waiting loses nothing.
  const std::string account = account_text;
  // What waited for a save goes now; the save is already on its way.
  for (auto& waiting : std::exchange(sends_after_save, {})) held_sends.push_back(std::move(waiting));
  // These deletions waited for a running save. They carry no toast, as nobody is there to read it.
  for (auto& [id, reloads] : std::exchange(deletes_after_save, {}))
    Worker::submit_delete_draft(*pool, id, FollowUp{std::nullopt, reloads});
  // Must come before the held mails are sent, since send_compose adds those to sends_running and
  // they would be kept twice.
  for (const auto& [id, sending] : sends_running) keep_draft_locally(account, sending);
  for (auto& held : std::exchange(held_sends, {})) {
    // Keep first, send second: the draft is moved away by send_compose, and from then on the
    // stored copy is what survives if the exit does not wait long enough.
    keep_draft_locally(account, held.draft);
    send_compose(std::move(held.draft), std::move(held.client_id));
  }
  for (auto& waiting : std::exchange(compose_queue, {})) {
    // The local copy takes a number and the save submitted next takes a higher one, say 8 and 9.
    // When 9 is confirmed, draft_saved finds the kept 8 not newer and removes the copy.
    keep_draft_locally(account, waiting.draft);
    submit_draft_save(std::move(waiting.draft), account, ReloadFlags{});
  }
  save_leaving_compose(ReloadFlags{});

  // The usual handlers no longer run, so the events that matter for stored text are settled here.
  // With no answer within exit_wait, the copies made above stay and are loaded again at the next
  // start.
  for (auto& event : pool->drain_until_idle(exit_wait)) {
    const auto settle = [&](const std::string& owner, Draft& draft, bool ok, std::optional<std::uint64_t> number) {
      // A failed save keeps its own number and so cannot displace newer text. A failed send has
      // none, is given a fresh one and counts as the newest.
      if (!ok) return keep_draft_locally(owner, std::move(draft), number);
      if (owner == account_text) {
        if (number) draft_saved(draft.id, *number);
        else forget_local_draft(draft.id);
      } else if (hooks.update_local_drafts) {
        hooks.update_local_drafts(owner, {}, {draft.id});
      }
    };
    if (auto* s = std::get_if<ev::Sent>(&event)) settle(s->account, s->draft, s->result.has_value(), std::nullopt);
    if (auto* d = std::get_if<ev::DraftSaved>(&event))
      settle(d->text, d->draft, d->result.has_value(), d->save_number);
    // Written, though no longer opened: removed with the rest at the exit.
    if (auto* f = std::get_if<ev::FileWritten>(&event); f && f->open_after && f->path)
      opened_attachments.emplace_back(*f->path);
  }
}

}  // namespace orbisk_app
