#pragma once
// The mail backend contract: the 38 operations through which Orbisk reads and
// changes mail, folders, drafts, settings and calendars, the records that
// exist only as their arguments and results, and the error every operation
// returns. Implemented by the REST backend and by the demo service.
//
// An instance is used by one thread at a time; `fork` makes a further
// instance for another thread that sees the same account. Operations block
// until their answer is complete and never throw.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orbisk/engine/model.hpp"

namespace orbisk_engine {

enum class BackendErrorKind : std::uint8_t {
  SignedOut = 0,
  Unavailable = 1,  // with a text
  Failed = 2,       // with a text
  NotFound = 3,
  NoMailbox = 4,
};

struct BackendError {
  BackendErrorKind kind = BackendErrorKind::Failed;
  std::string text;  // only for Unavailable and Failed: a sentence for the user

  static BackendError signed_out() { return {BackendErrorKind::SignedOut, {}}; }
  static BackendError unavailable(std::string t) { return {BackendErrorKind::Unavailable, std::move(t)}; }
  static BackendError failed(std::string t) { return {BackendErrorKind::Failed, std::move(t)}; }
  static BackendError not_found() { return {BackendErrorKind::NotFound, {}}; }
  static BackendError no_mailbox() { return {BackendErrorKind::NoMailbox, {}}; }

  // "signed out", the text itself, the text itself, "not found", "no mailbox".
  std::string display_text() const;
  bool operator==(const BackendError&) const = default;
};

template <class T>
using BackendResult = std::expected<T, BackendError>;

inline std::unexpected<BackendError> backend_fail(BackendError e) { return std::unexpected(std::move(e)); }

struct CurrentUser {
  std::string id, name, email;
  bool admin = false;
  bool operator==(const CurrentUser&) const = default;
};

struct MailLimits {
  std::uint64_t attachment_bytes = 0;  // "anhang"
  std::uint64_t upload_bytes = 0;      // "upload"
  std::uint32_t max_recipients = 0;    // "empfaenger"
  bool operator==(const MailLimits&) const = default;
};

struct StartInfo {
  CurrentUser user;
  std::vector<Mailbox> mailboxes;
  std::vector<Category> categories;
  std::vector<MailCalendar> calendars;
  MailLimits limits;
  bool hosting = false;
  bool operator==(const StartInfo&) const = default;
};

enum class ThreadFilter : std::uint8_t { All = 0, Unread = 1, Flagged = 2, WithAttachment = 3, ToMe = 4 };
enum class ThreadSort : std::uint8_t { Newest = 0, Oldest = 1, Sender = 2, Subject = 3 };

struct ThreadQuery {
  ThreadFilter filter = ThreadFilter::All;
  ThreadSort sort = ThreadSort::Newest;
  std::optional<std::string> category;
  std::optional<TimeMs> before;  // the paging cursor of a previous page
  bool operator==(const ThreadQuery&) const = default;
};

struct ThreadPage {
  std::vector<ThreadSummary> threads;
  std::optional<TimeMs> next;  // pass as `before` for the next, older page
  bool operator==(const ThreadPage&) const = default;
};

struct MessageBody {
  std::string text;
  std::vector<Attachment> attachments;
  std::optional<std::string> html;
  bool operator==(const MessageBody&) const = default;
};

enum class ActionKind : std::uint8_t {
  Read = 0, Unread = 1, Flag = 2, Unflag = 3, Pin = 4, Unpin = 5, Archive = 6, Delete = 7,
  DeleteForever = 8, Spam = 9, NotSpam = 10,
  Move = 11,           // target_folder
  SetCategories = 12,  // categories
  Snooze = 13,         // snooze_until; none ends a snooze
  SetFollowUp = 14,    // follow_up; none removes the mark
};

// The word naming an action on the wire ("gelesen", "verschieben", ...).
std::string_view action_word(ActionKind kind);

struct MailAction {
  ActionKind kind = ActionKind::Read;
  std::string target_folder;            // Move
  std::vector<std::string> categories;  // SetCategories
  std::optional<TimeMs> snooze_until;   // Snooze
  std::optional<FollowUp> follow_up;    // SetFollowUp
  std::string mailbox_id;
  std::string folder;  // the folder the items are shown in
  std::vector<std::string> thread_ids;
  std::vector<std::string> message_ids;
  bool operator==(const MailAction&) const = default;
};

enum class SeriesScope : std::uint8_t { ThisOne = 0, ThisAndFollowing = 1, All = 2 };

struct DetectedAccount {
  std::optional<std::string> message;
  std::optional<std::string> provider_name;
  bool allowed = false;
  bool microsoft = false;
  bool microsoft_connected = false;
  bool operator==(const DetectedAccount&) const = default;
};

enum class NewsKind : std::uint8_t { MailboxChanged = 0, NewMail = 1, CalendarChanged = 2, Sync = 3 };

// One item of the service's news.
struct NewsEvent {
  NewsKind kind = NewsKind::Sync;
  std::string postfach_id;  // MailboxChanged, NewMail
  std::string von;          // NewMail
  std::string betreff;      // NewMail
  std::string faden_id;     // NewMail
  bool operator==(const NewsEvent&) const = default;
};

using Bytes = std::vector<std::uint8_t>;

class MailBackend {
 public:
  virtual ~MailBackend() = default;

  // 1. A further instance on the same account, for another thread.
  virtual std::unique_ptr<MailBackend> fork() = 0;
  // 2.
  virtual BackendResult<StartInfo> start() = 0;
  // 3.
  virtual BackendResult<ThreadPage> list_threads(const std::string& mailbox_id, const std::string& folder,
                                                 const ThreadQuery& query) = 0;
  // 4.
  virtual BackendResult<std::vector<Message>> thread_messages(const std::string& mailbox_id,
                                                              const std::string& thread_id,
                                                              const std::string& folder) = 0;
  // 5.
  virtual BackendResult<MessageBody> message_body(const std::string& message_id) = 0;
  // 6.
  virtual BackendResult<Bytes> attachment(const std::string& message_id, const std::string& attachment_id) = 0;
  // 7. Fetched by the service; the client never contacts the picture's host.
  virtual BackendResult<Bytes> remote_image(const std::string& message_id, const std::string& url) = 0;
  // 8. The raw Internet message.
  virtual BackendResult<Bytes> original_message(const std::string& message_id) = 0;
  // 9.
  virtual BackendResult<std::uint32_t> apply_action(const MailAction& action) = 0;
  // 10.
  virtual BackendResult<Upload> upload(const std::string& file_name, const Bytes& content) = 0;
  // 11.
  virtual BackendResult<Draft> load_draft(const std::string& draft_id) = 0;
  // 12. Creates or replaces the draft under its own id.
  virtual BackendResult<void> save_draft(const Draft& draft) = 0;
  // 13.
  virtual BackendResult<void> delete_draft(const std::string& draft_id) = 0;
  // 14.
  virtual BackendResult<void> send(const Draft& draft, const std::string& client_id) = 0;
  // 15.
  virtual BackendResult<Draft> undo_send(const std::string& mailbox_id, const std::string& message_id) = 0;
  // 16.
  virtual BackendResult<DetectedAccount> detect_account(const std::string& address) = 0;
  // 17. Without a password through the account's Microsoft connection.
  virtual BackendResult<void> connect_mailbox(const std::string& address,
                                              const std::optional<std::string>& password) = 0;
  // 18.
  virtual BackendResult<void> disconnect_mailbox(const std::string& mailbox_id) = 0;
  // 19.
  virtual BackendResult<std::vector<SearchHit>> search(const std::string& query,
                                                       const std::optional<std::string>& mailbox_id) = 0;
  // 20.
  virtual BackendResult<std::vector<Contact>> contacts(const std::string& typed) = 0;
  // 21.
  virtual BackendResult<Folder> create_folder(const std::string& mailbox_id, const std::string& name) = 0;
  // 22.
  virtual BackendResult<void> rename_folder(const std::string& mailbox_id, const std::string& folder,
                                            const std::string& new_name) = 0;
  // 23.
  virtual BackendResult<void> delete_folder(const std::string& mailbox_id, const std::string& folder) = 0;
  // 24.
  virtual BackendResult<std::uint32_t> empty_folder(const std::string& mailbox_id, const std::string& folder) = 0;
  // 25.
  virtual BackendResult<void> save_signature(const std::string& mailbox_id, const std::string& signature) = 0;
  // 26.
  virtual BackendResult<void> save_categories(const std::vector<Category>& categories) = 0;
  // 27.
  virtual BackendResult<void> set_absence(const std::string& mailbox_id, const Absence& absence) = 0;
  // 28.
  virtual BackendResult<void> save_rules(const std::string& mailbox_id, const std::vector<Rule>& rules) = 0;
  // 29.
  virtual BackendResult<std::uint32_t> apply_rules(const std::string& mailbox_id) = 0;
  // 30.
  virtual BackendResult<std::vector<MailCalendar>> list_calendars() = 0;
  // 31. An empty id creates a calendar.
  virtual BackendResult<MailCalendar> save_calendar(const MailCalendar& calendar) = 0;
  // 32.
  virtual BackendResult<void> delete_calendar(const std::string& calendar_id) = 0;
  // 33.
  virtual BackendResult<std::vector<CalendarEvent>> list_events(TimeMs from, TimeMs to) = 0;
  // 34. An empty id creates an event.
  virtual BackendResult<CalendarEvent> save_event(const CalendarEvent& event, SeriesScope scope) = 0;
  // 35.
  virtual BackendResult<void> delete_event(const CalendarEvent& event, SeriesScope scope) = 0;
  // 36.
  virtual BackendResult<void> respond_event(const std::string& event_id, Answer answer) = 0;
  // 37.
  virtual BackendResult<std::vector<FreeBusy>> free_busy(const std::vector<std::string>& addresses, TimeMs from,
                                                         TimeMs to) = 0;
  // 38. The next news item, or none when nothing arrived within the wait.
  virtual BackendResult<std::optional<NewsEvent>> news(std::uint32_t wait_seconds) = 0;
};

}  // namespace orbisk_engine
