// The calendar operations of the REST backend.

#include "orbisk/engine/rest/rest_backend.hpp"
#include "orbisk/engine/wire_detail.hpp"

namespace orbisk_engine {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a scope is added.
std::string_view scope_word(SeriesScope scope) {
  switch (scope) {
    case SeriesScope::ThisOne: return "dieser";
    case SeriesScope::ThisAndFollowing: return "folgende";
    case SeriesScope::All: return "alle";
  }
  // Reached only by a value outside the enumerators; it falls back to the single occurrence, the
  // narrowest scope.
  return "dieser";
}

// Returns a reference in both cases. The null value is static and outlives every call, while a
// found member lives inside the answer, so the answer must outlive the result.
const Json& member_or_null(const Json& answer, const char* key) {
  static const Json kNull;
  const Json* m = detail::member(answer, key);
  return m ? *m : kNull;
}

}  // namespace

BackendResult<std::vector<MailCalendar>> RestBackend::list_calendars() {
  auto answer = get_json("/api/kalender");
  if (!answer) return backend_fail(answer.error());
  std::vector<MailCalendar> out;
  // A missing list, or one that is no array, gives an empty result and not a failure.
  if (const Json* list = detail::member(*answer, "kalender"); list && list->is_array())
    for (const auto& element : *list) out.push_back(read_calendar(element));
  return out;
}

// An empty id marks a calendar the server does not know yet: it is created with POST, and one with
// an id is changed with PATCH. The caller gets the record read from the answer, not its own copy
// back.
BackendResult<MailCalendar> RestBackend::save_calendar(const MailCalendar& calendar) {
  auto answer = calendar.id.empty()
                    ? send_json("POST", "/api/kalender", write_calendar(calendar))
                    : send_json("PATCH", "/api/kalender/" + encode_url_part(calendar.id), write_calendar(calendar));
  if (!answer) return backend_fail(answer.error());
  return read_calendar(member_or_null(*answer, "kalender"));
}

BackendResult<void> RestBackend::delete_calendar(const std::string& calendar_id) {
  auto answer = send_json("DELETE", "/api/kalender/" + encode_url_part(calendar_id), nullptr);
  if (!answer) return backend_fail(answer.error());
  return {};
}

// Both bounds are turned into wire time and then encoded like any other query value.
BackendResult<std::vector<CalendarEvent>> RestBackend::list_events(TimeMs from, TimeMs to) {
  auto answer = get_json("/api/kalender/termine?von=" + encode_url_part(ms_to_wire_time(from)) +
                         "&bis=" + encode_url_part(ms_to_wire_time(to)));
  if (!answer) return backend_fail(answer.error());
  if (const Json* list = detail::member(*answer, "termine")) return read_events(*list);
  // An answer without the list counts as a range without events.
  return std::vector<CalendarEvent>{};
}

// As with calendars, an empty id creates and a set id replaces, here with PUT. The scope word goes
// beside the event in the body.
BackendResult<CalendarEvent> RestBackend::save_event(const CalendarEvent& event, SeriesScope scope) {
  const Json body = {{"termin", write_event(event)}, {"umfang", scope_word(scope)}};
  auto answer = event.id.empty() ? send_json("POST", "/api/kalender/termine", body)
                                 : send_json("PUT", "/api/kalender/termine/" + encode_url_part(event.id), body);
  if (!answer) return backend_fail(answer.error());
  // Success needs an event in the answer that read_event accepts. The server has answered without
  // an error by this point, so a failure returned below does not prove that nothing was stored.
  if (const Json* stored = detail::member(*answer, "termin"))
    if (auto read = read_event(*stored)) return std::move(*read);
  return backend_fail(BackendError::failed(std::string(rest_texts::kUnexpected)));
}

// The request has no body, so the scope travels in the query. Its words are plain lowercase
// letters and need no encoding.
BackendResult<void> RestBackend::delete_event(const CalendarEvent& event, SeriesScope scope) {
  auto answer = send_json("DELETE",
                          "/api/kalender/termine/" + encode_url_part(event.id) + "?umfang=" +
                              std::string(scope_word(scope)),
                          nullptr);
  if (!answer) return backend_fail(answer.error());
  return {};
}

// The parameter's long name keeps it from hiding the function answer_word, which is called with
// it, and from clashing with the local answer.
BackendResult<void> RestBackend::respond_event(const std::string& event_id, Answer answer_word_value) {
  auto answer = send_json("POST", "/api/kalender/termine/" + encode_url_part(event_id) + "/antwort",
                          Json{{"antwort", answer_word(answer_word_value)}});
  if (!answer) return backend_fail(answer.error());
  return {};
}

// A query, yet sent with POST, so the list of addresses goes in the body and not in the URL.
BackendResult<std::vector<FreeBusy>> RestBackend::free_busy(const std::vector<std::string>& addresses, TimeMs from,
                                                            TimeMs to) {
  const Json body = {{"adressen", addresses}, {"von", ms_to_wire_time(from)}, {"bis", ms_to_wire_time(to)}};
  auto answer = send_json("POST", "/api/kalender/frei", body);
  if (!answer) return backend_fail(answer.error());
  std::vector<FreeBusy> out;
  if (const Json* list = detail::member(*answer, "personen"); list && list->is_array())
    for (const auto& element : *list) out.push_back(read_free_busy(element));
  return out;
}

}  // namespace orbisk_engine
