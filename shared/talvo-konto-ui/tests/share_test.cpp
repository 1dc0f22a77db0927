// The wire side of sharing: paths, bodies, answer records with their
// defaults, the shared-with-me rules, refused saves and the workers.

#include "shared/talvo-konto-ui/share.hpp"

#include <gtest/gtest.h>

#include "shared/gui/headless.hpp"
#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"

namespace talvo_konto_ui {
namespace {

using Json = nlohmann::json;
using talvo_konto::CloudError;
using test::bytes;
using L = Language;

TEST(SharePaths, IdsKeepOnlyIdCharacters) {
  struct Row {
    std::string_view file, grant;
    bool chat;
    std::optional<std::string> grants, remove;
    const char* why;
  };
  // Letters, digits, "-" and "_" stay and everything else is dropped, not escaped: "../x y/z"
  // becomes "xyz". A file id with nothing left gives neither path; an empty grant id costs only
  // the removal path.
  const Row rows[] = {
      {"a-1_B", "p7", false, "/api/dateien/a-1_B/freigaben", "/api/dateien/a-1_B/freigaben/person/p7", "kept whole"},
      {"../x y/z", "r 1", true, "/api/dateien/xyz/freigaben", "/api/dateien/xyz/freigaben/raum/r1",
       "dots, slashes and spaces go"},
      {"d\u00E4tei", "g?x=1#", false, "/api/dateien/dtei/freigaben", "/api/dateien/dtei/freigaben/person/gx1",
       "a non-ASCII letter and query characters go"},
      {"../", "p", false, std::nullopt, std::nullopt, "nothing left of the file id: no request"},
      {"f", "\u00FC/", true, "/api/dateien/f/freigaben", std::nullopt, "nothing left of the grant id: no request"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(grants_path(r.file), r.grants) << r.why;
    EXPECT_EQ(remove_grant_path(r.file, r.chat, r.grant), r.remove) << r.why;
  }
  // The app's name goes into the query, while the path stays the same for every app.
  EXPECT_EQ(shared_with_me_path("tabrix"), "/api/dateien/geteilt?app=tabrix");
}

TEST(ShareBody, PersonThenChatInOneRequest) {
  // "r/1" would lose its slash in a path. In the body it must stay, as JSON needs no such filter.
  const std::vector<Recipient> who{{"p1", false}, {"r/1", true}};
  EXPECT_EQ(bytes(grant_body(who, AccessRight::Edit)),
            R"({"empfaenger":[{"art":"person","id":"p1"},{"art":"raum","id":"r/1"}],"recht":"bearbeiten"})")
      << "ids inside the body are sent unchanged";
  // Without recipients the body still has its "empfaenger" key, with an empty array.
  EXPECT_EQ(bytes(grant_body({}, AccessRight::View)), R"({"empfaenger":[],"recht":"ansehen"})");
}

TEST(ShareRecords, GrantsWithTheirDefaults) {
  const Json answer = Json::parse(R"({"datei":{"name":"Plan.pptx"},"freigaben":[
    {"id":"g1","art":"person","name":"Ada","email":"ada@x.de","recht":"bearbeiten"},
    {"id":"g2","art":"Raum","name":"Capital Raum","recht":"Bearbeiten"},
    {"id":"g3","art":"raum","name":"Vertrieb","raum_art":"kanal","anzahl":12,"recht":"ansehen"},
    {"id":"g4","art":"raum","name":"Ops","anzahl":1.0},
    {"id":"g5","art":"raum","name":"Ben","raum_art":"direkt","anzahl":2},
    {"id":"g6","art":"raum","name":"Alt","weg":true},
    {"id":"g7","name":"Old","weg":1},
    {"id":7,"name":"numeric id"},
    {"id":"g8"},
    "junk"]})");
  const auto g = parse_share_grants(answer, L::English);
  // Ten entries go in and seven come out: the numeric id, g8 without a name and the bare string
  // are dropped, while the others keep their order.
  ASSERT_EQ(g.size(), 7u);
  // The two flags at the end are the right to edit and whether the grantee is gone.
  EXPECT_EQ(g[0], (ShareGrant{"g1", false, "Ada", "ada@x.de", true, false}));
  // The values are compared with their exact case. An unknown right falls back to the lesser one,
  // viewing, so a misspelt value never grants editing.
  EXPECT_EQ(g[1], (ShareGrant{"g2", false, "Capital Raum", "", false, false}))
      << "\"Raum\" is a person, \"Bearbeiten\" is view only";
  // The kind of chat comes from "raum_art": "kanal" is a channel, "direkt" a one-to-one chat, and
  // without the field it is a group. The number of people follows if "anzahl" is an integer; 1.0
  // is not one in JSON terms here.
  EXPECT_EQ(g[2].detail, "Channel \u00B7 12 people");
  EXPECT_EQ(g[3].detail, "Group") << "a count that is not an integer is left out";
  EXPECT_EQ(g[4].detail, "One-to-one chat \u00B7 2 people");
  // For a chat that is gone, the explanation takes the place of kind and count.
  EXPECT_EQ(g[5], (ShareGrant{"g6", true, "Alt", "This chat no longer exists, or you are no longer in it", false, true}));
  EXPECT_EQ(g[6].detail, "") << "\"weg\" must be the value true";
  EXPECT_FALSE(g[6].gone);
  EXPECT_EQ(file_name_of(answer), "Plan.pptx");
  // An object where the array belongs reads as no grants rather than as an error.
  EXPECT_EQ(parse_share_grants(Json::parse(R"({"freigaben":{}})"), L::English).size(), 0u);
  // Polish has a separate plural form for 3, so the count has to choose the word and not just be
  // put in front of it.
  EXPECT_EQ(parse_share_grants(Json::parse(R"({"freigaben":[{"id":"g","art":"raum","name":"T","anzahl":3}]})"), L::Polish)[0].detail,
            "Grupa \u00B7 3 osoby");
}

TEST(ShareRecords, CandidatesChatsFirst) {
  const Json answer = Json::parse(R"({
    "personen":[{"id":"p1","name":"Ada","email":"ada@x.de"},{"id":"p2","name":"Bo"},{"name":"no id"}],
    "raeume":[{"id":"r1","titel":"Team","andere":4,"anzahl":5},
              {"id":"r2","titel":"Ada & me","art":"direkt","andere":1,"anzahl":2},
              {"id":"r3","titel":"Vertrieb","art":"kanal","andere":-3},
              {"id":"r4","name":"no title"}]})");
  const auto c = parse_share_candidates(answer, L::German);
  // Three chats and two people remain; the person without an id and the chat without "titel" are
  // dropped. The answer lists people first, but the result starts with the chats.
  ASSERT_EQ(c.size(), 5u);
  // The text shows "anzahl" (5), while the record keeps "andere" (4) as a number of its own. The
  // last flag marks a one-to-one chat.
  EXPECT_EQ(c[0], (ShareCandidate{"r1", true, "Team", "Gruppe \u00B7 5 Personen", 4, false}));
  EXPECT_EQ(c[1], (ShareCandidate{"r2", true, "Ada & me", "Einzelchat \u00B7 2 Personen", 1, true}));
  EXPECT_EQ(c[2], (ShareCandidate{"r3", true, "Vertrieb", "Kanal \u00B7 0 Personen", 0, false}))
      << "a chat without \"anzahl\" shows the count of 0; a negative \"andere\" is 0";
  EXPECT_EQ(c[3], (ShareCandidate{"p1", false, "Ada", "ada@x.de", 0, false}));
  EXPECT_EQ(c[4], (ShareCandidate{"p2", false, "Bo", "", 0, false}));
}

TEST(ShareRecords, SharedFilesWithTheirDefaults) {
  struct Row {
    const char* entry;
    std::optional<SharedFile> want;
    const char* why;
  };
  // The time is cut to minutes and its T becomes a blank, without conversion to local time:
  // 05:06:07Z reads 05:06. Among the chats in "ueber", entries with an empty or missing title are
  // left out. A version that is missing, negative or fractional reads 1, but 0 is kept.
  const Row rows[] = {
      {R"({"id":"f1","name":"A","geaendert_am":"2026-03-04T05:06:07Z","besitzer":{"name":"Ada"},
           "ueber":[{"titel":"Team"},{"titel":""},{"x":1},{"titel":"Ops"}],"version":7,"recht":"bearbeiten"})",
       SharedFile{"f1", "A", "2026-03-04 05:06", "Ada", {"Team", "Ops"}, 7, true}, "everything"},
      {R"({"id":"f2","name":"B","geaendert_am":"2026-03-04"})", SharedFile{"f2", "B", "2026-03-04", "", {}, 1, false},
       "a date alone is shown whole"},
      {R"({"id":"f3","name":"C","version":-1,"ueber":"Team","recht":"Bearbeiten"})",
       SharedFile{"f3", "C", "", "", {}, 1, false}, "negative version reads 1"},
      {R"({"id":"f4","name":"D","version":1.5,"geaendert_am":5})", SharedFile{"f4", "D", "", "", {}, 1, false},
       "fractional version reads 1"},
      {R"({"id":"f5","name":"E","version":0})", SharedFile{"f5", "E", "", "", {}, 0, false}, "zero is a version"},
      {R"({"id":5,"name":"F"})", std::nullopt, "numeric id"},
      {R"({"id":"f6"})", std::nullopt, "no name"},
      {R"([1])", std::nullopt, "not an object"},
  };
  // An entry without a usable id or name gives no record at all, while flaws in the other fields
  // only lead to their defaults.
  for (const Row& r : rows) EXPECT_EQ(SharedFile::from_json(Json::parse(r.entry)), r.want) << r.why;
}

TEST(SharedWithMe, MissingFeatureGivesAnEmptyList) {
  struct Row {
    ShareAnswer answer;
    std::expected<std::size_t, std::string> want;  // entries or the failure text
    const char* why;
  };
  // A 404 without a code and the code "app_sitzung" both mean that the service lacks the feature,
  // which gives an empty list and no error. Any other failure passes its message on. In the first
  // row one of three entries has a numeric id, so 2 remain.
  const Row rows[] = {
      {Json::parse(R"({"dateien":[{"id":"a","name":"A"},{"id":1},{"id":"b","name":"B"}]})"), 2u, "skips invalid"},
      {Json::parse(R"({"dateien":{}})"), 0u, "not an array"},
      {std::unexpected(CloudError{"", "Talvo: 404", 404}), 0u, "404 without a code"},
      {std::unexpected(CloudError{"app_sitzung", "Nope", 403}), 0u, "app_sitzung"},
      {std::unexpected(CloudError{"kein_pfad", "Gibt es nicht", 404}), std::unexpected(std::string("Gibt es nicht")),
       "404 with another code"},
      {std::unexpected(CloudError{"", "No connection to Talvo.", 0}),
       std::unexpected(std::string("No connection to Talvo.")), "no answer"},
  };
  for (const Row& r : rows) {
    // A new recorder for each row starts the call count at zero, so the check for exactly one
    // request holds row by row.
    test::RecordingShare share;
    share.answer("GET", "/api/dateien/geteilt?app=vantrel", r.answer);
    auto got = fetch_shared_with_me(*share.fn(), "vantrel");
    // Must stop the test on a mismatch, since the lines below read the value or the error of both
    // sides.
    ASSERT_EQ(got.has_value(), r.want.has_value()) << r.why;
    if (got) EXPECT_EQ(got->size(), *r.want) << r.why;
    else EXPECT_EQ(got.error(), r.want.error()) << r.why;
    ASSERT_EQ(share.count(), 1u);
    EXPECT_EQ(share.calls()[0].method, "GET");
    EXPECT_FALSE(share.calls()[0].body);
  }
}

TEST(SaveConflicts, ByStatusAndCode) {
  using S = SaveConflict;
  struct Row {
    std::uint16_t status;
    const char* answer;
    std::optional<S> want;
  };
  // Status and code have to fit together: "nur_ansehen" means view only with 403 and nothing with
  // 409. For 412 and 404 the status is enough, even if the body is null. A code that isn't a
  // string counts as no code.
  const Row rows[] = {
      {412, "{}", S{S::NewerVersion}}, {403, R"({"code":"nur_ansehen"})", S{S::ViewOnly}},
      {403, "{}", std::nullopt},       {403, R"({"code":"anders"})", std::nullopt},
      {404, "null", S{S::Gone}},       {409, R"({"code":"nur_ansehen"})", std::nullopt},
      {500, "{}", std::nullopt},       {403, R"({"code":5})", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(SaveConflict::from_response(r.status, Json::parse(r.answer)), r.want) << r.status << r.answer;
}

TEST(ShareFailures, MissingFeatureAndTranslatedMessages) {
  // The missing feature has its own text, whatever message the service sent. It is recognised by
  // "app_sitzung" or by a 404 with an empty code.
  EXPECT_EQ(share_failure_text({"app_sitzung", "x", 403}, L::German), "Dieses Talvo kann Dateien noch nicht teilen.");
  EXPECT_EQ(share_failure_text({"", "x", 404}, L::English), "This Talvo cannot share files yet.");
  // The same 404 with a code is an ordinary failure, so its message is used.
  EXPECT_EQ(share_failure_text({"weg", "Gone away", 404}, L::German), "Gone away") << "an unknown message stays";
  // A message that is known gets translated; the empty code and the status of 0 don't matter for
  // that.
  EXPECT_EQ(share_failure_text({"", "No connection to Talvo.", 0}, L::Polish), "Brak połączenia z Talvo.");
}

// The workers: a load asks for the grants, then the recipients, and answers once.
struct WorkerTest : ::testing::Test {
  std::unique_ptr<gui::Context> ctx = test::headless_context();
  test::RecordingShare share;

  std::optional<ShareWorkerMessage> next(platform::Receiver<ShareWorkerMessage>& rx) {
    // A timeout and a closed channel both come back as nullopt, so the tests that care about the
    // difference call recv_for themselves.
    auto m = rx.recv_for(std::chrono::seconds(30));
    if (!m) return std::nullopt;
    return std::move(*m);
  }
};

TEST_F(WorkerTest, LoadSendsBothAnswersOrTheFirstFailure) {
  // Both answers are scripted before the worker starts, because it sends its requests from then
  // on.
  share.answer("GET", "/api/dateien/f1/freigaben", Json::parse(R"({"freigaben":[]})"));
  share.answer("GET", "/api/dateien/empfaenger", Json::parse(R"({"personen":[]})"));
  auto rx = start_share_load(share.fn(), "/api/dateien/f1/freigaben", WindowWaker::of(*ctx));
  ASSERT_TRUE(rx);
  auto m = next(*rx);
  ASSERT_TRUE(m);
  auto* loaded = std::get_if<ShareLoaded>(&*m);
  ASSERT_TRUE(loaded && loaded->answers);
  // The pair holds the grants first and the recipients second.
  EXPECT_EQ(loaded->answers->second, Json::parse(R"({"personen":[]})"));
  // Closed, and not a timeout, shows that the worker has given up its sender after the single
  // message.
  EXPECT_EQ(rx->recv_for(std::chrono::seconds(30)).error(), platform::RecvError::Closed) << "one message only";
  ASSERT_EQ(share.count(), 2u);
  EXPECT_EQ(share.calls()[1].path, "/api/dateien/empfaenger");

  // No answer is scripted for this path, so the recorder gives a 404. The total goes from 2 to 3:
  // the failed grants request is the only one added.
  auto failing = start_share_load(share.fn(), "/api/dateien/other/freigaben", WindowWaker::of(*ctx));
  auto f = next(*failing);
  ASSERT_TRUE(f);
  EXPECT_EQ(std::get<ShareLoaded>(*f).answers.error().status, 404);
  EXPECT_EQ(share.count(), 3u) << "no recipients request after a failure";
}

TEST_F(WorkerTest, ChangeCarriesItsNoticeAndADroppedReceiverIsHarmless) {
  share.answer("DELETE", "/api/dateien/f/freigaben/raum/r1", Json::parse(R"({"freigaben":[]})"));
  // A DELETE goes without a body, hence the nullopt. The notice isn't part of the request; it
  // travels through the worker and comes back with the answer.
  auto rx = start_share_change(share.fn(), "DELETE", "/api/dateien/f/freigaben/raum/r1", std::nullopt,
                               "Access removed", WindowWaker::of(*ctx));
  auto m = next(*rx);
  ASSERT_TRUE(m);
  EXPECT_EQ(std::get<ShareChanged>(*m).notice, "Access removed");
  EXPECT_TRUE(std::get<ShareChanged>(*m).answer);

  // With the gate closed the worker is held inside its request while the receiver goes away.
  share.gate().close();
  {
    auto dropped = start_share_change(share.fn(), "PUT", "/api/dateien/f/freigaben", Json::object(), "Shared",
                                      WindowWaker::of(*ctx));
    ASSERT_TRUE(dropped);
    // The worker must have reached the gate before the block ends and destroys the receiver;
    // otherwise the order under test would be left to chance.
    ASSERT_TRUE(test::wait_until([&] { return share.gate().waiting() == 1; }));
  }
  share.gate().open();  // the worker's send now fails quietly
  // Waits until the worker has passed the gate, so the test doesn't end while it is still held
  // there.
  ASSERT_TRUE(test::wait_until([&] { return share.gate().waiting() == 0; }));
}

}  // namespace
}  // namespace talvo_konto_ui
