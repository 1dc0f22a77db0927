/*
 * Checks the calls that change accounts, folders and settings: the JSON bodies they send, and how
 * they read short, odd or failing answers. Bodies are mostly compared as whole strings;
 * nlohmann::json keeps object members sorted by key, so the expected text is alphabetical whatever
 * order the backend fills them in. The recorded requests are read after the calls and are indexed
 * in call order, so adding a call in the middle of a test shifts the indices after it.
 */
#include "orbisk/engine/tests/rest/rest_fixture.hpp"

namespace orbisk_engine::rest_test {
namespace {

using nlohmann::json;

class RestSettings : public RestTest {};

TEST_F(RestSettings, DetectAccountReading) {
  struct Row {
    json answer;
    DetectedAccount expected;
  };
  // The first three rows settle the message. A text in "fehler" beats the hint; an empty one gives
  // no message and still blocks the hint; a value that is no string, here 5, counts as missing, so
  // the hint is used. Next, "art" must match in exact case, so "Microsoft" does not count, and
  // "erlaubt" must be a real boolean, so "ja" reads as false. Parts of the wrong type give the
  // default result.
  const std::vector<Row> rows = {
      {json{{"fehler", "Gibt es nicht."}, {"anbieter", {{"hinweis", "Hinweis"}}}},
       {"Gibt es nicht.", std::nullopt, false, false, false}},
      {json{{"fehler", ""}, {"anbieter", {{"hinweis", "Hinweis"}}}}, {std::nullopt, std::nullopt, false, false, false}},
      {json{{"fehler", 5}, {"anbieter", {{"hinweis", "Hinweis"}, {"name", ""}}}},
       {"Hinweis", std::nullopt, false, false, false}},
      {json{{"anbieter", {{"art", "microsoft"}, {"name", "Outlook"}}},
            {"erlaubt", true},
            {"microsoft", {{"verbunden", false}}}},
       {std::nullopt, "Outlook", true, true, false}},
      {json{{"anbieter", {{"art", "Microsoft"}}}, {"microsoft", {{"verbunden", true}}}, {"erlaubt", "ja"}},
       {std::nullopt, std::nullopt, false, false, true}},
      {json{{"anbieter", nullptr}, {"microsoft", true}}, {}},
      {json::array({1}), {}},
  };
  auto b = backend();
  for (const auto& row : rows) {
    fake.reset();
    fake.answer_json("POST", "/api/mail/konten/erkennen", row.answer);
    auto detected = b.detect_account("anna@x.de");
    ASSERT_TRUE(detected);
    // Printing the answer shows which row failed.
    EXPECT_EQ(*detected, row.expected) << row.answer.dump();
    EXPECT_EQ(fake.only_request().body, R"({"adresse":"anna@x.de"})");
  }
}

TEST_F(RestSettings, ConnectMailboxBodies) {
  fake.answer("POST", "/api/mail/konten", 200, "{}");
  auto b = backend();
  // No password and an empty password are different requests: the first sends "art":"microsoft"
  // without a "passwort" member, the second sends "passwort":"". The third case shows quotes being
  // escaped.
  ASSERT_TRUE(b.connect_mailbox("anna@x.de", std::nullopt));
  ASSERT_TRUE(b.connect_mailbox("anna@x.de", std::string("")));
  ASSERT_TRUE(b.connect_mailbox("anna@x.de", std::string("geheim \"1\"")));
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].body, R"({"adresse":"anna@x.de","art":"microsoft"})");
  EXPECT_EQ(all[1].body, R"({"adresse":"anna@x.de","passwort":""})");
  EXPECT_EQ(all[2].body, R"({"adresse":"anna@x.de","passwort":"geheim \"1\""})");
}

TEST_F(RestSettings, PasswordNeverInAnErrorText) {
  // The service's message repeats the password, so the whole text is replaced by a general one,
  // not just the matching part.
  fake.answer("POST", "/api/mail/konten", 400, R"({"error":"Anmeldung mit Kennwort7x fehlgeschlagen"})");
  auto b = backend();
  auto r = b.connect_mailbox("anna@x.de", std::string("Kennwort7x"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), BackendError::failed("Das hat gerade nicht geklappt. Bitte versuchen Sie es später erneut."));
  fake.reset();
  // The kind of the error still follows the status; only the text must be free of the password.
  fake.answer("POST", "/api/mail/konten", 503, R"({"error":"Kennwort7x"})");
  r = b.connect_mailbox("anna@x.de", std::string("Kennwort7x"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, BackendErrorKind::Unavailable);
  EXPECT_EQ(r.error().text.find("Kennwort7x"), std::string::npos);
  // Other messages pass unchanged.
  fake.reset();
  // This contains "Kennwort" but not the whole password "Kennwort7x", so it is passed on.
  fake.answer("POST", "/api/mail/konten", 400, R"({"error":"Falsches Kennwort."})");
  EXPECT_EQ(b.connect_mailbox("anna@x.de", std::string("Kennwort7x")).error(), BackendError::failed("Falsches Kennwort."));
}

TEST_F(RestSettings, FolderOperations) {
  fake.answer_json("POST", "/api/mail/postfaecher/m1/ordner", json{{"ordner", {{"rolle", "o7"}, {"name", "Neu"}}}});
  // An empty body with 200, like the 204 answers below, is a success for calls that return no
  // data.
  fake.answer("PATCH", "/api/mail/postfaecher/m1/ordner/o7", 200, "");
  fake.answer("DELETE", "/api/mail/postfaecher/m%201/ordner/o%2E7", 204, "");
  // The second answer has no "betroffen", which reads as a count of 0 and not as an error.
  fake.route("POST", "/api/mail/postfaecher/m1/ordner/papierkorb/leeren",
             json::array({{{"body", R"({"betroffen":12})"}}, {{"body", "{}"}}}));
  fake.answer("DELETE", "/api/mail/konten/m%2D1", 204, "");
  auto b = backend();
  auto folder = b.create_folder("m1", "Neu");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->name, "Neu");
  ASSERT_TRUE(b.rename_folder("m1", "o7", "Alt"));
  ASSERT_TRUE(b.delete_folder("m 1", "o.7"));
  EXPECT_EQ(b.empty_folder("m1", "papierkorb"), 12u);
  EXPECT_EQ(b.empty_folder("m1", "papierkorb"), 0u);
  ASSERT_TRUE(b.disconnect_mailbox("m-1"));
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].body, R"({"name":"Neu"})");
  EXPECT_EQ(all[1].method, "PATCH");
  EXPECT_EQ(all[1].body, R"({"name":"Alt"})");
  // Calls without data of their own still send an empty JSON object. Index 2 is the folder
  // deletion, 3 the first emptying.
  EXPECT_EQ(all[2].body, "{}");
  EXPECT_EQ(all[3].body, "{}");
  EXPECT_EQ(all[5].method, "DELETE");

  fake.reset();
  // An answer without a folder still succeeds and gives what read_folder makes of null.
  fake.answer("POST", "/api/mail/postfaecher/m1/ordner", 200, "[]");
  folder = b.create_folder("m1", "x");
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, read_folder(nullptr));
}

TEST_F(RestSettings, SettingsBodies) {
  fake.answer("PUT", "/api/mail/einstellungen", 200, "");
  fake.answer("PUT", "/api/mail/postfaecher/m1/abwesenheit", 200, "");
  fake.answer("PUT", "/api/mail/postfaecher/m1/regeln", 200, "");
  fake.answer_json("POST", "/api/mail/postfaecher/m1/regeln/anwenden", json{{"betroffen", 3}});
  auto b = backend();
  // The mailbox id is a key in the body here, not part of the path, so its space stays unescaped.
  ASSERT_TRUE(b.save_signature("m 1", "Gruß"));
  ASSERT_TRUE(b.save_categories({{"Rot", 1}, {"Blau", 4}}));
  Absence absence;
  absence.enabled = true;
  // Zero is a real start time and is sent as 1970-01-01T00:00:00.000Z, while the end, left unset,
  // is sent as null.
  absence.from = 0;
  absence.subject = "Urlaub";
  // Set on purpose: the expected body has no member for it, so the backend must not send it.
  absence.active = true;
  ASSERT_TRUE(b.set_absence("m1", absence));
  // An empty rule list is sent as an explicit [].
  ASSERT_TRUE(b.save_rules("m1", {}));
  Rule rule;
  rule.id = "r1";
  rule.name = "Chef";
  rule.conditions = {{RuleConditionKind::From, "chef@x.de"}};
  rule.actions = {{RuleActionKind::Flag, ""}};
  ASSERT_TRUE(b.save_rules("m1", {rule}));
  EXPECT_EQ(b.apply_rules("m1"), 3u);
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].body, R"({"signaturen":{"m 1":"Gruß"}})");
  EXPECT_EQ(all[1].body, R"({"kategorien":[{"farbe":1,"name":"Rot"},{"farbe":4,"name":"Blau"}]})");
  EXPECT_EQ(all[2].body, R"({"an":true,"betreff":"Urlaub","bis":null,"text":"","von":"1970-01-01T00:00:00.000Z"})");
  EXPECT_EQ(all[3].body, R"({"regeln":[]})");
  // Compared with write_rule's own output, so this shows that the rule passes through that writer,
  // not what the writer's format is.
  EXPECT_EQ(all[4].json()["regeln"][0], write_rule(rule));
  EXPECT_EQ(all[5].body, "{}");
  EXPECT_EQ(all[5].path, "/api/mail/postfaecher/m1/regeln/anwenden");
}

}  // namespace
}  // namespace orbisk_engine::rest_test
