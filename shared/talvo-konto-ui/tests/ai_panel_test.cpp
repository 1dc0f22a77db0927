// The assistant's conversation against a scripted backend on the headless
// fake clock: round bodies, answers, the tool loop with its limits,
// stopping, failures and the availability check.

#include "shared/talvo-konto-ui/ai_panel.hpp"

#include <gtest/gtest.h>

#include "shared/gui/headless.hpp"
#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"

namespace talvo_konto_ui {
namespace {

using Json = nlohmann::json;
using test::bytes;
using K = AiLogEntry::Kind;

// The two tools offered to the model. Their schemas differ in detail on purpose of the golden
// body: each must be passed on as given, with no fields filled in.
std::vector<Json> tool_set() {
  return {Json::parse(R"({"name":"go_to_slide","description":"Go","inputSchema":{"type":"object","properties":{},"required":[]}})"),
          Json::parse(R"({"name":"insert_table","description":"Table","inputSchema":{"type":"object"}})")};
}

// One tool call as the backend's answer carries it. With null args the key is left out entirely,
// which differs from sending an empty object.
Json call(std::string id, std::string name, Json args = nullptr) {
  Json c = {{"id", std::move(id)}, {"name", std::move(name)}};
  if (!args.is_null()) c["args"] = std::move(args);
  return c;
}

// A German panel (language 1) on a scripted backend. `ai` must be declared before `panel`, whose
// initializer calls ai.backend(). The panel's last argument is the answer to a call for a tool
// that was not offered, with {} replaced by the tool's name.
struct AiTest : ::testing::Test {
  std::unique_ptr<gui::Context> ctx = test::headless_context();
  test::ScriptedAi ai;
  AiPanel panel{"lumivo", tool_set(), ai.backend(), 1, "Unbekanntes Werkzeug {}"};

  void clock(double t) { ctx->headless_backend()->set_time(t); }
  void poll(bool signed_in = true) { panel.poll(*ctx, signed_in); }
  // Polls until the availability check has answered.
  void available() {
    // This first poll starts the check. Without it the receiver would still be empty and the wait
    // could end before any check had run. A failed ASSERT here leaves only the helper, not the
    // test that called it.
    poll();
    ASSERT_TRUE(test::wait_until([&] { return !panel.availability_receiver; }, [&] { poll(); }));
  }
  // Polls until the running round has answered.
  void finish_round() {
    // Can span several rounds: when an answer holds only refused calls, the panel starts the next
    // round by itself and still counts as running.
    ASSERT_TRUE(test::wait_until([&] { return !panel.round_running(); }, [&] { poll(); }));
  }
  void ask(std::string_view q, std::string_view kontext = "Folie 1 von 3") {
    panel.ask(*ctx, q, kontext);
    finish_round();
  }
  // Runs the program's side: every pending call succeeds with its name.
  int run_calls(std::string_view kontext = "k") {
    // Returns 1 for a batch however many calls it held, and 0 when none wait, so that loops can
    // count batches.
    auto calls = panel.take_calls();
    if (calls.empty()) return 0;
    std::vector<ToolResult> results;
    for (const ToolCall& c : calls) results.push_back({c.id, "ok " + c.name, false});
    panel.continue_with_results(*ctx, std::move(results), kontext);
    finish_round();
    return 1;
  }
  std::vector<std::string> texts(K kind) {
    std::vector<std::string> out;
    for (const auto& e : panel.log)
      if (e.kind == kind) out.push_back(e.text);
    return out;
  }
};

// The question is trimmed before it is logged and sent. nlohmann::json keeps object keys sorted,
// so the golden text is alphabetical at each level, whatever order the panel fills the body in.
TEST_F(AiTest, RoundBodyGolden) {
  ai.script({Json::parse(R"({"text":"Gern."})")});
  ask("  Mach eine Folie\n");
  ASSERT_EQ(ai.bodies().size(), 1u);
  EXPECT_EQ(bytes(ai.bodies()[0]),
            R"({"app":"lumivo","kontext":"Folie 1 von 3","messages":[{"content":"Mach eine Folie","role":"user"}],)"
            R"("sprache":"de","tools":[{"description":"Go","inputSchema":{"properties":{},"required":[],"type":"object"},)"
            R"("name":"go_to_slide"},{"description":"Table","inputSchema":{"type":"object"},"name":"insert_table"}]})");
  EXPECT_EQ(panel.log, (std::vector<AiLogEntry>{AiLogEntry::question("Mach eine Folie"), AiLogEntry::answer("Gern.")}));
  EXPECT_EQ(bytes(panel.messages.back()), R"({"content":"Gern.","role":"assistant"})");
  EXPECT_EQ(round_body("tabrix", Language::Polish, "", {}, {})["sprache"], "pl");
}

TEST_F(AiTest, BlankOrOddAnswersShowDone) {
  // Blank text, an answer that is no object, wrong types in both fields, and a call with a numeric
  // id. All run in one conversation, which is why only the last entries are compared.
  const char* answers[] = {R"({"text":"  "})", R"([1,2])", R"({"text":5,"aufrufe":{}})",
                           R"({"aufrufe":[{"id":7,"name":"go_to_slide"}]})"};
  for (const char* a : answers) {
    ai.script({Json::parse(a)});
    ask("Frage");
    EXPECT_EQ(panel.log.back(), AiLogEntry::answer("Erledigt.")) << a;
    EXPECT_EQ(bytes(panel.messages.back()), R"({"content":"Erledigt.","role":"assistant"})") << a;
    EXPECT_TRUE(panel.pending_calls.empty()) << "a numeric id drops the call; the answer is final";
  }
  // The language can change on a live panel: the next answer already uses it, and 0 is English.
  panel.language = 0;
  ai.script({Json::object()});
  ask("Q");
  EXPECT_EQ(panel.log.back().text, "Done.");
}

TEST_F(AiTest, TwoCallsGiveTheirStepsInOrderAndKeepTheirArgs) {
  ai.script({Json{{"text", "Mache ich."},
                  {"aufrufe", {call("c1", "go_to_slide", {{"slide", 3}}),
                               call("c2", "insert_table", Json::parse(R"({"text":"Umsatz","rows":[["a",1.5]]})"))}}},
             Json{{"text", "Fertig."}}});
  ask("Tabelle auf Folie 3");
  ASSERT_EQ(panel.pending_calls.size(), 2u);
  EXPECT_EQ(texts(K::Answer), std::vector<std::string>{"Mache ich."});
  // The args keep their values but are written in key order, so "rows" precedes "text" although
  // the answer had them the other way round.
  EXPECT_EQ(bytes(panel.messages.back()),
            R"({"content":"Mache ich.","role":"assistant","tool_calls":[{"args":{"slide":3},"id":"c1","name":"go_to_slide"},)"
            R"({"args":{"rows":[["a",1.5]],"text":"Umsatz"},"id":"c2","name":"insert_table"}]})");
  EXPECT_TRUE(panel.busy()) << "calls wait for the program";
  panel.ask(*ctx, "another", "x");
  EXPECT_EQ(ai.bodies().size(), 1u) << "no question while calls wait";
  ASSERT_EQ(run_calls("Folie 3 von 3"), 1);
  // Entries 0 and 1 are the question and "Mache ich.". A step is the tool's label plus a detail
  // from its args: slide 3 gives " 3", and the second call shows its text but not its rows.
  EXPECT_EQ(panel.log[2], AiLogEntry::step("Zur Folie gewechselt 3", true));
  EXPECT_EQ(panel.log[3], AiLogEntry::step("Tabelle eingefügt Umsatz", true));
  EXPECT_EQ(panel.log.back(), AiLogEntry::answer("Fertig."));
  // The second body repeats the history: message 0 is the question, 1 the assistant's calls, and 2
  // and 3 the results in call order.
  const Json body = ai.bodies()[1];
  EXPECT_EQ(body["kontext"], "Folie 3 von 3");
  EXPECT_EQ(bytes(body["messages"][2]), R"({"content":"ok go_to_slide","role":"tool","tool_call_id":"c1"})");
  EXPECT_EQ(bytes(body["messages"][3]), R"({"content":"ok insert_table","role":"tool","tool_call_id":"c2"})");
}

TEST_F(AiTest, ResultsAreCutFailedMarkedAndUnknownIdsStepless) {
  ai.script({Json{{"aufrufe", {call("a", "go_to_slide")}}}, Json{{"text", "."}}});
  ask("x");
  panel.take_calls();
  // The 24000-byte limit falls between the two UTF-8 bytes of the last character, so the cut moves
  // back to 23999 and drops it whole. Half a character would be invalid UTF-8, on which nlohmann's
  // default dump throws.
  const std::string cut = std::string(23999, 'x') + "\u00E9";  // 24001 bytes, the last character from byte 23999
  panel.continue_with_results(*ctx, {{"a", cut, true}, {"nobody", std::string(24000, 'y'), false}}, "k");
  finish_round();
  EXPECT_EQ(texts(K::Step), std::vector<std::string>{"Nicht gelungen: Zur Folie gewechselt"})
      << "a failed step says so; no step for an id without a call";
  EXPECT_FALSE(panel.log[1].ok);
  const Json m = ai.bodies()[1]["messages"];
  // The error prefix and the shortening mark do not count towards the limit: all 23999 bytes
  // before the split character are kept.
  EXPECT_EQ(m[2]["content"], "Fehler: " + std::string(23999, 'x') + " \u2026 (gek\u00FCrzt)");
  EXPECT_EQ(m[3]["content"], std::string(24000, 'y')) << "exactly 24000 bytes go whole";
  EXPECT_EQ(m[3]["tool_call_id"], "nobody");
  EXPECT_EQ(cut_tool_output(std::string(24001, 'z')), std::string(24000, 'z') + " \u2026 (gek\u00FCrzt)");
}

TEST(AiSteps, DetailsAndLabels) {
  struct Row {
    const char* args;
    std::string detail;
  };
  // A value that cannot be shown is passed over for the next usable one: an empty cell gives way
  // to range, a 41-byte text to id, a fractional slide to cell. A text of 40 bytes still fits.
  // Booleans, arrays and null give no detail.
  const Row rows[] = {
      {R"({"cell":"","range":"A1:B2"})", " A1:B2"},
      {R"({"text":"12345678901234567890123456789012345678901","id":7})", " 7"},
      {R"({"command":true})", ""},
      {R"({"slide":2.5,"cell":"C3"})", " C3"},
      {R"({"id":-4})", " -4"},
      {R"({"text":"exactly forty bytes of text for the step"})", " exactly forty bytes of text for the step"},
      {R"([1])", ""},
      {"null", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(step_detail(Json::parse(r.args)), r.detail) << r.args;
  EXPECT_EQ(ai_step_label(Language::Turkish, "insert_table"), "Tablo eklendi");
  // The lookup is case-sensitive, and a name without a label comes back unchanged.
  EXPECT_EQ(ai_step_label(Language::Turkish, "Insert_table"), "Insert_table");
  EXPECT_EQ(ai_step_label(Language::German, "zelle_setzen"), "zelle_setzen");
  EXPECT_EQ(ai_step_label(Language::Polish, "list_functions"), "Sprawdzono polecenia");
  EXPECT_EQ(ai_step_label(Language::English, "select_text"), "Selected");
}

TEST_F(AiTest, AfterTwelveRoundsTheModelIsAskedToSumUpWithoutTools) {
  // This single scripted answer serves every round, so the model asks for a tool each time.
  ai.script({Json{{"aufrufe", {call("c", "go_to_slide", {{"slide", 1}})}}}});
  ask("loop");
  int batches = 0;
  while (batches < 12 && run_calls() == 1) ++batches;
  ASSERT_EQ(batches, 12);
  // The question itself is round 1 and each batch of results starts one more, so bodies[11] is
  // round 12 and bodies[12] the round sent after batch 12. There can be more than 13, because
  // calls answered in round 13 are refused and sent back without the program.
  const auto bodies = ai.bodies();
  ASSERT_GE(bodies.size(), 13u);
  EXPECT_EQ(bodies[11]["tools"].size(), 2u) << "round 12 still offers the tools";
  EXPECT_EQ(bytes(bodies[12]["tools"]), "[]");
  EXPECT_EQ(bytes(bodies[12]["messages"].back()),
            R"({"content":"Genug Schritte. Fassen Sie kurz zusammen, was Sie getan haben.","role":"user"})");
  EXPECT_EQ(bodies[11]["messages"].back()["role"], "tool") << "not before round 12's results";
}

TEST_F(AiTest, HardCapStopsAModelThatNeverEnds) {
  ai.script({Json{{"aufrufe", {call("c", "go_to_slide")}}}});
  ask("for ever");
  int batches = 0;
  // The bound of 100 only keeps the test finite should the cap fail. The twelfth run_calls waits
  // through all remaining rounds, so the thirteenth finds no calls and ends the loop.
  for (int i = 0; i < 100 && run_calls() == 1; ++i) ++batches;
  EXPECT_EQ(batches, 12) << "after round 12 no tool is offered, so none reaches the program";
  EXPECT_EQ(ai.bodies().size(), std::size_t(kMaxRoundsPerQuestion));
  EXPECT_FALSE(panel.busy());
  EXPECT_EQ(panel.log.back(), AiLogEntry::notice("Talvo AI hat für eine Frage zu viele Schritte gebraucht und wurde angehalten."));
  EXPECT_EQ(panel.messages.back()["content"], kStepLimitMessage) << "the last calls were dropped as by Stop";
  EXPECT_EQ(panel.log[panel.log.size() - 2], AiLogEntry::step("Nicht gelungen: Zur Folie gewechselt", false))
      << "calls after round 12 name no offered tool";
  ai.script({Json{{"text", "Zusammenfassung."}}});
  ask("und jetzt?");
  EXPECT_EQ(panel.log.back(), AiLogEntry::answer("Zusammenfassung.")) << "the next question starts afresh";
}

TEST_F(AiTest, AnUnofferedNameNeverReachesTheProgram) {
  ai.script({Json{{"aufrufe", {call("a", "go_to_slide"), call("b", "delete_everything", {{"id", 1}}),
                               call("c", "insert_table")}}},
             Json{{"aufrufe", {call("d", "format_disk")}}}, Json{{"text", "Gut."}}});
  ask("x");
  std::vector<std::string> names;
  for (const auto& c : panel.pending_calls) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"go_to_slide", "insert_table"}));
  auto calls = panel.take_calls();
  // Results are given for a and c only; the panel adds b's refusal itself. Question, assistant
  // message and three results make the five messages checked below.
  panel.continue_with_results(*ctx, {{"a", "1", false}, {"c", "3", false}}, "k");
  finish_round();
  const Json m = ai.bodies()[1]["messages"];
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[2]["tool_call_id"], "a");
  EXPECT_EQ(m[3]["tool_call_id"], "b") << "the refusal takes the call's place";
  EXPECT_EQ(m[3]["content"], "Fehler: Unbekanntes Werkzeug delete_everything") << "the program's own answer";
  EXPECT_EQ(m[4]["tool_call_id"], "c");
  // The answer had no text, so no answer entry comes before the steps and they start at index 1.
  // The refused tool has no label: its raw name stands there, followed by the detail from id 1.
  EXPECT_EQ(panel.log[1], AiLogEntry::step("Zur Folie gewechselt", true));
  EXPECT_EQ(panel.log[2], AiLogEntry::step("Nicht gelungen: delete_everything 1", false));
  // An answer of refused calls only went back by itself.
  ASSERT_EQ(ai.bodies().size(), 3u);
  EXPECT_EQ(ai.bodies()[2]["messages"].back()["content"], "Fehler: Unbekanntes Werkzeug format_disk");
  EXPECT_EQ(panel.log[panel.log.size() - 2], AiLogEntry::step("Nicht gelungen: format_disk", false));
  EXPECT_EQ(panel.log.back(), AiLogEntry::answer("Gut."));
  EXPECT_TRUE(panel.pending_calls.empty());
}

TEST_F(AiTest, StopDropsTheLateAnswerAndTheTrailingCalls) {
  ai.gate().close();
  ai.script({Json{{"text", "late"}}});
  panel.ask(*ctx, "slow", "k");
  // Waits until the request is held at the gate, so that stop() meets a round that is really
  // running.
  ASSERT_TRUE(test::wait_until([&] { return ai.gate().waiting() == 1; }));
  panel.stop();
  EXPECT_FALSE(panel.busy());
  ai.gate().open();
  // The backend must have finished before the polls below. Otherwise they could run before there
  // is an answer to drop, and the check would prove nothing.
  ASSERT_TRUE(test::wait_until([&] { return ai.rounds_done() == 1; }));
  for (int i = 0; i < 5; ++i) poll();
  EXPECT_EQ(panel.log, std::vector<AiLogEntry>{AiLogEntry::question("slow")}) << "the late answer is dropped";

  ai.script({Json{{"text", "t"}, {"aufrufe", {call("a", "go_to_slide")}}}, Json{{"text", "again"}}});
  ask("calls");
  ASSERT_FALSE(panel.pending_calls.empty());
  panel.stop();
  EXPECT_TRUE(panel.pending_calls.empty());
  EXPECT_EQ(panel.messages.back()["content"], "calls") << "the assistant message with calls is gone";
  ask("again");
  EXPECT_EQ(panel.log.back(), AiLogEntry::answer("again")) << "asking works at once";
}

TEST_F(AiTest, FailuresBecomeNotices) {
  // An unexpected value is an error with a text of its own, which becomes the notice. A backend
  // that throws, further down, gets the general notice instead.
  ai.script({Json{{"aufrufe", {call("a", "go_to_slide")}}}, std::unexpected(std::string("Kein Kontingent."))});
  ask("x");
  run_calls();
  EXPECT_EQ(panel.log.back(), AiLogEntry::notice("Kein Kontingent."));
  // A failed round takes nothing out of the history: the tool results stay for the next question.
  EXPECT_EQ(panel.messages.back()["role"], "tool");
  ai.set_throwing(true);
  ask("y");
  EXPECT_EQ(panel.log.back(), AiLogEntry::notice("Talvo AI hat nicht geantwortet.")) << "a backend that broke off";
  EXPECT_EQ(panel.messages.back()["content"], "y") << "the question stays";
  panel.ask(*ctx, "   ", "k");
  EXPECT_FALSE(panel.round_running()) << "a blank question does nothing";
  panel.backend.reset();
  panel.ask(*ctx, "no backend", "k");
  EXPECT_FALSE(panel.round_running());
}

// The clock counts seconds. The first check is made at 1000, so 1599 is 599 seconds later and
// still within the ten minutes, while 1601 is 601 seconds later and past them.
TEST_F(AiTest, AvailabilityIsAskedAgainAfterTenMinutes) {
  clock(1000);
  ai.set_available(false);
  available();
  EXPECT_EQ(panel.availability, AiPanel::kNotAvailable);
  EXPECT_EQ(ai.checks(), 1);
  panel.open = true;
  poll();
  EXPECT_FALSE(panel.open) << "only an available assistant is open";
  clock(1599);
  poll();
  EXPECT_EQ(ai.checks(), 1);
  // The count alone could miss a check that has started but not yet reached the backend; the empty
  // receiver shows that none is running.
  EXPECT_FALSE(panel.availability_receiver);
  ai.set_available(true);
  clock(1601);
  available();
  EXPECT_EQ(ai.checks(), 2);
  EXPECT_EQ(panel.availability, AiPanel::kAvailable);
}

TEST_F(AiTest, ABrokenCheckCountsAsNo) {
  // An error value here and an exception below both settle as kNotAvailable, so neither leaves the
  // panel unchecked.
  ai.set_available(std::unexpected(std::string("Talvo is busy.")));
  available();
  EXPECT_EQ(panel.availability, AiPanel::kNotAvailable);
  AiPanel other("tabrix", {}, ai.backend(), 9);
  EXPECT_EQ(other.language, 1) << "a language byte outside 0..3 is German";
  ai.set_throwing(true);
  other.poll(*ctx, true);
  ASSERT_TRUE(test::wait_until([&] { return !other.availability_receiver; }, [&] { other.poll(*ctx, true); }));
  EXPECT_EQ(other.availability, AiPanel::kNotAvailable);
}

TEST_F(AiTest, SigningOutForgetsAndSigningInChecksAgain) {
  available();
  ai.script({Json{{"text", "a"}}});
  ask("q");
  panel.open = true;
  panel.input = "draft";
  // Polling with false is all it takes to sign out; there is no separate call for it.
  poll(false);
  EXPECT_FALSE(panel.open);
  EXPECT_TRUE(panel.log.empty());
  EXPECT_TRUE(panel.messages.empty());
  EXPECT_EQ(panel.input, "");
  EXPECT_EQ(panel.availability, AiPanel::kUnchecked);
  EXPECT_EQ(ai.checks(), 1) << "no check while signed out";
  // The test does not move the clock, so this second check comes from the reset to kUnchecked and
  // not from ten minutes having passed.
  available();
  EXPECT_EQ(ai.checks(), 2);
  EXPECT_EQ(panel.availability, AiPanel::kAvailable);
}

}  // namespace
}  // namespace talvo_konto_ui
