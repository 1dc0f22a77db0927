/*
 * Talks to the service about shared files: it builds request paths and bodies, reads the JSON
 * answers into plain structs and runs the slower exchanges on worker threads.
 * session_share_request wraps a session in a callable that the other functions take, so they do
 * not depend on the session itself. fetch_shared_with_me calls it on the caller's thread, while
 * start_share_load and start_share_change call it on a worker and hand back the receiver of a
 * channel that gets one message. The parsers skip list entries without an id or a name or title
 * instead of failing the whole answer.
 */
#include "shared/talvo-konto-ui/share.hpp"

#include <fmt/format.h>

#include "shared/platform/json.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

namespace talvo_konto_ui {

namespace {

using Json = nlohmann::json;

// Yields English keys that the callers pass through shared_tr; a missing or unknown kind reads as
// a group.
std::string_view chat_kind_label(const std::optional<std::string>& art) {
  if (art == "direkt") return "One-to-one chat";
  if (art == "kanal") return "Channel";
  return "Group";
}

std::string dot_join(std::string_view a, std::string_view b) { return fmt::format("{} \u00B7 {}", a, b); }

}  // namespace

// Holds the session weakly, so a request function kept by a window or worker does not prolong the
// session's life.
ShareRequestFn session_share_request(std::weak_ptr<talvo_konto::Session> session) {
  return std::make_shared<const ShareRequest>(
      [session = std::move(session)](std::string_view method, std::string_view path,
                                     const std::optional<Json>& body) -> ShareAnswer {
        // The lock keeps the session alive until the request returns. If it is already gone, the
        // error has an empty code and status 0, which is_missing_feature does not take for a
        // missing feature.
        auto s = session.lock();
        if (!s) return std::unexpected(talvo_konto::CloudError{"", std::string(talvo_konto::texts::kNoConnection), 0});
        return s->cloud_request(method, path, body);
      });
}

// These are the words of the service's JSON, not display text: grant_body sends them and the
// parsers compare against the same "bearbeiten", so they must not be translated.
std::string_view access_right_word(AccessRight right) { return right == AccessRight::Edit ? "bearbeiten" : "ansehen"; }

// Only id and name are required; each other member falls back to a default, so a sparse entry
// still gives a usable file.
std::optional<SharedFile> SharedFile::from_json(const Json& entry) {
  auto id = platform::json::string_member(entry, "id");
  auto name = platform::json::string_member(entry, "name");
  if (!id || !name) return std::nullopt;
  SharedFile f;
  f.id = std::move(*id);
  f.name = std::move(*name);
  if (auto at = platform::json::string_member(entry, "geaendert_am")) {
    // Keeps the time down to the minute: YYYY-MM-DDTHH:MM:SS becomes YYYY-MM-DD HH:MM. It only
    // edits text and converts no time zone.
    f.changed_at = first_chars(*at, 16);
    for (char& c : f.changed_at)
      if (c == 'T') c = ' ';
  }
  if (auto owner = entry.find("besitzer"); owner != entry.end())
    f.owner = platform::json::string_member(*owner, "name").value_or("");
  if (const Json* via = platform::json::array_member(entry, "ueber"))
    for (const Json& v : *via)
      if (auto title = platform::json::string_member(v, "titel"); title && !title->empty())
        f.via.push_back(std::move(*title));
  f.version = platform::json::count_member(entry, "version").value_or(1);
  // A missing or unknown right compares unequal and leaves the file view-only.
  f.can_edit = platform::json::string_member(entry, "recht") == "bearbeiten";
  return f;
}

// Returns none for each status that is no save conflict, successes included, so none alone does
// not mean that the save worked.
std::optional<SaveConflict> SaveConflict::from_response(std::uint16_t status, const Json& answer) {
  const std::string code = platform::json::string_member(answer, "code").value_or("");
  switch (status) {
    case 412: return SaveConflict{NewerVersion};
    // A 403 can have other causes, so only this code makes it a view-only conflict.
    case 403: return code == "nur_ansehen" ? std::optional(SaveConflict{ViewOnly}) : std::nullopt;
    case 404: return SaveConflict{Gone};
    default: return std::nullopt;
  }
}

std::optional<std::string> grants_path(std::string_view file_id) {
  const std::string id = keep_id_chars(file_id);
  // An id with no usable characters would give /api/dateien//freigaben, a path that names no file,
  // so there is no path at all.
  if (id.empty()) return std::nullopt;
  return fmt::format("/api/dateien/{}/freigaben", id);
}

// File f1 and chat r2 give /api/dateien/f1/freigaben/raum/r2. Both ids must keep at least one
// character, or the path would name no single grant.
std::optional<std::string> remove_grant_path(std::string_view file_id, bool is_chat, std::string_view grant_id) {
  const std::string file = keep_id_chars(file_id), grant = keep_id_chars(grant_id);
  if (file.empty() || grant.empty()) return std::nullopt;
  return fmt::format("/api/dateien/{}/freigaben/{}/{}", file, is_chat ? "raum" : "person", grant);
}

std::string shared_with_me_path(std::string_view app_key) { return fmt::format("/api/dateien/geteilt?app={}", app_key); }

// One right applies to all recipients. Viewing for the chat r1 gives
// {"empfaenger":[{"art":"raum","id":"r1"}],"recht":"ansehen"}; without recipients the list is an
// empty array, not null.
Json grant_body(const std::vector<Recipient>& recipients, AccessRight right) {
  Json list = Json::array();
  for (const Recipient& r : recipients) list.push_back({{"art", r.is_chat ? "raum" : "person"}, {"id", r.id}});
  return {{"empfaenger", std::move(list)}, {"recht", access_right_word(right)}};
}

std::vector<ShareGrant> parse_share_grants(const Json& answer, Language language) {
  std::vector<ShareGrant> out;
  const Json* list = platform::json::array_member(answer, "freigaben");
  // An answer without the list gives the same empty result as a file shared with nobody.
  if (!list) return out;
  for (const Json& e : *list) {
    auto id = platform::json::string_member(e, "id");
    auto name = platform::json::string_member(e, "name");
    if (!id || !name) continue;
    ShareGrant g;
    g.id = std::move(*id);
    g.name = std::move(*name);
    g.is_chat = platform::json::string_member(e, "art") == "raum";
    g.can_edit = platform::json::string_member(e, "recht") == "bearbeiten";
    auto weg = e.find("weg");
    // The type is checked first because get<bool> throws on a value that is not a boolean;
    // anything but a true boolean counts as still there.
    g.gone = weg != e.end() && weg->is_boolean() && weg->get<bool>();
    // Tested before the kind, so a vanished chat or account shows the reason in place of its
    // member count or e-mail.
    if (g.gone) {
      g.detail = shared_tr(language, g.is_chat ? "This chat no longer exists, or you are no longer in it"
                                               : "This account no longer exists");
    } else if (g.is_chat) {
      const std::string_view label = shared_tr(language, chat_kind_label(platform::json::string_member(e, "raum_art")));
      auto n = platform::json::count_member(e, "anzahl");
      // Without a count only the kind is shown, whereas parse_share_candidates shows a missing
      // count as 0.
      g.detail = n ? dot_join(label, person_count_text(language, *n)) : std::string(label);
    } else {
      g.detail = platform::json::string_member(e, "email").value_or("");
    }
    out.push_back(std::move(g));
  }
  return out;
}

// Chats come before people, each in the order of the answer. A missing list is skipped, so the
// other one is still read.
std::vector<ShareCandidate> parse_share_candidates(const Json& answer, Language language) {
  std::vector<ShareCandidate> out;
  if (const Json* chats = platform::json::array_member(answer, "raeume")) {
    for (const Json& e : *chats) {
      auto id = platform::json::string_member(e, "id");
      auto title = platform::json::string_member(e, "titel");
      if (!id || !title) continue;
      ShareCandidate c;
      c.id = std::move(*id);
      c.is_chat = true;
      c.name = std::move(*title);
      const auto art = platform::json::string_member(e, "art");
      c.direct = art == "direkt";
      c.detail = dot_join(shared_tr(language, chat_kind_label(art)),
                          person_count_text(language, platform::json::count_member(e, "anzahl").value_or(0)));
      c.others = platform::json::count_member(e, "andere").value_or(0);
      out.push_back(std::move(c));
    }
  }
  if (const Json* people = platform::json::array_member(answer, "personen")) {
    for (const Json& e : *people) {
      auto id = platform::json::string_member(e, "id");
      auto name = platform::json::string_member(e, "name");
      if (!id || !name) continue;
      // is_chat, direct and others keep their defaults here, as only the chat branch sets them.
      ShareCandidate c;
      c.id = std::move(*id);
      c.name = std::move(*name);
      c.detail = platform::json::string_member(e, "email").value_or("");
      out.push_back(std::move(c));
    }
  }
  return out;
}

std::optional<std::string> file_name_of(const Json& answer) {
  if (!answer.is_object()) return std::nullopt;
  auto it = answer.find("datei");
  if (it == answer.end()) return std::nullopt;
  return platform::json::string_member(*it, "name");
}

std::vector<SharedFile> parse_shared_files(const Json& answer) {
  std::vector<SharedFile> out;
  if (const Json* list = platform::json::array_member(answer, "dateien"))
    for (const Json& e : *list)
      if (auto f = SharedFile::from_json(e)) out.push_back(std::move(*f));
  return out;
}

// The code app_sitzung counts whatever the status, but a 404 counts only when it has no code; a
// 404 with some other code stays an ordinary error.
bool is_missing_feature(const talvo_konto::CloudError& error) {
  return error.code == "app_sitzung" || (error.code.empty() && error.status == 404);
}

std::string share_failure_text(const talvo_konto::CloudError& error, Language language) {
  if (is_missing_feature(error)) return std::string(shared_tr(language, "This Talvo cannot share files yet."));
  return std::string(shared_tr(language, error.message));
}

// Returns only when the request has answered. The error is the message as received, not
// translated, since no language is passed in.
std::expected<std::vector<SharedFile>, std::string> fetch_shared_with_me(const ShareRequest& request,
                                                                         std::string_view app_key) {
  ShareAnswer answer = request("GET", shared_with_me_path(app_key), std::nullopt);
  if (answer) return parse_shared_files(*answer);
  // A service without this feature gives an empty list, so the caller cannot tell it from having
  // no shared files.
  if (is_missing_feature(answer.error())) return std::vector<SharedFile>{};
  return std::unexpected(answer.error().message);
}

// The worker owns the request function, the path and the sending end, so it does not depend on the
// caller's variables after this returns.
platform::Result<platform::Receiver<ShareWorkerMessage>> start_share_load(ShareRequestFn request,
                                                                         std::string grants_path,
                                                                         WindowWaker wake) {
  auto [tx, rx] = platform::make_channel<ShareWorkerMessage>();
  auto started = start_worker(std::string(kShareThreadName), std::move(wake),
                              [request = std::move(request), path = std::move(grants_path), tx = std::move(tx)]() mutable {
                                // The requests run one after the other and the second only if the
                                // first succeeded, so the first failure is the one reported. Each
                                // way out sends exactly one ShareLoaded.
                                ShareAnswer grants = (*request)("GET", path, std::nullopt);
                                if (!grants) {
                                  tx.send(ShareLoaded{std::unexpected(std::move(grants.error()))});
                                  return;
                                }
                                ShareAnswer people = (*request)("GET", kRecipientsPath, std::nullopt);
                                if (!people) {
                                  tx.send(ShareLoaded{std::unexpected(std::move(people.error()))});
                                  return;
                                }
                                // Sends both answers as raw JSON, grants first; parse_share_grants
                                // and parse_share_candidates also need the language, which the
                                // worker does not have.
                                tx.send(ShareLoaded{std::pair{std::move(*grants), std::move(*people)}});
                              });
  if (!started) return std::unexpected(started.error());
  // A structured binding is not moved implicitly on return, so the move has to be written out.
  return std::move(rx);
}

platform::Result<platform::Receiver<ShareWorkerMessage>> start_share_change(ShareRequestFn request,
                                                                           std::string method, std::string path,
                                                                           std::optional<nlohmann::json> body,
                                                                           std::string notice, WindowWaker wake) {
  auto [tx, rx] = platform::make_channel<ShareWorkerMessage>();
  auto started = start_worker(std::string(kShareThreadName), std::move(wake),
                              [request = std::move(request), method = std::move(method), path = std::move(path),
                               body = std::move(body), notice = std::move(notice), tx = std::move(tx)]() mutable {
                                ShareAnswer answer = (*request)(method, path, body);
                                // The notice comes back unchanged even when the request failed, so
                                // the receiver must look at the answer before showing it as a
                                // success.
                                tx.send(ShareChanged{std::move(answer), std::move(notice)});
                              });
  // If the worker did not start, the caller gets the error in place of a receiver, and no message
  // will follow.
  if (!started) return std::unexpected(started.error());
  return std::move(rx);
}

}  // namespace talvo_konto_ui
