// The assistant panel as the user sees it, in a headless window.

#include <gtest/gtest.h>

#include "shared/gui/text_edit.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"

namespace talvo_konto_ui {
namespace {

using Json = nlohmann::json;
using gui::Role;

// Plays the host program around the panel: the body set in SetUp runs on each frame, polls the
// panel, answers its tool calls and passes on the questions it returns. Only set_text is offered
// to the assistant. ai stands before panel because the panel's constructor takes ai.backend().
struct PanelView : ::testing::Test {
  test::Harness h{{420, 700}};
  test::ScriptedAi ai;
  AiPanel panel{"vantrel", {Json::parse(R"({"name":"set_text"})")}, ai.backend(), 0};
  std::vector<std::string> suggestions{"Summarise the document", "Fix the spelling"};
  std::vector<std::string> asked;

  void SetUp() override {
    h.body = [this](gui::Frame& f) {
      panel.poll(f.context(), true);
      if (auto calls = panel.take_calls(); !calls.empty()) {
        std::vector<ToolResult> results;
        // The third value marks a failed call, so a call other than set_text would go back as an
        // error if the panel handed one out.
        for (const auto& c : calls) results.push_back({c.id, "done", c.name != "set_text"});
        panel.continue_with_results(f.context(), std::move(results), "ctx");
      }
      panel.title_button(f, AccountColors::light(), 22);
      if (panel.open && panel.availability == AiPanel::kAvailable)
        if (auto q = panel.show(f, AccountColors::light(), suggestions)) {
          // show only returns the question; nothing is sent until the host calls ask. asked keeps
          // the text as the field or suggestion gave it, before ask trims it.
          asked.push_back(*q);
          panel.ask(f.context(), *q, "ctx");
        }
    };
    // The availability check is picked up by poll, which runs inside the body, so the wait has to
    // keep drawing frames. Without it title_button and show would have nothing to offer yet.
    ASSERT_TRUE(test::wait_until([&] { return panel.availability == AiPanel::kAvailable; }, [&] { h.frames(1); }));
    h.frames(1);
  }
  void open_panel() {
    ASSERT_TRUE(press(Role::Button, "Talvo AI"));
    ASSERT_TRUE(panel.open);
  }
  void settle() {
    // busy() only changes as frames poll the finished round; the two frames after it let the new
    // log lines reach the layout before a test looks for them.
    ASSERT_TRUE(test::wait_until([&] { return !panel.busy(); }, [&] { h.frames(1); }));
    h.frames(2);
  }
  // Clicks a widget once the layout has settled (a list's height follows
  // its content one frame later).
  bool press(Role role, std::string_view name) {
    h.frames(2);
    return h.click_on(role, name);
  }
  bool shows(std::string_view label) { return h.find(Role::Label, label).has_value(); }
};

TEST_F(PanelView, TitleButtonOpensWithTheCursorInTheField) {
  auto b = h.find(Role::Button, "Talvo AI");
  ASSERT_TRUE(b && b->rect);
  // 22 is the height the body hands to title_button.
  EXPECT_EQ(b->rect->height(), 22);
  EXPECT_FALSE(b->selected);
  open_panel();
  h.frames(2);
  EXPECT_TRUE(h.find(Role::Button, "Talvo AI")->selected);
  EXPECT_TRUE(gui::any_text_input_has_focus(*h.ctx)) << "opening puts the cursor into the question field";
  EXPECT_TRUE(h.find(Role::TextInput, "Ask Talvo AI…"));
  EXPECT_TRUE(h.find(Role::Button, "Close"));
  EXPECT_FALSE(h.find(Role::Button, "New conversation")) << "nothing to forget yet";
  EXPECT_TRUE(shows("What should I do in this document?"));

  panel.availability = AiPanel::kNotAvailable;
  h.frames(2);
  EXPECT_FALSE(h.find(Role::Button, "Talvo AI")) << "hidden while not available";
}

TEST_F(PanelView, BlankEnterIsSwallowedShiftEnterBreaksTheLine) {
  open_panel();
  h.type("   ");
  h.key(gui::Key::Enter);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(panel.input, "   ") << "Enter never reaches the field";
  auto send = h.find(Role::Button, "Send");
  ASSERT_TRUE(send);
  EXPECT_FALSE(send->enabled) << "nothing to send";
  // The click below aims at the button's rect, so the layout gets two frames to come to rest
  // first.
  h.frames(2);
  h.click(h.find(Role::Button, "Send")->rect->center());
  EXPECT_TRUE(asked.empty());

  panel.input.clear();
  ASSERT_TRUE(press(Role::TextInput, "Ask Talvo AI…")) << "the click on Send took the focus";
  h.type("first");
  // The third flag is Shift. The key goes in with its modifiers, and the text typed afterwards
  // must land behind the line break.
  h.hb->press_key(gui::kRootViewport, gui::Key::Enter, gui::Modifiers::from_keys(false, false, true));
  h.frames(2);
  h.type("second ");
  EXPECT_EQ(panel.input, "first\nsecond ");
  // Closed before Enter, so the round waits inside the backend and the log and buttons can be
  // checked while it is still running.
  ai.gate().close();
  h.key(gui::Key::Enter);
  ASSERT_EQ(asked, std::vector<std::string>{"first\nsecond "}) << "sent as typed; ask trims it";
  EXPECT_EQ(panel.input, "");
  EXPECT_EQ(panel.log.front(), AiLogEntry::question("first\nsecond"));
  EXPECT_TRUE(h.find(Role::Button, "New conversation"));
  // No answers are scripted here, so the released round returns an empty object. The next question
  // needs the round to end first, as the field is disabled while busy.
  ai.gate().open();
  settle();

  h.type("Plan \U0001F4C8 ");
  h.key(gui::Key::Enter);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Plan \U0001F4C8 ") << "characters above U+FFFF stay whole";
  settle();
}

TEST_F(PanelView, SuggestionIsSentAndStopAddsStopped) {
  open_panel();
  EXPECT_TRUE(h.find(Role::Button, "Fix the spelling"));
  // Holds the round so that the bubble, the working line and Stop can all be seen before an answer
  // exists.
  ai.gate().close();
  ASSERT_TRUE(press(Role::Button, "Fix the spelling"));
  EXPECT_EQ(asked, std::vector<std::string>{"Fix the spelling"});
  EXPECT_TRUE(shows("Fix the spelling")) << "the question bubble";
  EXPECT_FALSE(h.find(Role::Button, "Summarise the document")) << "suggestions vanish with the first line";
  bool working = false;
  // Only the beginning of the name is compared, so whatever follows it in the working line does
  // not matter.
  for (const auto& n : h.access().nodes()) working = working || n.name.starts_with("Talvo AI is working");
  EXPECT_TRUE(working);
  auto field = h.find(Role::TextInput, "Ask Talvo AI…");
  ASSERT_TRUE(field);
  EXPECT_FALSE(field->enabled) << "disabled while busy";
  ASSERT_TRUE(press(Role::Button, "Stop"));
  // Stop frees the panel at once, although the worker is still waiting at the gate.
  EXPECT_FALSE(panel.busy());
  EXPECT_EQ(panel.log.back(), AiLogEntry::notice("Stopped."));
  EXPECT_TRUE(shows("Stopped."));
  ai.gate().open();
  // rounds_done rises only after the gate, so this waits until the abandoned round is really
  // answering; the frames after it give poll the chance to pick that answer up.
  ASSERT_TRUE(test::wait_until([&] { return ai.rounds_done() == 1; }));
  h.frames(3);
  EXPECT_EQ(panel.log.back(), AiLogEntry::notice("Stopped.")) << "the late answer is not shown";
}

TEST_F(PanelView, StepsCloseAndNewConversation) {
  open_panel();
  // Round one asks for two tools, round two ends with text. The host answers set_text with "done";
  // oops was not offered, so the panel fails it itself.
  ai.script({Json{{"aufrufe", {{{"id", "1"}, {"name", "set_text"}, {"args", {{"text", "Hi"}}}},
                               {{"id", "2"}, {"name", "oops"}}}}},
             Json{{"text", "All set."}}});
  h.type("go");
  h.key(gui::Key::Enter);
  settle();
  EXPECT_TRUE(shows("\u2713  Text set Hi"));
  EXPECT_TRUE(shows("!  Didn't work: oops")) << "an unoffered call fails in its place, and says so";
  EXPECT_TRUE(shows("All set."));
  h.type("draft");
  ASSERT_TRUE(press(Role::Button, "Close"));
  EXPECT_FALSE(panel.open);
  open_panel();
  EXPECT_EQ(panel.input, "draft") << "closing keeps the typed text";
  // The question, one line for each of the two calls and the final answer: 1 + 2 + 1 = 4.
  EXPECT_EQ(panel.log.size(), 4u);
  ASSERT_TRUE(press(Role::Button, "New conversation"));
  EXPECT_TRUE(panel.log.empty());
  EXPECT_EQ(panel.input, "");
  EXPECT_TRUE(h.find(Role::Button, "Summarise the document"));
}

TEST_F(PanelView, PolishTexts) {
  // Language 3 is Polish. open_panel still finds its button because "Talvo AI" is the same in this
  // language.
  panel.language = 3;
  open_panel();
  EXPECT_TRUE(h.find(Role::TextInput, "Zapytaj Talvo AI…"));
  EXPECT_TRUE(h.find(Role::Button, "Wyślij"));
  EXPECT_TRUE(h.find(Role::Button, "Zamknij"));
}

// An answer of megabytes: the conversation sticks to its end, which shows,
// and only the pieces in view are laid out, never the whole answer, so the
// frames that show it cost what they show.
TEST_F(PanelView, AnAnswerOfMegabytesShowsInPieces) {
  std::string text;
  for (int i = 0; text.size() < 5'400'000; ++i) text += "Zeile " + std::to_string(i) + " einer sehr langen Antwort\n";
  text += "Ende der Antwort.";
  ai.script({Json{{"text", text}}});
  open_panel();
  h.type("Frage");
  h.key(gui::Key::Enter);
  settle();
  bool end_shown = false;
  std::size_t longest = 0;
  for (const gui::AccessNode& n : h.access().nodes()) {
    if (n.role != Role::Label) continue;
    longest = std::max(longest, n.name.size());
    // Both the last numbered line and the closing sentence must sit in one label, so a piece
    // showing only the final sentence would not pass.
    end_shown = end_shown || n.name.ends_with("Zeile 141310 einer sehr langen Antwort\nEnde der Antwort.");
  }
  EXPECT_TRUE(end_shown) << "the answer's end is in view";
  // Counted in bytes: one label with the whole answer would have over 5.4 million.
  EXPECT_LT(longest, 20'000u) << "no label holds the whole answer";
}

}  // namespace
}  // namespace talvo_konto_ui
