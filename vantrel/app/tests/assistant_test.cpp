// The assistant's side panel in a headless window: it opens only while the
// assistant is there, a suggestion asks, every tool call of the answer runs
// on the open document in order, a command it may not run never runs, and
// the results go back with a fresh description of the document.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "vantrel/app/assistant.hpp"
#include "vantrel/app/cloud_host.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/tests/harness.hpp"

namespace vantrel_app {
namespace {

using nlohmann::json;
namespace tk = talvo_konto_ui;

// The AI endpoint as a script: answers in turn, the last one repeats.
struct ScriptedAi {
  // Guards `rounds`, which `request` appends to while the test thread polls `count`. The tests
  // also hold it for as long as they keep references into `rounds`.
  std::mutex lock;
  std::vector<json> answers;
  std::vector<json> rounds;  // the request bodies as sent

  // The request function captures `self`, so the script lives at least as long as a backend that
  // may still call it. The caller passes the shared pointer in because the struct cannot produce
  // one from `this`.
  std::shared_ptr<const tk::AiBackend> backend(const std::shared_ptr<ScriptedAi>& self) {
    auto b = std::make_shared<tk::AiBackend>();
    b->available = [] { return std::expected<bool, std::string>(true); };
    b->request = [self](const json& body) -> std::expected<json, std::string> {
      std::lock_guard l(self->lock);
      self->rounds.push_back(body);
      // The current round is already in `rounds`, so its size is the round number. With two
      // answers, round 1 gets index 0, round 2 gets index 1, and round 3 gets index 1 again. With
      // no answers the index wraps around and `at` throws.
      return self->answers.at(std::min(self->rounds.size(), self->answers.size()) - 1);
    };
    return b;
  }
  // Takes the mutex itself, so it must not be called by a test that already holds `lock`: the
  // mutex is not recursive.
  std::size_t count() {
    std::lock_guard l(lock);
    return rounds.size();
  }
};

json call(std::string id, std::string name, json args) {
  return {{"id", std::move(id)}, {"name", std::move(name)}, {"args", std::move(args)}};
}

struct AssistantWindow : ::testing::Test {
  test::Window w;
  std::shared_ptr<ScriptedAi> ai = std::make_shared<ScriptedAi>();
  std::shared_ptr<test::FakeCloud> cloud;

  void SetUp() override {
    cloud = w.with_cloud();
    // The backend has to be in place before `make_ai_panel` runs, because a cloud state without
    // one gives no panel and the assertion at the end would fail.
    cloud->ai = ai->backend(ai);
    cloud->host = cloud_host(nullptr);
    w.app->ai_host = cloud->tool_host();
    w.app->ai = make_ai_panel(*cloud, 0);
    ASSERT_TRUE(w.app->ai);
  }
  // Frames until `done`, as the window's workers wake it.
  bool frames_until(const std::function<bool()>& done) {
    // Gives up after 400 rounds of one frame and a 25 ms pause, about 10 seconds plus drawing
    // time. The condition is tested once more at the end, so a change made by the last frame still
    // counts.
    for (int i = 0; i < 400 && !done(); ++i) {
      w.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
  }
};

TEST_F(AssistantWindow, AnAnswerEditsTheDocumentAndRefusedCommandsNeverRun) {
  // The first answer carries six calls: an insertion, one allowed command, three refused ones, and
  // a last one whose tool name differs from "befehl" only by its capital letter. The second answer
  // has no calls and so ends the exchange.
  ai->answers = {{{"text", "Ich fange an."},
                  {"aufrufe", json::array({call("c1", "text_einfuegen",
                                                {{"markdown", "# Quartalsbericht\n\nErster Satz."}, {"wo", "ende"}}),
                                           call("c2", "befehl", {{"id", "file.share"}}),
                                           call("c3", "befehl", {{"id", "page.landscape"}}),
                                           call("c4", "befehl", {{"id", "talvo.save"}}),
                                           call("c5", "befehl", {{"id", "view.ruler"}}),
                                           call("c6", "Befehl", {{"id", "page.landscape"}})})}},
                 {{"text", "Fertig."}}};
  EXPECT_FALSE(ai_panel_shown(*w.app));
  ASSERT_TRUE(frames_until([&] { return w.app->ai->availability == tk::AiPanel::kAvailable; }));
  w.run("talvo.ai");
  ASSERT_TRUE(ai_panel_shown(*w.app));
  for (const auto& s : ai_suggestions()) EXPECT_TRUE(w.find(gui::Role::Button, s)) << s;

  // The click goes by the English label of a suggestion, so this test depends on the interface
  // language being English.
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Summarize this document"));
  // Both conditions are needed: the second request is counted when it arrives, before its answer
  // has been handled, and an idle panel alone does not show that the second round took place.
  ASSERT_TRUE(frames_until([&] { return ai->count() >= 2 && !w.app->ai->busy(); }));

  const auto& doc = w.app->editor.document;
  // The heading mark is gone and the blank line of the markdown has become a single paragraph
  // break, so the text was inserted as formatted content and not literally.
  EXPECT_NE(doc.plain_text().find("Quartalsbericht\nErster Satz."), std::string::npos) << doc.plain_text();
  EXPECT_GT(doc.page_width, doc.page_height) << "an allowed command runs";
  EXPECT_FALSE(w.app->share_dialog) << "file.share never runs";
  EXPECT_TRUE(cloud->saves.empty()) << "nothing is uploaded";

  std::lock_guard l(ai->lock);
  const json& first = ai->rounds.at(0);
  EXPECT_EQ(first["app"], "vantrel");
  EXPECT_EQ(first["tools"].size(), 10u);
  EXPECT_TRUE(first["kontext"].get<std::string>().starts_with("Programm: Vantrel (Textverarbeitung). Dokument: "));
  EXPECT_NE(first.dump().find("Summarize this document"), std::string::npos);
  const json& second = ai->rounds.at(1);
  std::vector<std::string> results;
  // The tool messages are collected in the order of the request, which the checks below rely on:
  // `results[0]` answers "c1" and `results[5]` answers "c6".
  for (const auto& m : second["messages"])
    if (m["role"] == "tool") results.push_back(m["content"]);
  ASSERT_EQ(results.size(), 6u);
  EXPECT_FALSE(results[0].starts_with("Fehler: ")) << results[0];
  EXPECT_EQ(results[1], "Fehler: Den Befehl file.share kann Talvo AI nicht ausführen.");
  EXPECT_FALSE(results[2].starts_with("Fehler: ")) << results[2];
  EXPECT_EQ(results[3], "Fehler: Den Befehl talvo.save kann Talvo AI nicht ausführen.");
  EXPECT_EQ(results[4], "Fehler: Den Befehl view.ruler kann Talvo AI nicht ausführen.")
      << "a command the window does not run for the assistant is not reported as done";
  EXPECT_EQ(results[5], "Fehler: Unbekanntes Werkzeug Befehl.") << "a name that is no tool is named";
  // The inserted heading appears in the context of the second request, which shows that the
  // description was built again after the edits and not reused from the first round.
  EXPECT_NE(second["kontext"].get<std::string>().find("] Quartalsbericht"), std::string::npos) << second["kontext"];
}

// Every command of the window asked for at once: those the command list
// of "dokument_lesen" offers run and are reported done, every other one is
// reported refused.
TEST_F(AssistantWindow, TheCommandsOfferedAreTheCommandsThatRun) {
  // The reading call comes first, so `results[0]` holds the command list and `results[i + 1]`
  // answers the command `ids[i]`.
  json calls = json::array({call("read", "dokument_lesen", json::object())});
  std::vector<std::string> ids;
  for (const auto& row : command_table()) {
    ids.emplace_back(row.id);
    calls.push_back(call("c" + std::to_string(ids.size()), "befehl", {{"id", row.id}}));
  }
  ai->answers = {{{"aufrufe", calls}}, {{"text", "Fertig."}}};
  ASSERT_TRUE(frames_until([&] { return w.app->ai->availability == tk::AiPanel::kAvailable; }));
  w.type("Some text.");
  w.run("talvo.ai");
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Summarize this document"));
  ASSERT_TRUE(frames_until([&] { return ai->count() >= 2 && !w.app->ai->busy(); }));

  std::lock_guard l(ai->lock);
  std::vector<std::string> results;
  for (const auto& m : ai->rounds.at(1)["messages"])
    if (m["role"] == "tool") results.push_back(m["content"]);
  ASSERT_EQ(results.size(), ids.size() + 1);
  const std::string& read = results[0];
  const auto list = read.find("befehle: ");
  ASSERT_NE(list, std::string::npos) << read;
  std::set<std::string> offered;
  // The 9 skips "befehle: " and the 2 skips the separator. For "befehle: a, b" the loop reads "a"
  // at 9 and "b" at 12, where no further separator is found and the end of the text is used; 15
  // then ends the loop. The list must therefore be the last thing in the text.
  for (std::size_t at = list + 9; at < read.size();) {
    std::size_t end = std::min(read.find(", ", at), read.size());
    offered.insert(read.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_TRUE(offered.contains("fmt.bold"));
  EXPECT_FALSE(offered.contains("file.open"));
  std::size_t refused = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (offered.contains(ids[i])) {
      EXPECT_EQ(results[i + 1], "Befehl " + ids[i] + " ausgeführt.");
    } else {
      ++refused;
      EXPECT_EQ(results[i + 1], "Fehler: Den Befehl " + ids[i] + " kann Talvo AI nicht ausführen.");
    }
  }
  EXPECT_GT(refused, 0u);
  // Catches an offered name that is not in the command table, which the loop above would never
  // look at. With three commands and an offer of one real and one unknown name, 2 are refused and
  // 2 + 2 is not 3.
  EXPECT_EQ(offered.size() + refused, ids.size()) << "the list names only the window's commands";
  // The commands the tool names as examples are among them.
  std::string examples;
  for (const auto& tool : ai->rounds.at(0)["tools"])
    if (tool.dump().find("\"befehl\"") != std::string::npos) examples = tool.dump();
  // The examples are cut out of the tool's serialized description, between these two phrases, so
  // rewording either one in the tool makes the assertion below fail.
  const auto from = examples.find("Beispiele: "), to = examples.find(". Alle");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << examples;
  std::size_t named = 0;
  for (std::size_t at = from + 11; at < to;) {
    std::size_t end = std::min(examples.find(", ", at), to);
    std::string id = examples.substr(at, end - at);
    // An entry may carry more text after the id, so only the part up to the first space is kept;
    // an entry without a space stays whole.
    id = id.substr(0, id.find(' '));
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
      ++named;
      EXPECT_TRUE(offered.contains(id)) << id << " is an example the window refuses";
    }
    at = end + 2;
  }
  // Entries that are not in the command table are skipped without an error, so this minimum keeps
  // the loop from passing because it recognized hardly anything.
  EXPECT_GT(named, 10u);
}

TEST_F(AssistantWindow, OneUndoStepPerEditingCall) {
  // Both insertions arrive in a single answer, so the undo steps checked below must be separated
  // by call and not by answer.
  ai->answers = {{{"aufrufe", json::array({call("c1", "text_einfuegen", {{"markdown", "Eins"}, {"wo", "ende"}}),
                                           call("c2", "text_einfuegen", {{"markdown", "Zwei"}, {"wo", "ende"}})})}},
                 {{"text", "Fertig."}}};
  ASSERT_TRUE(frames_until([&] { return w.app->ai->availability == tk::AiPanel::kAvailable; }));
  // A full copy, not a reference, since the calls change the document and the last check compares
  // against this state.
  const auto before = w.app->editor.document;
  w.app->ai->ask(*w.ctx, "Schreib zwei Absätze", ai_context(*w.app));
  ASSERT_TRUE(frames_until([&] { return ai->count() >= 2 && !w.app->ai->busy(); }));
  ASSERT_NE(w.app->editor.document.plain_text().find("Zwei"), std::string::npos);
  // The first undo must take back only the second insertion, and the next one must restore a
  // document equal to the copy, not merely one with the same text.
  w.run("edit.undo");
  EXPECT_NE(w.app->editor.document.plain_text().find("Eins"), std::string::npos);
  EXPECT_EQ(w.app->editor.document.plain_text().find("Zwei"), std::string::npos);
  w.run("edit.undo");
  EXPECT_TRUE(w.app->editor.document == before);
}

TEST(AssistantPanel, NoneWithoutAnAccount) {
  test::Window w;
  // Account and panel are both removed before the command runs, so `talvo.ai` has nothing to open
  // and must leave the panel hidden.
  w.app->cloud.reset();
  w.app->ai.reset();
  w.run("talvo.ai");
  EXPECT_FALSE(ai_panel_shown(*w.app));
  // A cloud state without the assistant's backend gives no panel either.
  test::FakeCloud cloud;
  EXPECT_EQ(make_ai_panel(cloud, 0), nullptr);
}

TEST(AssistantPanel, SuggestionsFollowTheInterfaceLanguage) {
  test::Language german(1);
  // The arrays are compared element by element, so the order of the four suggestions is checked as
  // well as their wording.
  EXPECT_EQ(ai_suggestions(), (std::array<std::string, 4>{"Dieses Dokument zusammenfassen",
                                                          "Schreiben Sie einen Brief an …",
                                                          "Ein Inhaltsverzeichnis erstellen",
                                                          "Rechtschreibung und Formulierung prüfen"}));
}

}  // namespace
}  // namespace vantrel_app
