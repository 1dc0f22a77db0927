/*
 * Runs the news stream of the REST backend against a scripted fake server, then checks its line
 * reader alone with a table of single lines. A test scripts the answers for the stream's path
 * first, because the first news() call opens the connection and uses one of them. A successful
 * opening is reported as a Sync event, and later calls give an event or an empty value. An empty
 * value can mean a comment line or the end of the stream, so the tests ask stream_open() to tell
 * the two apart.
 */
#include "orbisk/engine/tests/rest/rest_fixture.hpp"

namespace orbisk_engine::rest_test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class RestStream : public RestTest {
 protected:
  // Scripts one 200 answer made of the given pieces, with delays in seconds. A hold above zero
  // keeps the connection open after the last piece, so a stream that closes early in such a test
  // was closed by the client and not by the server's end.
  void stream(const std::vector<std::pair<std::string, double>>& pieces, double hold = 0) {
    json list = json::array();
    for (const auto& [data, delay] : pieces) list.push_back({{"data", data}, {"delay", delay}});
    fake.route("GET", "/api/mail/strom", json::array({{{"status", 200}, {"stream", list}, {"hold", hold}}}));
  }
  static NewsEvent news(NewsKind kind, std::string mailbox = {}, std::string from = {}, std::string subject = {},
                        std::string thread = {}) {
    return {kind, std::move(mailbox), std::move(from), std::move(subject), std::move(thread)};
  }
};

using Answer = BackendResult<std::optional<NewsEvent>>;

TEST_F(RestStream, LinesAsTheStreamFormatHasThem) {
  stream({{": hallo\n", 0},
          {"\n", 0},
          {"event: neu\nid: 7\n", 0},
          {"data: kein json\n", 0},
          {"data: [1]\n", 0},
          {"da", 0.05},  // a line split over two writes
          {"ta: {\"typ\":\"neu\",\"postfach_id\":\"m1\"}\n\n", 0.05},
          {"data: {\"typ\":\"geaendert\",\"postfach_id\":\"m2\",\"von\":\"x\"}\r\n", 0},
          {"data:{\"typ\":\"kalender\"}\n", 0},
          {"data: {\"typ\":\"sync\"}  \n", 0},
          {"data: {\"typ\":\"neu\",\"postfach_id\":\"m1\",\"von\":\"Anna\",\"betreff\":\"Hallo\",\"faden_id\":\"c1\"}\n", 0},
          {"data: {\"typ\":\"anders\"}\n", 0},
          {"data: {\"postfach_id\":\"m1\"}\n", 0}});
  auto b = backend();
  EXPECT_EQ(b.news(25), Answer(news(NewsKind::Sync)));  // before any line
  EXPECT_TRUE(b.stream_open());
  EXPECT_EQ(b.news(25), Answer(std::nullopt));  // the comment
  EXPECT_TRUE(b.stream_open());
  // One call reads on past the blank line, the event and id fields, the text that is not JSON and
  // the JSON array before it reaches this event, whose line is joined from two writes.
  EXPECT_EQ(b.news(25), Answer(news(NewsKind::NewMail, "m1")));
  // The line also names a sender "x", but a MailboxChanged event keeps just the mailbox. The CR
  // before the line feed does not disturb the JSON.
  EXPECT_EQ(b.news(25), Answer(news(NewsKind::MailboxChanged, "m2")));
  EXPECT_EQ(b.news(25), Answer(news(NewsKind::CalendarChanged)));
  // This Sync was sent by the server in a data line with trailing spaces; it does not stand for a
  // newly opened stream.
  EXPECT_EQ(b.news(25), Answer(news(NewsKind::Sync)));
  EXPECT_EQ(b.news(25), Answer(news(NewsKind::NewMail, "m1", "Anna", "Hallo", "c1")));
  EXPECT_EQ(b.news(25), Answer(std::nullopt));  // the rest is ignored, then the end
  EXPECT_FALSE(b.stream_open());

  // All the calls above share one connection: reading the end of the stream does not reopen it by
  // itself.
  auto r = fake.only_request();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, "/api/mail/strom");
  EXPECT_EQ(r.header("Authorization"), "Bearer T1");
  EXPECT_EQ(r.header("Accept"), "text/event-stream");
  EXPECT_EQ(r.header("User-Agent"), "Orbisk/0.1.0 (Windows)");
}

TEST_F(RestStream, OpeningStatuses) {
  fake.route("GET", "/api/mail/strom",
             json::array({{{"status", 401}, {"body", ""}}, {{"status", 404}, {"body", ""}},
                          {{"status", 503}, {"body", R"({"error":"Wartung"})"}}}));
  auto b = backend();
  // Unlike an ordinary call, the stream does not repeat itself after a 401. It reports the token
  // T1 as rejected and returns signed_out, and the next call of news() then opens with a new
  // token.
  EXPECT_EQ(b.news(25), Answer(std::unexpected(BackendError::signed_out())));
  EXPECT_EQ(account->rejected, std::vector<std::string>{"T1"});
  EXPECT_EQ(fake.requests().size(), 1u);  // no retry within the call
  EXPECT_EQ(b.news(25), Answer(std::unexpected(BackendError::no_mailbox())));
  // The body's own text "Wartung" is not used here; the message names the status number instead.
  EXPECT_EQ(b.news(25), Answer(std::unexpected(BackendError::unavailable("Talvo antwortet mit 503."))));
  EXPECT_FALSE(b.stream_open());
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].header("Authorization"), "Bearer T2");  // renewed after the refusal
}

TEST_F(RestStream, OpeningFailuresAreTheTransportsErrors) {
  // The account is asked for a token before anything is sent, so its error comes back as it is and
  // the fake sees no request.
  account->error = BackendError::signed_out();
  auto b = backend();
  EXPECT_EQ(b.news(25), Answer(std::unexpected(BackendError::signed_out())));
  EXPECT_TRUE(fake.requests().empty());
  account->error.reset();
  account->set_server("http://talvo.example");
  EXPECT_EQ(b.news(25), Answer(std::unexpected(BackendError::unavailable(std::string(rest_texts::kInsecureAddress)))));
}

TEST_F(RestStream, OverlongLineEndsTheStream) {
  // With the six characters of "data: " and the line feed, this line is longer than kMaxStreamLine
  // although it is complete. The good event behind it must not be delivered.
  stream({{"data: " + std::string(kMaxStreamLine, 'x') + "\n", 0}, {"data: {\"typ\":\"sync\"}\n", 0}}, 5);
  auto b = backend();
  ASSERT_EQ(b.news(25), Answer(news(NewsKind::Sync)));
  EXPECT_EQ(b.news(25), Answer(std::nullopt));
  EXPECT_FALSE(b.stream_open());
}

TEST_F(RestStream, LineWithoutEndPastTheLimitEndsTheStream) {
  // No line feed ever arrives, so the limit has to hold for the text gathered so far and not just
  // for finished lines; otherwise the buffer would grow for as long as the server sends.
  stream({{std::string(kMaxStreamLine + 100, 'x'), 0}}, 5);
  auto b = backend();
  ASSERT_EQ(b.news(25), Answer(news(NewsKind::Sync)));
  EXPECT_EQ(b.news(25), Answer(std::nullopt));
  EXPECT_FALSE(b.stream_open());
}

TEST_F(RestStream, InvalidTextEndsTheStream) {
  // ": a", a lone lead byte, a line feed; then a good event that is not reached.
  const std::string bad = talvo_konto::test::run_capture("printf ': a\\303\\n' | base64 -w0");
  fake.route("GET", "/api/mail/strom",
             json::array({{{"status", 200},
                           {"stream", json::array({{{"data_b64", bad}}, {{"data", "data: {\"typ\":\"sync\"}\n"}}})},
                           {"hold", 5}}}));
  auto b = backend();
  ASSERT_EQ(b.news(25), Answer(news(NewsKind::Sync)));
  EXPECT_EQ(b.news(25), Answer(std::nullopt));
  EXPECT_FALSE(b.stream_open());
}

TEST_F(RestStream, IdleLimitNotATotalOne) {
  stream({{": a\n", 0.2}, {": b\n", 0.2}, {": c\n", 0.2}, {": d\n", 0.2}}, 3);
  auto o = options();
  // Four pauses of 0.2 s add up to 0.8 s, above the 0.7 s limit, while each one stays below it. A
  // limit on the total time would therefore cut the stream before the loop ends. The hold of 3 s
  // then supplies the long silence.
  o.stream_idle_limit = 700ms;  // shorter than the whole stream, longer than each pause
  RestBackend b(account, o);
  ASSERT_EQ(b.news(25), Answer(news(NewsKind::Sync)));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.news(25), Answer(std::nullopt));
    EXPECT_TRUE(b.stream_open()) << i;
  }
  // Then silence for longer than the limit: a read error, the stream closes.
  EXPECT_EQ(b.news(25), Answer(std::nullopt));
  EXPECT_FALSE(b.stream_open());
}

TEST_F(RestStream, ReopeningIsThrottled) {
  fake.route("GET", "/api/mail/strom", json::array({{{"status", 200}, {"stream", json::array()}}}));
  auto b = backend();
  for (int round = 0; round < 4; ++round) {
    ASSERT_EQ(b.news(25), Answer(news(NewsKind::Sync))) << round;
    ASSERT_EQ(b.news(25), Answer(std::nullopt)) << round;  // closed at once
  }
  // Four openings need three waits: none before the first, then one that doubles each time. Each
  // opening here succeeded with a 200, so success alone does not set the wait back to one second.
  EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds>{1000ms, 2000ms, 4000ms}));
  EXPECT_EQ(fake.requests().size(), 4u);
}

// The arguments are seconds. The rows fit the wait plus 15 s with a floor of 45 s: 10 gives 45, 30
// just reaches 45, and 60 gives 75.
TEST(RestStreamLimit, IdleLimitFromTheWait) {
  EXPECT_EQ(stream_idle_limit(10), 45s);
  EXPECT_EQ(stream_idle_limit(25), 45s);
  EXPECT_EQ(stream_idle_limit(30), 45s);
  EXPECT_EQ(stream_idle_limit(60), 75s);
}

}  // namespace
}  // namespace orbisk_engine::rest_test

namespace orbisk_engine::rest_test {
namespace {

// The kinds decide how news() goes on: it returns an event for News and an empty value for
// Comment, reads on after Skip, and closes the stream on Invalid. The words are compared with
// their case, so "Neu" and "Data" are skipped.
TEST(StreamLineTable, Lines) {
  using K = StreamLine::Kind;
  struct Row {
    std::string line;
    K kind;
    // Compared for rows of kind News alone; in the other rows the default has no meaning.
    NewsKind news = NewsKind::Sync;
  };
  const std::vector<Row> rows = {
      {"data: {\"typ\":\"neu\"}\n", K::News, NewsKind::NewMail},
      {"data:{\"typ\":\"geaendert\"}", K::News, NewsKind::MailboxChanged},  // a last line without its line feed
      {"data: \t{\"typ\":\"kalender\"} \r\n", K::News, NewsKind::CalendarChanged},
      {"data: {\"typ\":\"sync\",\"postfach_id\":7}\n", K::News, NewsKind::Sync},
      {"data: {\"typ\":\"Neu\"}\n", K::Skip},
      {"data: {\"typ\":1}\n", K::Skip},
      {"data: {}\n", K::Skip},
      {"data: \"neu\"\n", K::Skip},
      {"data: {\"typ\":\"neu\"} x\n", K::Skip},
      {"data\n", K::Skip},
      {"data:\n", K::Skip},
      {"Data: {\"typ\":\"neu\"}\n", K::Skip},
      {":\n", K::Comment},
      {": ping\n", K::Comment},
      {"\n", K::Skip},
      {"\r\n", K::Skip},
      {"event: neu\n", K::Skip},
      {"id: 5\n", K::Skip},
      {"retry: 10\n", K::Skip},
      {": \xC3\n", K::Invalid},
      {"data: {\"typ\":\"neu\",\"von\":\"\xED\xA0\x80\"}\n", K::Invalid},  // an encoded surrogate
  };
  for (const auto& row : rows) {
    auto read = read_stream_line(row.line);
    EXPECT_EQ(read.kind, row.kind) << row.line;
    if (row.kind == K::News) {
      EXPECT_EQ(read.news.kind, row.news) << row.line;
    }
  }
  // The thread id is a number here. A field of the wrong type becomes an empty string and does not
  // cost the whole event.
  auto full = read_stream_line(
      "data: {\"typ\":\"neu\",\"postfach_id\":\"m1\",\"von\":\"Anna <a@b.de>\",\"betreff\":\"Grüße\",\"faden_id\":5}\n");
  EXPECT_EQ(full.news, (NewsEvent{NewsKind::NewMail, "m1", "Anna <a@b.de>", "Grüße", ""}));
  // Only mailbox news carries the mailbox.
  EXPECT_EQ(read_stream_line("data: {\"typ\":\"kalender\",\"postfach_id\":\"m1\"}\n").news,
            (NewsEvent{NewsKind::CalendarChanged, "", "", "", ""}));
}

}  // namespace
}  // namespace orbisk_engine::rest_test
