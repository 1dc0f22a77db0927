#pragma once
// The wire side of sharing a cloud file: the requests of the share code, the
// JSON they send, the records read from the answers (with their defaults),
// the workers that run the share dialog's requests, the shared-with-me fetch
// and the classification of a refused cloud save.
//
// The share code builds no URLs and sees no tokens: every request goes
// through the host's ShareRequestFn, which resolves the path against its
// server, authorises, writes the body and parses the answer. A program with
// a talvo_konto::Session gets one from `session_share_request`.
//
// Malformed answers are never an error: missing or mistyped members fall back
// to the defaults noted below, and entries lacking a required text are skipped.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/platform/channel.hpp"
#include "shared/platform/error.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/worker.hpp"
#include "shared/talvo-konto/session.hpp"

namespace talvo_konto_ui {

// ---- the request function

// The parsed JSON answer, or the failed answer: HTTP status (0 when none
// came), the answer's "code" (may be empty) and an English message for the
// user, which the share code shows through shared_tr.
using ShareAnswer = std::expected<nlohmann::json, talvo_konto::CloudError>;
// method ("GET", "PUT" or "DELETE"), a path beginning with "/api/dateien",
// and a body for PUT only. Must be safe to call from several threads at once.
using ShareRequest =
    std::function<ShareAnswer(std::string_view method, std::string_view path, const std::optional<nlohmann::json>& body)>;
using ShareRequestFn = std::shared_ptr<const ShareRequest>;

// Session::cloud_request as a request function. It holds the session weakly:
// once the program dropped it, requests fail with "No connection to Talvo.".
ShareRequestFn session_share_request(std::weak_ptr<talvo_konto::Session> session);

// ---- records

enum class AccessRight : std::uint8_t { View, Edit };

// "ansehen" or "bearbeiten".
std::string_view access_right_word(AccessRight right);

// One entry of a file's "freigaben".
struct ShareGrant {
  std::string id;
  bool is_chat = false;  // "art" exactly "raum"
  std::string name;
  std::string detail;     // the line under the name, in the dialog's language
  bool can_edit = false;  // "recht" exactly "bearbeiten"
  bool gone = false;      // "weg" is true: the account or chat no longer exists
  friend bool operator==(const ShareGrant&, const ShareGrant&) = default;
};

// One possible recipient: chats ("raeume") first, then people ("personen").
struct ShareCandidate {
  std::string id;
  bool is_chat = false;
  std::string name;      // a chat's "titel", a person's "name"
  std::string detail;    // chat: kind label · member count; person: e-mail or empty
  std::uint64_t others = 0;  // other members of a chat ("andere")
  bool direct = false;       // a one-to-one chat ("art" exactly "direkt")
  friend bool operator==(const ShareCandidate&, const ShareCandidate&) = default;
};

// One chosen recipient; also identifies a candidate that already has access.
struct Recipient {
  std::string id;
  bool is_chat = false;
  friend bool operator==(const Recipient&, const Recipient&) = default;
};

// One entry of the files shared with the user.
struct SharedFile {
  std::string id;
  std::string name;
  std::string changed_at;        // "geaendert_am": its first 16 characters, "T" shown as a space
  std::string owner;             // "besitzer"."name"
  std::vector<std::string> via;  // the non-empty "titel" texts of "ueber", in order
  std::uint64_t version = 1;     // "version" when a non-negative integer, else 1
  bool can_edit = false;         // "recht" exactly "bearbeiten"
  friend bool operator==(const SharedFile&, const SharedFile&) = default;

  // None when "id" or "name" is missing or not a text.
  static std::optional<SharedFile> from_json(const nlohmann::json& entry);
};

// The class of a refused cloud save.
struct SaveConflict {
  enum Kind : std::uint8_t { NewerVersion, ViewOnly, Gone };
  Kind kind = NewerVersion;
  friend bool operator==(const SaveConflict&, const SaveConflict&) = default;

  // 412 NewerVersion; 403 with code "nur_ansehen" ViewOnly; 404 Gone; any
  // other refusal is no conflict.
  static std::optional<SaveConflict> from_response(std::uint16_t status, const nlohmann::json& answer);
};

// ---- paths and bodies

inline constexpr std::string_view kRecipientsPath = "/api/dateien/empfaenger";

// "/api/dateien/{}/freigaben" with the id reduced by keep_id_chars; none
// when nothing of the id is left (a request then would reach another address).
std::optional<std::string> grants_path(std::string_view file_id);
// "/api/dateien/{}/freigaben/{}/{}": file id, "person" or "raum", grant id,
// both ids reduced by keep_id_chars; none when either is empty then.
std::optional<std::string> remove_grant_path(std::string_view file_id, bool is_chat, std::string_view grant_id);
// "/api/dateien/geteilt?app={}" with the program's app key as it is.
std::string shared_with_me_path(std::string_view app_key);
// {"empfaenger":[{"art":…,"id":…},…],"recht":…}; ids unchanged, in order.
nlohmann::json grant_body(const std::vector<Recipient>& recipients, AccessRight right);

// ---- reading answers

// The grants of a grants answer ("freigaben"), details in `language`.
std::vector<ShareGrant> parse_share_grants(const nlohmann::json& answer, Language language);
// The candidates of a recipients answer, chats first.
std::vector<ShareCandidate> parse_share_candidates(const nlohmann::json& answer, Language language);
// The "datei"."name" text of a grants answer.
std::optional<std::string> file_name_of(const nlohmann::json& answer);
// The entries of a shared-with-me answer ("dateien"), invalid ones skipped.
std::vector<SharedFile> parse_shared_files(const nlohmann::json& answer);

// True for a service that does not offer this feature: code "app_sitzung",
// or 404 without a code.
bool is_missing_feature(const talvo_konto::CloudError& error);
// The dialog's text for a failed request, translated.
std::string share_failure_text(const talvo_konto::CloudError& error, Language language);

// The files others shared with the user, for the program with `app_key`.
// Runs on the caller's thread (a program's own cloud worker). A service
// without the feature gives an empty list; other failures the error's message.
std::expected<std::vector<SharedFile>, std::string> fetch_shared_with_me(const ShareRequest& request,
                                                                         std::string_view app_key);

// ---- workers

// Both answers of a load (grants, then recipients) or the first failure.
struct ShareLoaded {
  std::expected<std::pair<nlohmann::json, nlohmann::json>, talvo_konto::CloudError> answers;
};
// The answer of a grant or a removal, with its fixed English notice
// ("Shared" or "Access removed").
struct ShareChanged {
  ShareAnswer answer;
  std::string notice;
};
using ShareWorkerMessage = std::variant<ShareLoaded, ShareChanged>;

inline constexpr std::string_view kShareThreadName = "talvo-teilen";

// Each starts one "talvo-teilen" thread that sends at most one message and
// wakes the window; an error is the system's text for a thread that did not
// start. Dropping the receiver discards the answer.
platform::Result<platform::Receiver<ShareWorkerMessage>> start_share_load(ShareRequestFn request,
                                                                         std::string grants_path,
                                                                         WindowWaker wake);
platform::Result<platform::Receiver<ShareWorkerMessage>> start_share_change(ShareRequestFn request,
                                                                           std::string method, std::string path,
                                                                           std::optional<nlohmann::json> body,
                                                                           std::string notice, WindowWaker wake);

}  // namespace talvo_konto_ui
