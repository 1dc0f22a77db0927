// The tool loop against the shared panel with scripted AI answers: calls run
// in order on the deck and go back as one batch with one fresh context line.

#include "lumivo/cloud/assistant.hpp"

#include <gtest/gtest.h>

#include "lumivo/cloud/session.hpp"
#include "lumivo/cloud/tests/fake_window.hpp"
#include "lumivo/cloud/tools.hpp"
#include "lumivo/cloud/views.hpp"
#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"

namespace lumivo_cloud {
namespace {

using nlohmann::json;
using talvo_konto_ui::AiPanel;
namespace kt = talvo_konto_ui::test;

// The scripted backend stands in for the AI service and records each request body, while the
// panel's calls run on the window w. ai must be declared before panel, which is built from its
// backend.
struct Loop : ::testing::Test {
  std::unique_ptr<gui::Context> ctx = kt::headless_context();
  kt::ScriptedAi ai;
  AiPanel panel = make_ai_panel(ai.backend(), 1);
  test::Window w{1};

  // Pumps until no round runs and no call waits.
  void settle() {
    // The second function is the work done while waiting: it pumps the assistant until the panel
    // is idle. A failed ASSERT leaves only settle, and the test itself goes on.
    ASSERT_TRUE(kt::wait_until([&] { return !panel.busy(); }, [&] { pump_ai_assistant(w, panel, *ctx, true); }));
  }
  // Collects the tool results of one request in the order they were sent.
  std::vector<json> tool_messages(const json& body) {
    std::vector<json> out;
    for (const json& m : body["messages"])
      if (m["role"] == "tool") out.push_back(m);
    return out;
  }
};

// Three scripted answers mean three requests: the question, then the results of the first batch,
// then those of the second. That is why the first batch is found in bodies[1].
TEST_F(Loop, ThreeCallsRunInOrderAndReturnAsOneBatch) {
  ai.script({json::parse(R"({"aufrufe":[
               {"id":"a","name":"add_slide","args":{"title":"Umsatz"}},
               {"id":"b","name":"set_notes","args":{"slide":2,"text":"Zahlen nennen"}},
               {"id":"c","name":"delete_slide","args":{"slide":9}}]})"),
             json::parse(R"({"aufrufe":[
               {"id":"d","name":"insert_table","args":{"slide":2,"rows":[["Jahr","Umsatz"],["2025","12"]]}},
               {"id":"e","name":"insert_chart","args":{"slide":2,"type":"pie","categories":["A","B"],
                                                      "series":[{"name":"Anteil","values":[60,40]}]}}]})"),
             json::parse(R"({"text":"Fertig."})")});
  panel.ask(*ctx, "Eine Folie zum Umsatz", ai_context_line(w.s, w.host));
  settle();
  const auto bodies = ai.bodies();
  ASSERT_EQ(bodies.size(), 3u);
  auto first = tool_messages(bodies[1]);
  ASSERT_EQ(first.size(), 3u) << "one batch of three";
  EXPECT_EQ(first[0]["tool_call_id"], "a");
  EXPECT_EQ(first[0]["content"], "Folie 2 angelegt.");
  EXPECT_EQ(first[1]["content"], "Notizen gesetzt.") << "the second call sees the slide the first one made";
  // A refused call does not stop the batch; its message goes back in its own place, marked with
  // "Fehler: ".
  EXPECT_EQ(first[2]["content"], "Fehler: Folie 9 gibt es nicht (1 bis 2)");
  EXPECT_EQ(bodies[1]["kontext"], std::string(
                                      "Offen: „Ohne Titel“, Design Talvo, 2 Folien, Folie 2 ist ausgewählt. "
                                      "1: (ohne Titel). 2: Umsatz. "))
      << "built after all three calls";
  // The window helper counts from zero, so slide(1) is the slide the calls name as 2.
  EXPECT_EQ(w.slide(1).notes, "Zahlen nennen");
  const auto& shapes = w.slide(1).shapes;
  // Counted from the end, because the new slide may already hold placeholders in front of the
  // table and the chart.
  ASSERT_GE(shapes.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<lumivo_model::Table>(shapes[shapes.size() - 2].kind.v));
  const auto* chart = std::get_if<lumivo_model::Chart>(&shapes.back().kind.v);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->kind, lumivo_model::ChartKind::Pie);
  // The refused delete_slide adds no step; only add_slide, set_notes, insert_table and
  // insert_chart do.
  EXPECT_EQ(w.undo_depth(), 4u) << "four changes, four steps";
}

// A call of a tool Lumivo does not have (names are exact) goes back with
// the executor's words and the name, and changes nothing.
TEST_F(Loop, AToolThatIsNotThereIsAnsweredWithItsName) {
  ai.script({json::parse(R"({"aufrufe":[{"id":"a","name":"Add_slide","args":{"title":"X"}}]})"),
             json::parse(R"({"text":"Gut."})")});
  // Taken before the question, as the reference for the unchanged deck at the end.
  const std::size_t slides = w.s.doc.deck.slides.size();
  panel.ask(*ctx, "Eine Folie", ai_context_line(w.s, w.host));
  settle();
  const auto bodies = ai.bodies();
  // The second request shows that an unknown tool does not end the conversation: the error is sent
  // and the AI answers it.
  ASSERT_EQ(bodies.size(), 2u);
  const auto results = tool_messages(bodies[1]);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["content"], "Fehler: Unbekanntes Werkzeug Add_slide");
  EXPECT_EQ(w.s.doc.deck.slides.size(), slides);
}

TEST(LumivoCloudAssistant, SuggestionsFollowTheLanguage) {
  EXPECT_EQ(ai_suggestions(0)[0], "Create three slides on our quarterly results");
  EXPECT_EQ(ai_suggestions(0)[2], "Make the text on this slide shorter and clearer");
  EXPECT_EQ(ai_suggestions(1)[1], "Eine Titelfolie mit dem heutigen Datum hinzufügen");
  // 9 is not a known language here and gets the German list, the same as 1.
  EXPECT_EQ(ai_suggestions(9)[1], "Eine Titelfolie mit dem heutigen Datum hinzufügen");
  EXPECT_EQ(ai_suggestions(3)[0], "Utwórz trzy slajdy o naszych wynikach kwartalnych");
}

TEST(LumivoCloudAssistant, AllFailedCallsStillGoBack) {
  test::Window w;
  // The calls run without the panel here, so the texts carry no "Fehler: " and the failure shows
  // only in the flag. The second call has null arguments, yet its unknown name is what gets
  // reported.
  std::vector<talvo_konto_ui::ToolCall> calls{{"1", "delete_slide", json::parse(R"({"slide":1})")},
                                              {"2", "nope", nullptr}};
  auto results = run_tool_calls(w, calls);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], (talvo_konto_ui::ToolResult{"1", "Die letzte Folie bleibt.", true}));
  EXPECT_EQ(results[1], (talvo_konto_ui::ToolResult{"2", "Unbekanntes Werkzeug nope", true}));
}

}  // namespace
}  // namespace lumivo_cloud
