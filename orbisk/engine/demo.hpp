#pragma once
// The demo service: an in-memory implementation of the mail backend contract
// with a built-in demo account (two mailboxes, conversations, calendars and
// events timed relative to the start), used when Orbisk runs with --demo.
// Nothing is written to disk and nothing reaches a network.
//
// All handles share one store behind one lock; every operation holds the lock
// for its whole run (news takes it once per 150 ms polling pass). Changing
// operations check first and change the store only when every check passed.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orbisk/engine/backend.hpp"
#include "orbisk/engine/recur.hpp"

namespace orbisk_engine {

// The clocks the demo reads; tests replace them.
struct DemoClock {
  std::function<TimeMs()> now;  // wall clock, UTC milliseconds
  std::function<std::chrono::steady_clock::time_point()> monotonic;
  std::function<void(std::chrono::milliseconds)> sleep;

  static DemoClock system();
};

// A message as the store keeps it.
struct StoredMessage {
  std::optional<TimeMs> snoozed_until;  // hidden while later than now
  std::optional<TimeMs> send_at;        // planned delivery
  Message message;
  std::optional<Draft> kept_draft;      // what a planned message was sent from
  std::vector<Bytes> contents;          // parallel to message.attachments; may be shorter
  std::optional<std::string> html;
  // Uploads a planned message took, handed back when it is taken back.
  std::vector<std::pair<Upload, Bytes>> kept_uploads;
};

struct DemoUpload {
  Upload upload;
  Bytes bytes;
};

// A changed occurrence of a series, or the mark that it was deleted.
struct EventOverride {
  bool deleted = false;
  CalendarEvent event;
};

inline constexpr std::uint64_t kDemoFileLimit = 26'214'400;           // 25 MiB a file
inline constexpr std::uint64_t kDemoUploadTotalLimit = 256ull << 20;  // all uploads held

struct DemoData {
  CurrentUser user;
  std::vector<Mailbox> mailboxes;
  std::vector<Category> categories;
  std::vector<StoredMessage> messages;
  std::vector<Draft> drafts;
  std::vector<MailCalendar> calendars;
  std::vector<CalendarEvent> events;
  std::deque<NewsEvent> news;
  std::unordered_map<std::string, DemoUpload> uploads;
  std::map<std::pair<std::string, TimeMs>, EventOverride> event_map;
  std::set<std::string> used_client_ids;
  std::uint64_t id_counter = 0;
  // The texts the service writes into mail itself (the history under an
  // answer or a forward) in English rather than German; the program sets it
  // from its interface language.
  bool english_texts = false;

  // The prefix followed by the next counter value ("m17").
  std::string next_id(std::string_view prefix);
  Mailbox* find_mailbox(std::string_view id);
  // Recomputes unread and total of every folder of every mailbox.
  void recount_folders(TimeMs now);
  // Copies of a sent message into the demo mailboxes of its recipients.
  void deliver(const StoredMessage& sent, TimeMs now);
  // Runs the mailbox's rules on one stored message; true when any applied.
  bool apply_rules_to_message(std::size_t index, TimeMs now);
  std::uint64_t upload_bytes() const;
};

class DemoService {
 public:
  // The service with the demo data set seeded (or only the base data).
  static std::shared_ptr<DemoService> create(DemoClock clock = DemoClock::system(), bool seed = true);

  std::mutex lock;  // guards `data`; held for a whole operation
  DemoData data;
  DemoClock clock;

 private:
  DemoService() = default;
};

class DemoBackend : public MailBackend {
 public:
  explicit DemoBackend(std::shared_ptr<DemoService> service) : service_(std::move(service)) {}

  const std::shared_ptr<DemoService>& service() const { return service_; }

  std::unique_ptr<MailBackend> fork() override;
  BackendResult<StartInfo> start() override;
  BackendResult<ThreadPage> list_threads(const std::string& mailbox_id, const std::string& folder,
                                         const ThreadQuery& query) override;
  BackendResult<std::vector<Message>> thread_messages(const std::string& mailbox_id, const std::string& thread_id,
                                                      const std::string& folder) override;
  BackendResult<MessageBody> message_body(const std::string& message_id) override;
  BackendResult<Bytes> attachment(const std::string& message_id, const std::string& attachment_id) override;
  BackendResult<Bytes> remote_image(const std::string& message_id, const std::string& url) override;
  BackendResult<Bytes> original_message(const std::string& message_id) override;
  BackendResult<std::uint32_t> apply_action(const MailAction& action) override;
  BackendResult<Upload> upload(const std::string& file_name, const Bytes& content) override;
  BackendResult<Draft> load_draft(const std::string& draft_id) override;
  BackendResult<void> save_draft(const Draft& draft) override;
  BackendResult<void> delete_draft(const std::string& draft_id) override;
  BackendResult<void> send(const Draft& draft, const std::string& client_id) override;
  BackendResult<Draft> undo_send(const std::string& mailbox_id, const std::string& message_id) override;
  BackendResult<DetectedAccount> detect_account(const std::string& address) override;
  BackendResult<void> connect_mailbox(const std::string& address, const std::optional<std::string>& password) override;
  BackendResult<void> disconnect_mailbox(const std::string& mailbox_id) override;
  BackendResult<std::vector<SearchHit>> search(const std::string& query,
                                               const std::optional<std::string>& mailbox_id) override;
  BackendResult<std::vector<Contact>> contacts(const std::string& typed) override;
  BackendResult<Folder> create_folder(const std::string& mailbox_id, const std::string& name) override;
  BackendResult<void> rename_folder(const std::string& mailbox_id, const std::string& folder,
                                    const std::string& new_name) override;
  BackendResult<void> delete_folder(const std::string& mailbox_id, const std::string& folder) override;
  BackendResult<std::uint32_t> empty_folder(const std::string& mailbox_id, const std::string& folder) override;
  BackendResult<void> save_signature(const std::string& mailbox_id, const std::string& signature) override;
  BackendResult<void> save_categories(const std::vector<Category>& categories) override;
  BackendResult<void> set_absence(const std::string& mailbox_id, const Absence& absence) override;
  BackendResult<void> save_rules(const std::string& mailbox_id, const std::vector<Rule>& rules) override;
  BackendResult<std::uint32_t> apply_rules(const std::string& mailbox_id) override;
  BackendResult<std::vector<MailCalendar>> list_calendars() override;
  BackendResult<MailCalendar> save_calendar(const MailCalendar& calendar) override;
  BackendResult<void> delete_calendar(const std::string& calendar_id) override;
  BackendResult<std::vector<CalendarEvent>> list_events(TimeMs from, TimeMs to) override;
  BackendResult<CalendarEvent> save_event(const CalendarEvent& event, SeriesScope scope) override;
  BackendResult<void> delete_event(const CalendarEvent& event, SeriesScope scope) override;
  BackendResult<void> respond_event(const std::string& event_id, Answer answer) override;
  BackendResult<std::vector<FreeBusy>> free_busy(const std::vector<std::string>& addresses, TimeMs from,
                                                 TimeMs to) override;
  BackendResult<std::optional<NewsEvent>> news(std::uint32_t wait_seconds) override;

 private:
  std::shared_ptr<DemoService> service_;
};

// ---- helpers every demo operation shares ------------------------------------

// The key conversations are joined and sorted by: lower case, answer and
// forward prefixes ("Re:", "AW:", "WG:", "Fwd:", "Fw:", "Antwort:") removed.
std::string normalize_subject(std::string_view subject);

// Local midnight of `base` plus `days`, then `minutes` on (negative and
// overlong values carry into the date); none when it cannot be placed.
std::optional<TimeMs> local_ms_from_offsets(const LocalDate& base, std::int64_t days, std::int64_t minutes,
                                            Zone zone);

// A Talvo-hosted mailbox with the seven standard folders.
Mailbox new_demo_mailbox(std::string id, std::string address, std::string name, bool shared);

// The four colleagues of the demo firm (the directory contacts).
std::vector<Person> demo_contacts();

// The demo user's name and address.
Person demo_user_person();

// Fills a store made by the base step with the demo data set.
void seed_demo_data(DemoData& data, const DemoClock& clock);

}  // namespace orbisk_engine
