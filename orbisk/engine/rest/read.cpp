// The read operations of the REST backend: start data, conversation lists,
// conversations, bodies, raw downloads, search and contact suggestions.

#include "orbisk/engine/rest/rest_backend.hpp"
#include "orbisk/engine/wire_detail.hpp"

#include <type_traits>

namespace orbisk_engine {

namespace {

// The list member `key` of an object answer, each element read by `read`.
template <class T, class Reader>
std::vector<T> read_list(const Json& answer, const char* key, Reader read) {
  // The list of an answer is read leniently: a missing key or a value that is no array gives an
  // empty vector, never a failure.
  std::vector<T> out;
  const Json* list = detail::member(answer, key);
  if (!list || !list->is_array()) return out;
  for (const auto& element : *list) {
    // The reader's return type picks the branch at compile time. One that returns an optional may
    // reject an element, which is then skipped: three elements with one rejected give two records.
    // One that returns the record itself keeps every element.
    if constexpr (std::is_same_v<std::invoke_result_t<Reader, const Json&>, std::optional<T>>) {
      if (auto record = read(element)) out.push_back(std::move(*record));
    } else {
      out.push_back(read(element));
    }
  }
  return out;
}

// Turns a missing number into 0, so a caller cannot tell the two apart.
std::uint64_t count_or_zero(const Json& object, const char* key) {
  return detail::count(object, key).value_or(0);
}

// Copies the characters into the byte container; the string's own memory cannot be taken over.
Bytes to_bytes(std::string&& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

// Makes two requests in turn: the start data, whose failure ends the call, and then the calendar
// list, whose failure does not.
BackendResult<StartInfo> RestBackend::start() {
  auto answer = get_json("/api/mail/start");
  if (!answer) {
    // On this address a not-found answer means that the user has no mailbox, so it gets its own
    // error; other errors pass through unchanged.
    if (answer.error().kind == BackendErrorKind::NotFound) return backend_fail(BackendError::no_mailbox());
    return backend_fail(answer.error());
  }
  StartInfo info;
  // A failed calendar list does not spoil the start: the calendars stay empty.
  if (auto calendars = list_calendars()) info.calendars = std::move(*calendars);

  // Without a proper object the user fields keep their defaults; the same goes for the limits and
  // the hosting flag below.
  if (const Json* me = detail::member(*answer, "ich"); me && me->is_object()) {
    info.user.id = detail::text(*me, "id");
    info.user.name = detail::text(*me, "name");
    info.user.email = detail::text(*me, "email");
    info.user.admin = detail::flag(*me, "admin");
  }
  info.mailboxes = read_list<Mailbox>(*answer, "postfaecher", read_mailbox);
  info.categories = read_list<Category>(*answer, "kategorien", read_category);
  if (const Json* limits = detail::member(*answer, "grenzen"); limits && limits->is_object()) {
    // A limit the server leaves out ends up as 0.
    info.limits.attachment_bytes = count_or_zero(*limits, "anhang");
    info.limits.upload_bytes = count_or_zero(*limits, "upload");
    info.limits.max_recipients = static_cast<std::uint32_t>(count_or_zero(*limits, "empfaenger"));
  }
  if (const Json* hosting = detail::member(*answer, "hosting"); hosting && hosting->is_object())
    info.hosting = detail::flag(*hosting, "an");
  return info;
}

// Builds the query step by step. The folder is always there and brings the question mark, so each
// later part can start with an ampersand in any combination.
BackendResult<ThreadPage> RestBackend::list_threads(const std::string& mailbox_id, const std::string& folder,
                                                    const ThreadQuery& query) {
  std::string path = "/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/faeden?ordner=" + encode_url_part(folder);
  // The default filter and the default sort add nothing to the address; only a different choice is
  // named.
  switch (query.filter) {
    case ThreadFilter::All: break;
    case ThreadFilter::Unread: path += "&nur=ungelesen"; break;
    case ThreadFilter::Flagged: path += "&nur=markiert"; break;
    case ThreadFilter::WithAttachment: path += "&nur=anhang"; break;
    case ThreadFilter::ToMe: path += "&nur=an_mich"; break;
  }
  switch (query.sort) {
    case ThreadSort::Newest: break;
    case ThreadSort::Oldest: path += "&sortierung=alt"; break;
    case ThreadSort::Sender: path += "&sortierung=absender"; break;
    case ThreadSort::Subject: path += "&sortierung=betreff"; break;
  }
  if (query.category) path += "&kategorie=" + encode_url_part(*query.category);
  // Asks for a page relative to an instant. query.before and page.next have the same form,
  // milliseconds here and wire time on the way.
  if (query.before) path += "&vor=" + encode_url_part(ms_to_wire_time(*query.before));
  auto answer = get_json(path);
  if (!answer) return backend_fail(answer.error());
  ThreadPage page;
  page.threads = read_list<ThreadSummary>(*answer, "faeden", read_thread_summary);
  // Without this member page.next stays as it was created.
  if (const Json* next = detail::member(*answer, "weiter")) page.next = json_to_ms(*next);
  return page;
}

// The folder goes along as a query value, while the mailbox and the conversation are parts of the
// path.
BackendResult<std::vector<Message>> RestBackend::thread_messages(const std::string& mailbox_id,
                                                                 const std::string& thread_id,
                                                                 const std::string& folder) {
  auto answer = get_json("/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/faeden/" +
                         encode_url_part(thread_id) + "?ordner=" + encode_url_part(folder));
  if (!answer) return backend_fail(answer.error());
  return read_list<Message>(*answer, "nachrichten", read_message);
}

BackendResult<MessageBody> RestBackend::message_body(const std::string& message_id) {
  auto answer = get_json("/api/mail/nachrichten/" + encode_url_part(message_id) + "/inhalt");
  if (!answer) return backend_fail(answer.error());
  MessageBody body;
  // The HTML part is set only from a real string, so a null or missing value leaves it as created
  // instead of turning it into some text.
  if (const Json* html = detail::member(*answer, "html"); html && html->is_string())
    body.html = html->get<std::string>();
  body.text = detail::text(*answer, "text");
  body.attachments = read_list<Attachment>(*answer, "anhaenge", read_attachment);
  return body;
}

// The answer is the file itself, so it is fetched with get_bytes and not parsed as JSON, as in the
// two downloads below.
BackendResult<Bytes> RestBackend::attachment(const std::string& message_id, const std::string& attachment_id) {
  auto bytes = get_bytes("/api/mail/nachrichten/" + encode_url_part(message_id) + "/anhaenge/" +
                         encode_url_part(attachment_id));
  if (!bytes) return backend_fail(bytes.error());
  return to_bytes(std::move(*bytes));
}

BackendResult<Bytes> RestBackend::remote_image(const std::string& message_id, const std::string& url) {
  // The service fetches the picture; its whole address is one query value.
  auto bytes = get_bytes("/api/mail/nachrichten/" + encode_url_part(message_id) + "/bild?u=" + encode_url_part(url));
  if (!bytes) return backend_fail(bytes.error());
  return to_bytes(std::move(*bytes));
}

// Fetches the message as raw bytes and hands them on without interpreting them.
BackendResult<Bytes> RestBackend::original_message(const std::string& message_id) {
  auto bytes = get_bytes("/api/mail/nachrichten/" + encode_url_part(message_id) + "/original");
  if (!bytes) return backend_fail(bytes.error());
  return to_bytes(std::move(*bytes));
}

BackendResult<std::vector<SearchHit>> RestBackend::search(const std::string& query,
                                                          const std::optional<std::string>& mailbox_id) {
  std::string path = "/api/mail/suche?q=" + encode_url_part(query);
  // Without a mailbox the parameter is left out altogether, not sent empty.
  if (mailbox_id) path += "&postfach=" + encode_url_part(*mailbox_id);
  auto answer = get_json(path);
  if (!answer) return backend_fail(answer.error());
  return read_list<SearchHit>(*answer, "treffer", read_search_hit);
}

// The typed text may contain spaces, ampersands or an at sign, so it is encoded before it joins
// the query.
BackendResult<std::vector<Contact>> RestBackend::contacts(const std::string& typed) {
  auto answer = get_json("/api/mail/kontakte?q=" + encode_url_part(typed));
  if (!answer) return backend_fail(answer.error());
  return read_list<Contact>(*answer, "kontakte", read_contact);
}

}  // namespace orbisk_engine
