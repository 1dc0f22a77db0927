#pragma once
// The mail backend against the Talvo cloud's REST interface and its event
// stream. One instance per thread (`fork` makes the others); every instance
// has its own HTTP client and shares only the account.
//
// Sections of the implementation: rest_backend.cpp (transport), read.cpp,
// calendar.cpp, actions.cpp, settings.cpp, stream.cpp.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "orbisk/engine/backend.hpp"
#include "orbisk/engine/rest/transport.hpp"
#include "orbisk/engine/wire.hpp"

namespace orbisk_engine {

namespace rest_detail {
class HttpClient;
class EventStream;
struct HttpRequest;
}  // namespace rest_detail

class RestBackend final : public MailBackend {
 public:
  explicit RestBackend(std::shared_ptr<RestAccount> account, RestOptions options = {});
  ~RestBackend() override;

  // ---- transport
  // How a request is made once the Authorization value is known.
  struct RequestShape {
    std::string method = "GET";
    std::optional<std::string> content_type;
    std::optional<std::string> body;
  };
  static RequestShape read_request();
  // "DELETE", "PATCH", "PUT", anything else POST; the JSON compact.
  static RequestShape send_request(std::string_view method, const Json& body);
  static RequestShape upload_request(std::string content_type, std::string body);

  // Token, request, one renewal and repeat on 401, whole body.
  BackendResult<RestResponse> execute(const std::string& url, const RequestShape& shape);
  BackendResult<std::string> get_bytes(const std::string& path);
  BackendResult<Json> get_json(const std::string& path);
  // A null body goes out as "{}"; an answer that is not JSON gives null.
  BackendResult<Json> send_json(std::string_view method, const std::string& path, const Json& body);

  // ---- the contract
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
  BackendResult<void> connect_mailbox(const std::string& address,
                                      const std::optional<std::string>& password) override;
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

  // Test seam: whether an event stream is open, which nothing else shows.
  bool stream_open() const { return stream_ != nullptr; }

 private:
  BackendResult<NewsEvent> open_stream(std::uint32_t wait_seconds);
  std::chrono::milliseconds idle_limit(std::uint32_t wait_seconds) const;
  void close_stream();

  std::shared_ptr<RestAccount> account_;
  RestOptions options_;
  std::unique_ptr<rest_detail::HttpClient> client_;
  std::unique_ptr<rest_detail::EventStream> stream_;
  // Reopening throttle of the event stream.
  std::optional<std::chrono::steady_clock::time_point> last_open_;
  std::chrono::milliseconds reopen_wait_{0};
};

// What one line of the event stream (line feed included) means for the news
// operation.
struct StreamLine {
  enum class Kind : std::uint8_t {
    News,     // a "data:" line with one of the four kinds of news
    Comment,  // ":" ...: nothing new, the stream stays open
    Skip,     // blank, another field, or data that is no news: read on
    Invalid,  // not UTF-8: the stream ends
  };
  Kind kind = Kind::Skip;
  NewsEvent news;
};
StreamLine read_stream_line(std::string_view line);

// How long an open event stream may stay silent: max(wait, 30) + 15 s.
std::chrono::seconds stream_idle_limit(std::uint32_t wait_seconds);

// The count of an answer's "betroffen": a non-negative integer's low 32
// bits, else 0.
std::uint32_t affected_count(const Json& answer);

}  // namespace orbisk_engine
