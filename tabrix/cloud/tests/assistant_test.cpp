/*
 * Runs scripted assistant conversations on a blank workbook, first with an in-process backend and
 * then through a real session against the fake service. Each test pumps the assistant until the
 * panel is available, asks once and pumps again until the final text is in. It then checks the
 * workbook, the undo stack and the tool results sent back in the second request. English is set as
 * the interface language, while the calls carry German number input.
 */
#include "tabrix/cloud/assistant.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_cloud {
namespace {

using Json = nlohmann::json;
using talvo_konto_ui::AiPanel;

// One tool call in the shape the assistant sends: id, tool name and arguments.
Json call(const char* id, const char* name, Json args) { return Json{{"id", id}, {"name", name}, {"args", std::move(args)}}; }

// A scripted assistant asks for three calls: one that writes, one the panel
// refuses (no such tool) and one with a word the executor refuses; only the
// first changes the workbook, and every result goes back in the next round.
TEST(TabrixCloudAssistant, ScriptedCallsRunOnTheWorkbook) {
  tabrix_kern::ScopedUiLanguage english(tabrix_kern::UiLanguage::English);
  auto ctx = talvo_konto_ui::test::headless_context();
  tabrix_app::SheetApp app{tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank())};
  talvo_konto_ui::test::ScriptedAi ai;
  // Two rounds: the first answer holds three calls, the second only text, which ends the
  // conversation.
  ai.script({Json{{"aufrufe", Json::array({call("c1", "zellen_schreiben", {{"zellen", {{{"zelle", "A1"}, {"inhalt", "1,5"}}}}}),
                                           call("c2", "alles_loeschen", Json::object()),
                                           call("c3", "bedingte_formatierung", {{"bereich", "A1"}, {"regel", "weg"}})})}},
             Json{{"text", "Fertig."}}});
  AiPanel& panel = sheet_ai_panel(app);
  EXPECT_EQ(panel.tools.size(), 16u);
  EXPECT_EQ(panel.app, "tabrix");
  panel.set_backend(ai.backend());
  // Availability is only learned by pumping, and the question has to wait for it.
  ASSERT_TRUE(talvo_konto_ui::test::wait_until([&] { return panel.availability == AiPanel::kAvailable; },
                                               [&] { pump_ai_assistant(app, *ctx, true); }));
  // Counted before the question, so the difference below belongs to the calls alone.
  const std::size_t steps = app.doc.undo_stack.size();
  panel.ask(*ctx, "Bitte", "k");
  // Two finished rounds are not enough; the panel must also have taken in the last answer.
  ASSERT_TRUE(talvo_konto_ui::test::wait_until([&] { return ai.rounds_done() == 2 && !panel.busy(); },
                                               [&] { pump_ai_assistant(app, *ctx, true); }));
  EXPECT_EQ(app.doc.workbook.sheets[0].content_at(0, 0).value().as_number(), 1.5);  // German input under English UI
  // Three calls leave one undo step, so refused calls add none.
  EXPECT_EQ(app.doc.undo_stack.size() - steps, 1u);
  EXPECT_TRUE(app.doc.workbook.sheets[0].conditional_formats.empty());
  // Index 1 is the second request, the one that carries the results of the first round's calls.
  const std::string second = ai.bodies().at(1).dump();
  EXPECT_NE(second.find("1 Zellen geschrieben."), std::string::npos);
  EXPECT_NE(second.find("„weg“ ist keine Regel."), std::string::npos);
  EXPECT_NE(second.find("Aktives Blatt"), std::string::npos);  // the fresh summary
  // Running the tools in German must not leave the interface language changed.
  EXPECT_EQ(tabrix_kern::ui_language(), tabrix_kern::UiLanguage::English);
}

TEST(TabrixCloudAssistant, SidePanelOnlyWhileOpenAndAvailable) {
  tabrix_app::SheetApp app{tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank())};
  AiPanel& panel = sheet_ai_panel(app);
  EXPECT_FALSE(ai_panel_open(app));
  panel.open = true;
  // Being open is not enough while availability is unknown; both conditions are needed.
  EXPECT_FALSE(ai_panel_open(app));
  panel.availability = AiPanel::kAvailable;
  EXPECT_TRUE(ai_panel_open(app));
  // The panel is made once per app, so a repeated call must give the same object and keep its
  // state.
  EXPECT_EQ(&sheet_ai_panel(app), &panel);
  EXPECT_EQ(sheet_ai_prompt_suggestions().size(), 3u);
}

// The same conversation through the account session against the fake
// service's assistant route: the program's tool list goes up with every
// round, and neither the unknown tool nor the refused word changes anything.
struct TabrixCloudAssistantService : talvo_konto::test::SessionTest {};

TEST_F(TabrixCloudAssistantService, ScriptedRoundsAgainstTheService) {
  tabrix_kern::ScopedUiLanguage english(tabrix_kern::UiLanguage::English);
  store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
  // The answer to the availability question, without which the first wait would not end.
  fake.answer("GET", "/api/quenloft/ki", 200, R"({"an":true})");
  Json answers = Json::array();
  // One body per round, in order: the calls first, then the closing text.
  for (const char* body :
       {R"({"aufrufe":[{"id":"c1","name":"zellen_schreiben","args":{"zellen":[{"zelle":"B2","inhalt":"2,5"}]}},)"
        R"({"id":"c2","name":"alles_loeschen","args":{}},)"
        R"({"id":"c3","name":"bedingte_formatierung","args":{"bereich":"B2","regel":"weg"}}]})",
        R"({"text":"Fertig."})"})
    answers.push_back(Json{{"status", 200}, {"body", body}});
  fake.route("POST", "/api/quenloft/ki", answers);
  auto session = open_session({"tabrix", "Tabrix", "1.0.0"});
  auto ctx = talvo_konto_ui::test::headless_context();
  tabrix_app::SheetApp app{tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank())};
  AiPanel& panel = sheet_ai_panel(app);
  panel.set_backend(talvo_konto_ui::session_ai_backend(session));
  auto pump = [&] { pump_ai_assistant(app, *ctx, true); };
  ASSERT_TRUE(talvo_konto_ui::test::wait_until([&] { return panel.availability == AiPanel::kAvailable; }, pump));
  const std::size_t steps = app.doc.undo_stack.size();
  panel.ask(*ctx, "Bitte", "k");
  ASSERT_TRUE(talvo_konto_ui::test::wait_until(
      [&] { return !panel.busy() && panel.log.back() == talvo_konto_ui::AiLogEntry::answer("Fertig."); }, pump));

  const tabrix_kern::Sheet& sheet = app.doc.workbook.sheets[0];
  // Indexes count from zero, so B2 is row 1, column 1, and "2,5" is read as 2.5.
  EXPECT_EQ(sheet.content_at(1, 1).value().as_number(), 2.5);
  EXPECT_EQ(app.doc.undo_stack.size() - steps, 1u);
  EXPECT_TRUE(sheet.conditional_formats.empty());
  std::vector<Json> bodies;
  // The availability request uses the same path, so the method has to be checked too.
  for (const auto& r : fake.requests())
    if (r.method == "POST" && r.path == "/api/quenloft/ki") bodies.push_back(Json::parse(r.body));
  ASSERT_EQ(bodies.size(), 2u);
  for (const Json& b : bodies) {
    EXPECT_EQ(b["app"], "tabrix");
    EXPECT_EQ(b["tools"].size(), 16u);
  }
  const std::string results = bodies[1]["messages"].dump();
  EXPECT_NE(results.find("1 Zellen geschrieben."), std::string::npos);
  // The unknown tool is answered with an error text, so the assistant learns of the refusal and
  // the conversation goes on.
  EXPECT_NE(results.find("Fehler: Unbekanntes Werkzeug alles_loeschen."), std::string::npos) << results;
  EXPECT_NE(results.find("„weg“ ist keine Regel."), std::string::npos);
}

}  // namespace
}  // namespace tabrix_cloud
