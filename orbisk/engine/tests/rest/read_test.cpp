/*
 * Checks the read calls of the REST backend from both ends: the request that leaves it, and the
 * value it builds from a scripted answer. A test scripts the inherited fake, calls a backend made
 * by backend(), then compares the result or the recorded requests. Answers have to be scripted
 * before the call that needs them, and reset() comes between rounds within one test. Two themes
 * run through the cases: how ids and parameters are percent-encoded, and how missing or wrongly
 * typed JSON members turn into empty values instead of errors.
 */
#include "orbisk/engine/tests/rest/rest_fixture.hpp"

namespace orbisk_engine::rest_test {
namespace {

using nlohmann::json;

class RestRead : public RestTest {};

TEST_F(RestRead, ThreadListPaths) {
  struct Row {
    std::string mailbox, folder;
    ThreadQuery query;
    std::string target;
  };
  ThreadQuery unread_sender{ThreadFilter::Unread, ThreadSort::Sender, std::nullopt, std::nullopt};
  ThreadQuery with_cursor = unread_sender;
  // A cursor of 0 is a real instant, 1970-01-01T00:00:00.000Z, and must still be sent as "vor".
  // The second row would fail if zero were taken for "no cursor".
  with_cursor.before = 0;
  // Default values leave no parameter behind: the empty query yields only "ordner", and ToMe with
  // Newest adds "nur" but no "sortierung". The targets are compared as whole strings, so the
  // parameter order counts too, as does the escaping of "-", "." and ":" in the cursor.
  const std::vector<Row> rows = {
      {"a b", "eingang", unread_sender,
       "/api/mail/postfaecher/a%20b/faeden?ordner=eingang&nur=ungelesen&sortierung=absender"},
      {"a b", "eingang", with_cursor,
       "/api/mail/postfaecher/a%20b/faeden?ordner=eingang&nur=ungelesen&sortierung=absender"
       "&vor=1970%2D01%2D01T00%3A00%3A00%2E000Z"},
      {"m1", "eingang", {}, "/api/mail/postfaecher/m1/faeden?ordner=eingang"},
      {"m1", "o/7", {ThreadFilter::Flagged, ThreadSort::Oldest, "Rot & Blau", std::nullopt},
       "/api/mail/postfaecher/m1/faeden?ordner=o%2F7&nur=markiert&sortierung=alt&kategorie=Rot%20%26%20Blau"},
      {"m1", "x", {ThreadFilter::WithAttachment, ThreadSort::Subject, std::nullopt, std::nullopt},
       "/api/mail/postfaecher/m1/faeden?ordner=x&nur=anhang&sortierung=betreff"},
      {"m1", "x", {ThreadFilter::ToMe, ThreadSort::Newest, std::nullopt, std::nullopt},
       "/api/mail/postfaecher/m1/faeden?ordner=x&nur=an_mich"},
  };
  auto b = backend();
  for (const auto& row : rows) {
    // only_request() expects exactly one recorded request, so without this the second row would
    // already fail on the request of the first.
    fake.reset();
    (void)b.list_threads(row.mailbox, row.folder, row.query);
    auto r = fake.only_request();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, row.target);
  }
}

TEST_F(RestRead, ThreadPageReadsListAndCursor) {
  // The route names the path alone, while the backend also sends "?ordner=eingang"; the scripted
  // answer is still the one served.
  fake.answer_json("GET", "/api/mail/postfaecher/m/faeden",
                   json{{"faeden", json::array({{{"id", "c1"}, {"betreff", "Hallo"}}, {{"id", "c2"}}})},
                        {"weiter", "2026-03-01T08:15:00.000Z"}});
  auto b = backend();
  auto page = b.list_threads("m", "eingang", {});
  ASSERT_TRUE(page);
  ASSERT_EQ(page->threads.size(), 2u);
  EXPECT_EQ(page->threads[0].id, "c1");
  EXPECT_EQ(page->threads[0].subject, "Hallo");
  EXPECT_EQ(page->next, parse_rfc3339("2026-03-01T08:15:00.000Z"));

  fake.reset();
  // Wrong types do not fail the call: an object in place of the list gives no threads. The cursor
  // is read in two forms, a time string as above or a plain number, which is taken as it stands
  // (1234).
  fake.answer_json("GET", "/api/mail/postfaecher/m/faeden", json{{"faeden", json::object()}, {"weiter", 1234}});
  page = b.list_threads("m", "eingang", {});
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->threads.empty());
  EXPECT_EQ(page->next, 1234);
}

TEST_F(RestRead, StartReadsEverythingAndTheCalendars) {
  // The limits probe the number reading. -1 becomes 0 instead of wrapping to a huge value, and
  // 4294967301, which is 2^32 + 5, is expected as 5, its low 32 bits.
  fake.answer_json("GET", "/api/mail/start",
                   json{{"ich", {{"id", "u1"}, {"name", "Anna"}, {"email", "anna@x.de"}, {"admin", true}}},
                        {"postfaecher", json::array({{{"id", "m1"}, {"adresse", "anna@x.de"}}})},
                        {"kategorien", json::array({{{"name", "Rot"}, {"farbe", 1}}})},
                        {"grenzen", {{"anhang", 100}, {"upload", -1}, {"empfaenger", 4294967301ull}}},
                        {"hosting", {{"an", true}}}});
  fake.answer_json("GET", "/api/kalender", json{{"kalender", json::array({{{"id", "k1"}, {"name", "Arbeit"}}})}});
  auto b = backend();
  auto start = b.start();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->user, (CurrentUser{"u1", "Anna", "anna@x.de", true}));
  ASSERT_EQ(start->mailboxes.size(), 1u);
  EXPECT_EQ(start->mailboxes[0].id, "m1");
  ASSERT_EQ(start->categories.size(), 1u);
  EXPECT_EQ(start->categories[0].name, "Rot");
  EXPECT_EQ(start->limits.attachment_bytes, 100u);
  EXPECT_EQ(start->limits.upload_bytes, 0u);
  EXPECT_EQ(start->limits.max_recipients, 5u);
  EXPECT_TRUE(start->hosting);
  ASSERT_EQ(start->calendars.size(), 1u);
  EXPECT_EQ(start->calendars[0].name, "Arbeit");
  // One start() call makes two requests, in this order, and merges both answers into a single
  // StartInfo.
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].path, "/api/mail/start");
  EXPECT_EQ(all[1].path, "/api/kalender");
}

TEST_F(RestRead, StartWithout404MailboxAndCalendarFailureDropped) {
  // A 404 on the start request has a meaning of its own, "no mailbox", and ends the call before
  // the calendars are asked for.
  fake.answer("GET", "/api/mail/start", 404, "");
  auto b = backend();
  EXPECT_EQ(b.start().error(), BackendError::no_mailbox());
  EXPECT_EQ(fake.requests().size(), 1u);  // no calendar request

  fake.reset();
  // 2.5 is not a whole number, so the limit reads as 0. "hosting" is read from its member "an", so
  // a bare true in place of the object counts as false.
  fake.answer_json("GET", "/api/mail/start", json{{"grenzen", {{"anhang", 2.5}}}, {"hosting", true}});
  // A failed calendar request costs only the calendar list; the start itself still succeeds.
  fake.answer("GET", "/api/kalender", 404, "");
  auto start = b.start();
  ASSERT_TRUE(start);
  EXPECT_TRUE(start->calendars.empty());
  EXPECT_EQ(start->limits.attachment_bytes, 0u);
  EXPECT_FALSE(start->hosting);

  fake.reset();
  // The scripted body is empty, so the expected text comes from the backend and not from the
  // service.
  fake.answer("GET", "/api/mail/start", 503, "");
  EXPECT_EQ(b.start().error(), BackendError::unavailable("Talvo ist gerade nicht verfügbar."));
}

TEST_F(RestRead, ConversationAndBody) {
  // Ids are escaped one path segment at a time: the slash in "c/1" becomes %2F and does not split
  // the path. Routes are scripted in this encoded form.
  fake.answer_json("GET", "/api/mail/postfaecher/m%201/faeden/c%2F1",
                   json{{"nachrichten", json::array({{{"id", "n1"}}, {{"id", "n2"}}})}});
  fake.answer_json("GET", "/api/mail/nachrichten/n1/inhalt", json{{"text", "Hallo"}});
  // An empty "html" is not the same as a missing one: n2 must give an optional that holds "",
  // while n1, without the member, gives no value.
  fake.answer_json("GET", "/api/mail/nachrichten/n2/inhalt",
                   json{{"html", ""}, {"anhaenge", json::array({{{"id", "a1"}, {"name", "x.pdf"}}})}});
  auto b = backend();
  auto messages = b.thread_messages("m 1", "c/1", "eingang");
  ASSERT_TRUE(messages);
  ASSERT_EQ(messages->size(), 2u);
  EXPECT_EQ((*messages)[1].id, "n2");
  EXPECT_EQ(fake.requests()[0].target, "/api/mail/postfaecher/m%201/faeden/c%2F1?ordner=eingang");

  auto plain = b.message_body("n1");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->text, "Hallo");
  EXPECT_FALSE(plain->html);
  EXPECT_TRUE(plain->attachments.empty());
  auto html = b.message_body("n2");
  ASSERT_TRUE(html);
  EXPECT_EQ(html->html, std::optional<std::string>(""));
  ASSERT_EQ(html->attachments.size(), 1u);
  EXPECT_EQ(html->attachments[0].name, "x.pdf");
}

TEST_F(RestRead, RawDownloadsAreTheBytesAsSent) {
  // The length is passed because the text starts with a zero byte; without it the string would end
  // there and be empty. Four control or high bytes plus "GIF89a" make 10.
  std::string bytes("\x00\xff\r\nGIF89a", 10);
  // The bytes travel as base64 since 0xff is not valid UTF-8 and cannot stand in a JSON string.
  // The shell's base64 does the encoding, independent of the project's own decoder, and -w0 keeps
  // line breaks out of it.
  json b64 = talvo_konto::test::run_capture("printf '\\000\\377\\r\\nGIF89a' | base64 -w0");
  fake.route("GET", "/api/mail/nachrichten/n%2E1/anhaenge/a%2D1", json::array({{{"body_b64", b64}}}));
  fake.route("GET", "/api/mail/nachrichten/n1/bild", json::array({{{"body_b64", b64}}}));
  // A download must not be parsed: a body that is no JSON still comes back byte for byte.
  fake.route("GET", "/api/mail/nachrichten/n1/original", json::array({{{"body", "not json at all"}}}));
  auto b = backend();
  auto attachment = b.attachment("n.1", "a-1");
  ASSERT_TRUE(attachment);
  EXPECT_EQ(std::string(attachment->begin(), attachment->end()), bytes);
  // The picture's address is itself a query value, so its own "?", "&" and "=" have to be escaped,
  // or "y=2" would become a parameter of the outer request.
  auto picture = b.remote_image("n1", "https://bilder.example/a b.png?x=1&y=2");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), 10u);
  auto original = b.original_message("n1");
  ASSERT_TRUE(original);
  EXPECT_EQ(std::string(original->begin(), original->end()), "not json at all");
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].target,
            "/api/mail/nachrichten/n1/bild?u=https%3A%2F%2Fbilder%2Eexample%2Fa%20b%2Epng%3Fx%3D1%26y%3D2");
}

TEST_F(RestRead, SearchAndContacts) {
  fake.answer_json("GET", "/api/mail/suche", json{{"treffer", json::array({{{"id", "h1"}, {"betreff", "Angebot"}}})}});
  // Only the first entry has an address: 7 is no object and the last has just a name. One bad
  // entry does not spoil the rest of the list.
  fake.answer_json("GET", "/api/mail/kontakte",
                   json{{"kontakte", json::array({{{"adresse", "a@b.de"}, {"name", "A"}}, 7, {{"name", "ohne"}}})}});
  auto b = backend();
  // An empty mailbox is still sent, as "postfach=", whereas std::nullopt below leaves the
  // parameter out. The "ä" is escaped by its two UTF-8 bytes, C3 A4.
  auto hits = b.search("von:anna äpfel", std::string(""));
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].subject, "Angebot");
  (void)b.search("x", std::nullopt);
  (void)b.search("x", std::string("m 1"));
  auto contacts = b.contacts("an");
  ASSERT_TRUE(contacts);
  ASSERT_EQ(contacts->size(), 1u);  // the reader rejects the others
  EXPECT_EQ((*contacts)[0].person.address, "a@b.de");
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].target, "/api/mail/suche?q=von%3Aanna%20%C3%A4pfel&postfach=");
  EXPECT_EQ(all[1].target, "/api/mail/suche?q=x");
  EXPECT_EQ(all[2].target, "/api/mail/suche?q=x&postfach=m%201");
  EXPECT_EQ(all[3].target, "/api/mail/kontakte?q=an");
}

TEST_F(RestRead, AnswersOfAnotherShapeAreEmpty) {
  // These bodies are valid JSON of the wrong kind: an array, a string, null and an object without
  // the expected list. With status 200 they count as success with nothing in it.
  fake.answer("GET", "/api/mail/suche", 200, "[1,2]");
  fake.answer("GET", "/api/mail/kontakte", 200, "\"text\"");
  fake.answer("GET", "/api/mail/start", 200, "null");
  fake.answer("GET", "/api/kalender", 200, "{}");
  auto b = backend();
  EXPECT_TRUE(b.search("x", std::nullopt)->empty());
  EXPECT_TRUE(b.contacts("x")->empty());
  auto start = b.start();
  ASSERT_TRUE(start);
  // Comparing the whole struct shows that no field kept anything but its default.
  EXPECT_EQ(*start, StartInfo{});
}

}  // namespace
}  // namespace orbisk_engine::rest_test
