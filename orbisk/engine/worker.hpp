#pragma once
// The worker pool: three threads that run jobs one at a time, each on its own
// backend instance, and one news thread that keeps asking the backend for
// news. Jobs and their results cross threads by value over channels; the
// controller polls the result and news channels once per frame and drains the
// pool at exit.
//
// Threads are detached and hold everything they use through shared ownership,
// so dropping the pool never waits for a network call and never leaves a
// thread with a dangling reference.

#include <any>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orbisk/engine/backend.hpp"
#include "shared/platform/channel.hpp"

namespace orbisk_engine {

// ---- worker events ---------------------------------------------------------

// A decoded picture, RGBA, row by row.
struct DecodedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// A body with the display model the job built from it (the HTML renderer's
// record, which this library does not know).
struct LoadedBody {
  MessageBody body;
  std::any display;
};

namespace events {
struct StartLoaded { std::string passthrough; BackendResult<StartInfo> result; };
struct ThreadsLoaded { std::uint64_t generation = 0; bool older = false; BackendResult<ThreadPage> result; };
struct ThreadLoaded { std::string mailbox_id; std::string thread_id; BackendResult<std::vector<Message>> result; };
struct BodyLoaded { std::string message_id; BackendResult<LoadedBody> result; };
struct ImageLoaded { std::string cache_key; BackendResult<DecodedPicture> result; };
struct ActionDone {
  BackendResult<std::optional<std::uint32_t>> outcome;  // nothing or a count
  std::optional<std::string> toast;
  std::optional<MailAction> action;  // for conversation actions
  bool reload_start = false;
  bool reload_list = false;
  bool reload_thread = false;
  bool reload_calendar = false;
};
struct Sent {
  Draft draft;
  std::string draft_id;
  std::string client_id;
  BackendResult<void> result;
  std::string account;  // the account the draft belongs to, passed through
};
struct DraftSaved {
  Draft draft;
  std::string text;
  std::uint64_t compose_window = 0;
  BackendResult<void> result;
  // The controller's number of this save, rising with every save it hands
  // out: answers may come in another order than the saves went.
  std::uint64_t save_number = 0;
  // What the controller reloads after a success, as for ActionDone.
  bool reload_start = false;
  bool reload_list = false;
  bool reload_thread = false;
  bool reload_calendar = false;
};
struct DraftLoaded { BackendResult<Draft> result; };
struct UploadDone {
  std::string file_name;
  std::uint64_t compose_window = 0;
  BackendResult<Upload> result;
  std::uint64_t upload = 0;  // the attach step's own number for this file
};
struct ContactsFound { std::uint64_t request = 0; std::vector<Contact> contacts; };
struct SearchDone { std::uint64_t request = 0; BackendResult<std::vector<SearchHit>> result; };
struct EventsLoaded { std::uint64_t request = 0; BackendResult<std::vector<CalendarEvent>> result; };
struct EventSaved { BackendResult<CalendarEvent> result; };
struct FreeBusyLoaded { std::uint64_t request = 0; std::vector<FreeBusy> busy; };
// An attachment to open whose bytes turned out to be of a type that is
// never opened: written nowhere, offered to save instead.
struct SaveOnly { std::string message_id; Attachment attachment; };
struct FileWritten {
  std::expected<std::string, std::string> path;
  bool open_after = false;
  std::optional<SaveOnly> save_only;
};
struct SendUndone { BackendResult<Draft> result; };
struct AccountDetected { std::string address; BackendResult<DetectedAccount> result; };
struct MailboxConnected { BackendResult<void> result; };
}  // namespace events

// The result of one job; the alternatives are in the order of their tags.
using WorkerEvent = std::variant<
    events::StartLoaded, events::ThreadsLoaded, events::ThreadLoaded, events::BodyLoaded,
    events::ImageLoaded, events::ActionDone, events::Sent, events::DraftSaved, events::DraftLoaded,
    events::UploadDone, events::ContactsFound, events::SearchDone, events::EventsLoaded,
    events::EventSaved, events::FreeBusyLoaded, events::FileWritten, events::SendUndone,
    events::AccountDetected, events::MailboxConnected>;

// ---- jobs -------------------------------------------------------------------

// A one-shot task run on a worker's backend. Everything it needs is captured
// by value. A job may carry a keep hook for work that must not be lost at
// exit (a held send, an unsent draft): it is called with nothing when the job
// is destroyed without having run, and with the job's event when the job ran
// but its result found nobody to take it (the pool was gone). The controller
// keeps such a draft locally instead.
class Job {
 public:
  using Run = std::move_only_function<WorkerEvent(MailBackend&)>;
  using Keep = std::move_only_function<void(std::optional<WorkerEvent>)>;

  explicit Job(Run run, Keep keep = nullptr) : run_(std::move(run)), keep_(std::move(keep)) {}
  Job(Job&& o) noexcept : run_(std::move(o.run_)), keep_(std::move(o.keep_)) { o.keep_ = nullptr; }
  Job& operator=(Job&& o) noexcept;
  Job(const Job&) = delete;
  ~Job();

  // Runs the job once. The keep hook stays with the caller's `keep` output:
  // it is for the case that the event cannot be delivered.
  WorkerEvent run(MailBackend& backend, Keep& keep);

 private:
  Run run_;
  Keep keep_;
};

// ---- the pool ---------------------------------------------------------------

// Called from the worker and news threads after they delivered something.
using RepaintCallback = std::function<void()>;

struct PoolOptions {
  std::uint32_t news_wait_seconds = 25;
  // How the news thread sleeps between failed calls; tests replace it.
  std::function<void(std::chrono::milliseconds)> sleep;
  std::size_t workers = 3;
};

// The back-off after a failed news call: 1 s doubles up to 30 s.
std::chrono::seconds next_news_backoff(std::chrono::seconds current);

class WorkerPool {
 public:
  // Takes the backend (it becomes the news thread's) and the repaint callback;
  // never fails: a thread that cannot be created is logged and left out.
  static std::unique_ptr<WorkerPool> start(std::unique_ptr<MailBackend> backend, RepaintCallback repaint,
                                           PoolOptions options = {});

  // Sets the stop flag, then lets go of the channels.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a job. When no worker is left to take it, the job is destroyed
  // unrun and the pending counter stays where it was.
  void submit(Job job);
  void submit(Job::Run run, Job::Keep keep = nullptr) { submit(Job(std::move(run), std::move(keep))); }

  // Without blocking: the next result or news item, if any.
  std::optional<WorkerEvent> try_result();
  std::optional<NewsEvent> try_news();

  // Waits while jobs are pending, at most `limit` in steps of 20 ms, then
  // also takes what is left in the result channel without waiting.
  std::vector<WorkerEvent> drain_until_idle(std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Jobs submitted whose result is not yet in the result channel.
  std::uint64_t pending() const { return pending_->load(); }

 private:
  WorkerPool(platform::Sender<Job> jobs, platform::Receiver<WorkerEvent> results,
             platform::Receiver<NewsEvent> news, std::shared_ptr<std::atomic<bool>> stop,
             std::shared_ptr<std::atomic<std::uint64_t>> pending)
      : jobs_(std::move(jobs)),
        results_(std::move(results)),
        news_(std::move(news)),
        stop_(std::move(stop)),
        pending_(std::move(pending)) {}

  platform::Sender<Job> jobs_;
  platform::Receiver<WorkerEvent> results_;
  platform::Receiver<NewsEvent> news_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::shared_ptr<std::atomic<std::uint64_t>> pending_;
};

// ---- files for jobs ----------------------------------------------------------

// Reads a local file for an upload, checking its size against `limit` before
// reading anything. Errors are sentences for the user.
std::expected<Bytes, std::string> read_file_for_upload(const std::string& path, std::uint64_t limit);

}  // namespace orbisk_engine
