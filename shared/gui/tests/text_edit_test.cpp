#include "shared/gui/text_edit.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <imgui.h>

#include "shared/gui/headless.hpp"

namespace gui {
namespace {

const std::string kAcute = "e\xCC\x81";                                     // e + combining acute
const std::string kThumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";              // thumbs up, skin tone
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"; // man ZWJ woman

KeyEvent key(Key k, Modifiers m = {}) { return KeyEvent{k, k, true, false, m}; }
KeyEvent shift(Key k) { return key(k, Modifiers::from_keys(false, false, true)); }
KeyEvent cmd(Key k) { return key(k, Modifiers::cmd()); }

struct Editor {
  std::string text;
  TextEditState st;
  TextEditOptions opt;
  std::optional<std::string> copied;
  EditOutcome send(const Event& e) {
    auto r = apply_edit_event(text, st, e, opt);
    if (r.copied) copied = r.copied;
    return r;
  }
};

TEST(TextEdit, EmojiAndCombiningMarksSurviveTypingAndEditing) {
  Editor ed;
  for (const std::string& piece : {std::string("Hi "), kAcute, kThumb, kFamily, std::string("!")})
    ed.send(TextEvent{piece});
  const std::string typed = "Hi " + kAcute + kThumb + kFamily + "!";
  EXPECT_EQ(ed.text, typed);
  // Left over "!", Backspace takes the whole joined family, not half of it.
  ed.send(key(Key::ArrowLeft));
  ed.send(key(Key::Backspace));
  EXPECT_EQ(ed.text, "Hi " + kAcute + kThumb + "!");
  // Left over the skin-toned thumb in one step; Delete removes it whole.
  ed.send(key(Key::ArrowLeft));
  ed.send(key(Key::Delete));
  EXPECT_EQ(ed.text, "Hi " + kAcute + "!");
  // Insert in the middle, then undo everything back to the typed text.
  ed.send(TextEvent{"\xF0\x9D\x84\x9E"});  // musical G clef, above the BMP
  EXPECT_EQ(ed.text, "Hi " + kAcute + "\xF0\x9D\x84\x9E" + "!");
  ed.send(cmd(Key::Z));
  ed.send(cmd(Key::Z));
  ed.send(cmd(Key::Z));
  EXPECT_EQ(ed.text, typed);
  ed.send(cmd(Key::Y));
  EXPECT_EQ(ed.text, "Hi " + kAcute + kThumb + "!");
}

TEST(TextEdit, SelectionCopyCutAndPaste) {
  Editor ed;
  ed.send(TextEvent{"alpha beta " + kThumb});
  ed.send(key(Key::Home));
  ed.send(shift(Key::ArrowRight));
  // Ctrl+Shift+Right: on to the start of the next word, as on Windows.
  ed.send(key(Key::ArrowRight, Modifiers::from_keys(false, true, true)));
  ed.send(CopyEvent{});
  ASSERT_TRUE(ed.copied);
  EXPECT_EQ(*ed.copied, "alpha ");
  ed.send(CutEvent{});
  EXPECT_EQ(ed.text, "beta " + kThumb);
  ed.send(key(Key::End));
  ed.send(PasteEvent{"\r\nline"});
  EXPECT_EQ(ed.text, "beta " + kThumb + " line") << "a one-line field turns line breaks into spaces";
  ed.send(cmd(Key::A));
  ed.send(TextEvent{"x"});
  EXPECT_EQ(ed.text, "x");
}

TEST(TextEdit, CharacterLimitCountsScalarValues) {
  Editor ed;
  ed.opt.char_limit = 5;
  ed.send(TextEvent{"ab"});
  ed.send(TextEvent{"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"});
  EXPECT_EQ(utf8_length(ed.text), 5u);
  EXPECT_EQ(ed.text, "ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
}

TEST(TextEdit, PasswordFieldsNeverCopy) {
  Editor ed;
  ed.opt.password = true;
  ed.send(TextEvent{"geheim"});
  ed.send(cmd(Key::A));
  ed.send(CopyEvent{});
  ed.send(CutEvent{});
  EXPECT_FALSE(ed.copied);
  EXPECT_EQ(ed.text, "geheim");
}

TEST(TextEdit, EnterSubmitsOneLineAndBreaksMultiLine) {
  Editor one;
  one.send(TextEvent{"a"});
  EXPECT_TRUE(one.send(key(Key::Enter)).submitted);
  EXPECT_EQ(one.text, "a");
  Editor multi;
  multi.opt.multiline = true;
  multi.send(TextEvent{"a"});
  multi.send(key(Key::Enter));
  multi.send(TextEvent{"bc"});
  EXPECT_EQ(multi.text, "a\nbc");
  multi.send(key(Key::ArrowUp));
  EXPECT_EQ(multi.st.cursor, 1u);
  multi.send(key(Key::ArrowDown));
  EXPECT_EQ(multi.st.cursor, 3u);
  multi.send(key(Key::Home));
  EXPECT_EQ(multi.st.cursor, 2u);
}

TEST(TextEdit, ImeCompositionCommitsOnce) {
  Editor ed;
  ed.send(ImeEvent{ImeEvent::Kind::Enabled, {}});
  ed.send(ImeEvent{ImeEvent::Kind::Preedit, "ni"});
  EXPECT_EQ(ed.st.preedit, "ni");
  EXPECT_TRUE(ed.text.empty()) << "the composition is not text yet";
  ed.send(ImeEvent{ImeEvent::Kind::Commit, "\xE4\xBD\xA0"});
  ed.send(ImeEvent{ImeEvent::Kind::Disabled, {}});
  EXPECT_EQ(ed.text, "\xE4\xBD\xA0");
  EXPECT_TRUE(ed.st.preedit.empty());
}

TEST(TextEdit, ControlCharactersNeverEnterAField) {
  Editor ed;
  ed.send(TextEvent{std::string("a\x01\x1b" "b\x7f", 5)});
  EXPECT_EQ(ed.text, "ab");
}

TEST(TextEdit, ArrowsAndTabStayWithTheProgramInOneLineFields) {
  Editor ed;
  EXPECT_FALSE(ed.send(key(Key::ArrowUp)).used);
  EXPECT_FALSE(ed.send(key(Key::Tab)).used);
  EXPECT_FALSE(ed.send(key(Key::F5)).used);
}

struct FieldApp : App {
  std::string text;
  TextInputResponse resp;
  std::vector<Event> left_over;
  void update(Frame& f) override {
    f.ui();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoTitleBar);
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    TextInputOptions o;
    o.hint = "Name";
    o.width = 300;
    resp = text_input(f, "name", text, o);
    ImGui::End();
    left_over = f.input().events;
  }
};

TEST(TextInput, TypedTextWithEmojiIsReadBackByteIdentical) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  FieldApp app;
  ctx->run_once(app, false);
  auto node = ctx->last_access(kRootViewport)->find(Role::TextInput, "Name");
  ASSERT_TRUE(node && node->rect);
  hb->click(kRootViewport, node->rect->center());
  ctx->run_once(app, false);
  ctx->run_once(app, false);  // the release comes in the frame after the press
  EXPECT_TRUE(app.resp.has_focus);
  EXPECT_TRUE(any_text_input_has_focus(*ctx));
  const std::string text = "Zo\xC3\xAB " + kAcute + kThumb + kFamily;
  hb->type_text(kRootViewport, text);
  hb->press_key(kRootViewport, Key::ArrowLeft);
  hb->press_key(kRootViewport, Key::Backspace);
  hb->type_text(kRootViewport, kThumb);
  hb->push(kRootViewport, KeyEvent{Key::F5, Key::F5, true, false, {}});
  // The text, Left, Backspace and the text again: a frame each.
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    ctx->run_once(app, false);
    changed = changed || app.resp.changed;
    // What the field used is gone from the frame's input.
    EXPECT_TRUE(app.left_over.empty());
  }
  EXPECT_EQ(app.text, "Zo\xC3\xAB " + kAcute + kThumb + kFamily);
  EXPECT_TRUE(changed);
  // F5, a command, comes in a frame of its own and is left for the program.
  ctx->run_once(app, false);
  ASSERT_EQ(app.left_over.size(), 1u);
  EXPECT_EQ(std::get<KeyEvent>(app.left_over[0]).key, Key::F5);
  EXPECT_TRUE(hb->ime_rect().has_value()) << "the input method learns where the caret is";
  // A click elsewhere takes the focus away; typing then goes nowhere.
  hb->click(kRootViewport, {390, 190});
  ctx->run_once(app, false);
  hb->type_text(kRootViewport, "zzz");
  ctx->run_once(app, false);
  EXPECT_FALSE(app.resp.has_focus);
  EXPECT_FALSE(any_text_input_has_focus(*ctx));
  EXPECT_EQ(app.text, "Zo\xC3\xAB " + kAcute + kThumb + kFamily);
}

TEST(TextEdit, GraphemeStepsStayRightAcrossLines) {
  const std::string t = "a" + kThumb + "\n" + kFamily + "b\n\nc";
  // Positions: a 0, thumb 1-2, \n 3, family 4-6, b 7, \n 8, \n 9, c 10.
  const std::vector<std::pair<std::size_t, std::size_t>> next = {{0, 1}, {1, 3}, {3, 4}, {4, 7}, {8, 9}, {9, 10}, {10, 11}, {11, 11}, {40, 11}};
  for (auto [from, to] : next) EXPECT_EQ(next_grapheme(t, from), to) << from;
  const std::vector<std::pair<std::size_t, std::size_t>> prev = {{0, 0}, {1, 0}, {3, 1}, {4, 3}, {7, 4}, {9, 8}, {10, 9}, {11, 10}, {40, 11}};
  for (auto [from, to] : prev) EXPECT_EQ(prev_grapheme(t, from), to) << from;
}

// Two fields, one laid out line by line through a styler, take the same
// clicks and keys and end with the same text and selection.
struct TwoFields : App {
  std::string plain = "First line of text\nsecond\n\nthe fourth line is longer than the others are",
              styled = plain;
  TextInputResponse a, b;
  int styled_lines = 0;
  void update(Frame& f) override {
    f.ui();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 400));
    ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoTitleBar);
    TextInputOptions o;
    o.edit.multiline = true;
    o.rows = 6;
    o.width = 200;
    ImGui::SetCursorScreenPos(ImVec2(10, 10));
    a = text_input(f, "plain", plain, o);
    o.line_styler = [this](std::string_view line, std::vector<LayoutSection>& sections) {
      ++styled_lines;
      // Markers in another colour: the same glyphs, so the same places.
      if (line.starts_with("First")) sections.push_back({0, 5, TextFormat{.color = {200, 0, 0, 255}}});
    };
    ImGui::SetCursorScreenPos(ImVec2(400, 10));
    b = text_input(f, "styled", styled, o);
    ImGui::End();
  }
};

TEST(TextInput, LineByLineLayoutEditsLikeTheWholeText) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  TwoFields app;
  ctx->run_once(app, false);
  // The same clicks in both (the second field 390 px to the right), then keys.
  const std::vector<Vec2> clicks = {{30, 20}, {60, 38}, {15, 75}, {120, 95}};
  const std::vector<Key> keys = {Key::ArrowDown, Key::ArrowDown, Key::End, Key::ArrowUp, Key::Backspace};
  for (Vec2 p : clicks) {
    for (float dx : {0.f, 390.f}) {
      hb->click(kRootViewport, {p.x + dx, p.y});
      ctx->run_once(app, false);
      for (Key k : keys) hb->press_key(kRootViewport, k);
      hb->type_text(kRootViewport, "x\xF0\x9F\x98\x80");
      // The release, then the keys and the text: a frame for each.
      for (int i = 0; i < 8; ++i) ctx->run_once(app, false);
    }
    EXPECT_EQ(app.plain, app.styled);
    EXPECT_EQ(app.a.cursor, app.b.cursor);
    EXPECT_EQ(app.a.anchor, app.b.anchor);
  }
  // A change lays out again only the line it touched.
  hb->click(kRootViewport, {400 + 30, 20});
  ctx->run_once(app, false);
  ctx->run_once(app, false);  // the release
  app.styled_lines = 0;
  hb->type_text(kRootViewport, "y");
  ctx->run_once(app, false);
  EXPECT_EQ(app.styled_lines, 1);
}

// Edits that make, join and span lines, pastes of several lines and a
// selection typed over, each followed by moves that read the rows: the
// line-by-line layout, changed in place line by line, moves the caret as
// the whole text's layout does.
TEST(TextInput, EditsAcrossLinesKeepTheLineLayoutInStep) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  TwoFields app;
  ctx->run_once(app, false);
  struct Step {
    const char* what;
    std::function<void()> edit;
  };
  const auto keys = [&](std::vector<KeyEvent> ks) {
    return [&, ks] {
      for (const KeyEvent& k : ks) hb->press_key(kRootViewport, k.key, k.modifiers);
    };
  };
  const auto typed = [&](std::string t) { return [&, t] { hb->type_text(kRootViewport, t); }; };
  const std::vector<Step> steps = {
      {"a line broken in two", typed("ab\ncd")},
      {"lines joined", keys({key(Key::Home), key(Key::Backspace), key(Key::Backspace)})},
      {"several lines pasted", [&] { hb->push(kRootViewport, PasteEvent{"eins\nzwei zwei zwei zwei zwei zwei\n\ndrei"}); }},
      {"a selection over lines typed over", [&] {
         keys({shift(Key::ArrowUp), shift(Key::ArrowUp)})();
         hb->type_text(kRootViewport, "neu");
       }},
      {"the text's end grows", keys({cmd(Key::End), key(Key::Enter), key(Key::Enter)})},
      {"the first line goes", keys({cmd(Key::Home), shift(Key::ArrowDown), key(Key::Delete)})},
      {"every line pasted over", [&] {
         keys({cmd(Key::A)})();
         hb->push(kRootViewport, PasteEvent{"eins\nzwei zwei zwei zwei zwei zwei zwei zwei\ndrei"});
       }},
      // The line left as it was keeps its layout, lower down by a row.
      {"every line pasted over but one", [&] {
         keys({cmd(Key::A)})();
         hb->push(kRootViewport, PasteEvent{"null null null null null null null null null\nzwei zwei zwei zwei zwei zwei zwei "
                                            "zwei\nvier"});
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (float dx : {0.f, 390.f}) {
      hb->click(kRootViewport, {60 + dx, 38});
      for (int i = 0; i < 2; ++i) ctx->run_once(app, false);
      step.edit();
      for (Key k : {Key::ArrowDown, Key::ArrowDown, Key::End, Key::ArrowUp, Key::ArrowLeft}) hb->press_key(kRootViewport, k);
      for (int i = 0; i < 12; ++i) ctx->run_once(app, false);
    }
    EXPECT_EQ(app.plain, app.styled);
    EXPECT_EQ(app.a.cursor, app.b.cursor);
    EXPECT_EQ(app.a.anchor, app.b.anchor);
  }
}

// A paste of thousands of lines lays out at once only those near the caret
// (the paste's end), the others in later frames; once they are in, moves
// over the rows go as in the field laid out as one text.
TEST(TextInput, APasteOfManyLinesLaysOutTheLinesAtTheCaretFirst) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  TwoFields app;
  ctx->run_once(app, false);
  std::string lines;
  for (int i = 0; i < 4000; ++i) lines += "Zeile " + std::to_string(i) + " mit etwas Text, der umbricht\n";
  for (float dx : {0.f, 390.f}) {
    hb->click(kRootViewport, {60 + dx, 38});
    for (int i = 0; i < 2; ++i) ctx->run_once(app, false);
    app.styled_lines = 0;
    hb->push(kRootViewport, PasteEvent{lines});
    ctx->run_once(app, false);
  }
  EXPECT_EQ(app.plain, app.styled);
  EXPECT_LT(app.styled_lines, 2000) << "the frame of the paste lays out the lines near the caret only";
  for (int i = 0; i < 200 && app.styled_lines < 4000; ++i) ctx->run_once(app, false);
  EXPECT_GE(app.styled_lines, 4000) << "later frames lay out the rest";
  for (float dx : {0.f, 390.f}) {
    hb->click(kRootViewport, {60 + dx, 38});
    for (int i = 0; i < 2; ++i) ctx->run_once(app, false);
    for (int k = 0; k < 30; ++k) hb->press_key(kRootViewport, Key::ArrowDown);
    hb->press_key(kRootViewport, Key::End);
    for (int i = 0; i < 40; ++i) ctx->run_once(app, false);
  }
  EXPECT_EQ(app.a.cursor, app.b.cursor);
}

TEST(TextInput, ProgramSelectionAndForgettingTheHistory) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  FieldApp app;
  app.text = "Gr\xC3\xBC\xC3\x9F" "e";
  ctx->run_once(app, false);
  select_text_input(*ctx, "name", 1, 99);  // the end is clamped to the text
  ctx->request_repaint();
  ctx->run_once(app, false);
  EXPECT_EQ(app.resp.anchor, 1u);
  EXPECT_EQ(app.resp.cursor, 5u);
  auto node = ctx->last_access(kRootViewport)->find(Role::TextInput, "Name");
  ASSERT_TRUE(node && node->rect);
  hb->click(kRootViewport, node->rect->center());
  ctx->run_once(app, false);
  ctx->run_once(app, false);  // the release
  focus_text_input(*ctx, "name");
  select_text_input(*ctx, "name", 5, 5);
  hb->type_text(kRootViewport, "geheim");
  ctx->run_once(app, false);
  ASSERT_EQ(app.text, "Gr\xC3\xBC\xC3\x9F" "egeheim");
  app.text.clear();
  forget_text_input(*ctx, "name");
  hb->press_key(kRootViewport, Key::Z, Modifiers::cmd());
  ctx->run_once(app, false);
  EXPECT_TRUE(app.resp.has_focus);
  EXPECT_EQ(app.text, "") << "no undo step brings the typed text back";
}

// One field reused as programs reuse theirs: for the next mail, another
// cell, a dialog opened again. Its history is the text's it holds.
struct ReusedField : App {
  std::string text;
  bool shown = true;
  Id owner;
  void update(Frame& f) override {
    f.ui();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoTitleBar);
    if (shown) {
      ImGui::SetCursorScreenPos(ImVec2(20, 20));
      TextInputOptions o;
      o.edit.multiline = true;
      o.width = 300;
      o.rows = 3;
      o.owner = owner;
      text_input(f, "body", text, o);
    }
    ImGui::End();
  }
};

TEST(TextInput, UndoNeverBringsBackATextTheFieldNoLongerHolds) {
  const Id mail1 = Id::from_text("mail").with(1), mail2 = Id::from_text("mail").with(2);
  struct Case {
    const char* name;
    Id owner;  // of the first form
    // What the program does to the field after "Sehr geehrte Damen" and a
    // line break were typed into it and the first form was done.
    std::function<void(Context&, ReusedField&, const std::function<void(int)>&)> reuse;
    std::string opened_with;  // what undo ends at in the new form
  };
  const Case cases[] = {
      {"the program puts another text in (another cell, a new mail)", mail1,
       [](Context&, ReusedField& f, const auto&) { f.text = "B7"; }, "B7"},
      {"the form closes and opens again, empty as the last one ended", Id{},
       [](Context&, ReusedField& f, const auto& frames) {
         f.text.clear();
         f.shown = false;
         frames(1);
         f.shown = true;
       },
       ""},
      {"the user left the field, which another record with the same words takes", Id{},
       [](Context& ctx, ReusedField&, const auto& frames) {
         focus_text_input(ctx, std::nullopt);
         frames(1);
       },
       "Sehr geehrte Damen\n"},
      {"another owner's text, with the same words", mail1,
       [&](Context&, ReusedField& f, const auto&) { f.owner = mail2; }, "Sehr geehrte Damen\n"},
      {"another owner after the field was gone a while", mail1,
       [&](Context&, ReusedField& f, const auto& frames) {
         f.shown = false;
         frames(3);
         f.owner = mail2;
         f.shown = true;
       },
       "Sehr geehrte Damen\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    o.headless = true;
    auto ctx = std::move(*Context::create(o));
    auto* hb = ctx->headless_backend();
    ReusedField app;
    app.owner = c.owner;
    const auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        ctx->request_repaint_of(kRootViewport);
        ctx->run_once(app, false);
      }
    };
    frames(1);
    focus_text_input(*ctx, "body");
    frames(1);
    hb->type_text(kRootViewport, "Sehr geehrte ");
    frames(1);
    hb->type_text(kRootViewport, "Damen");
    hb->press_key(kRootViewport, Key::Enter);
    frames(2);
    ASSERT_EQ(app.text, "Sehr geehrte Damen\n");
    c.reuse(*ctx, app, frames);
    frames(1);
    focus_text_input(*ctx, "body");
    frames(1);
    place_text_input_caret(*ctx, "body", utf8_length(app.text));
    hb->type_text(kRootViewport, "Dritter Text C");
    frames(1);
    hb->press_key(kRootViewport, Key::A, Modifiers::cmd());
    hb->push(kRootViewport, PasteEvent{"eingefügt"});
    frames(2);
    ASSERT_EQ(app.text, "eingefügt");
    // Back through the paste and the typing to the text the form opened
    // with, and no further.
    for (int i = 0; i < 6; ++i) {
      hb->press_key(kRootViewport, Key::Z, Modifiers::cmd());
      frames(2);
      EXPECT_TRUE(app.text == c.opened_with + "Dritter Text C" || app.text == c.opened_with)
          << "undo step " << i << ": " << app.text;
    }
    EXPECT_EQ(app.text, c.opened_with);
    // And redo walks forward to the paste again.
    for (int i = 0; i < 6; ++i) hb->press_key(kRootViewport, Key::Z, Modifiers::from_keys(false, true, true));
    frames(2);
    EXPECT_EQ(app.text, "eingefügt");
  }
}

// What stays undoable: a form with its owner left and hidden for a while (a
// dialog over it), and a change the program made for the user and recorded.
TEST(TextInput, AFormHiddenForAWhileAndAProgramEditKeepTheirUndo) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  ReusedField app;
  app.owner = Id::from_text("mail").with(1);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(kRootViewport);
      ctx->run_once(app, false);
    }
  };
  frames(1);
  focus_text_input(*ctx, "body");
  frames(1);
  hb->type_text(kRootViewport, "Hallo");
  frames(1);
  focus_text_input(*ctx, std::nullopt);  // the user goes to another field of the form
  frames(1);
  app.shown = false;
  frames(3);
  app.shown = true;
  frames(1);
  // A toolbar wraps the word in markers for the user.
  const std::string before = app.text;
  app.text = "**Hallo**";
  record_text_input_edit(*ctx, "body", before, app.text);
  focus_text_input(*ctx, "body");
  frames(1);
  hb->press_key(kRootViewport, Key::Z, Modifiers::cmd());
  frames(2);
  EXPECT_EQ(app.text, "Hallo") << "the program's edit is one step";
  hb->press_key(kRootViewport, Key::Z, Modifiers::cmd());
  frames(2);
  EXPECT_EQ(app.text, "") << "the typing before the hidden frames";
  // A recorded edit of a text the field no longer holds records nothing.
  app.text = "neu";
  record_text_input_edit(*ctx, "body", "Hallo", "neu");
  frames(1);
  hb->press_key(kRootViewport, Key::Z, Modifiers::cmd());
  frames(2);
  EXPECT_EQ(app.text, "neu");
}

struct TallField : App {
  std::string text;
  TextInputResponse resp;
  void update(Frame& f) override {
    f.ui();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoTitleBar);
    ImGui::SetCursorScreenPos(ImVec2(10, 10));
    TextInputOptions o;
    o.edit.multiline = true;
    o.height = 120;
    o.width = 300;
    resp = text_input(f, "tall", text, o);
    ImGui::End();
  }
};

TEST(TextInput, TheWheelScrollsALongFieldAndTypingBringsTheCaretBack) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  TallField app;
  for (int i = 0; i < 40; ++i) app.text += "line " + std::to_string(i) + "\n";
  ctx->run_once(app, false);
  EXPECT_NEAR(app.resp.rect.height(), 120, 0.01);
  const auto scroll = [&] { return ctx->store().get<TextEditState>(Id::from_text("gui-text-input").with("tall"))->scroll_y; };
  hb->click(kRootViewport, {100, 60});
  ctx->run_once(app, false);
  const float at_click = scroll();
  hb->push(kRootViewport, WheelEvent{{0, -5}, {}});
  ctx->run_once(app, false);
  ctx->request_repaint();
  ctx->run_once(app, false);
  const float wheeled = scroll();
  EXPECT_GT(wheeled, at_click + 50) << "the view stays where the wheel put it";
  hb->type_text(kRootViewport, "x");
  ctx->run_once(app, false);
  // The caret (third row, about 33 px down) is at the view's top edge again.
  EXPECT_LT(scroll(), 40) << "typing shows the caret again";
}

// A one-line field of two megabytes, laid out only around its caret: keys,
// clicks and the caret act on the whole text as they would on a short one.
struct LongAndShort : App {
  std::string long_text, short_text;
  TextInputResponse a, b;
  void update(Frame& f) override {
    f.ui();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 200));
    ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoTitleBar);
    TextInputOptions o;
    o.width = 300;
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    a = text_input(f, "long", long_text, o);
    ImGui::SetCursorScreenPos(ImVec2(20, 100));
    b = text_input(f, "short", short_text, o);
    ImGui::End();
  }
};

TEST(TextInput, AOneLineFieldOfMegabytesEditsAsAShortOne) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  LongAndShort app;
  for (int i = 0; app.long_text.size() < (2u << 20); ++i) app.long_text += "Wort" + std::to_string(i % 97) + " ";
  // The short field holds the long one's start: 3,000 bytes, laid out whole.
  app.short_text = app.long_text.substr(0, 3000);
  const std::size_t length = utf8_length(app.long_text);
  ctx->run_once(app, false);

  // The same click at the start of both lands on the same character.
  for (float y : {28.f, 108.f}) {
    hb->click(kRootViewport, {95, y});
    ctx->run_once(app, false);
    ctx->run_once(app, false);
  }
  EXPECT_GT(app.a.cursor, 5u);
  EXPECT_EQ(app.a.cursor, app.b.cursor);

  hb->click(kRootViewport, {95, 28});
  ctx->run_once(app, false);
  ctx->run_once(app, false);
  hb->press_key(kRootViewport, Key::End);
  hb->type_text(kRootViewport, "Z");
  ctx->run_once(app, false);
  ctx->run_once(app, false);
  EXPECT_TRUE(app.long_text.ends_with(" Z"));
  EXPECT_EQ(app.a.cursor, length + 1);
  ASSERT_TRUE(hb->ime_rect().has_value());
  EXPECT_GE(hb->ime_rect()->min.x, app.a.rect.min.x) << "the caret at the end is in the field";
  EXPECT_LE(hb->ime_rect()->min.x, app.a.rect.max.x);

  // Home, a word on, Backspace: the first word loses its last character.
  hb->press_key(kRootViewport, Key::Home);
  ctx->run_once(app, false);
  hb->press_key(kRootViewport, Key::ArrowRight, Modifiers::cmd());
  ctx->run_once(app, false);
  EXPECT_EQ(app.a.cursor, 6u) << "after \"Wort0 \"";
  hb->press_key(kRootViewport, Key::Backspace);
  hb->press_key(kRootViewport, Key::Backspace);
  ctx->run_once(app, false);
  ctx->run_once(app, false);
  EXPECT_TRUE(app.long_text.starts_with("WortWort1 ")) << app.long_text.substr(0, 20);
  // Select all and copy: the whole text.
  hb->press_key(kRootViewport, Key::A, Modifiers::cmd());
  ctx->run_once(app, false);
  EXPECT_EQ(app.a.anchor, 0u);
  EXPECT_EQ(app.a.cursor, length - 1);
}

}  // namespace
}  // namespace gui

