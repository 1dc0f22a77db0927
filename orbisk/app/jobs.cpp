/*
 * Turns each request of the app into a job that runs against a MailBackend and comes back as one
 * WorkerEvent. The Worker functions capture their arguments by value in the job, because the
 * caller's own copies may be gone when it runs, and hand it to a JobPool. EnginePool passes jobs
 * on to the engine's worker pool; InlinePool queues them and runs them in the calling thread when
 * told to. The owner of a pool then collects events with try_result or drain_until_idle, and news
 * with try_news. Backend failures travel inside the event, and numbers such as a generation or
 * request go back unchanged, so matching an answer to its request is left to the receiver.
 */
#include "orbisk/app/jobs.hpp"

#include <fmt/format.h>

#include "orbisk/app/attachments.hpp"
#include "orbisk/engine/text.hpp"
#include "shared/platform/files.hpp"

namespace orbisk_app {

namespace ev = orbisk_engine::events;
using orbisk_engine::BackendResult;
using orbisk_engine::Job;

namespace {

// ---- the engine's pool ----------------------------------------------------------

class EnginePool final : public JobPool {
 public:
  // Takes sole ownership of the engine's pool. The methods below use pool_ without a check, so it
  // must not be null.
  explicit EnginePool(std::unique_ptr<orbisk_engine::WorkerPool> pool) : pool_(std::move(pool)) {}
  void submit(Job job) override { pool_->submit(std::move(job)); }
  std::optional<WorkerEvent> try_result() override { return pool_->try_result(); }
  std::optional<NewsEvent> try_news() override { return pool_->try_news(); }
  std::vector<WorkerEvent> drain_until_idle(std::chrono::milliseconds limit) override {
    return pool_->drain_until_idle(limit);
  }
  std::uint64_t pending() const override { return pool_->pending(); }

 private:
  std::unique_ptr<orbisk_engine::WorkerPool> pool_;
};

// Builds the one answer shared by the changes that have no event type of their own. The reload
// flags are copied whatever the outcome, so a failed change carries them too. Without an undo,
// action stays empty.
ev::ActionDone action_done(BackendResult<std::optional<std::uint32_t>> outcome, FollowUp follow_up,
                           std::optional<orbisk_engine::MailAction> undo = std::nullopt) {
  ev::ActionDone done;
  done.outcome = std::move(outcome);
  done.toast = std::move(follow_up.toast);
  done.action = std::move(undo);
  done.reload_start = follow_up.reloads.start_data;
  done.reload_list = follow_up.reloads.thread_list;
  done.reload_thread = follow_up.reloads.open_conversation;
  done.reload_calendar = follow_up.reloads.calendar_range;
  return done;
}

// Success alone: what a change answered beyond success is not used.
template <class T>
BackendResult<std::optional<std::uint32_t>> success_only(const BackendResult<T>& r) {
  if (!r) return std::unexpected(r.error());
  // An empty optional still means success. A count such as the 12 that apply_rules might return is
  // dropped here, so that results of different types fit the one ActionDone outcome.
  return std::optional<std::uint32_t>{};
}

// Submits a change whose answer is success or failure.
template <class F>
void submit_change(JobPool& pool, FollowUp follow_up, F call) {
  // The lambda is mutable because the follow-up is moved out of it into the event; such a job can
  // therefore give its full answer only once. `call` must return a BackendResult, from which
  // success_only deduces its type.
  pool.submit(Job([follow_up = std::move(follow_up), call = std::move(call)](MailBackend& b) mutable -> WorkerEvent {
    return action_done(success_only(call(b)), std::move(follow_up));
  }));
}

// Runs inside the job, so the receiver gets finished pixels and not the bytes of an image file.
BackendResult<orbisk_engine::DecodedPicture> decoded_or_not_found(const orbisk_engine::Bytes& bytes) {
  auto picture = decode_image(bytes);
  // An undecodable picture is reported as missing, not with the decoder's words.
  if (!picture) return std::unexpected(BackendError::not_found());
  return std::move(*picture);
}

// The text a FileWritten answer carries for a backend failure.
std::string file_error_text(const BackendError& e) { return e.display_text(); }

// The false in both answers marks a plain save; the answers of submit_open_attachment carry true
// in that place.
ev::FileWritten write_file(const std::filesystem::path& target, const orbisk_engine::Bytes& bytes) {
  // Only a view of the bytes, not a copy; `bytes` must outlive the write, which it does as the
  // write ends before this function returns.
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (auto r = platform::replace_file(target, data); !r) return {std::unexpected(r.error().message), false};
  return {target.string(), false};
}

}  // namespace

// The backend belongs to the engine's pool from here on. The caller sees only the JobPool
// interface, so it can work with InlinePool in the same way.
std::unique_ptr<JobPool> start_worker_pool(std::unique_ptr<MailBackend> backend,
                                           orbisk_engine::RepaintCallback repaint) {
  return std::make_unique<EnginePool>(orbisk_engine::WorkerPool::start(std::move(backend), std::move(repaint)));
}

// ---- InlinePool -----------------------------------------------------------------

InlinePool::InlinePool(std::unique_ptr<MailBackend> backend) : backend_(std::move(backend)) {}
// Jobs still waiting are destroyed without being run and leave no event.
InlinePool::~InlinePool() = default;

// Only queues the job. Its event shows up in try_result after run, run_all or drain_until_idle has
// run it.
void InlinePool::submit(Job job) {
  if (closed_) return;  // dropped unrun, as when no worker is left
  jobs_.push_back(std::move(job));
}

// Gives events in the order in which the jobs were run, which is not the order of submission when
// run was called with an index other than 0.
std::optional<WorkerEvent> InlinePool::try_result() {
  if (results_.empty()) return std::nullopt;
  WorkerEvent e = std::move(results_.front());
  results_.pop_front();
  return e;
}

std::optional<NewsEvent> InlinePool::try_news() {
  if (news_.empty()) return std::nullopt;
  NewsEvent n = std::move(news_.front());
  news_.pop_front();
  return n;
}

// The index counts the jobs still waiting, from the front. With A, B and C queued, run(1) runs B,
// and a second run(1) runs C, so answers can be made to arrive out of order. An index past the end
// runs nothing and returns false.
bool InlinePool::run(std::size_t index) {
  if (index >= jobs_.size()) return false;
  Job job = std::move(jobs_[index]);
  // The job leaves the queue before it runs: otherwise a moved-from entry would stay behind if the
  // run threw, and the index could be stale if the run changed the queue.
  jobs_.erase(jobs_.begin() + std::ptrdiff_t(index));
  // A new Keep for each run, so nothing stored in it passes from one job to the next.
  Job::Keep keep;
  results_.push_back(job.run(*backend_, keep));
  return true;
}

// Each run removes the front job, so index 0 is the next one every time. Jobs added during the
// loop are run as well. Returns how many were run, 0 for an empty queue.
std::size_t InlinePool::run_all() {
  std::size_t n = 0;
  while (run(0)) ++n;
  return n;
}

// Removes only the waiting jobs; events already produced stay available to try_result.
void InlinePool::drop_all() { jobs_.clear(); }

// The time limit is ignored, because the jobs run to their end in this call. The result also holds
// events left over from earlier runs, ahead of the new ones; news stays in its own queue.
std::vector<WorkerEvent> InlinePool::drain_until_idle(std::chrono::milliseconds) {
  run_all();
  std::vector<WorkerEvent> out;
  while (auto e = try_result()) out.push_back(std::move(*e));
  return out;
}

// ---- display models ---------------------------------------------------------------

std::any plain_text_display(const orbisk_engine::MessageBody& body) { return body.text; }

// ---- the catalogue ----------------------------------------------------------------

void Worker::submit_start(JobPool& pool, std::string account_text) {
  // The account text is not given to the backend; it only travels along so that the event says
  // which account the start data was asked for.
  pool.submit(Job([account = std::move(account_text)](MailBackend& b) mutable -> WorkerEvent {
    return ev::StartLoaded{std::move(account), b.start()};
  }));
}

void Worker::submit_list_threads(JobPool& pool, std::string mailbox_id, std::string folder,
                                 orbisk_engine::ThreadQuery query, std::uint64_t generation, bool older) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    // `generation` and `older` are not looked at here. They let the receiver recognise a page that
    // belongs to a list it no longer shows.
    return ev::ThreadsLoaded{generation, older, b.list_threads(mailbox_id, folder, query)};
  }));
}

void Worker::submit_load_thread(JobPool& pool, std::string mailbox_id, std::string thread_id, std::string folder) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    return ev::ThreadLoaded{mailbox_id, thread_id, b.thread_messages(mailbox_id, thread_id, folder)};
  }));
}

// `convert` runs wherever the pool runs the job, possibly while the caller goes on, so it must not
// rely on state the caller may change meanwhile.
void Worker::submit_load_body(JobPool& pool, std::string message_id, BodyConverter convert) {
  pool.submit(Job([id = std::move(message_id), convert = std::move(convert)](MailBackend& b) -> WorkerEvent {
    auto body = b.message_body(id);
    if (!body) return ev::BodyLoaded{id, std::unexpected(body.error())};
    orbisk_engine::LoadedBody loaded;
    // The display form has to be made before the next line moves the body away. An empty converter
    // falls back to the plain text.
    loaded.display = convert ? convert(*body) : plain_text_display(*body);
    loaded.body = std::move(*body);
    return ev::BodyLoaded{id, std::move(loaded)};
  }));
}

void Worker::submit_search(JobPool& pool, std::string query, std::uint64_t generation) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    return ev::SearchDone{generation, b.search(query, std::nullopt)};
  }));
}

void Worker::submit_thread_action(JobPool& pool, orbisk_engine::MailAction request,
                                  std::optional<orbisk_engine::MailAction> undo, FollowUp follow_up) {
  pool.submit(Job([request = std::move(request), undo = std::move(undo),
                   follow_up = std::move(follow_up)](MailBackend& b) mutable -> WorkerEvent {
    // The undo is not run here. It goes back with the event even when the action failed, so the
    // receiver has to read the outcome before it offers the undo.
    return action_done(success_only(b.apply_action(request)), std::move(follow_up), std::move(undo));
  }));
}

void Worker::submit_message_action(JobPool& pool, orbisk_engine::MailAction request) {
  // The caller has no say in the follow-up here: there is no toast and the set of reloads is
  // fixed.
  FollowUp follow_up{std::nullopt, ReloadFlags{true, true, true, false}};
  pool.submit(Job([request = std::move(request), follow_up = std::move(follow_up)](MailBackend& b) mutable
                  -> WorkerEvent { return action_done(success_only(b.apply_action(request)), std::move(follow_up)); }));
}

// The folder changes have no event of their own. They answer with ActionDone, and what is to be
// loaded again comes from the follow-up alone.
void Worker::submit_create_folder(JobPool& pool, std::string mailbox_id, std::string name, FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.create_folder(mailbox_id, name); });
}

void Worker::submit_rename_folder(JobPool& pool, std::string mailbox_id, std::string folder, std::string new_name,
                                  FollowUp follow_up) {
  submit_change(pool, std::move(follow_up),
                [=](MailBackend& b) { return b.rename_folder(mailbox_id, folder, new_name); });
}

void Worker::submit_delete_folder(JobPool& pool, std::string mailbox_id, std::string folder, FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.delete_folder(mailbox_id, folder); });
}

void Worker::submit_empty_folder(JobPool& pool, std::string mailbox_id, std::string folder, FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.empty_folder(mailbox_id, folder); });
}

// Fetches and decodes in one job. The key goes back on success and failure alike, so a picture
// that is waited for gets an answer either way.
void Worker::submit_fetch_inline_image(JobPool& pool, std::string message_id, std::string attachment_id,
                                       std::string key) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    auto bytes = b.attachment(message_id, attachment_id);
    // A failed fetch keeps the backend's own error; only bytes that arrived but could not be
    // decoded become "not found".
    if (!bytes) return ev::ImageLoaded{key, std::unexpected(bytes.error())};
    return ev::ImageLoaded{key, decoded_or_not_found(*bytes)};
  }));
}

// The picture is asked for through the backend, together with the message it belongs to; no
// connection to the address is made here.
void Worker::submit_fetch_remote_image(JobPool& pool, std::string message_id, std::string url, std::string key) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    auto bytes = b.remote_image(message_id, url);
    if (!bytes) return ev::ImageLoaded{key, std::unexpected(bytes.error())};
    return ev::ImageLoaded{key, decoded_or_not_found(*bytes)};
  }));
}

// For bytes already at hand. The backend is not used; going through the pool keeps the decoding in
// a job and gives the same event as the two fetches above.
void Worker::submit_decode_image(JobPool& pool, orbisk_engine::Bytes bytes, std::string key) {
  pool.submit(Job([bytes = std::move(bytes), key = std::move(key)](MailBackend&) -> WorkerEvent {
    return ev::ImageLoaded{key, decoded_or_not_found(bytes)};
  }));
}

void Worker::submit_open_attachment(JobPool& pool, std::string message_id, orbisk_engine::Attachment attachment,
                                    std::string safe_name, std::filesystem::path folder) {
  // Blocked content is answered with an empty error text and a SaveOnly holding the message id and
  // the attachment. That sets it apart from a real failure, which carries the error's text, and
  // gives the receiver what submit_save_attachment needs.
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    auto bytes = b.attachment(message_id, attachment.id);
    if (!bytes) return ev::FileWritten{std::unexpected(file_error_text(bytes.error())), true};
    // The desktop may judge a file by its content rather than its name.
    if (content_is_blocked(*bytes))
      return ev::FileWritten{std::unexpected(std::string()), true, ev::SaveOnly{message_id, attachment}};
    // Must stay behind the content check, since this call also opens the file it writes.
    auto path = write_temp_and_open(folder, safe_name, *bytes);
    if (!path) return ev::FileWritten{std::unexpected(path.error()), true};
    return ev::FileWritten{path->string(), true};
  }));
}

// There is no content check as there is for opening, because the file is only written to the
// chosen place.
void Worker::submit_save_attachment(JobPool& pool, std::string message_id, std::string attachment_id,
                                    std::filesystem::path target) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    auto bytes = b.attachment(message_id, attachment_id);
    // Writing starts only once all bytes have arrived, so a failed fetch leaves an existing target
    // file untouched.
    if (!bytes) return ev::FileWritten{std::unexpected(file_error_text(bytes.error())), false};
    return write_file(target, *bytes);
  }));
}

void Worker::submit_save_original(JobPool& pool, std::string message_id, std::filesystem::path target) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    auto bytes = b.original_message(message_id);
    if (!bytes) return ev::FileWritten{std::unexpected(file_error_text(bytes.error())), false};
    return write_file(target, *bytes);
  }));
}

void Worker::submit_send(JobPool& pool, Draft draft, std::string client_id, std::string account_text) {
  pool.submit(Job(
      [draft = std::move(draft), client = std::move(client_id),
       account = std::move(account_text)](MailBackend& b) mutable -> WorkerEvent {
        auto result = b.send(draft, client);
        // Copied before the draft is moved into the event: the list below is evaluated from left
        // to right, so draft.id would be read from a draft already moved away. The draft goes back
        // on failure too, so its text is not lost with the job.
        std::string id = draft.id;
        return ev::Sent{std::move(draft), std::move(id), std::move(client), std::move(result), std::move(account)};
      }));
}

void Worker::submit_undo_send(JobPool& pool, std::string mailbox_id, std::string message_id) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent { return ev::SendUndone{b.undo_send(mailbox_id, message_id)}; }));
}

// The event returns the draft as it was handed to the backend. With save_number the receiver can
// tell which of several saves of one draft was answered.
void Worker::submit_save_draft(JobPool& pool, Draft draft, std::string account_text, ReloadFlags reloads,
                               std::uint64_t save_number) {
  pool.submit(Job(
      [draft = std::move(draft), account = std::move(account_text), reloads,
       save_number](MailBackend& b) mutable -> WorkerEvent {
        // Has to run before the draft is moved into the event below. The reload flags are set
        // whether or not the save succeeded.
        auto result = b.save_draft(draft);
        ev::DraftSaved saved{std::move(draft), std::move(account), 0, std::move(result), save_number};
        saved.reload_start = reloads.start_data;
        saved.reload_list = reloads.thread_list;
        saved.reload_thread = reloads.open_conversation;
        saved.reload_calendar = reloads.calendar_range;
        return saved;
      }));
}

// If draft "d7" is asked for and the answer has an empty id, the event carries "d7"; an id that
// the backend did give is kept.
void Worker::submit_load_draft(JobPool& pool, std::string draft_id) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    auto loaded = b.load_draft(draft_id);
    // An answer without its id is still the draft asked for: saved again
    // under an empty id it would land beside it.
    if (loaded && loaded->id.empty()) loaded->id = draft_id;
    return ev::DraftLoaded{std::move(loaded)};
  }));
}

void Worker::submit_delete_draft(JobPool& pool, std::string draft_id, FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.delete_draft(draft_id); });
}

void Worker::submit_upload(JobPool& pool, std::filesystem::path path, std::string file_name,
                           std::uint64_t compose_window, std::uint64_t size_limit, std::uint64_t upload) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    // The file is read when the job runs, so its content at that time is uploaded, not its content
    // when it was picked. A read error is turned into a backend failure, so the receiver handles
    // one kind of UploadDone, matched by compose window and upload number.
    auto bytes = orbisk_engine::read_file_for_upload(path.string(), size_limit);
    if (!bytes)
      return ev::UploadDone{file_name, compose_window, std::unexpected(BackendError::failed(bytes.error())), upload};
    return ev::UploadDone{file_name, compose_window, b.upload(file_name, *bytes), upload};
  }));
}

void Worker::submit_contacts(JobPool& pool, std::string typed, std::uint64_t request) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    auto found = b.contacts(typed);
    // A failed lookup gives an empty list, which the receiver cannot tell from a search without
    // matches.
    return ev::ContactsFound{request, found ? std::move(*found) : std::vector<orbisk_engine::Contact>{}};
  }));
}

// Answers with the same ContactsFound event as submit_contacts, so only the request number tells
// the receiver which field the contacts are for.
void Worker::submit_contacts_for_attendees(JobPool& pool, std::string typed, std::uint64_t request) {
  submit_contacts(pool, std::move(typed), request);
}

void Worker::submit_detect_account(JobPool& pool, std::string address) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent { return ev::AccountDetected{address, b.detect_account(address)}; }));
}

void Worker::submit_connect_mailbox(JobPool& pool, std::string address, std::optional<std::string> password) {
  // The password lives only inside this job and is never logged.
  pool.submit(Job([address = std::move(address), password = std::move(password)](MailBackend& b) -> WorkerEvent {
    return ev::MailboxConnected{b.connect_mailbox(address, password)};
  }));
}

void Worker::submit_disconnect_mailbox(JobPool& pool, std::string mailbox_id, FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.disconnect_mailbox(mailbox_id); });
}

void Worker::submit_save_signature(JobPool& pool, std::string mailbox_id, std::string signature,
                                   FollowUp follow_up) {
  submit_change(pool, std::move(follow_up),
                [=](MailBackend& b) { return b.save_signature(mailbox_id, signature); });
}

void Worker::submit_save_categories(JobPool& pool, std::vector<orbisk_engine::Category> categories,
                                    FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.save_categories(categories); });
}

void Worker::submit_set_absence(JobPool& pool, std::string mailbox_id, orbisk_engine::Absence absence,
                                FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.set_absence(mailbox_id, absence); });
}

void Worker::submit_save_rules(JobPool& pool, std::string mailbox_id, std::vector<orbisk_engine::Rule> rules,
                               FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.save_rules(mailbox_id, rules); });
}

// Saving and applying are one job because two jobs could be run by different workers, and the
// rules might then be applied before the new ones are saved.
void Worker::submit_save_and_apply_rules(JobPool& pool, std::string mailbox_id,
                                         std::vector<orbisk_engine::Rule> rules, FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) -> BackendResult<std::uint32_t> {
    // A failed save ends the job, so the previously saved rules are not run over the mailbox. If
    // applying fails afterwards, the new rules stay saved although the outcome is a failure.
    if (auto saved = b.save_rules(mailbox_id, rules); !saved) return std::unexpected(saved.error());
    return b.apply_rules(mailbox_id);
  });
}

void Worker::submit_list_events(JobPool& pool, std::uint64_t generation, orbisk_engine::TimeMs from,
                                orbisk_engine::TimeMs to) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent { return ev::EventsLoaded{generation, b.list_events(from, to)}; }));
}

// Takes no follow-up: the backend's full answer goes back in EventSaved instead of being cut down
// to success or failure.
void Worker::submit_save_event(JobPool& pool, orbisk_engine::CalendarEvent event, orbisk_engine::SeriesScope scope) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent { return ev::EventSaved{b.save_event(event, scope)}; }));
}

void Worker::submit_delete_event(JobPool& pool, orbisk_engine::CalendarEvent event, orbisk_engine::SeriesScope scope,
                                 FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.delete_event(event, scope); });
}

void Worker::submit_respond_invitation(JobPool& pool, std::string event_id, orbisk_engine::Answer answer,
                                       FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.respond_event(event_id, answer); });
}

// The same job as submit_respond_invitation; both end in respond_event with the event's id.
void Worker::submit_respond_event(JobPool& pool, std::string event_id, orbisk_engine::Answer answer,
                                  FollowUp follow_up) {
  submit_respond_invitation(pool, std::move(event_id), answer, std::move(follow_up));
}

void Worker::submit_free_busy(JobPool& pool, std::vector<std::string> addresses, std::uint64_t request,
                              orbisk_engine::TimeMs from, orbisk_engine::TimeMs to) {
  pool.submit(Job([=](MailBackend& b) -> WorkerEvent {
    auto busy = b.free_busy(addresses, from, to);
    // A failure gives an empty list, so a missing entry means that nothing is known about that
    // address, not that the person is free.
    return ev::FreeBusyLoaded{request, busy ? std::move(*busy) : std::vector<orbisk_engine::FreeBusy>{}};
  }));
}

// Nothing here sets a reload flag by itself, so a caller that wants the calendar loaded again must
// ask for it in the follow-up.
void Worker::submit_save_calendar(JobPool& pool, orbisk_engine::MailCalendar calendar, FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.save_calendar(calendar); });
}

void Worker::submit_delete_calendar(JobPool& pool, std::string calendar_id, FollowUp follow_up) {
  submit_change(pool, std::move(follow_up), [=](MailBackend& b) { return b.delete_calendar(calendar_id); });
}

}  // namespace orbisk_app
