/*
 * Checks the requests that the REST backend sends for mail actions, uploads, drafts and sending,
 * and how it reads the answers. Each test first registers answers by method and path on the fake
 * service, then calls the backend, then looks at the recorded requests in the order they were
 * made. Upload bodies are additionally read back by a Python checker, so the multipart format is
 * judged by an independent parser. Ids in the expected paths are percent-encoded, which the
 * registered routes rely on.
 */
#include "orbisk/engine/tests/rest/rest_fixture.hpp"

namespace orbisk_engine::rest_test {
namespace {

using nlohmann::json;

class RestActions : public RestTest {};

// A body holds the mailbox and folder even when they are empty, but other fields only where the
// action has them: thread ids go under "faeden", message ids under "ids", and neither appears when
// its list is empty.
TEST_F(RestActions, ActionBodies) {
  struct Row {
    MailAction action;
    json body;
  };
  MailAction move;
  move.kind = ActionKind::Move;
  move.mailbox_id = "m1";
  move.folder = "eingang";
  move.thread_ids = {"c1"};
  move.target_folder = "archiv";
  MailAction snooze;
  // No time is set for the snooze, and the body must say so with an explicit null instead of
  // leaving "bis" out.
  snooze.kind = ActionKind::Snooze;
  snooze.mailbox_id = "m1";
  snooze.folder = "eingang";
  snooze.message_ids = {"n1", "n2"};
  // No follow-up at all is sent as null, while a follow-up without a due date is sent as an object
  // whose date is null. The two must stay apart.
  MailAction follow_none;
  follow_none.kind = ActionKind::SetFollowUp;
  MailAction follow_mark = follow_none;
  follow_mark.follow_up = FollowUp{std::nullopt, false};
  MailAction categories;
  categories.kind = ActionKind::SetCategories;
  categories.categories = {"Rot", "Blau"};
  MailAction read;
  read.kind = ActionKind::Read;
  const std::vector<Row> rows = {
      {move, json::parse(R"({"aktion":"verschieben","faeden":["c1"],"ordner":"eingang","postfach_id":"m1","ziel":"archiv"})")},
      {snooze, json::parse(R"({"aktion":"zurueckstellen","bis":null,"ids":["n1","n2"],"ordner":"eingang","postfach_id":"m1"})")},
      {follow_none, json::parse(R"({"aktion":"nachverfolgen","nachverfolgung":null,"ordner":"","postfach_id":""})")},
      {follow_mark, json::parse(R"({"aktion":"nachverfolgen","nachverfolgung":{"erledigt":false,"faellig":null},"ordner":"","postfach_id":""})")},
      {categories, json::parse(R"({"aktion":"kategorien","kategorien":["Rot","Blau"],"ordner":"","postfach_id":""})")},
      {read, json::parse(R"({"aktion":"gelesen","ordner":"","postfach_id":""})")},
  };
  fake.answer_json("POST", "/api/mail/aktion", json{{"betroffen", 1}});
  auto b = backend();
  for (const auto& row : rows) {
    // Starts each row afresh, so that only_request can expect a single request. The answer is
    // registered again after the reset.
    fake.reset();
    fake.answer_json("POST", "/api/mail/aktion", json{{"betroffen", 1}});
    ASSERT_EQ(b.apply_action(row.action), 1u);
    auto r = fake.only_request();
    // nlohmann::json stores object keys sorted, so dump() gives one fixed text for the expected
    // body, however the row was written.
    EXPECT_EQ(r.body, row.body.dump());  // compact, keys in order
  }
}

// An odd count does not turn a successful action into an error: negative, fractional, text,
// missing or empty all read as 0. A count too large for 32 bits keeps its low part: 4294967298 is
// 2^32 + 2 and gives 2.
TEST_F(RestActions, ActionCounts) {
  const std::vector<std::pair<std::string, std::uint32_t>> rows = {
      {R"({"betroffen":4294967298})", 2}, {R"({"betroffen":-1})", 0}, {R"({"betroffen":2.5})", 0},
      {R"({"betroffen":"3"})", 0},        {"{}", 0},                   {"", 0},
      {R"({"betroffen":12})", 12},
  };
  auto b = backend();
  for (const auto& [answer, count] : rows) {
    fake.reset();
    fake.answer("POST", "/api/mail/aktion", 200, answer);
    EXPECT_EQ(b.apply_action(MailAction{}), count) << answer;
  }
}

// The multipart body as python's email parser reads it.
std::vector<json> parsed_parts(const Recorded& r) {
  std::vector<json> parts;
  // The content type is passed in quotes because it holds a semicolon and a blank. The checker
  // prints one JSON object per part, each on its own line.
  const auto out = run_python_tool_plain("multipart_check.py", r.body, "'" + r.header("content-type") + "'");
  std::size_t start = 0;
  while (start < out.size()) {
    auto end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    if (end > start) parts.push_back(json::parse(out.substr(start, end - start)));
    start = end + 1;
  }
  return parts;
}

TEST_F(RestActions, UploadIsAMultipartFormThatPythonReads) {
  fake.answer_json("POST", "/api/mail/uploads", json{{"id", "u1"}, {"name", "Bericht.pdf"}, {"groesse", 6}});
  auto b = backend();
  // Holds a zero byte, a byte that is not valid UTF-8, and the CR LF and two hyphens with which a
  // boundary line begins. All six must arrive unchanged, since the end of a part is recognised by
  // the whole boundary and not by its first characters.
  const Bytes content = {0x00, 0xFF, '\r', '\n', '-', '-'};
  // Quotes would end the filename parameter early, so they are sent as underscores; the UTF-8
  // bytes of the umlaut are sent as they are.
  auto up = b.upload("Bericht \"neu\"\xC3\xBC.pdf", content);
  ASSERT_TRUE(up);
  EXPECT_EQ(*up, (Upload{"u1", "Bericht.pdf", 6}));
  auto r = fake.only_request();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/api/mail/uploads");
  EXPECT_EQ(r.header("Authorization"), "Bearer T1");
  const std::string type = r.header("content-type");
  ASSERT_TRUE(type.starts_with("multipart/form-data; boundary=----orbisk"));
  const std::string boundary = type.substr(type.find('=') + 1);
  // "----orbisk" has 10 characters, and 22 random ones follow.
  ASSERT_EQ(boundary.size(), 10u + 22u);
  for (char c : boundary.substr(10)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
  EXPECT_TRUE(r.body.starts_with("--" + boundary + "\r\nContent-Disposition: form-data; name=\"datei\"; filename=\"Bericht _neu_\xC3\xBC.pdf\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n"));
  // The line break before the closing boundary belongs to the boundary and not to the file, so the
  // content read back below ends with the two hyphens.
  EXPECT_TRUE(r.body.ends_with("\r\n--" + boundary + "--\r\n"));

  auto parts = parsed_parts(r);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0]["name"], "datei");
  EXPECT_EQ(parts[0]["filename"], "Bericht _neu_\xC3\xBC.pdf");
  EXPECT_EQ(parts[0]["content_type"], "application/octet-stream");
  EXPECT_EQ(parts[0]["hex"], "00ff0d0a2d2d");
}

// The route answers its two calls in turn. A 200 whose body is not JSON, or whose size is
// negative, still counts as a successful upload and gives the default values.
TEST_F(RestActions, TwoUploadsTwoBoundariesAndLenientAnswers) {
  fake.route("POST", "/api/mail/uploads",
             json::array({{{"status", 200}, {"body", "ok"}}, {{"status", 200}, {"body", "{\"groesse\":-4}"}}}));
  auto b = backend();
  Bytes big(300000);
  // As 7 is odd, i * 7 runs through all 256 byte values before it repeats, so every byte value
  // occurs in the body.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  auto first = b.upload("a.bin", big);
  auto second = b.upload("b.bin", {});
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(*first, Upload{});
  EXPECT_EQ(*second, Upload{});
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 2u);
  // Each upload makes its own boundary, so the headers differ.
  EXPECT_NE(all[0].header("content-type"), all[1].header("content-type"));
  auto parts = parsed_parts(all[0]);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0]["filename"], "a.bin");
  std::string hex;
  static constexpr char kHex[] = "0123456789abcdef";
  for (auto c : big) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  // Compared with EXPECT_TRUE, so a mismatch does not print two strings of 600,000 digits.
  EXPECT_TRUE(parts[0]["hex"] == hex);
  // An empty file still makes one part, with no content.
  auto empty = parsed_parts(all[1]);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0]["hex"], "");
}

// The service's own "error" text becomes the message of the failure.
TEST_F(RestActions, UploadErrorStatus) {
  fake.answer("POST", "/api/mail/uploads", 413, R"({"error":"Zu groß."})");
  auto b = backend();
  EXPECT_EQ(b.upload("a", {1}).error(), BackendError::failed("Zu groß."));
}

TEST_F(RestActions, DraftsAndSending) {
  Draft d;
  d.id = "d 1";
  d.mailbox_id = "m1";
  d.subject = "Hallo";
  d.to = {{"Anna", "anna@x.de"}};
  // The blank in "d 1" is sent as %20, and further down the slash in "n/1" as %2F. An unescaped
  // slash would split the id into two path segments.
  fake.answer_json("GET", "/api/mail/entwuerfe/d%201", json{{"betreff", "Alt"}, {"postfach_id", "m1"}});
  fake.answer("PUT", "/api/mail/entwuerfe/d%201", 204, "");
  fake.answer("POST", "/api/mail/senden", 200, "{}");
  fake.answer_json("POST", "/api/mail/nachrichten/n%2F1/zuruecknehmen", json{{"betreff", "Zurück"}});
  auto b = backend();
  auto loaded = b.load_draft("d 1");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->subject, "Alt");
  ASSERT_TRUE(b.save_draft(d));
  ASSERT_TRUE(b.send(d, "client-1"));
  // The mailbox does not appear in the request; the message id alone selects what is taken back.
  auto back = b.undo_send("any mailbox", "n/1");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->subject, "Zurück");
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1].method, "PUT");
  EXPECT_EQ(all[1].body, dump_json(write_server_draft(d)));
  const auto sent = all[2].json();
  EXPECT_EQ(sent["client_id"], "client-1");
  // When sending, the draft's id travels as "entwurf_id", and the body must not have a plain "id".
  EXPECT_EQ(sent["entwurf_id"], "d 1");
  EXPECT_EQ(sent["betreff"], "Hallo");
  EXPECT_FALSE(sent.contains("id"));
  EXPECT_EQ(all[3].body, "{}");
  EXPECT_EQ(all[3].target, "/api/mail/nachrichten/n%2F1/zuruecknehmen");
}

// A subject with hidden line breaks ("Bcc:" on a line of its own): the list,
// the conversation and the answer hold it as one line with blanks, and the
// service gets what the subject field shows, also for a draft kept from
// before with the breaks still in it.
TEST_F(RestActions, ASubjectsHiddenLineBreaksAreNeitherShownNorSent) {
  const std::string hidden = "Zeile1\nZeile2\r\nBcc: alle@example.test \u2028\x1b[2J\u0085Ende";
  // A run of hidden characters becomes one blank: CR LF gives one, and so does U+2028 with the
  // escape character after it. Ordinary blanks are not merged, which is why two stand before
  // "[2J". The visible rest of the escape sequence remains.
  const std::string shown = "Zeile1 Zeile2 Bcc: alle@example.test  [2J Ende";
  fake.answer_json("GET", "/api/mail/postfaecher/m1/faeden",
                   json{{"faeden", json::array({{{"id", "c1"}, {"betreff", hidden}}})}});
  fake.answer_json("GET", "/api/mail/postfaecher/m1/faeden/c1",
                   json{{"nachrichten", json::array({{{"id", "n1"}, {"faden_id", "c1"}, {"postfach_id", "m1"},
                                                      {"betreff", hidden}}})}});
  fake.answer_json("GET", "/api/mail/entwuerfe/d1", json{{"betreff", hidden}, {"postfach_id", "m1"}});
  fake.answer("POST", "/api/mail/senden", 200, "{}");
  fake.answer("PUT", "/api/mail/entwuerfe/d2", 204, "");
  auto b = backend();
  auto page = b.list_threads("m1", "eingang", ThreadQuery{});
  ASSERT_TRUE(page && page->threads.size() == 1);
  EXPECT_EQ(page->threads[0].subject, shown);
  auto messages = b.thread_messages("m1", "c1", "eingang");
  ASSERT_TRUE(messages && messages->size() == 1);
  EXPECT_EQ(messages->at(0).subject, shown);
  auto loaded = b.load_draft("d1");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->subject, shown);

  Draft reply;
  reply.id = "d1";
  reply.mailbox_id = "m1";
  reply.to = {{"Ben", "ben@x.de"}};
  reply.subject = reply_subject(ReferenceKind::Reply, messages->at(0).subject);
  EXPECT_EQ(reply.subject, "AW: " + shown);
  ASSERT_TRUE(b.send(reply, "client-1"));
  Draft kept = reply;
  kept.id = "d2";
  // This subject did not pass through reply_subject or an answer of the service, so save_draft
  // itself has to replace the breaks.
  kept.subject = "AW: " + hidden;  // as an older local draft file may hold it
  ASSERT_TRUE(b.save_draft(kept));
  EXPECT_EQ(reply_subject(ReferenceKind::Forward, hidden), "WG: " + shown);

  std::vector<std::string> sent;
  // Collects what was really sent, once for send and once for save_draft; the GET requests have no
  // subject to look at.
  for (const auto& r : fake.requests())
    if (r.method == "POST" || r.method == "PUT") sent.push_back(r.json()["betreff"].get<std::string>());
  ASSERT_EQ(sent.size(), 2u);
  for (const std::string& subject : sent) {
    EXPECT_EQ(subject, "AW: " + shown);
    // Decoded to code points first, because U+0080 to U+009F and U+2028 take several bytes in
    // UTF-8 and a scan byte by byte would not recognise them.
    for (char32_t c : platform::decode_utf8_lossy(subject))
      EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028) << subject;
  }
}

}  // namespace
}  // namespace orbisk_engine::rest_test
