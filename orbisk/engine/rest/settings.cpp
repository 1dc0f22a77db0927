// Accounts, folders and the settings the service keeps.

#include "orbisk/engine/rest/rest_backend.hpp"
#include "orbisk/engine/wire_detail.hpp"

namespace orbisk_engine {

namespace {

// Each operation builds a JSON body, sends it through send_json and passes any error on; on
// success the void ones ignore the answer, while the others read a count, a folder or the detected
// account from it. Ids are percent-encoded in paths but stand unchanged inside JSON bodies.
// Detection reads leniently: a missing or wrongly typed member leaves the default in place. Its
// member pointers point into the answer, so they are good only as long as that answer lives.
const Json* object_member(const Json& v, const char* key) {
  const Json* m = detail::member(v, key);
  return m && m->is_object() ? m : nullptr;
}

// Turns "" into none, so that callers have one way to see that there is no text.
std::optional<std::string> non_empty(std::optional<std::string> t) {
  if (t && t->empty()) return std::nullopt;
  return t;
}

}  // namespace

BackendResult<DetectedAccount> RestBackend::detect_account(const std::string& address) {
  auto answer = send_json("POST", "/api/mail/konten/erkennen", Json{{"adresse", address}});
  if (!answer) return backend_fail(answer.error());
  DetectedAccount out;
  const Json& a = *answer;
  // Covers the null that send_json gives for an answer that is not JSON: the result is a default
  // DetectedAccount, not an error.
  if (!a.is_object()) return out;
  const Json* provider = object_member(a, "anbieter");
  // "fehler" outranks the provider's "hinweis". Even an empty "fehler" string blocks it:
  // {"fehler": "", "anbieter": {"hinweis": "x"}} leaves the message unset.
  if (const Json* error = detail::member(a, "fehler"); error && error->is_string()) {
    out.message = non_empty(error->get<std::string>());
  } else if (provider) {
    out.message = non_empty(detail::opt_text(*provider, "hinweis"));
  }
  // Read whether or not "fehler" was present, so a result can carry both a message and a provider.
  if (provider) {
    out.provider_name = non_empty(detail::opt_text(*provider, "name"));
    // The comparison is exact and case-sensitive; any other string gives false.
    if (const Json* kind = detail::member(*provider, "art"); kind && kind->is_string())
      out.microsoft = kind->get_ref<const std::string&>() == "microsoft";
  }
  // Only a real JSON boolean counts; 1 or "true" leaves the default.
  if (const Json* allowed = detail::member(a, "erlaubt"); allowed && allowed->is_boolean())
    out.allowed = allowed->get<bool>();
  if (const Json* ms = object_member(a, "microsoft"))
    if (const Json* connected = detail::member(*ms, "verbunden"); connected && connected->is_boolean())
      out.microsoft_connected = connected->get<bool>();
  return out;
}

BackendResult<void> RestBackend::connect_mailbox(const std::string& address,
                                                 const std::optional<std::string>& password) {
  Json body = {{"adresse", address}};
  // The body has either "passwort" or "art", never both. An empty password still counts as given;
  // only an absent one selects the Microsoft way.
  if (password) body["passwort"] = *password;
  else body["art"] = "microsoft";
  auto answer = send_json("POST", "/api/mail/konten", body);
  if (!answer) {
    // A service that echoes the password in its error must not carry it
    // into the interface (and from there into logs).
    BackendError error = answer.error();
    // The emptiness test matters because find("") matches at position 0 of every text and would
    // replace every message. Only the text is replaced, so the kind of error still reaches the
    // caller. For the password "abc", "Falsch: abc" becomes the general text.
    if (password && !password->empty() && error.text.find(*password) != std::string::npos)
      error.text = std::string(rest_texts::kDidntWork);
    return backend_fail(std::move(error));
  }
  return {};
}

BackendResult<void> RestBackend::disconnect_mailbox(const std::string& mailbox_id) {
  // The nullptr becomes a JSON null, which send_json sends as "{}".
  auto answer = send_json("DELETE", "/api/mail/konten/" + encode_url_part(mailbox_id), nullptr);
  if (!answer) return backend_fail(answer.error());
  return {};
}

BackendResult<Folder> RestBackend::create_folder(const std::string& mailbox_id, const std::string& name) {
  auto answer = send_json("POST", "/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/ordner",
                          Json{{"name", name}});
  if (!answer) return backend_fail(answer.error());
  // A missing "ordner" is handed on as null, so read_folder alone determines what comes back.
  const Json* folder = detail::member(*answer, "ordner");
  return read_folder(folder ? *folder : Json(nullptr));
}

BackendResult<void> RestBackend::rename_folder(const std::string& mailbox_id, const std::string& folder,
                                               const std::string& new_name) {
  // The two ids are encoded one by one, because encoding the joined path would also escape its
  // slashes. A folder "A/B" becomes the single segment "A%2FB".
  auto answer = send_json("PATCH",
                          "/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/ordner/" + encode_url_part(folder),
                          Json{{"name", new_name}});
  if (!answer) return backend_fail(answer.error());
  return {};
}

BackendResult<void> RestBackend::delete_folder(const std::string& mailbox_id, const std::string& folder) {
  auto answer = send_json(
      "DELETE", "/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/ordner/" + encode_url_part(folder), nullptr);
  if (!answer) return backend_fail(answer.error());
  return {};
}

BackendResult<std::uint32_t> RestBackend::empty_folder(const std::string& mailbox_id, const std::string& folder) {
  auto answer = send_json("POST",
                          "/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/ordner/" +
                              encode_url_part(folder) + "/leeren",
                          nullptr);
  if (!answer) return backend_fail(answer.error());
  // 0 also stands for a successful answer without a usable count, so it does not prove that the
  // folder was empty.
  return affected_count(*answer);
}

BackendResult<void> RestBackend::save_signature(const std::string& mailbox_id, const std::string& signature) {
  Json signatures = Json::object();
  // The id is a member name here, not part of a URL, so it must not be percent-encoded. The body
  // holds this one mailbox's entry, as in {"signaturen": {"m1": "Gruß"}}.
  signatures[mailbox_id] = signature;
  auto answer = send_json("PUT", "/api/mail/einstellungen", Json{{"signaturen", std::move(signatures)}});
  if (!answer) return backend_fail(answer.error());
  return {};
}

BackendResult<void> RestBackend::save_categories(const std::vector<Category>& categories) {
  // Starts as an explicit array so that an empty vector goes out as []; a default Json would be
  // null.
  Json list = Json::array();
  for (const auto& c : categories) list.push_back(write_category(c));
  // Shares its path with save_signature; each of the two sends only its own member.
  auto answer = send_json("PUT", "/api/mail/einstellungen", Json{{"kategorien", std::move(list)}});
  if (!answer) return backend_fail(answer.error());
  return {};
}

BackendResult<void> RestBackend::set_absence(const std::string& mailbox_id, const Absence& absence) {
  auto answer = send_json("PUT", "/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/abwesenheit",
                          write_absence(absence));
  if (!answer) return backend_fail(answer.error());
  return {};
}

BackendResult<void> RestBackend::save_rules(const std::string& mailbox_id, const std::vector<Rule>& rules) {
  // As with the categories, no rules means [], not null. The list keeps the order of the vector.
  Json list = Json::array();
  for (const auto& r : rules) list.push_back(write_rule(r));
  auto answer = send_json("PUT", "/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/regeln",
                          Json{{"regeln", std::move(list)}});
  if (!answer) return backend_fail(answer.error());
  return {};
}

BackendResult<std::uint32_t> RestBackend::apply_rules(const std::string& mailbox_id) {
  auto answer =
      send_json("POST", "/api/mail/postfaecher/" + encode_url_part(mailbox_id) + "/regeln/anwenden", nullptr);
  if (!answer) return backend_fail(answer.error());
  // An answer that is not JSON arrives here as null and counts as 0, not as a failure.
  return affected_count(*answer);
}

}  // namespace orbisk_engine
