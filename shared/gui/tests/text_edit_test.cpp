#include "shared/gui/text_edit.hpp"

#include <gtest/gtest.h>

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
  EXPECT_TRUE(app.resp.has_focus);
  EXPECT_TRUE(any_text_input_has_focus(*ctx));
  const std::string text = "Zo\xC3\xAB " + kAcute + kThumb + kFamily;
  hb->type_text(kRootViewport, text);
  hb->press_key(kRootViewport, Key::ArrowLeft);
  hb->press_key(kRootViewport, Key::Backspace);
  hb->type_text(kRootViewport, kThumb);
  hb->push(kRootViewport, KeyEvent{Key::F5, Key::F5, true, false, {}});
  ctx->run_once(app, false);
  EXPECT_EQ(app.text, "Zo\xC3\xAB " + kAcute + kThumb + kFamily);
  EXPECT_TRUE(app.resp.changed);
  // What the field used is gone from the frame's input; F5 is left for the program.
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

}  // namespace
}  // namespace gui
