/*
 * Each backend call that is overridden here first writes one line of text to a shared CallLog,
 * then hands the same arguments to RecordingBackend and returns its result unchanged, so the demo
 * service still does the work. The window fixture keeps a pointer to that same log, runs the
 * queued jobs on the test's thread and returns the lines for the test to compare. As a note comes
 * before the call it describes, it shows that a call was made, not that it succeeded.
 */
#pragma once
// The recording demo service of the screen tests, noting also what the
// compose window and the settings page send: drafts, sends, uploads,
// contact queries, signatures, rules, categories, out-of-office replies and
// mailbox connections (never a password, only whether one came).

#include <fmt/format.h>

#include "recording_backend.hpp"

namespace orbisk_ui::test {

inline std::string persons(const std::vector<orbisk_engine::Person>& list) {
  std::string out;
  for (const auto& p : list) out += (out.empty() ? "" : ",") + p.address;
  return out;
}

class ComposeRecording : public RecordingBackend {
 public:
  // The base is built first and gets a copy of the pointer; only then is it moved into log_, so
  // both write to one log.
  ComposeRecording(std::shared_ptr<orbisk_engine::DemoService> service, std::shared_ptr<CallLog> log)
      : RecordingBackend(service, log), log_(std::move(log)) {}
  // A fork keeps the same service and log, so its calls land in the same list as this backend's.
  std::unique_ptr<orbisk_engine::MailBackend> fork() override {
    return std::make_unique<ComposeRecording>(service(), log_);
  }
  orbisk_engine::BackendResult<void> save_draft(const orbisk_engine::Draft& d) override {
    log_->note("save_draft " + d.id);
    return RecordingBackend::save_draft(d);
  }
  orbisk_engine::BackendResult<void> delete_draft(const std::string& id) override {
    log_->note("delete_draft " + id);
    return RecordingBackend::delete_draft(id);
  }
  orbisk_engine::BackendResult<void> send(const orbisk_engine::Draft& d, const std::string& client) override {
    log_->note("send " + d.id + " to " + persons(d.to) + " cc " + persons(d.cc) + " bcc " + persons(d.bcc) +
               " attachments " + std::to_string(d.attachments.size()));
    return RecordingBackend::send(d, client);
  }
  orbisk_engine::BackendResult<orbisk_engine::Upload> upload(const std::string& name,
                                                             const orbisk_engine::Bytes& b) override {
    log_->note("upload " + name + " " + std::to_string(b.size()));
    return RecordingBackend::upload(name, b);
  }
  orbisk_engine::BackendResult<std::vector<orbisk_engine::Contact>> contacts(const std::string& q) override {
    log_->note("contacts " + q);
    return RecordingBackend::contacts(q);
  }
  orbisk_engine::BackendResult<void> save_signature(const std::string& m, const std::string& s) override {
    log_->note("save_signature " + m + " " + s);
    return RecordingBackend::save_signature(m, s);
  }
  orbisk_engine::BackendResult<void> save_rules(const std::string& m, const std::vector<orbisk_engine::Rule>& r) override {
    std::string names;
    for (const auto& rule : r) names += (names.empty() ? "" : ",") + rule.name;
    log_->note("save_rules " + m + " [" + names + "]");
    return RecordingBackend::save_rules(m, r);
  }
  orbisk_engine::BackendResult<std::uint32_t> apply_rules(const std::string& m) override {
    log_->note("apply_rules " + m);
    return RecordingBackend::apply_rules(m);
  }
  orbisk_engine::BackendResult<void> save_categories(const std::vector<orbisk_engine::Category>& c) override {
    std::string names;
    // Two categories read as "[Kunde/3,Privat/5]", in the order given.
    for (const auto& cat : c) names += (names.empty() ? "" : ",") + cat.name + "/" + std::to_string(cat.color);
    log_->note("save_categories [" + names + "]");
    return RecordingBackend::save_categories(c);
  }
  orbisk_engine::BackendResult<void> set_absence(const std::string& m, const orbisk_engine::Absence& a) override {
    // A missing start or end is noted as "-", which keeps the number of fields constant:
    // "set_absence m1 on 1000 -".
    log_->note(fmt::format("set_absence {} {} {} {}", m, a.enabled ? "on" : "off",
                           a.from ? std::to_string(*a.from) : "-", a.until ? std::to_string(*a.until) : "-"));
    return RecordingBackend::set_absence(m, a);
  }
  orbisk_engine::BackendResult<orbisk_engine::DetectedAccount> detect_account(const std::string& a) override {
    log_->note("detect_account " + a);
    return RecordingBackend::detect_account(a);
  }
  orbisk_engine::BackendResult<void> connect_mailbox(const std::string& a,
                                                     const std::optional<std::string>& password) override {
    // Tests whether the optional holds a value, so an empty password still counts as "with
    // password".
    log_->note("connect_mailbox " + a + (password ? " with password" : " without password"));
    return RecordingBackend::connect_mailbox(a, password);
  }

 private:
  std::shared_ptr<CallLog> log_;
};

// A working window over it.
struct ComposeRecorded : ShellFixture {
  std::shared_ptr<CallLog> log;
  // The backend takes a copy of l while the base is built, before l is moved into the member.
  explicit ComposeRecorded(std::shared_ptr<CallLog> l = std::make_shared<CallLog>(), orbisk_app::Prefs prefs = {},
                           gui::Vec2 size = {1280, 800})
      : ShellFixture(nullptr, std::move(prefs), size,
                     std::make_unique<ComposeRecording>(orbisk_engine::DemoService::create(), l)),
        log(std::move(l)) {
    settle();
    // Drops what opening the window noted, so a test sees its own calls only.
    log->take();
  }
  // Runs the queue without drawing a frame, unlike settle(); work that only a later frame would
  // queue is not in the result.
  std::vector<std::string> run_jobs() {
    pool->run_all();
    return log->take();
  }
};

}  // namespace orbisk_ui::test
