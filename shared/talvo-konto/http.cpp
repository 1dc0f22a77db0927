#include "shared/talvo-konto/http.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <set>

#include "shared/platform/log.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto {
namespace {

std::atomic<std::uint64_t> g_request_counter{0};

// A request's folder holds its bearer token and the body it sends (a whole
// document): "talvo-konto-<pid>-<request>-" and a random tail.
constexpr std::string_view kFolderPrefix = "talvo-konto-";

// The folders of the requests running now, so that those still running
// when the program ends go with it. Never destroyed: a thread may still be
// in a request while the program's static objects are destroyed.
struct LiveFolders {
  std::mutex mutex;
  std::set<std::filesystem::path> paths;
};
LiveFolders& live_folders() {
  static auto* folders = new LiveFolders;
  return *folders;
}

void remove_live_folders() {
  LiveFolders& live = live_folders();
  std::lock_guard lock(live.mutex);
  for (const auto& p : live.paths) {
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
  }
  live.paths.clear();
}

// One request's folder among the live ones while the value lives.
struct LiveFolder {
  std::filesystem::path path;
  explicit LiveFolder(std::filesystem::path p) : path(std::move(p)) {
    LiveFolders& live = live_folders();
    std::lock_guard lock(live.mutex);
    live.paths.insert(path);
  }
  ~LiveFolder() {
    LiveFolders& live = live_folders();
    std::lock_guard lock(live.mutex);
    live.paths.erase(path);
  }
  LiveFolder(const LiveFolder&) = delete;
  LiveFolder& operator=(const LiveFolder&) = delete;
};

// The folders in `base` that requests of programs now gone left behind (a
// program killed during a request): this user's, by a process that has
// ended.
void remove_abandoned_folders(const std::filesystem::path& base) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kFolderPrefix)) continue;
    const char* digits = name.data() + kFolderPrefix.size();
    const char* end = name.data() + name.size();
    long long pid = 0;
    const auto [after, err] = std::from_chars(digits, end, pid);
    if (err != std::errc() || after == end || *after != '-' || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    std::error_code removed;
    std::filesystem::remove_all(entry.path(), removed);
  }
}

// At every request: what ended programs left goes (a program killed during
// a request leaves a live token behind, which must not wait for the next
// program's start); from the first on, the folders of requests still
// running at the end go with the program.
void keep_request_folders_tidy(const std::filesystem::path& base) {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(remove_live_folders); });
  remove_abandoned_folders(base);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The URL before its query, so that tokens in query values never reach the log.
std::string_view loggable_url(std::string_view url) { return url.substr(0, url.find('?')); }

void warn_failure(std::string_view method, std::string_view url, std::string_view why) {
  platform::log::get("talvo_konto::http")->warn("talvo: {} {}: {}", method, loggable_url(url), why);
}

// curl echoes parts of a URL in some errors; keep the query out of the log.
std::string scrub_query(std::string text, std::string_view url) {
  auto q = url.find('?');
  if (q == std::string_view::npos || q + 1 >= url.size()) return text;
  const std::string query(url.substr(q + 1));
  for (std::size_t at; (at = text.find(query)) != std::string::npos;) text.replace(at, query.size(), "…");
  return text;
}

std::optional<std::uint16_t> parse_status(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + std::uint32_t(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return std::uint16_t(value);
}

bool is_plain_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
}

}  // namespace

std::string percent_encode(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string quote_config_value(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\t' || c == '\r' || c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string config_line(std::string_view key, std::string_view value) {
  std::string out(key);
  out += " = ";
  out += quote_config_value(value);
  out += '\n';
  return out;
}

std::filesystem::path curl_path() {
  if (is_plain_file("/usr/bin/curl")) return "/usr/bin/curl";
  if (const char* root = std::getenv("SystemRoot"); root && *root) {
    auto candidate = std::filesystem::path(root) / "System32" / "curl.exe";
    if (is_plain_file(candidate)) return candidate;
  }
  return "curl";
}

bool is_loopback_url(std::string_view url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return false;
  std::string_view rest = url.substr(scheme_end + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host;
  if (!authority.empty() && authority.front() == '[') {
    host = authority.substr(0, authority.find(']') + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (platform::equal_ignoring_ascii_case(host, "localhost") || host == "[::1]") return true;
  // 127.0.0.0/8 written as a dotted quad.
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  std::size_t i = 0;
  while (i <= host.size()) {
    std::size_t dot = host.find('.', i);
    std::string_view part = host.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos ||
        std::atoi(std::string(part).c_str()) > 255)
      return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    i = dot + 1;
  }
  return parts == 4;
}

// curl's exit code for an answer past --max-filesize.
constexpr int kCurlFileSizeExceeded = 63;

HttpResponse http_request(std::string_view method, std::string_view url, const HttpHeaders& headers,
                          const std::optional<std::string>& body, std::string_view user_agent,
                          std::uint32_t timeout_seconds, std::uint64_t max_answer_bytes) {
  const std::uint64_t counter = g_request_counter.fetch_add(1);

  // A bearer token goes over plain http only to this computer.
  const bool plain_http = url.size() >= 7 && platform::equal_ignoring_ascii_case(url.substr(0, 7), "http://");
  if (plain_http && !is_loopback_url(url)) {
    for (const auto& [name, value] : headers) {
      if (platform::equal_ignoring_ascii_case(name, "Authorization")) {
        warn_failure(method, url, "refusing to send a sign-in token over plain http");
        return {};
      }
    }
  }

  // The folder holds bearer tokens and refresh tokens: only this user may
  // enter it, and its name is not guessable in a shared temp folder.
  auto folder = platform::make_temp_folder(std::string(kFolderPrefix) + std::to_string(::getpid()) + "-" +
                                          std::to_string(counter) + "-");
  if (!folder) {
    warn_failure(method, url, folder.error().message);
    return {};
  }
  keep_request_folders_tidy(folder->path().parent_path());
  const LiveFolder live(folder->path());
  const auto body_path = folder->path() / "body";
  const auto upload_path = folder->path() / "upload";
  const auto conf_path = folder->path() / "request.conf";

  std::string conf;
  conf += config_line("url", url);
  conf += config_line("request", method);
  conf += config_line("user-agent", user_agent);
  conf += config_line("output", lossy_utf8(body_path.string()));
  conf += config_line("write-out", "%{http_code}");
  conf += config_line("connect-timeout", "15");
  conf += config_line("max-time", std::to_string(timeout_seconds));
  conf += config_line("header", "Expect:");
  for (const auto& [name, value] : headers) conf += config_line("header", name + ": " + value);
  conf += "silent\n";
  conf += "show-error\n";
  // Only web addresses: no file://, no other protocol even through a redirect.
  conf += config_line("proto", "=http,https");
  conf += config_line("proto-redir", "=http,https");
  if (max_answer_bytes > 0) conf += config_line("max-filesize", std::to_string(max_answer_bytes));

  if (body) {
    if (auto written = write_new_file(upload_path, *body, 0600); !written) {
      warn_failure(method, url, written.error().message);
      return {};
    }
    conf += config_line("data-binary", "@" + lossy_utf8(upload_path.string()));
  }
  if (auto written = write_new_file(conf_path, conf, 0600); !written) {
    warn_failure(method, url, written.error().message);
    return {};
  }

  // "-q" first: a user's .curlrc must not change any request.
  const std::vector<std::string> argv = {curl_path().string(), "-q", "--config", conf_path.string()};
  // curl keeps to max-time itself; the margin only guards against a hang.
  const auto limit = std::chrono::seconds(std::uint64_t(timeout_seconds) + 30);
  auto run = platform::run_program(argv, {.time_limit = limit, .extra_env = {}, .max_output = 1 << 20});
  if (!run) {
    warn_failure(method, url, scrub_query(run.error().message, url));
    return {};
  }
  if (run->exit_code != 0) {
    warn_failure(method, url, scrub_query(lossy_utf8(trim(run->err)), url));
    HttpResponse none;
    none.too_large = run->exit_code == kCurlFileSizeExceeded;
    return none;
  }

  HttpResponse response;
  response.status = parse_status(lossy_utf8(run->out)).value_or(0);
  const std::size_t cap = max_answer_bytes > 0 ? std::size_t(max_answer_bytes) : std::size_t(-1);
  auto answer = platform::read_file(body_path, cap);
  if (answer) {
    response.body = std::move(*answer);
  } else if (answer.error().kind == platform::ErrorKind::TooLarge) {
    // curl only knows the size in advance when the server announces it.
    warn_failure(method, url, "the answer is larger than allowed");
    HttpResponse none;
    none.too_large = true;
    return none;
  }
  return response;
}

bool json_nesting_within(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::optional<nlohmann::json> parse_json_body(const HttpResponse& response, std::string* error) {
  // Answers come from the network: refuse absurd nesting before parsing.
  if (!json_nesting_within(response.body, kMaxJsonDepth)) {
    if (error) *error = "the answer is nested too deeply";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(response.body);
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<std::string> error_message_of(const HttpResponse& response) {
  auto json = parse_json_body(response);
  if (!json || !json->is_object()) return std::nullopt;
  for (const char* key : {"message", "msg", "error_description"}) {
    auto it = json->find(key);
    if (it == json->end() || !it->is_string()) continue;
    const auto& text = it->get_ref<const std::string&>();
    if (!trim_unicode(text).empty()) return text;
  }
  return std::nullopt;
}

AccountServerError AccountServerError::from_response(const HttpResponse& response) {
  std::string code;
  if (auto json = parse_json_body(response); json && json->is_object()) {
    for (const char* key : {"error_code", "code", "error"}) {
      auto it = json->find(key);
      if (it == json->end()) continue;
      if (it->is_string()) code = it->get<std::string>();
      break;  // a present key decides, string or not
    }
  }
  std::string message = error_message_of(response).value_or("");
  return {std::to_string(response.status) .insert(0, "HTTP ") + " " + code + ": " + message};
}

}  // namespace talvo_konto
