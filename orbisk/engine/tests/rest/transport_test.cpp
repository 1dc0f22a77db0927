/*
 * Checks how REST calls are sent and how their outcomes become results or BackendErrors. The first
 * tests feed tables to the helper functions for URL parts, statuses, client failures and
 * addresses. The others run whole calls of a RestBackend against a fake server, with tokens T1, T2
 * and so on from a test account. Such a call takes the server address and a token from the
 * account, sends the request, may renew the token or follow a redirect, and then turns the answer
 * into a value. The tests read the fake's list of requests to prove what was sent, or that nothing
 * was.
 */
#include <sys/socket.h>
#include <netinet/in.h>

#include "orbisk/engine/rest/http_client.hpp"
#include "orbisk/engine/tests/rest/rest_fixture.hpp"

namespace orbisk_engine::rest_test {
namespace {

using nlohmann::json;

// Each byte outside the ASCII letters and digits becomes a percent sign and two upper-case hex
// digits. Since the slash is encoded too, an id put into a path cannot add a segment to it.
TEST(EncodeUrlPart, KeepsOnlyLettersAndDigits) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"abcXYZ019", "abcXYZ019"},
      {"a-b.c", "a%2Db%2Ec"},  // even the unreserved marks
      {"x/y z", "x%2Fy%20z"},
      {"\xC3\xBC", "%C3%BC"},  // ü as its UTF-8 bytes
      {"_~", "%5F%7E"},
      {"", ""},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(encode_url_part(in), out) << in;
}

// An empty result means success and covers the 2xx range. Statuses 401 and 404 have fixed errors
// that ignore the body, 502 to 504 count as unavailable, and the rest, including 1xx and 3xx,
// count as failed.
TEST(HttpStatusError, StatusTable) {
  struct Row {
    int status;
    std::string body;
    std::optional<BackendError> expected;
  };
  const std::string didnt = std::string(rest_texts::kDidntWork);
  // Where the body may supply the text, "error" is looked at first, then "msg", then "message". A
  // value that is not a string is passed over, so {"msg":3,"message":"nein"} gives "nein", but an
  // empty "error" stops the search and leaves the general text.
  const std::vector<Row> rows = {
      {200, "", std::nullopt},
      {204, "", std::nullopt},
      {299, "x", std::nullopt},
      {401, R"({"error":"egal"})", BackendError::failed(std::string(rest_texts::kSignInRefused))},
      {404, R"({"error":"weg"})", BackendError::not_found()},
      {503, R"({"error":"Wartung"})", BackendError::unavailable("Wartung")},
      {502, "kein json", BackendError::unavailable(std::string(rest_texts::kNotAvailable))},
      {504, "[1]", BackendError::unavailable(std::string(rest_texts::kNotAvailable))},
      {500, R"({"error":"Wartung"})", BackendError::failed("Wartung")},
      {400, R"({"error":"","message":"nein"})", BackendError::failed(didnt)},  // empty "error" ends the search
      {400, R"({"msg":3,"message":"nein"})", BackendError::failed("nein")},
      {400, R"({"msg":"kurz","message":"lang"})", BackendError::failed("kurz")},
      {302, "", BackendError::failed(didnt)},
      {100, "", BackendError::failed(didnt)},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(http_status_error(static_cast<std::uint16_t>(row.status), row.body), row.expected) << row.status;
  }
}

TEST(TransportError, Texts) {
  EXPECT_EQ(transport_error({ClientFailure::Kind::Io, {}}), BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
  EXPECT_EQ(transport_error({ClientFailure::Kind::TimedOut, {}}),
            BackendError::unavailable("Talvo hat nicht rechtzeitig geantwortet."));
  // For the kind Other the client's own message is passed on; the two kinds above carry no text
  // and get a fixed one.
  EXPECT_EQ(transport_error({ClientFailure::Kind::Other, "SSL certificate problem"}),
            BackendError::unavailable("SSL certificate problem"));
}

// check_address returns the error, so an empty result, which EXPECT_FALSE asks for, means the
// address is accepted.
TEST(CheckAddress, PlainHttpOnlyOnLoopback) {
  using rest_detail::check_address;
  EXPECT_FALSE(check_address("https://talvo.example/api/x"));
  EXPECT_FALSE(check_address("http://127.0.0.1:8080/api/x"));
  // The whole 127.x.x.x block counts as loopback, not just 127.0.0.1.
  EXPECT_FALSE(check_address("http://127.1.2.3/api/x"));
  EXPECT_FALSE(check_address("http://localhost:1/api/x"));
  EXPECT_FALSE(check_address("http://[::1]:1/api/x"));
  // The host 127.0.0.1.example merely begins like a loopback address, so the parsed host has to be
  // judged and not a prefix of the text. Loopback excuses plain http alone: ftp is refused there
  // too, and so is http to the private address 10.0.0.1.
  for (const char* refused : {"http://talvo.example/api/x", "http://127.0.0.1.example/x", "http://10.0.0.1/x",
                              "ftp://127.0.0.1/x", "file:///etc/passwd", "not an address"}) {
    EXPECT_TRUE(check_address(refused)) << refused;
  }
  EXPECT_EQ(check_address("http://talvo.example/x")->description, rest_texts::kInsecureAddress);
}

TEST_F(RestTest, GetJsonSendsTheTokenAndUserAgent) {
  fake.answer_json("GET", "/api/mail/kontakte", json{{"kontakte", json::array()}});
  auto b = backend();
  ASSERT_TRUE(b.contacts("x"));
  auto r = fake.only_request();
  EXPECT_EQ(r.header("Authorization"), "Bearer T1");
  EXPECT_EQ(r.header("User-Agent"), "Orbisk/0.1.0 (Windows)");
  // A read has no body, and so it must not announce a content type either.
  EXPECT_FALSE(r.has_header("content-type"));
  EXPECT_TRUE(r.body.empty());
}

TEST_F(RestTest, SendJsonIsCompactWithTheJsonType) {
  fake.answer("DELETE", "/api/mail/entwuerfe/d1", 204, "");
  auto b = backend();
  ASSERT_TRUE(b.delete_draft("d1"));
  auto r = fake.only_request();
  EXPECT_EQ(r.method, "DELETE");
  // delete_draft has no data to send, yet the request carries an empty JSON object along with its
  // content type.
  EXPECT_EQ(r.body, "{}");
  EXPECT_EQ(r.header("content-type"), "application/json; charset=utf-8");
}

TEST_F(RestTest, EmptyAnswerIsNullForWritesAndAnErrorForReads) {
  fake.answer("POST", "/api/mail/aktion", 204, "");
  fake.answer("GET", "/api/mail/nachrichten/m/inhalt", 200, "");
  auto b = backend();
  // A write may be answered without a body, and the caller then gets JSON null as a success.
  // message_body needs a document to read from, so the same empty body is an error there.
  auto write = b.send_json("POST", "/api/mail/aktion", nullptr);
  ASSERT_TRUE(write);
  EXPECT_TRUE(write->is_null());
  auto read = b.message_body("m");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), BackendError::failed("Talvo hat unerwartet geantwortet."));
}

// After the JSON value nothing but white space may follow: the "x" spoils the first answer, while
// the space, CR, LF and tab of the second do no harm.
TEST_F(RestTest, JsonFollowedByGarbageIsNotJson) {
  fake.answer("GET", "/api/mail/nachrichten/m/inhalt", 200, "{\"text\":\"a\"}x");
  fake.answer("GET", "/api/mail/nachrichten/n/inhalt", 200, "{\"text\":\"a\"} \r\n\t");
  auto b = backend();
  EXPECT_EQ(b.message_body("m").error(), BackendError::failed("Talvo hat unerwartet geantwortet."));
  EXPECT_EQ(b.message_body("n")->text, "a");
}

TEST_F(RestTest, TooDeepJsonIsRefused) {
  // The brackets are balanced and the text is valid JSON, so it is the depth of 200 that gets it
  // refused.
  std::string deep = std::string(200, '[') + std::string(200, ']');
  fake.answer("GET", "/api/mail/kontakte", 200, deep);
  auto b = backend();
  EXPECT_EQ(b.contacts("x").error(), BackendError::failed("Talvo hat unerwartet geantwortet."));
}

// original_message returns raw bytes and parses no JSON on success, but error bodies still go
// through the same mapping as in the status table above.
TEST_F(RestTest, StatusesReachTheOperation) {
  fake.answer("GET", "/api/mail/nachrichten/a/original", 503, R"({"error":"Wartung bis 12 Uhr"})");
  fake.answer("GET", "/api/mail/nachrichten/b/original", 500, R"({"error":"Kaputt"})");
  fake.answer("GET", "/api/mail/nachrichten/c/original", 404, R"({"error":"weg"})");
  fake.answer("GET", "/api/mail/nachrichten/d/original", 400, R"({"error":"","message":"nein"})");
  auto b = backend();
  EXPECT_EQ(b.original_message("a").error(), BackendError::unavailable("Wartung bis 12 Uhr"));
  EXPECT_EQ(b.original_message("b").error(), BackendError::failed("Kaputt"));
  EXPECT_EQ(b.original_message("c").error(), BackendError::not_found());
  EXPECT_EQ(b.original_message("d").error(),
            BackendError::failed("Das hat gerade nicht geklappt. Bitte versuchen Sie es später erneut."));
}

TEST_F(RestTest, A401RenewsOnceAndRepeatsOnce) {
  // The fake gives these answers in turn: the first request meets the 401, the repeat gets the
  // bytes.
  fake.route("GET", "/api/mail/nachrichten/m/original",
             json::array({{{"status", 401}, {"body", ""}}, {{"status", 200}, {"body", "RAW"}}}));
  auto b = backend();
  auto bytes = b.original_message("m");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "RAW");
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].header("Authorization"), "Bearer T1");
  EXPECT_EQ(all[1].header("Authorization"), "Bearer T2");
  EXPECT_EQ(account->rejected, std::vector<std::string>{"T1"});
  // The count includes the first token: fetching T1 and then T2 makes two.
  EXPECT_EQ(account->renewals, 2);
}

TEST_F(RestTest, A401ToTheRepeatIsFinal) {
  // The fake refuses both requests, so the new token T2 is turned down as well. That ends the call
  // with the fixed sign-in text, not the server's "abgelehnt", and T2 is not reported as rejected.
  fake.answer("GET", "/api/mail/nachrichten/m/original", 401, R"({"error":"abgelehnt"})");
  auto b = backend();
  auto bytes = b.original_message("m");
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(),
            BackendError::failed("Talvo hat die Anmeldung nicht angenommen. Bitte versuchen Sie es erneut."));
  EXPECT_EQ(fake.requests().size(), 2u);
  EXPECT_EQ(account->rejected, std::vector<std::string>{"T1"});  // no third attempt
}

TEST_F(RestTest, TokenErrorsEndTheCallBeforeAnyRequest) {
  for (const auto& error : {BackendError::signed_out(), BackendError::unavailable("Talvo is busy."),
                            BackendError::failed("Talvo has put your account on hold.")}) {
    // Whatever error the account gives instead of a token must come back unchanged, with its kind
    // and its text.
    account->error = error;
    auto b = backend();
    EXPECT_EQ(b.list_calendars().error(), error);
  }
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RestTest, FailedRenewalAfter401EndsTheCall) {
  fake.answer("GET", "/api/kalender", 401, "");
  auto b = backend();
  // Passes everything on to the test account until a token has been rejected, and from then on
  // refuses to give another. This lets the first request go out with T1 and makes just the renewal
  // fail.
  struct RefusingAfterReject : RestAccount {
    std::shared_ptr<TestAccount> inner;
    std::string server() const override { return inner->server(); }
    BackendResult<std::string> access_token() override {
      if (!inner->rejected.empty()) return backend_fail(BackendError::signed_out());
      return inner->access_token();
    }
    void reject_token(const std::string& t) override { inner->reject_token(t); }
    std::string user_agent() const override { return inner->user_agent(); }
  };
  auto refusing = std::make_shared<RefusingAfterReject>();
  refusing->inner = account;
  RestBackend rb(refusing, options());
  EXPECT_EQ(rb.list_calendars().error(), BackendError::signed_out());
  // Without a new token there is nothing to repeat the request with, so the account's error
  // replaces the 401.
  EXPECT_EQ(fake.requests().size(), 1u);
}

TEST_F(RestTest, AnswerSizeCap) {
  fake.route("GET", "/api/mail/nachrichten/known/original", json::array({{{"size", 300000}}}));
  fake.route("GET", "/api/mail/nachrichten/chunked/original", json::array({{{"size", 300000}, {"chunked", true}}}));
  fake.route("GET", "/api/mail/nachrichten/fits/original", json::array({{{"size", 200000}, {"chunked", true}}}));
  auto o = options();
  // The cap itself is allowed: 200000 bytes pass and 300000 do not. A chunked answer announces no
  // length, so its bytes have to be counted while they arrive.
  o.max_answer_bytes = 200000;
  RestBackend b(account, o);
  // Announced length and unannounced (chunked) length alike.
  EXPECT_EQ(b.original_message("known").error(), BackendError::unavailable(std::string(rest_texts::kTooLarge)));
  EXPECT_EQ(b.original_message("chunked").error(), BackendError::unavailable(std::string(rest_texts::kTooLarge)));
  auto fits = b.original_message("fits");
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->size(), 200000u);
}

// 64 << 20 is 67108864, and the announced size is one byte more, the smallest that must be
// refused.
TEST_F(RestTest, DefaultCapIs64MiB) {
  // Announced by its length, so the client refuses it before reading it.
  fake.route("GET", "/api/mail/nachrichten/big/original", json::array({{{"size", (64 << 20) + 1}}}));
  auto b = backend();
  EXPECT_EQ(b.original_message("big").error(), BackendError::unavailable(std::string(rest_texts::kTooLarge)));
}

TEST_F(RestTest, TimeOutText) {
  fake.route("GET", "/api/kalender", json::array({{{"status", 200}, {"body", "{}"}, {"delay", 2}}}));
  auto o = options();
  // The fake waits 2 s before it answers, well past these 300 ms, so the call has to end by its
  // own limit.
  o.call_timeout = std::chrono::milliseconds(300);
  RestBackend b(account, o);
  EXPECT_EQ(b.list_calendars().error(), BackendError::unavailable("Talvo hat nicht rechtzeitig geantwortet."));
}

TEST_F(RestTest, RefusedConnectionText) {
  // A port that was just free: nothing listens there.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so bind picks a free one. getsockname then tells which, in network byte
  // order, hence the ntohs. The socket never listens and is closed before the call, so the
  // connection is refused.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  const int port = ntohs(a.sin_port);
  ::close(s);
  account->set_server("https://127.0.0.1:" + std::to_string(port));
  auto b = backend();
  EXPECT_EQ(b.list_calendars().error(), BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
}

TEST_F(RestTest, UntrustedCertificateFails) {
  fake.answer_json("GET", "/api/kalender", json::object());
  auto o = options();
  o.ca_file.reset();  // the system's store does not know the test's CA
  RestBackend b(account, o);
  auto r = b.list_calendars();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), BackendError::unavailable(std::string(rest_texts::kNotSecure)));
  // The TLS handshake fails before any HTTP is sent, so the token does not leave the client.
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RestTest, PlainHttpServerRefusedUnlessLoopback) {
  account->set_server("http://talvo.example");
  auto b = backend();
  EXPECT_EQ(b.list_calendars().error(), BackendError::unavailable(std::string(rest_texts::kInsecureAddress)));
  // This second fake speaks plain HTTP on the loopback address, the one place where that is
  // allowed.
  FakeMail plain(false);
  plain.answer_json("GET", "/api/kalender", json{{"kalender", json::array({{{"id", "k1"}}})}});
  // The backend already exists at this point and still uses the new address, so it must ask the
  // account for the server at each call and must not keep a copy from its construction.
  account->set_server(plain.base());
  auto calendars = b.list_calendars();
  ASSERT_TRUE(calendars);
  EXPECT_EQ(calendars->size(), 1u);
}

TEST_F(RestTest, RedirectToAnotherHostCarriesNoToken) {
  // The same fake is reached under the name localhost on the same port. Just the host name
  // differs, and both requests still end up in one list.
  const std::string other = "https://localhost:" + std::to_string(fake.port());
  fake.route("GET", "/api/kalender",
             json::array({{{"status", 302}, {"headers", {{"Location", other + "/elsewhere"}}}, {"body", ""}}}));
  fake.answer_json("GET", "/elsewhere", json{{"kalender", json::array()}});
  auto b = backend();
  ASSERT_TRUE(b.list_calendars());
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].header("Authorization"), "Bearer T1");
  EXPECT_EQ(all[1].path, "/elsewhere");
  // The redirect is followed, but the token was meant for the first host and must not be sent to
  // another one.
  EXPECT_FALSE(all[1].has_header("Authorization"));
}

// A relative Location stays on the host, so the followed request may carry the token again.
TEST_F(RestTest, RedirectOnTheSameHostKeepsTheToken) {
  fake.route("GET", "/api/kalender",
             json::array({{{"status", 307}, {"headers", {{"Location", "/api/kalender2"}}}, {"body", ""}}}));
  fake.answer_json("GET", "/api/kalender2", json{{"kalender", json::array()}});
  auto b = backend();
  ASSERT_TRUE(b.list_calendars());
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].header("Authorization"), "Bearer T1");
}

TEST_F(RestTest, RedirectToPlainHttpIsRefused) {
  // check_address would accept this loopback address by itself. The refusal therefore comes from
  // the step down from https to http within a redirect.
  FakeMail plain(false);
  plain.answer_json("GET", "/x", json::object());
  fake.route("GET", "/api/kalender",
             json::array({{{"status", 302}, {"headers", {{"Location", plain.base() + "/x"}}}, {"body", ""}}}));
  auto b = backend();
  auto r = b.list_calendars();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), BackendError::unavailable(std::string(rest_texts::kRedirectRefused)));
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(RestTest, ForkHasItsOwnClientOnTheSameAccount) {
  fake.answer_json("GET", "/api/kalender", json{{"kalender", json::array()}});
  auto b = backend();
  // fork() gives a second backend that shares the account, so whichever of the two calls first
  // fetches the token and the other one uses it again.
  auto other = b.fork();
  ASSERT_TRUE(other->list_calendars());
  ASSERT_TRUE(b.list_calendars());
  EXPECT_EQ(account->renewals, 1);  // one token for both
}

}  // namespace
}  // namespace orbisk_engine::rest_test
