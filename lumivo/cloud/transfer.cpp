/*
 * Carries out list, download and upload jobs against the Talvo file interface on a background
 * thread. CloudWorker::spawn joins window and thread by two channels: transfer_thread receives a
 * job, run_transfer_job picks the handler, and the result is sent back before the window is woken
 * to drain it. The handlers reach the network through file_request, which adds the token and
 * retries, or through accepted_file_request, which also turns non-2xx answers into texts. Jobs run
 * one after another, so a long upload holds up those behind it. Failures travel as result values.
 */
#include "lumivo/cloud/transfer.hpp"

#include "lumivo/cloud/session.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/threads.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/worker.hpp"

namespace lumivo_cloud {
namespace {

using Json = nlohmann::json;
using talvo_konto::HttpHeaders;
using talvo_konto::HttpResponse;

// The static is set up once on first use, and C++ makes that initialisation thread-safe. This
// matters because both the transfer thread and the caller of ensure_started log.
auto logger() {
  static auto l = platform::log::get("lumivo_cloud::transfer");
  return l;
}

bool is_success(std::uint16_t status) { return status >= 200 && status <= 299; }

// A body that does not parse becomes a null Json. Callers test is_object, so a broken answer and
// one of the wrong shape take the same path.
Json body_json(const HttpResponse& response) { return talvo_konto::parse_json_body(response).value_or(Json()); }

// Only tells blank text from real text: "  \n" gives "", but " a " comes back whole with its
// spaces.
std::string blank_trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  return first == std::string_view::npos ? std::string() : std::string(s);
}

std::optional<CloudFileEntry> entry_of(const HttpResponse& response) {
  return CloudFileEntry::from_json(body_json(response));
}

TransferResult run_list(const std::shared_ptr<talvo_konto::Session>& session) {
  auto answer = accepted_file_request(*session, "GET", list_path(), {}, std::nullopt);
  if (!answer) return result::Failed{std::move(answer.error())};
  // An answer without its list says nothing about the files in Talvo: it
  // is no empty cloud.
  const Json json = body_json(*answer);
  // The object test guards the lookup, and the iterator is read only after it was found to hold an
  // array. {"dateien": []} gives a list without own files, while {} is a failure.
  const auto files = json.is_object() ? json.find("dateien") : json.end();
  if (!json.is_object() || files == json.end() || !files->is_array())
    return result::Failed{std::string(texts::kUnexpected)};
  result::Listed listed;
  listed.own = parse_cloud_file_list(*files);
  // Shared files come from a second request whose outcome is stored in `shared`. An error there
  // does not discard the own files already read.
  listed.shared = talvo_konto_ui::fetch_shared_with_me(*share_request_of(session), kAppKey);
  return listed;
}

// The entry from the job goes back unchanged with the bytes, so its version is the one known when
// the job was made, not one read from this answer.
TransferResult run_download(talvo_konto::Session& session, job::Download d, const TransferLimits& limits) {
  auto answer = accepted_file_request(session, "GET", download_path(d.entry.id), {}, std::nullopt,
                                      limits.max_download_bytes);
  if (!answer) return result::Failed{std::move(answer.error())};
  return result::Downloaded{std::move(d.entry), std::move(answer->body)};
}

// Creates a file when the job has no id, otherwise updates the one named. Its own failures are
// SaveFailed instead of Failed, so the receiver can tell a failed save from a failed list or
// download.
TransferResult run_upload(talvo_konto::Session& session, job::Upload u) {
  // Both deck and writer are needed for packing here; if either is missing, `bytes` is sent as it
  // came.
  if (u.deck && u.writer) {
    auto written = u.writer(*u.deck);
    // Gives up this job's hold on the deck before the network request, which may run for minutes;
    // the packed bytes are enough from here on.
    u.deck.reset();
    if (!written) return result::SaveFailed{std::move(written.error())};
    u.bytes = std::move(*written);
  }
  HttpHeaders headers = {{"Content-Type", "application/octet-stream"}};
  if (!u.file_id) {
    auto answer = accepted_file_request(session, "POST", create_path(u.file_name), headers, std::move(u.bytes));
    if (!answer) return result::SaveFailed{std::move(answer.error())};
    // A 2xx answer without a readable entry still counts as failed, since there would be no id or
    // version to report for the new file.
    if (auto entry = entry_of(*answer)) return result::Saved{std::move(*entry)};
    return result::SaveFailed{std::string(texts::kNotAccepted)};
  }
  // Makes the update conditional: with version 7 the server is asked to accept it only if it still
  // holds "v7". Overwriting leaves the condition out.
  if (!u.overwrite) headers.emplace_back("If-Match", if_match_value(u.version));
  // Uses file_request directly because 412, 404 and 403 have meanings of their own here, which
  // accepted_file_request would flatten into a text.
  auto answer = file_request(session, "PUT", download_path(*u.file_id), headers, std::move(u.bytes));
  if (!answer) return result::SaveFailed{std::move(answer.error())};
  const Json json = body_json(*answer);
  std::optional<std::string> code;
  if (json.is_object())
    if (auto it = json.find("code"); it != json.end() && it->is_string()) code = it->get<std::string>();
  const std::uint16_t status = answer->status;
  // If the answer names no version, the next one is assumed: a known 4 is reported as 5, so the
  // conflict never repeats the known version for lack of data.
  if (status == 412) return result::Conflict{platform::json::count_member(json, "version").value_or(u.version + 1)};
  if (status == 404) return result::Refused{{talvo_konto_ui::SaveConflict::Gone}};
  // Without this code a 403 falls through to the general error text. An empty `code` compares
  // unequal, so no separate test is needed.
  if (status == 403 && code == "nur_ansehen") return result::Refused{{talvo_konto_ui::SaveConflict::ViewOnly}};
  if (!is_success(status)) return result::SaveFailed{cloud_error_text(*answer)};
  if (auto entry = CloudFileEntry::from_json(json)) return result::Saved{std::move(*entry)};
  return result::SaveFailed{std::string(texts::kNotAccepted)};
}

void transfer_thread(platform::Receiver<TransferJob> jobs, platform::Sender<TransferResult> results,
                     std::shared_ptr<talvo_konto::Session> session, talvo_konto_ui::WindowWaker wake,
                     TransferLimits limits) {
  // The loop ends when recv yields nothing more. A failed send leads to the next job and not out
  // of the loop, so uploads still received after the window is gone are carried out.
  while (auto next = jobs.recv()) {
    TransferResult out = run_transfer_job(session, std::move(*next), limits);
    // A window that is gone drops the result.
    if (!results.send(std::move(out))) continue;
    // Comes after the send, so the woken window finds the result when it drains.
    wake();
  }
}

}  // namespace

// ============================================================================
// [SECTION] entries
// ============================================================================

std::optional<CloudFileEntry> CloudFileEntry::from_json(const Json& value) {
  // Needs an object with text id and name; the other members fall back to defaults, an empty time
  // and version 1. A number as id is refused, not converted.
  if (!value.is_object()) return std::nullopt;
  auto id = value.find("id");
  auto name = value.find("name");
  if (id == value.end() || !id->is_string() || name == value.end() || !name->is_string()) return std::nullopt;
  CloudFileEntry e;
  e.id = id->get<std::string>();
  e.name = name->get<std::string>();
  if (auto at = value.find("geaendert_am"); at != value.end() && at->is_string()) e.geaendert_am = at->get<std::string>();
  e.version = platform::json::count_member(value, "version").value_or(1);
  return e;
}

// Elements that cannot be read are left out without a trace, so the result may be shorter than the
// array. Anything but an array gives an empty list, which is why run_list checks the type first.
std::vector<CloudFileEntry> parse_cloud_file_list(const Json& array) {
  std::vector<CloudFileEntry> out;
  if (!array.is_array()) return out;
  for (const Json& element : array)
    if (auto e = CloudFileEntry::from_json(element)) out.push_back(std::move(*e));
  return out;
}

// ============================================================================
// [SECTION] requests
// ============================================================================

std::string transfer_user_agent() {
  return std::string(kAppName) + "/" + std::string(kAppVersion) + " (Windows)";
}

std::string list_path() { return "/api/dateien?app=" + std::string(kAppKey); }
// Encoding keeps a "/" or "?" within the id from changing the path.
std::string download_path(std::string_view file_id) {
  return "/api/dateien/" + talvo_konto::percent_encode(file_id) + "/inhalt";
}
// The name is a query value: "A&B.pptx" has to become "A%26B.pptx", or the server would see the
// name end at "A".
std::string create_path(std::string_view file_name) {
  return "/api/dateien?app=" + std::string(kAppKey) + "&name=" + talvo_konto::percent_encode(file_name);
}
// The quotes belong to the value, as HTTP entity tags are quoted strings.
std::string if_match_value(std::uint64_t version) { return "\"v" + std::to_string(version) + "\""; }

std::expected<HttpResponse, std::string> file_request(talvo_konto::Session& session, std::string_view method,
                                                      std::string_view path, const HttpHeaders& extra,
                                                      const std::optional<std::string>& body,
                                                      std::uint64_t max_answer_bytes) {
  const std::string url = session.server() + std::string(path);
  HttpResponse response;
  // At most two attempts, and only a 401 leads to the second. The body is passed by reference and
  // not consumed, so it can be sent again in full.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto token = session.access_token();
    if (!token) return std::unexpected(talvo_konto_ui::session_text(session.language(), token.error().display_text()));
    HttpHeaders headers = {{"Authorization", "Bearer " + *token}};
    headers.insert(headers.end(), extra.begin(), extra.end());
    response = talvo_konto::http_request(method, url, headers, body, transfer_user_agent(), kFileRequestSeconds,
                                         max_answer_bytes);
    // Tested before the status, so an oversized answer is an error even with a 200.
    if (response.too_large) return std::unexpected(std::string(texts::kTooLarge));
    if (response.status != 401) break;
    // Must come before the next access_token call, which could otherwise hand out the same token.
    // After a second 401 the token is rejected too, and that answer is returned.
    session.reject_token(*token);
  }
  // Any status may arrive here, 0 included, so callers have to check it before using the body.
  return response;
}

std::expected<HttpResponse, std::string> accepted_file_request(talvo_konto::Session& session, std::string_view method,
                                                               std::string_view path, const HttpHeaders& extra,
                                                               const std::optional<std::string>& body,
                                                               std::uint64_t max_answer_bytes) {
  auto answer = file_request(session, method, path, extra, body, max_answer_bytes);
  if (!answer) return answer;
  // 412 means something only to an update: a list, a download or a new
  // file answered so is a failure, never a deck to open.
  if (is_success(answer->status)) return answer;
  // Cuts the path at "?", which keeps the file name in create_path's query out of the log. Without
  // a "?" the whole path is logged.
  logger()->info("talvo: {} {} answered {}", method, path.substr(0, path.find('?')), answer->status);
  return std::unexpected(cloud_error_text(*answer));
}

// Goes from the specific to the general: fixed texts for status 0 and 423, then the server's own
// "error" text unless blank, then error_message_of, and finally a general sentence. The result is
// therefore usable even when the body is empty.
std::string cloud_error_text(const HttpResponse& response) {
  if (response.status == 0) return std::string(texts::kUnreachable);
  if (response.status == 423) return std::string(texts::kOnHold);
  const Json json = body_json(response);
  if (json.is_object())
    if (auto it = json.find("error"); it != json.end() && it->is_string())
      if (std::string text = blank_trimmed(it->get<std::string>()); !text.empty()) return it->get<std::string>();
  if (auto message = talvo_konto::error_message_of(response)) return *message;
  return std::string(texts::kCouldNot);
}

TransferResult run_transfer_job(const std::shared_ptr<talvo_konto::Session>& session, TransferJob job,
                                const TransferLimits& limits) {
  // The list job is whatever remains after these two tests. A new kind of job needs its own branch
  // here, or it would run as a list.
  if (auto* d = std::get_if<job::Download>(&job)) return run_download(*session, std::move(*d), limits);
  if (auto* u = std::get_if<job::Upload>(&job)) return run_upload(*session, std::move(*u));
  return run_list(session);
}

// ============================================================================
// [SECTION] the thread
// ============================================================================

std::expected<CloudWorker, std::string> CloudWorker::spawn(std::shared_ptr<talvo_konto::Session> session,
                                                           gui::Context& ctx, TransferLimits limits) {
  // The window keeps job_tx and result_rx, the thread gets the opposite ends. Dropping the
  // CloudWorker thereby closes the job channel.
  auto [job_tx, job_rx] = platform::make_channel<TransferJob>();
  auto [result_tx, result_rx] = platform::make_channel<TransferResult>();
  // std::function wants a copyable body: the move-only ends travel in a
  // shared record.
  struct Ends {
    platform::Receiver<TransferJob> jobs;
    platform::Sender<TransferResult> results;
  };
  auto ends = std::make_shared<Ends>(Ends{std::move(job_rx), std::move(result_tx)});
  // The captured session pointer keeps the session alive while the thread runs, even past the
  // window. The body moves its captures out, hence `mutable`, and can run only once.
  auto thread = platform::start_thread(
      {.name = std::string(kTransferThreadName)},
      [ends, session = std::move(session), wake = talvo_konto_ui::WindowWaker::of(ctx), limits]() mutable {
        transfer_thread(std::move(ends->jobs), std::move(ends->results), std::move(session), std::move(wake), limits);
      });
  if (!thread) return std::unexpected(thread.error().message);
  // The thread ends by itself once the window's sender is gone; a request
  // it is running then still finishes.
  thread->detach();
  return CloudWorker{std::move(job_tx), std::move(result_rx)};
}

CloudWorker* CloudWorker::ensure_started(std::optional<CloudWorker>& slot,
                                         const std::shared_ptr<talvo_konto::Session>& session, gui::Context& ctx) {
  // An existing worker is returned as it is; the session passed in counts only for the first
  // start. Without a session nothing starts and the result is null.
  if (!slot && session) {
    auto started = spawn(session, ctx);
    // The slot stays empty on failure, so the next call tries again.
    if (!started) {
      logger()->error("talvo: {} did not start: {}", kTransferThreadName, started.error());
      return nullptr;
    }
    slot = std::move(*started);
  }
  // The pointer leads into the caller's slot and is valid only while that slot keeps its worker.
  return slot ? &*slot : nullptr;
}

bool CloudWorker::send_job(TransferJob job) { return jobs.send(std::move(job)); }

std::vector<TransferResult> CloudWorker::drain() {
  std::vector<TransferResult> out;
  for (;;) {
    // Stops at the first miss, whether the queue is empty or the thread has ended. Later results
    // wait for the next call.
    auto next = results.try_recv();
    if (!next) break;
    out.push_back(std::move(*next));
  }
  return out;
}

talvo_konto_ui::ShareRequestFn share_request_of(const std::shared_ptr<talvo_konto::Session>& session) {
  return talvo_konto_ui::session_share_request(session);
}

}  // namespace lumivo_cloud
