/*
 * Checks the HTTP transport, which runs curl for each request: what reaches the server, what comes
 * back, what is logged and what stays behind in the temp folder. Exact bytes are compared through
 * a raw listener, and ordinary exchanges go through the fake service. A request that gets no
 * usable answer, or is not allowed, returns status 0 and an empty body. The last tests call the
 * helpers for quoting, encoding, error texts and loopback addresses directly, without a server.
 */
#include "shared/talvo-konto/http.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/log_capture.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto {
namespace {

// A raw listener that takes one connection, keeps the bytes it got and
// answers with a fixed reply: the transport must stand on its own here.
class RawListener {
 public:
  explicit RawListener(std::string reply) : reply_(std::move(reply)) {
    // SOCK_CLOEXEC keeps the programs that the transport starts from inheriting this socket.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    // The port stays zero, so the system picks a free one, which getsockname then reads back.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The socket is already listening, so a client may connect before this thread reaches
    // accept().
    received_ = std::async(std::launch::async, [this] { return serve(); });
  }
  ~RawListener() { ::close(fd_); }
  int port() const { return port_; }
  // Waits until the reply has been sent. It can be called once, since get() empties the future.
  std::string received() { return received_.get(); }

 private:
  std::string serve() {
    int conn = ::accept(fd_, nullptr, nullptr);
    if (conn < 0) return {};
    std::string data;
    char buffer[4096];
    // Total size of the request, unknown until the end of the headers has arrived.
    std::size_t need = std::string::npos;
    while (need == std::string::npos || data.size() < need) {
      ssize_t n = ::read(conn, buffer, sizeof buffer);
      // A client that closes early or a read error ends the loop, and the reply is still sent.
      if (n <= 0) break;
      data.append(buffer, std::size_t(n));
      auto end = data.find("\r\n\r\n");
      if (need == std::string::npos && end != std::string::npos) {
        std::size_t length = 0;
        auto at = data.find("Content-Length: ");
        // Counts only when found before the blank line, so the same text in a body is ignored. The
        // name and its colon and space are 16 characters.
        if (at != std::string::npos && at < end) length = std::stoul(data.substr(at + 16));
        // With the blank line found at 200 and a body of 10 bytes, reading goes on to 214.
        need = end + 4 + length;
      }
    }
    ::write(conn, reply_.data(), reply_.size());
    ::close(conn);
    return data;
  }
  int fd_ = -1;
  int port_ = 0;
  std::string reply_;
  // A future from std::async waits in its destructor for serve() to return, so each listener needs
  // its one connection. As the last member it goes first, while reply_ still exists.
  std::future<std::string> received_;
};

// Every request folder must be gone after the call: point the temp folder at
// one of the test's own and look inside.
class HttpTest : public ::testing::Test {
 protected:
  // Must come before tmpdir, which takes its path.
  test::TempDir tmp;
  test::ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
  test::ScopedEnv runtime{"XDG_RUNTIME_DIR", std::nullopt};
  // Looks only for the prefix of request folders, so a test may keep other files here.
  bool temp_is_empty() {
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
      if (entry.path().filename().string().starts_with("talvo-konto-")) return false;
    return true;
  }
};

TEST_F(HttpTest, SendsExactlyWhatTheCallerGave) {
  // The six bytes include the line feed, which must not be lost from the body.
  RawListener listener("HTTP/1.1 201 Created\r\nContent-Length: 6\r\nConnection: close\r\n\r\nhello\n");
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/api/x?y=1&z=%20";
  HttpHeaders headers = {{"X-Quote", "a\"b"}, {"X-Backslash", "c\\d"}, {"X-Newline", "e\nf\r\tg"},
                         {"Content-Type", "application/json"}};
  auto response = http_request("PUT", url, headers, std::string("{\"k\":\"\xC3\xBC\"}"), "Lumivo/1.0.0 (Windows)", 10);
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "hello\n");

  const std::string got = listener.received();
  // The query arrives as given, with "%20" neither decoded nor encoded again.
  EXPECT_TRUE(got.starts_with("PUT /api/x?y=1&z=%20 HTTP/1.1\r\n")) << got;
  EXPECT_NE(got.find("\r\nUser-Agent: Lumivo/1.0.0 (Windows)\r\n"), std::string::npos) << got;
  EXPECT_NE(got.find("\r\nX-Quote: a\"b\r\n"), std::string::npos) << got;
  EXPECT_NE(got.find("\r\nX-Backslash: c\\d\r\n"), std::string::npos) << got;
  // Line feed, carriage return and tab each become one space, so a value cannot begin a header of
  // its own.
  EXPECT_NE(got.find("\r\nX-Newline: e f  g\r\n"), std::string::npos) << got;
  EXPECT_EQ(got.find("Expect:"), std::string::npos) << "the empty Expect header removes curl's own";
  EXPECT_TRUE(got.ends_with("\r\n\r\n{\"k\":\"\xC3\xBC\"}")) << got;
  EXPECT_TRUE(temp_is_empty());
}

// A program killed during a request leaves its folder with the token; the
// next request of a program still running removes it, not only the next
// program's start. A folder of a process still alive stays.
TEST_F(HttpTest, AFolderAKilledProgramLeftGoesWithTheNextRequest) {
  test::FakeTalvo fake;
  fake.answer("GET", "/a", 200, "A");
  // This first request gets any cleaning up at the start out of the way, so the removal checked
  // below belongs to the second one.
  ASSERT_EQ(http_request("GET", fake.base() + "/a", {}, std::nullopt, "ua", 10).status, 200);
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  // The child has to be collected: until then its process number still exists and it could pass
  // for alive.
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  const auto left = tmp.path() / ("talvo-konto-" + std::to_string(gone) + "-3-Xy7Qa1");
  // The parent of the test is running, so its number stands for a living program.
  const auto alive = tmp.path() / ("talvo-konto-" + std::to_string(::getppid()) + "-3-Kp2Zw9");
  for (const auto& folder : {left, alive}) {
    std::filesystem::create_directory(folder);
    test::write_file(folder / "request.conf", "header = \"Authorization: Bearer TOKEN-1\"\n");
  }
  ASSERT_EQ(http_request("GET", fake.base() + "/a", {}, std::nullopt, "ua", 10).status, 200);
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(alive / "request.conf"));
  std::filesystem::remove_all(alive);
}

TEST_F(HttpTest, GetWithoutBodyAndAnEmptyBody) {
  test::FakeTalvo fake;
  fake.answer("GET", "/a", 200, "A");
  fake.answer("POST", "/b", 204, "");
  auto a = http_request("GET", fake.base() + "/a", {}, std::nullopt, "ua", 10);
  // An empty string is a body of length zero and sends "Content-Length: 0"; no value at all sends
  // no such header.
  auto b = http_request("POST", fake.base() + "/b", {}, std::string(), "ua", 10);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "A");
  EXPECT_EQ(b.status, 204);
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].header("Content-Length"), "");
  EXPECT_EQ(seen[1].header("Content-Length"), "0");
  EXPECT_TRUE(temp_is_empty());
}

TEST_F(HttpTest, ErrorStatusesComeBackWithTheirBody) {
  test::FakeTalvo fake;
  fake.answer("GET", "/missing", 404, R"({"error":"not_found","message":"Nope"})");
  // An error status is still an answer, so its body must be kept for the error text.
  auto r = http_request("GET", fake.base() + "/missing", {}, std::nullopt, "ua", 10);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, R"({"error":"not_found","message":"Nope"})");
  EXPECT_EQ(AccountServerError::from_response(r).text, "HTTP 404 not_found: Nope");
}

TEST_F(HttpTest, RefusedPortGivesStatusZeroAndLogsNoQuery) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The port was free a moment ago, which makes a refused connection very likely without a fixed
  // number.
  const int port = ntohs(addr.sin_port);
  ::close(fd);  // nobody listens there now

  test::LogCapture log("talvo_konto::http");
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/auth/v1/token?grant_type=refresh_token&secret=xyz";
  auto r = http_request("POST", url, {}, std::string("{}"), "ua", 5);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.body.empty());
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  // The logged address ends at the path; the query, which can hold secrets, is left out.
  EXPECT_TRUE(lines[0].starts_with("talvo: POST http://127.0.0.1:" + std::to_string(port) + "/auth/v1/token: "))
      << lines[0];
  EXPECT_EQ(lines[0].find("secret"), std::string::npos);
  EXPECT_EQ(lines[0].find("grant_type"), std::string::npos);
  EXPECT_TRUE(temp_is_empty());
}

TEST_F(HttpTest, OnlyWebProtocols) {
  // The file exists and can be read, so an empty body shows that the protocol was refused.
  const auto file = tmp.path() / "secret.txt";
  test::write_file(file, "do not read");
  auto r = http_request("GET", "file://" + file.string(), {}, std::nullopt, "ua", 5);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpTest, UserCurlrcIsIgnored) {
  test::FakeTalvo fake;
  fake.answer("GET", "/a", 200, "A");
  test::TempDir home;
  test::write_file(home.path() / ".curlrc", "header = \"X-From-Curlrc: yes\"\n");
  // These three variables are where curl looks for a user's configuration, and all of them lead to
  // the file with the extra header.
  test::ScopedEnv env_home("HOME", home.path().string());
  test::ScopedEnv env_curl("CURL_HOME", home.path().string());
  test::ScopedEnv env_xdg("XDG_CONFIG_HOME", home.path().string());
  auto r = http_request("GET", fake.base() + "/a", {}, std::nullopt, "ua", 10);
  EXPECT_EQ(r.status, 200);
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("X-From-Curlrc"), "");
}

TEST_F(HttpTest, AnswerLargerThanTheCapIsRefused) {
  test::FakeTalvo fake;
  fake.answer("GET", "/big", 200, std::string(5000, 'x'));
  // The last argument is the cap in bytes: 5000 against 1000 fails, and no partial body comes
  // back. Zero means no cap.
  auto capped = http_request("GET", fake.base() + "/big", {}, std::nullopt, "ua", 10, 1000);
  EXPECT_EQ(capped.status, 0);
  EXPECT_TRUE(capped.body.empty());
  auto open = http_request("GET", fake.base() + "/big", {}, std::nullopt, "ua", 10, 0);
  EXPECT_EQ(open.status, 200);
  EXPECT_EQ(open.body.size(), 5000u);
  EXPECT_TRUE(temp_is_empty());
}

TEST_F(HttpTest, BearerTokenNeverOverPlainHttpToAnotherHost) {
  test::LogCapture log("talvo_konto::http");
  // Names under .invalid never resolve, so status 0 alone would prove little. The log has to say
  // that plain http was the reason.
  auto r = http_request("GET", "http://example.invalid/api/x", {{"Authorization", "Bearer tok"}}, std::nullopt,
                        "ua", 5);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(log.all().find("tok\n"), std::string::npos);
  EXPECT_NE(log.all().find("plain http"), std::string::npos);
}

TEST_F(HttpTest, ConcurrentCallsUseTheirOwnFolders) {
  test::FakeTalvo fake;
  // The delay is meant to make the four calls overlap, so that a shared folder would show.
  fake.answer("GET", "/slow", 200, "S", 0.3);
  // Declared after fake: the futures wait for their calls before the service is stopped.
  std::vector<std::future<HttpResponse>> calls;
  for (int i = 0; i < 4; ++i)
    calls.push_back(std::async(std::launch::async, [&] {
      return http_request("GET", fake.base() + "/slow", {}, std::nullopt, "ua", 10);
    }));
  for (auto& c : calls) EXPECT_EQ(c.get().body, "S");
  EXPECT_TRUE(temp_is_empty());
}

TEST(HttpConfig, QuotingKeepsEveryValueOnItsLine) {
  EXPECT_EQ(quote_config_value("plain"), "\"plain\"");
  EXPECT_EQ(quote_config_value("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // A config file is read line by line, so a line break inside a value would begin a new option.
  EXPECT_EQ(quote_config_value("x\ny\rz\tw"), "\"x y z w\"");
  // Other control characters and UTF-8 bytes pass through unchanged.
  EXPECT_EQ(quote_config_value("\x01\xC3\xBC"), "\"\x01\xC3\xBC\"");
  EXPECT_EQ(config_line("header", "Expect:"), "header = \"Expect:\"\n");
}

TEST(HttpConfig, PercentEncode) {
  EXPECT_EQ(percent_encode(" "), "%20");
  EXPECT_EQ(percent_encode("&"), "%26");
  EXPECT_EQ(percent_encode("="), "%3D");
  // Works byte by byte with upper-case digits, so "ü" gives two escapes.
  EXPECT_EQ(percent_encode("\xC3\xBC"), "%C3%BC");
  EXPECT_EQ(percent_encode("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(percent_encode("+/"), "%2B%2F");
}

TEST(HttpConfig, CurlPathPrefersUsrBin) {
  // Debian always has /usr/bin/curl; the fallbacks are for other systems.
  if (std::filesystem::exists("/usr/bin/curl")) {
    EXPECT_EQ(curl_path(), "/usr/bin/curl");
  }
}

TEST(HttpErrors, MessagesAndCodes) {
  struct Row {
    std::uint16_t status;
    std::string body;
    std::optional<std::string> message;
    std::string text;
  };
  // The message is the first usable text among message, msg and error_description; blank text and
  // numbers are passed over. In the second row the numeric error_code leaves the code empty
  // although "code" holds text. Spaces around a message are kept.
  const Row rows[] = {
      {404, R"({"error":"not_found","message":"Nope"})", "Nope", "HTTP 404 not_found: Nope"},
      {400, R"({"error_code":5,"code":"c","msg":"m"})", "m", "HTTP 400 : m"},
      {400, R"({"message":"  ","msg":"m"})", "m", "HTTP 400 : m"},
      {401, R"({"message":3,"error_description":" d "})", " d ", "HTTP 401 :  d "},
      {500, "not json", std::nullopt, "HTTP 500 : "},
      {500, "[1,2]", std::nullopt, "HTTP 500 : "},
      {429, R"({"code":"slow"})", std::nullopt, "HTTP 429 slow: "},
  };
  for (const auto& row : rows) {
    HttpResponse r{row.status, row.body};
    EXPECT_EQ(error_message_of(r), row.message) << row.body;
    EXPECT_EQ(AccountServerError::from_response(r).text, row.text) << row.body;
  }
}

TEST(HttpErrors, DeepNestingIsRefused) {
  // The brackets are balanced and thus valid JSON, so only the depth can be the reason for the
  // refusal.
  HttpResponse r{200, std::string(10000, '[') + std::string(10000, ']')};
  EXPECT_FALSE(parse_json_body(r));
  HttpResponse ok{200, "[[1]]"};
  EXPECT_TRUE(parse_json_body(ok));
}

TEST(HttpLoopback, Hosts) {
  EXPECT_TRUE(is_loopback_url("http://localhost:8080/x"));
  EXPECT_TRUE(is_loopback_url("http://127.0.0.1/x"));
  // The whole 127 range counts as loopback, not just 127.0.0.1.
  EXPECT_TRUE(is_loopback_url("http://127.1.2.3:9"));
  EXPECT_TRUE(is_loopback_url("http://[::1]:9/"));
  // The host has to match as a whole; beginning like a loopback address is not enough.
  EXPECT_FALSE(is_loopback_url("http://127.0.0.1.evil.example/"));
  EXPECT_FALSE(is_loopback_url("http://localhost.localdomain/"));
  EXPECT_FALSE(is_loopback_url("http://example.com/?h=127.0.0.1"));
  // The part before "@" is a user name, and the host is example.com.
  EXPECT_FALSE(is_loopback_url("http://localhost@example.com/"));
}

}  // namespace
}  // namespace talvo_konto
