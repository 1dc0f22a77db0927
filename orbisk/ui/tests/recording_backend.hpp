/*
 * Each overridden call writes its line to a shared CallLog and then forwards to DemoBackend, so
 * the demo still answers and keeps its own data up to date. Forked backends write to the same log,
 * which gives one list in call order. Recorded puts such a backend under a ShellFixture, lets the
 * start-up finish and empties the log. After that a test acts on the window, and run_jobs runs the
 * queued work and hands back the calls noted since the last take.
 */
#pragma once
// The demo service, noting every change a screen asks for (one line per
// call: the operation and its arguments), and a working window over it whose
// jobs run when the test says so. Tests read the notes to see what the
// controller was asked to do, and the jobs' answers for notices and reloads.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client_fixture.hpp"
#include "orbisk/engine/demo.hpp"

namespace orbisk_ui::test {

// The lock guards `calls`, since notes may come from more than one backend sharing the log.
struct CallLog {
  std::mutex lock;
  std::vector<std::string> calls;
  void note(std::string line) {
    std::lock_guard g(lock);
    calls.push_back(std::move(line));
  }
  // Swaps in an empty list under the lock, so a line is returned by exactly one take.
  std::vector<std::string> take() {
    std::lock_guard g(lock);
    return std::exchange(calls, {});
  }
};

// Commas without blanks: {"a", "b"} gives "a,b" and an empty list gives "". An empty entry at the
// front gets no comma after it.
inline std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& s : list) out += (out.empty() ? "" : ",") + s;
  return out;
}

class RecordingBackend : public orbisk_engine::DemoBackend {
 public:
  RecordingBackend(std::shared_ptr<orbisk_engine::DemoService> service, std::shared_ptr<CallLog> log)
      : DemoBackend(std::move(service)), log_(std::move(log)) {}
  // The fork shares both the service and the log, so work done through it changes the same demo
  // data and is noted too.
  std::unique_ptr<orbisk_engine::MailBackend> fork() override {
    return std::make_unique<RecordingBackend>(service(), log_);
  }
  // The optional parts come in a fixed order, for example "action <word> t1,t2 to f". Tests
  // compare whole lines, so the order and the blanks matter.
  orbisk_engine::BackendResult<std::uint32_t> apply_action(const orbisk_engine::MailAction& a) override {
    std::string line = "action " + std::string(orbisk_engine::action_word(a.kind)) + " " + joined(a.thread_ids);
    if (!a.target_folder.empty()) line += " to " + a.target_folder;
    // Written even for an empty list, as " []", so that removing the last category can be seen.
    if (a.kind == orbisk_engine::ActionKind::SetCategories) line += " [" + joined(a.categories) + "]";
    if (a.snooze_until) line += " until " + std::to_string(*a.snooze_until);
    // A follow-up without a due time reads " due -", and a finished one " due - done".
    if (a.follow_up) line += " due " + (a.follow_up->due ? std::to_string(*a.follow_up->due) : "-") +
                             (a.follow_up->done ? " done" : "");
    log_->note(line);
    return DemoBackend::apply_action(a);
  }
  orbisk_engine::BackendResult<orbisk_engine::Folder> create_folder(const std::string& m, const std::string& n) override {
    log_->note("create_folder " + m + " " + n);
    return DemoBackend::create_folder(m, n);
  }
  orbisk_engine::BackendResult<void> rename_folder(const std::string& m, const std::string& f,
                                                   const std::string& n) override {
    log_->note("rename_folder " + m + " " + f + " " + n);
    return DemoBackend::rename_folder(m, f, n);
  }
  orbisk_engine::BackendResult<void> delete_folder(const std::string& m, const std::string& f) override {
    log_->note("delete_folder " + m + " " + f);
    return DemoBackend::delete_folder(m, f);
  }
  orbisk_engine::BackendResult<std::uint32_t> empty_folder(const std::string& m, const std::string& f) override {
    log_->note("empty_folder " + m + " " + f);
    return DemoBackend::empty_folder(m, f);
  }
  orbisk_engine::BackendResult<void> delete_calendar(const std::string& id) override {
    log_->note("delete_calendar " + id);
    return DemoBackend::delete_calendar(id);
  }
  orbisk_engine::BackendResult<void> disconnect_mailbox(const std::string& id) override {
    log_->note("disconnect_mailbox " + id);
    return DemoBackend::disconnect_mailbox(id);
  }
  orbisk_engine::BackendResult<void> delete_event(const orbisk_engine::CalendarEvent& e,
                                                  orbisk_engine::SeriesScope scope) override {
    // The scope is noted as its enum number, so reordering SeriesScope changes the lines.
    log_->note("delete_event " + e.id + " scope " + std::to_string(int(scope)));
    return DemoBackend::delete_event(e, scope);
  }
  orbisk_engine::BackendResult<orbisk_engine::CalendarEvent> save_event(const orbisk_engine::CalendarEvent& e,
                                                                        orbisk_engine::SeriesScope scope) override {
    log_->note("save_event " + e.id + " scope " + std::to_string(int(scope)));
    return DemoBackend::save_event(e, scope);
  }

 private:
  std::shared_ptr<CallLog> log_;
};

// A working window over the recording demo service.
struct Recorded : ShellFixture {
  std::shared_ptr<CallLog> log;
  // The base is built before the member: the backend takes a copy of `l` first, and only then is
  // `l` moved into `log`.
  explicit Recorded(std::shared_ptr<CallLog> l = std::make_shared<CallLog>(), orbisk_app::Prefs prefs = {},
                    gui::Vec2 size = {1280, 800})
      : ShellFixture(nullptr, std::move(prefs), size,
                     std::make_unique<RecordingBackend>(orbisk_engine::DemoService::create(), l)),
        log(std::move(l)) {
    // The start-up's own calls are run and thrown away, so a test's first notes are its own.
    settle();
    log->take();
  }
  // Runs the queued jobs and returns the calls they made.
  std::vector<std::string> run_jobs() {
    pool->run_all();
    return log->take();
  }
};

}  // namespace orbisk_ui::test
