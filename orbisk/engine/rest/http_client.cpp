/*
 * Carries requests over libcurl in two ways: HttpClient runs a whole exchange on one reused easy
 * handle, while EventStream drives its own easy handle through a multi handle so that the body can
 * be read line by line. Both pass the URL through check_address before anything is sent, then take
 * their shared settings from common_options. libcurl delivers data through callbacks that write
 * into a Sink or into the stream's buffer. Transfer errors go through failure_of, which logs
 * libcurl's words and returns a failure of our own kind.
 */
#include "orbisk/engine/rest/http_client.hpp"

#include "shared/platform/log.hpp"
#include "shared/platform/unicode.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace orbisk_engine::rest_detail {

namespace {

// HttpClient's constructor and EventStream::open both call this, possibly from several threads;
// call_once lets one of them initialise libcurl while the others wait.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_loopback_host(std::string_view host) {
  if (platform::equal_ignoring_ascii_case(host, "localhost") || host == "[::1]" || host == "::1") return true;
  // 127.0.0.0/8 written as four decimal numbers.
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  std::size_t i = 0;
  // The bound includes host.size() so that a trailing dot is seen: it leaves an empty last piece,
  // which is refused. After a normal last piece i is size + 1 and the loop ends.
  while (i <= host.size()) {
    std::size_t j = host.find('.', i);
    if (j == std::string_view::npos) j = host.size();
    const auto piece = host.substr(i, j - i);
    // At most three digits also keeps value at 999 or below, so the sum cannot overflow.
    if (piece.empty() || piece.size() > 3) return false;
    int value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    i = j + 1;
  }
  return parts == 4;
}

// The size check comes first because a transfer stopped by write_to_sink ends as a plain write
// error; only the flag tells that the answer was too large.
ClientFailure failure_of(CURLcode code, const char* error_buffer, bool too_large) {
  if (too_large || code == CURLE_FILESIZE_EXCEEDED)
    return {ClientFailure::Kind::Other, std::string(rest_texts::kTooLarge)};
  // libcurl does not fill the error buffer for every failure, so the general text for the code
  // stands in when it is empty.
  std::string said = error_buffer && *error_buffer ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
  platform::log::get("orbisk_engine::rest")->warn("orbisk: the request failed: {} ({})", said, int(code));
  // libcurl's words are English and technical: the user reads ours.
  const auto other = [](std::string_view text) { return ClientFailure{ClientFailure::Kind::Other, std::string(text)}; };
  switch (code) {
    // Covers the connect and call limits as well as the idle limit, for which EventStream::pump
    // sets this code itself.
    case CURLE_OPERATION_TIMEDOUT: return {ClientFailure::Kind::TimedOut, {}};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return {ClientFailure::Kind::Io, {}};
    // The address is checked before the request: another scheme comes only
    // with a redirect (to http, or anything but https).
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS: return other(rest_texts::kRedirectRefused);
    // These codes mean that no verified TLS connection came about, so the user is told that rather
    // than that the network failed.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED: return other(rest_texts::kNotSecure);
    default: return other(rest_texts::kConnectionFailed);
  }
}

// Settings every request and the event stream share.
void common_options(CURL* easy, const HttpRequest& request, const RestOptions& options, const std::string& user_agent,
                    curl_slist* headers, char* error_buffer) {
  // libcurl copies strings such as the URL and the user agent, but not the header list, the error
  // buffer or the body. Those three must stay alive until the transfer is over or the option is
  // cleared.
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for timeouts, which would not suit a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
  // Plain http stays allowed here for loopback; check_address refuses it for other hosts before
  // the request. Redirects get no such check, so the next option limits them to https.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  // Never hand the Authorization header to another host after a redirect.
  curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name, in addition to the chain check
  // above.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (options.ca_file) curl_easy_setopt(easy, CURLOPT_CAINFO, options.ca_file->c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  if (request.method == "GET" && !request.body) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    // Setting the post fields below makes any request a POST; the custom word replaces only the
    // method name, so PUT, PATCH and DELETE send their body the same way.
    if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    else curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl reads the body from the request while it runs; no copy.
    static const char kEmpty[] = "";
    // A null pointer would make libcurl ask its read callback for the body, so a request without
    // one points to an empty string with size 0.
    const char* data = request.body ? request.body->data() : kEmpty;
    const std::size_t size = request.body ? request.body->size() : 0;
    // The explicit size lets a body contain zero bytes, as an uploaded file may; without it
    // libcurl would measure the text up to the first one.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data);
  }
}

// The caller owns the list and frees it with curl_slist_free_all once the transfer no longer reads
// it.
curl_slist* header_list(const HttpRequest& request) {
  curl_slist* list = nullptr;
  for (const auto& h : request.headers) {
    // Append returns null on failure and leaves the old list untouched, so the result must not
    // overwrite list before it is checked.
    curl_slist* next = curl_slist_append(list, h.c_str());
    if (!next) {
      curl_slist_free_all(list);
      return nullptr;
    }
    list = next;
  }
  return list;
}

// Borrows the body it fills, so the response has to outlive the transfer.
struct Sink {
  std::string* body;
  std::uint64_t limit;
  bool too_large = false;
};

size_t write_to_sink(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body never exceeds the limit. With a limit of 100 and 90
  // bytes held, 10 more are taken and 11 end the transfer.
  if (sink->body->size() + n > sink->limit) {
    sink->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  sink->body->append(data, n);
  return n;
}

}  // namespace

// Uses libcurl's own URL parser. No default scheme is allowed, so an address without one is
// refused as malformed.
std::optional<ClientFailure> check_address(std::string_view url) {
  CURLU* u = curl_url();
  if (!u) return ClientFailure{ClientFailure::Kind::Other, std::string(rest_texts::kBadAddress)};
  // libcurl needs a terminated string, which a string_view does not promise.
  const std::string text(url);
  std::optional<ClientFailure> verdict;
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK ||
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
      curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host) {
    verdict = ClientFailure{ClientFailure::Kind::Other, std::string(rest_texts::kBadAddress)};
  } else if (platform::equal_ignoring_ascii_case(scheme, "https")) {
    verdict = std::nullopt;
  } else if (platform::equal_ignoring_ascii_case(scheme, "http")) {
    if (!is_loopback_host(host)) verdict = ClientFailure{ClientFailure::Kind::Other, std::string(rest_texts::kInsecureAddress)};
  } else {
    verdict = ClientFailure{ClientFailure::Kind::Other, std::string(rest_texts::kBadAddress)};
  }
  // Both strings were allocated by libcurl and are freed on every path; curl_free accepts the null
  // left by a failed parse.
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return verdict;
}

// ---- HttpClient -------------------------------------------------------------

HttpClient::HttpClient() {
  global_init();
  // A null handle is not reported here; perform checks for it.
  easy_ = curl_easy_init();
}

HttpClient::~HttpClient() {
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

// The handle is reused and reset on each call, so two threads must not call this on the same
// object at once.
std::expected<RestResponse, ClientFailure> HttpClient::perform(const HttpRequest& request, const RestOptions& options,
                                                               const std::string& user_agent) {
  if (auto refused = check_address(request.url)) return std::unexpected(*refused);
  auto* easy = static_cast<CURL*>(easy_);
  if (!easy) return std::unexpected(ClientFailure{ClientFailure::Kind::Other, "curl_easy_init failed"});
  // Reset keeps the connection cache, so kept-alive connections are reused.
  curl_easy_reset(easy);
  curl_slist* headers = header_list(request);
  char error_buffer[CURL_ERROR_SIZE] = {};
  common_options(easy, request, options, user_agent, headers, error_buffer);
  // Limits the whole exchange, connecting and reading included.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.call_timeout.count()));
  // Stops early when the server announces too large a body. An answer without a length is caught
  // by the sink, which counts what really arrives.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_answer_bytes));

  RestResponse response;
  Sink sink{&response.body, options.max_answer_bytes};
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_to_sink);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // The handle must not keep pointers into this call's frame.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
  curl_slist_free_all(headers);
  if (code != CURLE_OK) return std::unexpected(failure_of(code, error_buffer, sink.too_large));
  response.status = static_cast<std::uint16_t>(std::clamp<long>(status, 0, 65535));
  return response;
}

// ---- EventStream ---------------------------------------------------------------

struct EventStream::Callbacks {
  // Runs inside curl_multi_perform, on the thread that called pump, so the stream's fields need no
  // lock. Any return other than n would abort the transfer.
  static size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<EventStream*>(user);
    const size_t n = size * count;
    s->buffer_.append(data, n);
    s->last_data_ = std::chrono::steady_clock::now();
    return n;
  }
  // Called once for each header line. An empty line ends a head, and only then is the status
  // looked at; an interim status below 200 is passed over and the wait goes on.
  static size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<EventStream*>(user);
    const size_t n = size * count;
    s->last_data_ = std::chrono::steady_clock::now();
    const std::string_view line(data, n);
    if (line == "\r\n" || line == "\n") {
      long code = 0;
      curl_easy_getinfo(static_cast<CURL*>(s->easy_), CURLINFO_RESPONSE_CODE, &code);
      char* location = nullptr;
      curl_easy_getinfo(static_cast<CURL*>(s->easy_), CURLINFO_REDIRECT_URL, &location);
      // An interim answer, or a redirect that libcurl is about to follow.
      const bool followed = code >= 300 && code < 400 && location;
      if (code >= 200 && !followed) {
        s->status_ = static_cast<std::uint16_t>(std::clamp<long>(code, 0, 65535));
        s->head_done_ = true;
      }
    }
    return n;
  }
};

// The easy handle leaves the multi handle before either is cleaned up, the order libcurl asks for.
// Either may be null if open failed halfway.
EventStream::~EventStream() {
  auto* multi = static_cast<CURLM*>(multi_);
  auto* easy = static_cast<CURL*>(easy_);
  if (multi && easy) curl_multi_remove_handle(multi, easy);
  if (easy) curl_easy_cleanup(easy);
  if (multi) curl_multi_cleanup(multi);
}

// The stream sits on the heap because libcurl keeps its address for the callbacks. An early return
// destroys it, and the destructor frees whatever handles exist.
std::expected<std::unique_ptr<EventStream>, ClientFailure> EventStream::open(const HttpRequest& request,
                                                                            const RestOptions& options,
                                                                            const std::string& user_agent,
                                                                            std::chrono::milliseconds idle_limit) {
  if (auto refused = check_address(request.url)) return std::unexpected(*refused);
  global_init();
  std::unique_ptr<EventStream> s(new EventStream());
  s->idle_limit_ = idle_limit;
  s->multi_ = curl_multi_init();
  s->easy_ = curl_easy_init();
  if (!s->multi_ || !s->easy_) return std::unexpected(ClientFailure{ClientFailure::Kind::Other, "curl init failed"});
  auto* easy = static_cast<CURL*>(s->easy_);
  // libcurl writes into this string's memory, so it must keep its size and place while the handle
  // lives.
  s->error_buffer_.assign(CURL_ERROR_SIZE, '\0');
  curl_slist* headers = header_list(request);
  common_options(easy, request, options, user_agent, headers, s->error_buffer_.data());
  // No overall time limit: the idle limit below ends a silent stream.
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Callbacks::on_data);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, s.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, Callbacks::on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, s.get());
  curl_multi_add_handle(static_cast<CURLM*>(s->multi_), easy);
  // The idle clock has to start now: the default time point would make the first pump see a limit
  // long passed.
  s->last_data_ = std::chrono::steady_clock::now();
  while (!s->head_done_) {
    if (!s->pump()) break;
  }
  // The header list is only read while the request goes out.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  if (!s->head_done_) {
    const auto code = static_cast<CURLcode>(s->result_);
    // The transfer ended without an error but also without a head, which counts as a broken
    // connection.
    if (code == CURLE_OK) return std::unexpected(ClientFailure{ClientFailure::Kind::Io, {}});
    return std::unexpected(failure_of(code, s->error_buffer_.c_str(), false));
  }
  return s;
}

// One step of the transfer: check the idle limit, wait for the network, let libcurl work, then
// note whether it is done. The callbacks fill the buffer during this call.
bool EventStream::pump() {
  if (finished_) return false;
  auto* multi = static_cast<CURLM*>(multi_);
  const auto now = std::chrono::steady_clock::now();
  const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_data_);
  // Checked before the socket is looked at, so time the caller spends between reads counts too.
  if (idle >= idle_limit_) {
    finished_ = true;
    result_ = CURLE_OPERATION_TIMEDOUT;
    return false;
  }
  // Waits at most 500 ms, or less when the idle limit is nearer: with a limit of 45000 and 44800
  // ms gone, it waits 200.
  const auto wait = std::min<std::chrono::milliseconds>(idle_limit_ - idle, std::chrono::milliseconds(500));
  curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max<long long>(wait.count(), 1)), nullptr);
  int running = 0;
  if (curl_multi_perform(multi, &running) != CURLM_OK) {
    finished_ = true;
    result_ = CURLE_RECV_ERROR;
    return false;
  }
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg == CURLMSG_DONE) {
      finished_ = true;
      result_ = msg->data.result;
    }
  }
  return !finished_ || running > 0;
}

// Hands out lines already in the buffer before touching the network, so lines that arrived ahead
// of a failure are still delivered. Received "a\nb" followed by a clean end gives "a\n", then "b",
// then End.
EventStream::LineResult EventStream::read_line(std::string& line) {
  for (;;) {
    const auto lf = buffer_.find('\n');
    if (lf != std::string::npos) {
      if (lf > kMaxStreamLine) return LineResult::Error;
      line.assign(buffer_, 0, lf + 1);
      buffer_.erase(0, lf + 1);
      return LineResult::Line;
    }
    // No line feed yet: this keeps an endless line from filling the memory.
    if (buffer_.size() > kMaxStreamLine) return LineResult::Error;
    if (finished_) {
      if (result_ != CURLE_OK) return LineResult::Error;
      if (!buffer_.empty()) {
        line = std::move(buffer_);
        // A moved-from string has no defined content; clearing it makes sure that the next call
        // reports End.
        buffer_.clear();
        return LineResult::Line;
      }
      return LineResult::End;
    }
    // The result can be ignored: the loop first looks for new lines and then tests finished_.
    pump();
  }
}

}  // namespace orbisk_engine::rest_detail
