/*
 * Carries out the cloud jobs on a thread of its own and sends what they yield back over a channel.
 * The loop takes one job at a time and hands it to the dispatcher, which picks the action by the
 * job's type. Listing, opening and saving go through one helper that adds the token and repeats a
 * request once after a 401. Failures travel as translated text for the user. The sign-in jobs act
 * on the shared session and send a result only when a company lookup fails.
 */
#include "tabrix/cloud/cloud_jobs.hpp"

#include <algorithm>
#include <cctype>

#include "shared/talvo-konto/firma.hpp"
#include "shared/talvo-konto/http.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/xlsx/package.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace tabrix_cloud {

using Json = nlohmann::json;
using talvo_konto::HttpHeaders;
using talvo_konto::HttpResponse;
using talvo_konto::Session;

namespace {

constexpr std::string_view kSignInText = "Bitte melden Sie sich bei Talvo an.";
constexpr std::string_view kOfflineText = "Talvo ist gerade nicht erreichbar.";

std::string tr(std::string_view german) { return std::string(tabrix_app::translate_ui(german)); }

// A body that does not parse becomes a JSON null, so callers check the type of the value instead
// of handling a separate parse error.
Json json_or_null(const HttpResponse& r) {
  if (auto v = talvo_konto::parse_json_body(r)) return *v;
  return Json();
}

// An empty text counts as blank too. The cast is needed because isspace is undefined for negative
// char values, which UTF-8 bytes can be.
bool blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The bearer exchange: a token, the request, one retry with a fresh token
// after a 401. The answer, or the message for no token / no answer.
std::expected<HttpResponse, std::string> authorized(Session& session, std::string_view method, std::string_view path,
                                                    const std::optional<std::string>& body, const HttpHeaders& extra,
                                                    std::uint64_t answer_cap = talvo_konto::kDefaultAnswerCap) {
  const std::string url = session.server() + std::string(path);
  const std::string agent = session.user_agent();
  HttpResponse answer;
  // A second 401 is not turned into an error here: it leaves the loop as a normal answer, and the
  // callers word it by its status.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto token = session.access_token();
    if (!token) return std::unexpected(tr(kSignInText));
    HttpHeaders headers{{"Authorization", "Bearer " + *token}};
    headers.insert(headers.end(), extra.begin(), extra.end());
    answer = talvo_konto::http_request(method, url, headers, body, agent, kFileTimeoutSeconds, answer_cap);
    // Status 0 stands for no answer at all. It ends the exchange at once, so an upload whose
    // answer got lost is not sent a second time from here.
    if (answer.status == 0) return std::unexpected(tr(kOfflineText));
    if (answer.status != 401) break;
    if (attempt == 0) session.reject_token(*token);
  }
  return answer;
}

// Ids "." and ".." would survive percent-encoding and name another path.
bool usable_id(std::string_view id) { return !id.empty() && id != "." && id != ".."; }
constexpr std::string_view kUnexpectedText = "Talvo hat unerwartet geantwortet.";

// The callers that take an id from a job check it with usable_id first, as encoding does not
// change dots.
std::string file_path(std::string_view id) { return "/api/dateien/" + talvo_konto::percent_encode(id) + "/inhalt"; }

// Without a file id the workbook is uploaded as a new file. With one, the PUT replaces the stored
// file, provided the server still has the version this window knows. On a version conflict the
// workbook is uploaded as a copy under copy_name, and the result carries both the copy's record
// and the conflict. Each outcome returns the job's doc_token.
CloudResult save(Session& session, job::Save& s) {
  // Used when the job brings no calculated results; it is static so that it is built only once.
  static const tabrix_kern::RecalcResult no_results;
  auto saved = tabrix_kern::save_xlsx(s.workbook, s.results ? *s.results : no_results);
  if (!saved) return result::SaveFailed{saved.error(), s.doc_token, true};
  std::string bytes(saved->bytes.begin(), saved->bytes.end());
  std::optional<talvo_konto_ui::SaveConflict> conflict;
  // Only a placeholder: each path below either assigns an answer or returns before this one is
  // read.
  std::expected<Json, std::string> answer = std::unexpected(std::string());
  if (!s.file_id) {
    answer = upload_new_file(session, std::move(bytes), s.name);
  } else if (!usable_id(*s.file_id)) {
    return result::SaveFailed{tr(kUnexpectedText), s.doc_token, true};
  } else {
    // For version 7 the header reads "v7" with its quotes, as HTTP wants for entity tags, and the
    // PUT applies only if that tag still matches. The bytes are copied here, not moved, because
    // the conflict path uploads them again.
    auto put = authorized(session, "PUT", file_path(*s.file_id), bytes,
                          {{"Content-Type", "application/octet-stream"}, {"If-Match", "\"v" + std::to_string(s.version) + "\""}});
    if (!put) return result::SaveFailed{put.error(), s.doc_token};
    if (put->status >= 200 && put->status < 300) {
      answer = json_or_null(*put);
    } else {
      conflict = talvo_konto_ui::SaveConflict::from_response(put->status, json_or_null(*put));
      // The last field is set for a file that is too large (413) and for a locked account (423),
      // as it is above for a workbook that cannot be written and for an unusable id. Other
      // refusals and a missing answer leave it unset.
      if (!conflict)
        return result::SaveFailed{server_error_text(put->status, put->body), s.doc_token,
                                  put->status == 413 || put->status == 423};
      answer = upload_new_file(session, std::move(bytes), s.copy_name);
    }
  }
  if (!answer) return result::SaveFailed{answer.error(), s.doc_token};
  auto record = CloudFileRecord::from_json(*answer);
  // Even after a successful status the answer must name the file: without a record there is no id
  // or version for the next save.
  if (!record) return result::SaveFailed{tr(kUnexpectedText), s.doc_token};
  return result::Saved{*record, s.doc_token, conflict};
}

}  // namespace

// Id and name must be present as strings, else there is no record. Time and version are optional
// and keep their defaults when missing or of the wrong type.
std::optional<CloudFileRecord> CloudFileRecord::from_json(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  auto id = v.find("id");
  auto name = v.find("name");
  if (id == v.end() || name == v.end() || !id->is_string() || !name->is_string()) return std::nullopt;
  CloudFileRecord r;
  r.id = id->get<std::string>();
  r.name = name->get<std::string>();
  if (auto t = v.find("geaendert_am"); t != v.end() && t->is_string()) r.geaendert_am = t->get<std::string>();
  if (auto ver = v.find("version"); ver != v.end()) {
    // The parser stores non-negative whole numbers as unsigned; the second test accepts a signed
    // value that is not negative. A version of -1 or 1.5 is ignored.
    if (ver->is_number_unsigned()) r.version = ver->get<std::uint64_t>();
    else if (ver->is_number_integer() && ver->get<std::int64_t>() >= 0) r.version = std::uint64_t(ver->get<std::int64_t>());
  }
  return r;
}

// The first match wins: fixed texts for 401 and 423 whatever the body says, then a non-blank
// "error" string from the server, then the account client's reading of the answer, and last a
// general sentence.
std::string server_error_text(std::uint16_t status, std::string_view body) {
  if (status == 401) return tr("Talvo hat die Anmeldung nicht angenommen.");
  if (status == 423) return tr("Talvo hat Ihr Konto gesperrt. Bitte öffnen Sie Talvo.");
  const HttpResponse r{status, std::string(body)};
  const Json v = json_or_null(r);
  if (v.is_object())
    if (auto e = v.find("error"); e != v.end() && e->is_string() && !blank(e->get<std::string>())) return e->get<std::string>();
  if (auto m = talvo_konto::error_message_of(r)) return *m;
  return tr("Talvo konnte das gerade nicht erledigen.");
}

// Any 2xx status is a success, even with an empty or unreadable body, which then comes back as
// JSON null. Callers must check the shape themselves.
std::expected<Json, std::string> cloud_json_request(Session& session, std::string_view method, std::string_view path,
                                                    const std::optional<std::string>& body, const HttpHeaders& extra) {
  auto answer = authorized(session, method, path, body, extra);
  if (!answer) return std::unexpected(answer.error());
  if (answer->status >= 200 && answer->status < 300) return json_or_null(*answer);
  return std::unexpected(server_error_text(answer->status, answer->body));
}

std::expected<Json, std::string> upload_new_file(Session& session, std::string bytes, std::string_view name) {
  // Encoding keeps the name inside its parameter: "A&B" is sent as "A%26B" and does not start a
  // new one.
  const std::string path = "/api/dateien?app=" + std::string(kAppKey) + "&name=" + talvo_konto::percent_encode(name);
  return cloud_json_request(session, "POST", path, std::move(bytes), {{"Content-Type", "application/octet-stream"}});
}

// Returns nothing when there is nothing to report. The job is taken by value, so its file record
// and access can be moved into the result.
std::optional<CloudResult> cloud_file_request(const std::shared_ptr<Session>& session, CloudJob job) {
  Session& s = *session;
  if (std::holds_alternative<job::List>(job)) {
    auto answer = cloud_json_request(s, "GET", "/api/dateien?app=" + std::string(kAppKey), std::nullopt, {});
    if (!answer) return result::Failed{answer.error()};
    // An answer without its list says nothing about the files in Talvo:
    // it is no empty cloud.
    const auto files = answer->is_object() ? answer->find("dateien") : answer->end();
    if (!answer->is_object() || files == answer->end() || !files->is_array())
      return result::Failed{tr(kUnexpectedText)};
    result::Lists lists;
    // Entries without a usable id and name are left out, and the rest of the list still counts.
    for (const Json& f : *files)
      if (auto r = CloudFileRecord::from_json(f)) lists.own.push_back(std::move(*r));
    // Holds the session by reference, which is enough because it is used only within this call.
    // The shared files are asked for only once the user's own list has been read.
    const talvo_konto_ui::ShareRequest request = [&s](std::string_view method, std::string_view path,
                                                      const std::optional<Json>& body) {
      return s.cloud_request(method, path, body);
    };
    lists.shared = talvo_konto_ui::fetch_shared_with_me(request, kAppKey);
    return lists;
  }
  if (auto* open = std::get_if<job::Open>(&job)) {
    if (!usable_id(open->file.id)) return result::Failed{tr(kUnexpectedText)};
    // The download is limited by the size the xlsx reader allows for a part, in place of the
    // default limit for answers.
    auto answer = authorized(s, "GET", file_path(open->file.id), std::nullopt, {}, tabrix_kern::xlsx::kMaxPartBytes);
    if (!answer) return result::Failed{answer.error()};
    if (answer->status < 200 || answer->status >= 300) return result::Failed{server_error_text(answer->status, answer->body)};
    return result::Opened{std::move(open->file), std::move(open->access), std::move(answer->body)};
  }
  if (auto* sv = std::get_if<job::Save>(&job)) return save(s, *sv);
  if (auto* find = std::get_if<job::FindCompany>(&job)) {
    const auto found = s.find_company(find->email);
    // Sign-in goes straight on only when exactly one company was found. A failed lookup is
    // reported as text, and other outcomes send no result.
    if (found.kind == talvo_konto::FindCompanyResult::Kind::One) s.start_sign_in(true, false);
    if (found.kind == talvo_konto::FindCompanyResult::Kind::Failed)
      // The account client's text for the kind of failure, not its internal name.
      return result::Failed{std::string(talvo_konto_ui::account_tr(
          tabrix_app::ui_language(), talvo_konto::company_lookup_error_text(found.error)))};
    return std::nullopt;
  }
  if (auto* choose = std::get_if<job::ChooseCompany>(&job)) {
    // An index the session does not accept starts no sign-in.
    if (s.choose_company(choose->index)) s.start_sign_in(true, false);
    return std::nullopt;
  }
  if (std::holds_alternative<job::SignIn>(job)) s.start_sign_in(true, false);
  else if (std::holds_alternative<job::SignOut>(job)) s.sign_out();
  else if (std::holds_alternative<job::UseBrowser>(job)) s.use_browser_instead();
  else if (std::holds_alternative<job::CancelSignIn>(job)) s.cancel_sign_in();
  return std::nullopt;
}

void cloud_worker_loop(platform::Receiver<CloudJob> jobs, platform::Sender<CloudResult> results,
                       std::shared_ptr<Session> session, gui::Waker waker) {
  // Jobs run strictly in the order they arrive, so a slow upload holds back those behind it. The
  // loop ends when recv yields nothing.
  while (auto next = jobs.recv()) {
    auto out = cloud_file_request(session, std::move(*next));
    if (!out) continue;
    // The wake-up follows only a delivered result; without it an idle window would not draw a
    // frame to pick the result up.
    if (results.send(std::move(*out))) waker.request_repaint();
  }
}

platform::Result<CloudWorker> start_cloud_worker_thread(std::shared_ptr<Session> session, gui::Waker waker) {
  auto [job_tx, job_rx] = platform::make_channel<CloudJob>();
  auto [result_tx, result_rx] = platform::make_channel<CloudResult>();
  struct Ends {
    platform::Receiver<CloudJob> jobs;
    platform::Sender<CloudResult> out;
  };
  // The thread's function shares these ends and moves them into the loop when it starts, so it
  // must run only once.
  auto ends = std::make_shared<Ends>(Ends{std::move(job_rx), std::move(result_tx)});
  auto thread = platform::start_thread({.name = "talvo"}, [ends, session = std::move(session), waker = std::move(waker)] {
    cloud_worker_loop(std::move(ends->jobs), std::move(ends->out), session, waker);
  });
  if (!thread) return std::unexpected(thread.error());
  // Nobody joins the thread; it lives until its loop ends and holds its own share of the session
  // for that long.
  thread->detach();
  return CloudWorker{std::move(job_tx), std::move(result_rx)};
}

}  // namespace tabrix_cloud
