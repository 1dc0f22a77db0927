/*
 * Gives tests a complete MailBackend that needs no server. Each result-returning operation except
 * news ignores its arguments and returns the error built by nf(), so a test subclass replaces just
 * the calls its case depends on, and other calls come back as plain errors. No state is kept, so
 * calls may come in any order and repeat with the same outcome. Subclasses that need forks with
 * their own behaviour have to override fork as well.
 */
#pragma once
// A backend that answers every operation with "not found"; tests override
// the operations they need.

#include "orbisk/engine/backend.hpp"

namespace orbisk_engine::testing {

// Every override leaves its parameters unnamed because nothing reads them. An operation added as
// pure virtual to MailBackend needs an override here too, or this class becomes abstract and
// make_unique in fork no longer compiles.
class NullBackend : public MailBackend {
 public:
  // The fork is a plain NullBackend, whatever the type of the object it is called on. If a
  // subclass overrides search but not fork, a search on its fork still answers "not found".
  std::unique_ptr<MailBackend> fork() override { return std::make_unique<NullBackend>(); }
  BackendResult<StartInfo> start() override { return nf(); }
  BackendResult<ThreadPage> list_threads(const std::string&, const std::string&, const ThreadQuery&) override { return nf(); }
  BackendResult<std::vector<Message>> thread_messages(const std::string&, const std::string&, const std::string&) override { return nf(); }
  BackendResult<MessageBody> message_body(const std::string&) override { return nf(); }
  BackendResult<Bytes> attachment(const std::string&, const std::string&) override { return nf(); }
  BackendResult<Bytes> remote_image(const std::string&, const std::string&) override { return nf(); }
  BackendResult<Bytes> original_message(const std::string&) override { return nf(); }
  BackendResult<std::uint32_t> apply_action(const MailAction&) override { return nf(); }
  BackendResult<Upload> upload(const std::string&, const Bytes&) override { return nf(); }
  BackendResult<Draft> load_draft(const std::string&) override { return nf(); }
  BackendResult<void> save_draft(const Draft&) override { return nf(); }
  BackendResult<void> delete_draft(const std::string&) override { return nf(); }
  BackendResult<void> send(const Draft&, const std::string&) override { return nf(); }
  BackendResult<Draft> undo_send(const std::string&, const std::string&) override { return nf(); }
  BackendResult<DetectedAccount> detect_account(const std::string&) override { return nf(); }
  BackendResult<void> connect_mailbox(const std::string&, const std::optional<std::string>&) override { return nf(); }
  BackendResult<void> disconnect_mailbox(const std::string&) override { return nf(); }
  BackendResult<std::vector<SearchHit>> search(const std::string&, const std::optional<std::string>&) override { return nf(); }
  BackendResult<std::vector<Contact>> contacts(const std::string&) override { return nf(); }
  BackendResult<Folder> create_folder(const std::string&, const std::string&) override { return nf(); }
  BackendResult<void> rename_folder(const std::string&, const std::string&, const std::string&) override { return nf(); }
  BackendResult<void> delete_folder(const std::string&, const std::string&) override { return nf(); }
  BackendResult<std::uint32_t> empty_folder(const std::string&, const std::string&) override { return nf(); }
  BackendResult<void> save_signature(const std::string&, const std::string&) override { return nf(); }
  BackendResult<void> save_categories(const std::vector<Category>&) override { return nf(); }
  BackendResult<void> set_absence(const std::string&, const Absence&) override { return nf(); }
  BackendResult<void> save_rules(const std::string&, const std::vector<Rule>&) override { return nf(); }
  BackendResult<std::uint32_t> apply_rules(const std::string&) override { return nf(); }
  BackendResult<std::vector<MailCalendar>> list_calendars() override { return nf(); }
  BackendResult<MailCalendar> save_calendar(const MailCalendar&) override { return nf(); }
  BackendResult<void> delete_calendar(const std::string&) override { return nf(); }
  BackendResult<std::vector<CalendarEvent>> list_events(TimeMs, TimeMs) override { return nf(); }
  BackendResult<CalendarEvent> save_event(const CalendarEvent&, SeriesScope) override { return nf(); }
  BackendResult<void> delete_event(const CalendarEvent&, SeriesScope) override { return nf(); }
  BackendResult<void> respond_event(const std::string&, Answer) override { return nf(); }
  BackendResult<std::vector<FreeBusy>> free_busy(const std::vector<std::string>&, TimeMs, TimeMs) override { return nf(); }
  // Succeeds with an empty optional instead of failing: the result tests true while the optional
  // in it does not. Code that asks for news therefore sees "nothing new" and not a backend error.
  BackendResult<std::optional<NewsEvent>> news(std::uint32_t) override { return std::optional<NewsEvent>{}; }

 protected:
  // std::unexpected carries only the error and no value type, so this one helper converts to every
  // BackendResult used above, the void ones included. It is protected so that subclasses can
  // return it from their own overrides.
  static std::unexpected<BackendError> nf() { return backend_fail(BackendError::not_found()); }
};

}  // namespace orbisk_engine::testing
