#pragma once
// The job catalogue: every piece of work the controller hands to the worker
// threads (network calls, body conversion, picture decoding, mail files), one
// submit operation per kind. Each job owns copies of its inputs, runs once on
// a worker's own backend and answers with exactly one WorkerEvent, which the
// frame pump applies in a later frame.
//
// The pool is an interface so that tests run the same jobs inline, in an
// order they choose.

#include <any>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orbisk/engine/backend.hpp"
#include "orbisk/engine/worker.hpp"

namespace orbisk_app {

using orbisk_engine::BackendError;
using orbisk_engine::Draft;
using orbisk_engine::MailBackend;
using orbisk_engine::NewsEvent;
using orbisk_engine::WorkerEvent;

// What the controller reloads after a successful change.
struct ReloadFlags {
  bool start_data = false;
  bool thread_list = false;
  bool open_conversation = false;
  bool calendar_range = false;
  bool operator==(const ReloadFlags&) const = default;
};

// What a change job carries back for the controller.
struct FollowUp {
  std::optional<std::string> toast;  // shown when the change succeeded
  ReloadFlags reloads;
};

// Turns a loaded body into the reading pane's display model; runs on a
// worker. The HTML renderer hands in its converter; without one the body's
// plain text is kept as a std::string.
using BodyConverter = std::function<std::any(const orbisk_engine::MessageBody&)>;

// ---- the pool ------------------------------------------------------------------

class JobPool {
 public:
  virtual ~JobPool() = default;
  // Counts the job as pending and queues it; a job that cannot be queued
  // (the workers are gone) is dropped and the count restored.
  virtual void submit(orbisk_engine::Job job) = 0;
  // Without blocking: the next result or news item.
  virtual std::optional<WorkerEvent> try_result() = 0;
  virtual std::optional<NewsEvent> try_news() = 0;
  // Waits while jobs are pending, at most `limit` in steps of 20 ms, then
  // takes what is left without waiting; results in arrival order.
  virtual std::vector<WorkerEvent> drain_until_idle(std::chrono::milliseconds limit) = 0;
  // Jobs queued or running.
  virtual std::uint64_t pending() const = 0;
};

// The engine's three workers and news thread over `backend`.
std::unique_ptr<JobPool> start_worker_pool(std::unique_ptr<MailBackend> backend,
                                           orbisk_engine::RepaintCallback repaint);

// Runs jobs on the calling thread when asked, against one backend; the
// scripted pool of tests and headless runs.
class InlinePool final : public JobPool {
 public:
  explicit InlinePool(std::unique_ptr<MailBackend> backend);
  ~InlinePool() override;

  void submit(orbisk_engine::Job job) override;
  std::optional<WorkerEvent> try_result() override;
  std::optional<NewsEvent> try_news() override;
  // Runs every queued job (also those queued meanwhile), then hands over all
  // results; the limit is not needed.
  std::vector<WorkerEvent> drain_until_idle(std::chrono::milliseconds limit) override;
  std::uint64_t pending() const override { return jobs_.size(); }

  // Runs the queued job at `index` (0 is the oldest); its result waits for
  // try_result. False when there is no such job.
  bool run(std::size_t index = 0);
  // Runs queued jobs until none is left; how many ran.
  std::size_t run_all();
  // Test seam: drops every queued job unrun, as if the workers never got to them.
  void drop_all();
  std::size_t queued() const { return jobs_.size(); }
  // Test seam: news made up by the test, delivered as if the server had sent it.
  void push_news(NewsEvent news) { news_.push_back(std::move(news)); }
  // Test seam: a result made up by the test, delivered as if a worker had sent it.
  void push_result(WorkerEvent event) { results_.push_back(std::move(event)); }
  // After close(), submissions are dropped as by a pool whose workers ended.
  void close() { closed_ = true; }
  MailBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<MailBackend> backend_;
  std::deque<orbisk_engine::Job> jobs_;
  std::deque<WorkerEvent> results_;
  std::deque<NewsEvent> news_;
  bool closed_ = false;
};

// ---- the catalogue -----------------------------------------------------------

struct Worker {
  // Start data of the account; the account text comes back unchanged.
  static void submit_start(JobPool& pool, std::string account_text);
  static void submit_list_threads(JobPool& pool, std::string mailbox_id, std::string folder,
                                  orbisk_engine::ThreadQuery query, std::uint64_t generation, bool older);
  static void submit_load_thread(JobPool& pool, std::string mailbox_id, std::string thread_id, std::string folder);
  // The body and its display model, built on the worker.
  static void submit_load_body(JobPool& pool, std::string message_id, BodyConverter convert);
  static void submit_search(JobPool& pool, std::string query, std::uint64_t generation);

  static void submit_thread_action(JobPool& pool, orbisk_engine::MailAction request,
                                   std::optional<orbisk_engine::MailAction> undo, FollowUp follow_up);
  // No toast, no undo; reloads start data, list and open conversation.
  static void submit_message_action(JobPool& pool, orbisk_engine::MailAction request);

  static void submit_create_folder(JobPool& pool, std::string mailbox_id, std::string name, FollowUp follow_up);
  static void submit_rename_folder(JobPool& pool, std::string mailbox_id, std::string folder, std::string new_name,
                                   FollowUp follow_up);
  static void submit_delete_folder(JobPool& pool, std::string mailbox_id, std::string folder, FollowUp follow_up);
  static void submit_empty_folder(JobPool& pool, std::string mailbox_id, std::string folder, FollowUp follow_up);

  static void submit_fetch_inline_image(JobPool& pool, std::string message_id, std::string attachment_id,
                                        std::string key);
  static void submit_fetch_remote_image(JobPool& pool, std::string message_id, std::string url, std::string key);
  static void submit_decode_image(JobPool& pool, orbisk_engine::Bytes bytes, std::string key);

  // Writes the attachment into a new subfolder of the attachments folder;
  // the controller opens it when the answer arrives. Bytes of a type that
  // is never opened are not written: the answer offers them to save.
  static void submit_open_attachment(JobPool& pool, std::string message_id, orbisk_engine::Attachment attachment,
                                     std::string safe_name, std::filesystem::path folder);
  // Writes the attachment to the chosen path; never opens it.
  static void submit_save_attachment(JobPool& pool, std::string message_id, std::string attachment_id,
                                     std::filesystem::path target);
  static void submit_save_original(JobPool& pool, std::string message_id, std::filesystem::path target);

  static void submit_send(JobPool& pool, Draft draft, std::string client_id, std::string account_text);
  static void submit_undo_send(JobPool& pool, std::string mailbox_id, std::string message_id);
  // `save_number` comes back with the answer.
  static void submit_save_draft(JobPool& pool, Draft draft, std::string account_text, ReloadFlags reloads,
                                std::uint64_t save_number = 0);
  static void submit_load_draft(JobPool& pool, std::string draft_id);
  static void submit_delete_draft(JobPool& pool, std::string draft_id, FollowUp follow_up);
  // `upload` is the caller's own number for this file (two files may share a
  // name); it comes back in the answer.
  static void submit_upload(JobPool& pool, std::filesystem::path path, std::string file_name,
                            std::uint64_t compose_window, std::uint64_t size_limit, std::uint64_t upload = 0);
  static void submit_contacts(JobPool& pool, std::string typed, std::uint64_t request);
  static void submit_contacts_for_attendees(JobPool& pool, std::string typed, std::uint64_t request);

  static void submit_detect_account(JobPool& pool, std::string address);
  static void submit_connect_mailbox(JobPool& pool, std::string address, std::optional<std::string> password);
  static void submit_disconnect_mailbox(JobPool& pool, std::string mailbox_id, FollowUp follow_up);
  static void submit_save_signature(JobPool& pool, std::string mailbox_id, std::string signature,
                                    FollowUp follow_up);
  static void submit_save_categories(JobPool& pool, std::vector<orbisk_engine::Category> categories,
                                     FollowUp follow_up);
  static void submit_set_absence(JobPool& pool, std::string mailbox_id, orbisk_engine::Absence absence,
                                 FollowUp follow_up);
  static void submit_save_rules(JobPool& pool, std::string mailbox_id, std::vector<orbisk_engine::Rule> rules,
                                FollowUp follow_up);
  // Saves, and only when that worked applies the rules.
  static void submit_save_and_apply_rules(JobPool& pool, std::string mailbox_id,
                                          std::vector<orbisk_engine::Rule> rules, FollowUp follow_up);

  static void submit_list_events(JobPool& pool, std::uint64_t generation, orbisk_engine::TimeMs from,
                                 orbisk_engine::TimeMs to);
  static void submit_save_event(JobPool& pool, orbisk_engine::CalendarEvent event,
                                orbisk_engine::SeriesScope scope);
  static void submit_delete_event(JobPool& pool, orbisk_engine::CalendarEvent event,
                                  orbisk_engine::SeriesScope scope, FollowUp follow_up);
  static void submit_respond_invitation(JobPool& pool, std::string event_id, orbisk_engine::Answer answer,
                                        FollowUp follow_up);
  static void submit_respond_event(JobPool& pool, std::string event_id, orbisk_engine::Answer answer,
                                   FollowUp follow_up);
  static void submit_free_busy(JobPool& pool, std::vector<std::string> addresses, std::uint64_t request,
                               orbisk_engine::TimeMs from, orbisk_engine::TimeMs to);
  static void submit_save_calendar(JobPool& pool, orbisk_engine::MailCalendar calendar, FollowUp follow_up);
  static void submit_delete_calendar(JobPool& pool, std::string calendar_id, FollowUp follow_up);
};

// The plain-text display model: the body's text as a std::string.
std::any plain_text_display(const orbisk_engine::MessageBody& body);

}  // namespace orbisk_app
