/*
 * Carries out the cloud actions as plain blocking calls: listing own and shared files,
 * downloading, saving, and starting a sign-in by e-mail address. The file workers build a path,
 * send it through Host::authorized_request and turn the answer into a value or a text for the
 * user. Saving is the longest path: a linked file is overwritten only if its version still
 * matches, and a conflict sends the content on to upload_as_new_file() as a copy. The functions
 * keep no state of their own; what they need comes in as arguments and goes back in the result.
 */
#include "vantrel/cloud/workers.hpp"

#include "shared/platform/log.hpp"
#include "vantrel/doc/load_save.hpp"

namespace vantrel_cloud {

namespace {

using nlohmann::json;
using talvo_konto::HttpResponse;

constexpr std::string_view kRefusedId = "That didn’t work just now. Please try again in a few minutes.";

// Saves, uploads and the shared list accept the whole 2xx range; the own-files list and the
// download insist on 200.
bool success(const HttpResponse& r) { return r.status >= 200 && r.status <= 299; }

// The body as JSON; else the reader's message goes to the log and the user
// reads that the answer could not be read.
std::expected<json, std::string> json_of(const HttpResponse& r, const Host& host) {
  std::string error;
  auto value = talvo_konto::parse_json_body(r, &error);
  if (value) return *value;
  platform::log::get("vantrel_cloud")->warn("vantrel: an answer of Talvo is no JSON: {}", error);
  return std::unexpected(host.tr(talvo_konto::texts::kUnreadable));
}

// The entry a save or upload answer describes: its "datei", else the answer itself.
std::optional<CloudFile> answer_entry(const json& answer) {
  // Both {"datei":{"id":"f2"}} and {"id":"f1"} are understood. If "datei" is present it decides
  // alone, even when no entry can be read from it.
  if (answer.is_object()) {
    if (auto d = answer.find("datei"); d != answer.end()) return CloudFile::from_json(*d);
  }
  return CloudFile::from_json(answer);
}

}  // namespace

std::optional<std::string> content_path(std::string_view id) {
  // As path segments, "." and ".." are resolved away: /api/dateien/../inhalt means /api/inhalt. An
  // empty id would leave the segment blank. Callers must handle nullopt before they send anything.
  if (id.empty() || id == "." || id == "..") return std::nullopt;
  return "/api/dateien/" + talvo_konto::percent_encode(id) + "/inhalt";
}

// Encoding keeps the name inside its parameter: "Mein Brief&Co.docx" becomes
// name=Mein%20Brief%26Co.docx, where a bare & would start another parameter.
std::string new_file_path(std::string_view name) {
  return "/api/dateien?app=" + std::string(kAppKey) + "&name=" + talvo_konto::percent_encode(name);
}

// Each trailing ".docx" (5 characters) is cut before the word is added, so "Bericht.docx.docx"
// with "Kopie" gives "Bericht (Kopie).docx". The match is case-sensitive.
std::string copy_file_name(std::string_view name, std::string_view copy_word) {
  std::string stem(name);
  while (stem.ends_with(".docx")) stem.resize(stem.size() - 5);
  return stem + " (" + std::string(copy_word) + ").docx";
}

cloud_msg::MyFiles list_my_files_worker(Host& host) {
  auto r = host.authorized_request("GET", "/api/dateien?app=vantrel", {}, std::nullopt, talvo_konto::kDefaultAnswerCap);
  if (!r) return {std::unexpected(r.error())};
  if (r->status != 200) return {std::unexpected(host.cloud_error_text(*r))};
  auto answer = json_of(*r, host);
  if (!answer) return {std::unexpected(answer.error())};
  // An answer without its list says nothing about the files in Talvo: it is
  // no empty cloud.
  const auto list = answer->is_object() ? answer->find("dateien") : answer->end();
  // {"dateien":[]} is a valid empty list, while {"dateien":{}} or a missing key is an error. The
  // kind of the answer is tested first, so the iterator is read only when it points to an entry.
  if (!answer->is_object() || list == answer->end() || !list->is_array())
    return {std::unexpected(host.tr(talvo_konto::texts::kUnreadable))};
  return {cloud_files_from_json(*list)};
}

cloud_msg::SharedFiles list_shared_worker(Host& host) {
  // Adapts the host to the request function that fetch_shared_with_me expects. It holds the host
  // by reference, so it must not outlive this call.
  talvo_konto_ui::ShareRequest request = [&host](std::string_view method, std::string_view path,
                                                 const std::optional<json>& body) -> talvo_konto_ui::ShareAnswer {
    std::optional<std::string> text;
    talvo_konto::HttpHeaders headers;
    if (body) {
      // With `replace`, invalid UTF-8 becomes a replacement character; by default dump() would
      // throw on it.
      text = body->dump(-1, ' ', false, json::error_handler_t::replace);
      headers.emplace_back("Content-Type", "application/json");
    }
    auto r = host.authorized_request(method, path, headers, text, talvo_konto::kDefaultAnswerCap);
    // Status 0 marks a request that got no answer at all.
    if (!r) return std::unexpected(talvo_konto::CloudError{"", r.error(), 0});
    if (!success(*r)) {
      talvo_konto::CloudError e{"", host.cloud_error_text(*r), r->status};
      // The code stays empty unless the body is an object with a string under "code"; the readable
      // text is already set by then.
      if (auto j = talvo_konto::parse_json_body(*r); j && j->is_object())
        if (auto c = j->find("code"); c != j->end() && c->is_string()) e.code = c->get<std::string>();
      return std::unexpected(e);
    }
    auto j = json_of(*r, host);
    if (!j) return std::unexpected(talvo_konto::CloudError{"", j.error(), r->status});
    return *j;
  };
  auto files = talvo_konto_ui::fetch_shared_with_me(request, kAppKey);
  // An error ends here as an empty list, so the caller cannot tell it from having no shared files.
  return {files ? std::move(*files) : std::vector<SharedFile>{}};
}

CloudMsg download_worker(Host& host, const CloudFile& file) {
  auto path = content_path(file.id);
  if (!path) return cloud_msg::DownloadFailed{std::string(kRefusedId)};
  // Nothing larger than the document reader would open is taken in.
  auto r = host.authorized_request("GET", *path, {}, std::nullopt, vantrel_doc::kMaxDocumentBytes);
  if (!r) return cloud_msg::DownloadFailed{r.error()};
  if (r->status != 200) return cloud_msg::DownloadFailed{host.cloud_error_text(*r)};
  // The caller's file entry is passed on unchanged, including its version; only the bytes come
  // from the answer.
  return cloud_msg::Downloaded{file, std::move(r->body)};
}

std::expected<CloudFile, std::string> upload_as_new_file(const std::string& bytes, Host& host,
                                                         const std::string& name) {
  auto r = host.authorized_request("POST", new_file_path(name), {{"Content-Type", "application/octet-stream"}}, bytes,
                                   talvo_konto::kDefaultAnswerCap);
  if (!r) return std::unexpected(r.error());
  if (!success(*r)) return std::unexpected(host.cloud_error_text(*r));
  // Unlike in save_worker, an unreadable answer is an error even after a success: without it the
  // id of the new file is unknown.
  auto answer = json_of(*r, host);
  if (!answer) return std::unexpected(answer.error());
  auto entry = answer_entry(*answer);
  if (!entry) return std::unexpected(host.cloud_error_text(*r));
  return *entry;
}

// Without a link the content becomes a new file. With one it replaces the linked file, provided
// the version still matches. The tag comes back unchanged on every path, so the caller can match
// the result to its save.
cloud_msg::Saved save_worker(Host& host, const std::string& bytes, const std::string& name,
                             const std::optional<SaveLink>& link, std::uint64_t tag, const std::string& copy_word) {
  if (!link) return {upload_as_new_file(bytes, host, name), std::nullopt, tag};
  auto path = content_path(link->id);
  if (!path) return {std::unexpected(std::string(kRefusedId)), std::nullopt, tag};
  // The quotes belong to the header's entity-tag syntax: version 4 is sent as "v4" with them. This
  // condition lets the server refuse the save when the file has changed since, so dropping it
  // would overwrite newer content.
  talvo_konto::HttpHeaders headers{{"Content-Type", "application/octet-stream"},
                                   {"If-Match", "\"v" + std::to_string(link->version) + "\""}};
  auto r = host.authorized_request("PUT", *path, headers, bytes, talvo_konto::kDefaultAnswerCap);
  if (!r) return {std::unexpected(r.error()), std::nullopt, tag};
  if (success(*r)) {
    std::optional<CloudFile> entry;
    // The content is already stored at this point, so an empty or unreadable body is no failure
    // and the parser is called directly, without json_of's log line and error.
    if (auto answer = talvo_konto::parse_json_body(*r)) entry = answer_entry(*answer);
    // Assumes the save raised the version by one: a link at version 4 yields 5, which the next
    // save then sends in If-Match.
    if (!entry) entry = CloudFile{link->id, name, "", std::nullopt, link->version + 1};
    return {*entry, std::nullopt, tag};
  }
  // An unreadable body becomes a JSON null, so the status can still decide: a 404 with an empty
  // body counts as a conflict, because the file is gone.
  const json answer = talvo_konto::parse_json_body(*r).value_or(json());
  auto conflict = talvo_konto_ui::SaveConflict::from_response(r->status, answer);
  // Past this line the conflict is reported together with the result of the copy's upload. That
  // upload can fail too, so a caller has to look at both.
  if (!conflict) return {std::unexpected(host.cloud_error_text(*r)), std::nullopt, tag};
  // The refused content is kept as a copy of its own.
  return {upload_as_new_file(bytes, host, copy_file_name(name, copy_word)), conflict, tag};
}

// The views point to string literals and stay valid after the call. The texts are English and have
// not been through Host::tr().
std::string_view account_error_text(talvo_konto::CompanyLookupError error) {
  using E = talvo_konto::CompanyLookupError;
  switch (error) {
    case E::NoAddress: return "Please enter your e-mail address.";
    case E::AddressNotFound:
      return "We don’t know this e-mail address. Please check the spelling or ask your Talvo administration.";
    case E::TooManyAttempts: return "Too many attempts. Please try again in a few minutes.";
    case E::NoConnection: return "No connection. Please check your internet connection.";
    case E::SignedIn: return "Please sign out first.";
    // Shares the general text below with any value the switch does not list. Leaving out `default`
    // lets the compiler warn about an enumerator that was added but not handled.
    case E::Other: break;
  }
  return "That didn’t work just now. Please try again in a few minutes.";
}

// The sign-in starts only when the address leads to exactly one company. Several matches end
// without a text and without starting a sign-in here; any other outcome returns the message for
// its error.
cloud_msg::AccountActionDone account_action_worker(talvo_konto::Session& session, const std::string& email) {
  auto found = session.find_company(email);
  using K = talvo_konto::FindCompanyResult::Kind;
  if (found.kind == K::One) {
    session.start_sign_in(true, false);
    return {};
  }
  if (found.kind == K::Several) return {};
  return {std::string(account_error_text(found.error))};
}

}  // namespace vantrel_cloud
