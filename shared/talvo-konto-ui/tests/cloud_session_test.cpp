// End to end: the share dialog, the shared-with-me fetch and the assistant's
// tool loop through a real talvo_konto::Session against the loopback fake
// service; the fake's request log must hold what the service is sent.

#include <map>

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/share_dialog.hpp"
#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace talvo_konto_ui {
namespace {

using Json = nlohmann::json;
using gui::Role;

// Signs a user in through the stored sign-in, so that open_session yields a session ready to send
// requests. A test first routes the fake service's answers, then drives the interface and finally
// compares the requests the fake recorded.
struct CloudSession : talvo_konto::test::SessionTest {
  void SetUp() override {
    SessionTest::SetUp();
    // Stored before a test opens its session, which then starts signed in. The expiry lies an hour
    // ahead, so the token does not run out during a test.
    store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
  }
  // Turns each body into an answer with status 200, in the order given. A query, where there is
  // one, is passed on to the fake as part of the route.
  void route(const std::string& method, const std::string& path, const std::vector<std::string>& bodies,
             const std::optional<std::string>& query = std::nullopt) {
    Json answers = Json::array();
    for (const auto& b : bodies) answers.push_back({{"status", 200}, {"body", b}});
    fake.route(method, path, answers, query);
  }
  // The requests that reached the service under /api/, in order.
  std::vector<talvo_konto::test::RecordedRequest> api_requests() {
    std::vector<talvo_konto::test::RecordedRequest> out;
    // The configuration request is left out, as are paths outside /api/ such as the token
    // endpoint, so that tests can count and index just the requests their own steps cause.
    for (auto& r : fake.requests())
      if (r.path.starts_with("/api/") && r.path != "/api/konto-konfig") out.push_back(r);
    return out;
  }
};

TEST_F(CloudSession, LoadGrantAndRemoveThroughTheSession) {
  route("GET", "/api/dateien/f-1/freigaben",
        {R"({"datei":{"name":"Bericht.docx"},"freigaben":[{"id":"r9","art":"raum","name":"Alt","anzahl":2}]})"});
  route("GET", "/api/dateien/empfaenger",
        {R"({"personen":[{"id":"p1","name":"Ada Lind","email":"ada@firma.example"}],"raeume":[]})"});
  route("PUT", "/api/dateien/f-1/freigaben",
        {R"({"freigaben":[{"id":"r9","art":"raum","name":"Alt"},{"id":"p1","name":"Ada Lind","recht":"bearbeiten"}]})"});
  route("DELETE", "/api/dateien/f-1/freigaben/person/p1", {R"({"freigaben":[{"id":"r9","art":"raum","name":"Alt"}]})"});
  route("GET", "/api/dateien/geteilt", {R"({"dateien":[{"id":"s1","name":"Geteilt.pptx","version":4}]})"}, "app=lumivo");

  auto session = open_session();
  test::Harness h;
  std::optional<ShareDialog> dialog =
      ShareDialog::open(session_share_request(session), "f-1", "local", Language::German, *h.ctx);
  // The body dereferences dialog on each frame, so no frame may be drawn once dialog has been
  // reset.
  h.body = [&](gui::Frame& f) { dialog->show(f, AccountColors::light()); };
  auto settle = [&] {
    ASSERT_TRUE(test::wait_until([&] { return !dialog->busy(); }, [&] { h.frames(1); }));
    h.frames(3);
  };
  // Opening the dialog starts the loading of the grants and the possible recipients; both must be
  // in before Ada's check box can be clicked.
  settle();
  ASSERT_TRUE(dialog->loaded) << dialog->error.value_or("");
  EXPECT_TRUE(h.find(Role::Label, "„Bericht.docx“ teilen"));

  ASSERT_TRUE(h.click_on(Role::CheckBox, "Ada Lind"));
  h.frames(2);
  ASSERT_TRUE(h.click_on(Role::RadioButton, "Bearbeiten"));
  h.frames(2);
  ASSERT_TRUE(h.click_on(Role::Button, "Teilen"));
  settle();
  EXPECT_TRUE(h.find(Role::Label, "Geteilt"));
  // The answer to PUT carries the complete list and replaces the loaded one: one grant before, two
  // in the answer, two now rather than three.
  EXPECT_EQ(dialog->grants.size(), 2u);

  // Ada's row is the second grant: its "Entfernen" is the second link.
  std::optional<gui::AccessNode> remove;
  int seen = 0;
  // seen counts only matching links, because the conditions before it stop the evaluation early.
  // The first match compares 0 with 1 and is passed over, the second compares 1 and is kept.
  for (const auto& n : h.access().nodes())
    if (n.role == Role::Link && n.name == "Entfernen" && seen++ == 1) remove = n;
  ASSERT_TRUE(remove && remove->rect);
  h.click(remove->rect->center());
  h.frames(2);
  // The link only asks for confirmation. The button of the same name sends the removal, and the
  // role tells the two apart.
  EXPECT_TRUE(h.find(Role::Label, "Ada Lind verliert den Zugriff auf „Bericht.docx“."));
  ASSERT_TRUE(h.click_on(Role::Button, "Entfernen"));
  settle();
  EXPECT_TRUE(h.find(Role::Label, "Zugriff entfernt"));
  EXPECT_EQ(dialog->grants.size(), 1u);
  // Ends the dialog before the direct fetch below, which needs no window and returns its result
  // straight away.
  dialog.reset();

  auto shared = fetch_shared_with_me(*session_share_request(session), "lumivo");
  ASSERT_TRUE(shared);
  ASSERT_EQ(shared->size(), 1u);
  EXPECT_EQ((*shared)[0].version, 4u);

  const auto sent = api_requests();
  // Two requests for loading, one PUT, one DELETE and the shared-with-me fetch. A sixth would mean
  // that the dialog loads the list again after a change instead of using the answer.
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0].method + " " + sent[0].target, "GET /api/dateien/f-1/freigaben");
  EXPECT_EQ(sent[1].method + " " + sent[1].target, "GET /api/dateien/empfaenger");
  EXPECT_EQ(sent[2].method + " " + sent[2].target, "PUT /api/dateien/f-1/freigaben");
  // Compared byte for byte: the keys are sorted and there are no spaces. The existing grant r9 is
  // not sent along, only the new recipient.
  EXPECT_EQ(sent[2].body, R"({"empfaenger":[{"art":"person","id":"p1"}],"recht":"bearbeiten"})");
  EXPECT_EQ(sent[2].header("Content-Type"), "application/json");
  EXPECT_EQ(sent[3].method + " " + sent[3].target, "DELETE /api/dateien/f-1/freigaben/person/p1");
  EXPECT_EQ(sent[3].body, "");
  EXPECT_EQ(sent[4].target, "/api/dateien/geteilt?app=lumivo");
  for (const auto& r : sent) EXPECT_EQ(r.header("Authorization"), "Bearer TOKEN-1");
}

TEST_F(CloudSession, ThreeToolCallingAnswersThenAText) {
  route("GET", "/api/quenloft/ki", {R"({"an":true})"});
  // One answer for each round: a call with text, two calls of which rm_rf is not offered, a call
  // beside an unknown field, and a closing text without calls.
  route("POST", "/api/quenloft/ki",
        {R"({"text":"Ich lege los.","aufrufe":[{"id":"c1","name":"add_slide","args":{"title":"Ziele"}}]})",
         R"({"aufrufe":[{"id":"c2","name":"set_text","args":{"id":7,"text":"Umsatz"}},{"id":"c3","name":"rm_rf"}]})",
         R"({"aufrufe":[{"id":"c4","name":"go_to_slide","args":{"slide":2}}],"extra":{"ignored":true}})",
         R"({"text":"Fertig: eine Folie mit Zielen."})"});
  auto session = open_session();
  const std::vector<Json> tools = {Json{{"name", "add_slide"}}, Json{{"name", "set_text"}}, Json{{"name", "go_to_slide"}}};
  // The last argument is the language; 1 is German, which gives "sprache":"de" in the bodies and
  // the "Fehler:" texts below.
  AiPanel panel("lumivo", tools, session_ai_backend(session), 1);
  test::Harness h;
  // Draws nothing; calling poll by hand takes the place of the frames that would otherwise collect
  // finished rounds.
  auto poll = [&] { panel.poll(*h.ctx, true); };
  poll();
  ASSERT_TRUE(test::wait_until([&] { return panel.availability == AiPanel::kAvailable; }, poll));

  std::vector<std::string> executed;
  panel.ask(*h.ctx, "Mach eine Folie", "Folie 1 von 1");
  // The bound keeps a panel that goes on asking for tools from looping forever. Three passes carry
  // calls and the fourth breaks on the closing text.
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(test::wait_until([&] { return !panel.round_running(); }, poll));
    auto calls = panel.take_calls();
    if (calls.empty()) break;
    std::vector<ToolResult> results;
    for (const auto& c : calls) {
      executed.push_back(c.name);
      // set_text is reported as failed on purpose, so the third request shows how an error travels
      // back to the model.
      results.push_back({c.id, c.name == "set_text" ? "Form 7 gibt es nicht" : "OK", c.name == "set_text"});
    }
    // The context is fresh in each round: pass 0 sends "Folie 2 von 2", pass 2 sends "Folie 4 von
    // 2", which the fourth body is checked for.
    panel.continue_with_results(*h.ctx, std::move(results), "Folie " + std::to_string(round + 2) + " von 2");
  }
  EXPECT_EQ(executed, (std::vector<std::string>{"add_slide", "set_text", "go_to_slide"}))
      << "the unoffered rm_rf never reached the program";
  EXPECT_EQ(panel.log.back(), AiLogEntry::answer("Fertig: eine Folie mit Zielen."));

  std::vector<std::string> bodies;
  // The availability check is a GET to the same path, so only the POST requests count as rounds.
  for (const auto& r : api_requests())
    if (r.method == "POST") {
      bodies.push_back(r.body);
      EXPECT_EQ(r.header("Authorization"), "Bearer TOKEN-1");
    }
  ASSERT_EQ(bodies.size(), 4u);
  const std::string tools_json = R"("tools":[{"name":"add_slide"},{"name":"set_text"},{"name":"go_to_slide"}])";
  EXPECT_EQ(bodies[0], R"({"app":"lumivo","kontext":"Folie 1 von 1","messages":[{"content":"Mach eine Folie","role":"user"}],"sprache":"de",)" +
                           tools_json + "}");
  // Each round sends the whole conversation again: the question, the assistant's text with its
  // call, then the result tied to that call by tool_call_id.
  EXPECT_EQ(bodies[1],
            R"({"app":"lumivo","kontext":"Folie 2 von 2","messages":[{"content":"Mach eine Folie","role":"user"},)"
            R"({"content":"Ich lege los.","role":"assistant","tool_calls":[{"args":{"title":"Ziele"},"id":"c1","name":"add_slide"}]},)"
            R"({"content":"OK","role":"tool","tool_call_id":"c1"}],"sprache":"de",)" +
                tools_json + "}");
  // Messages 0 to 2 are those of the second body and 3 is the assistant's pair of calls, so the
  // results for c2 and c3 are at 4 and 5, in call order. rm_rf gets its error from the panel, as
  // the host never saw it.
  const Json third = Json::parse(bodies[2]);
  EXPECT_EQ(third["messages"][4].dump(), R"({"content":"Fehler: Form 7 gibt es nicht","role":"tool","tool_call_id":"c2"})");
  EXPECT_EQ(third["messages"][5].dump(),
            R"({"content":"Fehler: Unbekanntes Werkzeug rm_rf.","role":"tool","tool_call_id":"c3"})");
  const Json fourth = Json::parse(bodies[3]);
  // The six messages of the third round plus the assistant's c4 call at 6 and its result at 7.
  EXPECT_EQ(fourth["messages"].size(), 8u);
  EXPECT_EQ(fourth["messages"][6]["tool_calls"][0]["args"]["slide"], 2);
  EXPECT_EQ(fourth["kontext"], "Folie 4 von 2");
}

// A round the service fails: the panel says why in the interface's words,
// never "HTTP 0 :" and never "Done." for an answer that is not there.
TEST_F(CloudSession, AFailingRoundIsSaidInTheInterfacesWords) {
  // Keyed by the name of the failing answer, with the English text first and the German second.
  const std::map<std::string, std::pair<std::string, std::string>> said = {
      {"500", {"Talvo isn't available right now. Please try again in a few minutes.",
               "Talvo ist gerade nicht verfügbar. Bitte versuchen Sie es in ein paar Minuten erneut."}},
      {"cut", {"Talvo can't be reached. Check the internet connection.",
               "Talvo ist nicht erreichbar. Prüfen Sie die Internetverbindung."}},
      {"garbled", {"Talvo's answer couldn't be read.", "Die Antwort von Talvo ließ sich nicht lesen."}},
      {"too big", {"Talvo's answer was too big.", "Die Antwort von Talvo war zu groß."}},
  };
  for (const auto& row : talvo_konto::test::failing_answers()) {
    for (const bool german : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (german ? " de" : " en"));
      // All passes share one fixture object, so the fake is reset and the sign-in stored again
      // before each of them.
      fake.reset();
      SetUp();
      route("GET", "/api/quenloft/ki", {R"({"an":true})"});
      // Routed directly, since the route helper would wrap the answer in a status 200.
      fake.route("POST", "/api/quenloft/ki", Json::array({row.answer}));
      auto session = open_session();
      // The session and the panel each hold a language of their own, so both are set to the same
      // one.
      session->set_language(german ? "de" : "en");
      AiPanel panel("vantrel", {}, session_ai_backend(session), german ? 1 : 0);
      test::Harness h{{420, 700}};
      h.body = [&](gui::Frame& f) {
        panel.poll(f.context(), true);
        if (panel.open && panel.availability == AiPanel::kAvailable) (void)panel.show(f, AccountColors::light(), {});
      };
      ASSERT_TRUE(test::wait_until([&] { return panel.availability == AiPanel::kAvailable; }, [&] { h.frames(1); }));
      // Set directly because this body draws no title button to click.
      panel.open = true;
      panel.ask(*h.ctx, "Fasse zusammen", "Seite 1 von 1");
      ASSERT_TRUE(test::wait_until([&] { return !panel.round_running(); }, [&] { h.frames(1); }));
      h.frames(2);
      // at throws for a name missing from the table, so a new kind of failing answer cannot pass
      // without its texts.
      const auto& [en, de] = said.at(row.name);
      EXPECT_EQ(panel.log.back(), AiLogEntry::notice(german ? de : en));
      EXPECT_TRUE(h.find(Role::Label, german ? de : en)) << "the panel shows it";
      EXPECT_TRUE(signed_in(session)) << "a failing service is no sign-out";
    }
  }
}

// A token the service revoked: the renewal it then refuses ends the sign-in,
// and the first request says so in the interface's words; the session shows
// the reason where the account asks for a new sign-in.
TEST_F(CloudSession, ARevokedTokenAsksForANewSignIn) {
  // The stored token still has an hour to run, so it is this 401 that leads to the renewal, and
  // the 400 below refuses it.
  fake.answer("POST", "/api/quenloft/ki", 401, R"({"error":"token revoked"})");
  fake.answer("POST", "/auth/v1/token", 400, R"({"error":"invalid_grant"})");
  auto session = open_session();
  session->set_language("de");
  auto backend = session_ai_backend(session);
  // Called directly and without a panel, so the error is what the backend itself returns.
  auto answer = backend->request(Json::object());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Ihre Anmeldung bei Talvo ist abgelaufen. Bitte melden Sie sich erneut an.");
  EXPECT_FALSE(signed_in(session));
  // The notice is in English although the session is set to German; only the request's error above
  // follows the language.
  EXPECT_EQ(session->notice(), "Your Talvo sign-in has ended. Please sign in again.");
  // One attempt only: a refused renewal is not tried again.
  EXPECT_EQ(requests_to("/auth/v1/token").size(), 1u);
}

}  // namespace
}  // namespace talvo_konto_ui
