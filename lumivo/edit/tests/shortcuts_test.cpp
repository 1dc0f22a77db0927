/*
 * Feeds hand-made key, text and clipboard events to take_shortcut_commands and checks both the
 * commands it returns and the events it leaves in the input. press and german build the key
 * events, and take runs them through an Input of its own. A test that also checks which events are
 * left therefore builds its Input itself. The ShortcutContext decides what is held back:
 * text_focus for a focused field, text_editing for text being edited on the slide.
 */
#include "lumivo/edit/shortcuts.hpp"

#include <gtest/gtest.h>

namespace lumivo_edit {
namespace {

using gui::Key;

// The flags come in the order ctrl, shift, alt, while from_keys takes alt, ctrl, shift. So
// press(Key::Q, true, false, true) is Ctrl+Alt+Q.
gui::Event press(Key k, bool ctrl = false, bool shift = false, bool alt = false) {
  gui::KeyEvent e;
  e.key = k;
  e.pressed = true;
  e.modifiers = gui::Modifiers::from_keys(alt, ctrl, shift);
  return e;
}

// A press on a German keyboard: the key and the character it gives.
gui::Event german(Key k, char32_t character, bool shift, bool altgr) {
  // Ctrl is set in each of these presses, and AltGr is passed on as Alt. Ctrl+AltGr+8 thus arrives
  // as Ctrl+Alt with the character "[", and character_by_altgr tells it from a real Ctrl+Alt+8.
  gui::Event e = press(k, true, shift, altgr);
  auto& key = std::get<gui::KeyEvent>(e);
  key.character = character;
  key.character_by_altgr = altgr;
  return e;
}

// The Input is local, so events that no shortcut takes are lost on return; only the commands can
// be checked through this helper.
std::vector<Command> take(std::vector<gui::Event> events, ShortcutContext c = {}) {
  gui::Input in;
  in.events = std::move(events);
  return take_shortcut_commands(in, c);
}

TEST(LumivoShortcuts, TableOrderAndFlagSort) {
  auto sorted = sorted_shortcuts();
  // An exact count: adding or removing a shortcut means changing this number too.
  EXPECT_EQ(sorted.size(), 53u);
  EXPECT_EQ(sorted.front().command.code, code::kUngroup) << "Ctrl+Alt+Shift+G goes first";
  // Ctrl+Shift+G also gives kUngroup, so the code alone would not prove that the entry with all
  // three modifiers is in front.
  EXPECT_TRUE(sorted.front().modifiers.alt && sorted.front().modifiers.shift);
}

TEST(LumivoShortcuts, KeysGiveTheirCommands) {
  struct Row {
    gui::Event key;
    Command command;
    const char* why;
  };
  // The choice values run opposite ways for the two keys: Shift turns 1 into 0 for F5, but 0 into
  // 1 for Ctrl+Enter. The German rows cover both ways to match: "[" is found by its character
  // although the key is Num8, while Ctrl+Shift+. is found by its key although the character is
  // ":".
  const Row rows[] = {
      {press(Key::S, true, true), Command::plain(code::kSaveAs), "save as only, not save too"},
      {press(Key::S, true), Command::plain(code::kSave), "save"},
      {press(Key::G, true, true, true), Command::plain(code::kUngroup), "Ctrl+Alt+Shift+G"},
      {press(Key::G, true, false, true), Command::plain(code::kGroup), "Ctrl+Alt+G"},
      {press(Key::G, true, true), Command::plain(code::kUngroup), "Ctrl+Shift+G"},
      {press(Key::G, true), Command::plain(code::kGroup), "Ctrl+G"},
      {press(Key::F5), Command::choice(code::kPlay, 1), "F5 from the first slide"},
      {press(Key::F5, false, true), Command::choice(code::kPlay, 0), "Shift+F5 from the current one"},
      {press(Key::Enter, true), Command::choice(code::kPlay, 0), "Ctrl+Enter"},
      {press(Key::Enter, true, true), Command::choice(code::kPlay, 1), "Ctrl+Shift+Enter"},
      {press(Key::W, true), Command::plain(code::kClose), "close"},
      {press(Key::N, true), Command::plain(code::kNew), "new"},
      {press(Key::O, true), Command::plain(code::kOpen), "open"},
      {press(Key::M, true), Command::optional_index(code::kNewSlide, std::nullopt), "Ctrl+M is the Ctrl key itself"},
      {german(Key::Num8, U'[', false, true), Command::plain(code::kBackward), "Ctrl+[ as Ctrl+AltGr+8"},
      {german(Key::Num9, U']', false, true), Command::plain(code::kForward), "Ctrl+] as Ctrl+AltGr+9"},
      {german(Key::Num0, U'=', true, false), Command::plain(code::kZoomIn), "Ctrl+= as Ctrl+Shift+0"},
      {german(Key::Period, U':', true, false), Command::plain(code::kBigger), "Ctrl+Shift+. by its key"},
  };
  for (const auto& r : rows) {
    auto got = take({r.key});
    // Must be an ASSERT, since got[0] is read next. The whole command is then compared, as the
    // code alone would not tell the F5 rows apart.
    ASSERT_EQ(got.size(), 1u) << r.why;
    EXPECT_TRUE(got[0].same_as(r.command)) << r.why;
  }
}

TEST(LumivoShortcuts, TwoPressesInOneFrameGiveOneCommandAndAreConsumed) {
  gui::Input in;
  // Q has no modifier here and matches no shortcut, so of three events it is the one left.
  in.events = {press(Key::B, true), press(Key::B, true), press(Key::Q)};
  auto got = take_shortcut_commands(in, {});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, code::kBold);
  EXPECT_EQ(in.events.size(), 1u) << "only the matching presses are taken";
}

TEST(LumivoShortcuts, TextFieldsKeepTheirKeysButNotFileCommands) {
  ShortcutContext focus;
  focus.text_focus = true;
  EXPECT_TRUE(take({press(Key::B, true)}, focus).empty());
  auto save = take({press(Key::S, true)}, focus);
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].code, code::kSave);
  EXPECT_EQ(take({press(Key::Plus, true)}, focus).size(), 1u) << "zoom still works";
}

TEST(LumivoShortcuts, AltGrWhileTypingTakesNothing) {
  ShortcutContext typing;
  typing.text_editing = true;
  gui::Input in;
  // Ctrl and Alt together are how Windows reports AltGr. Both the event and the frame's own
  // modifiers carry them here, and from_keys takes Alt first.
  in.events = {press(Key::Q, true, false, true)};
  in.modifiers = gui::Modifiers::from_keys(true, true, false);
  EXPECT_TRUE(take_shortcut_commands(in, typing).empty());
  EXPECT_EQ(in.events.size(), 1u) << "the key stays for the text";
}

// With Alt alone, the text event in the same frame decides. Q with "@" is AltGr because the text
// differs from the key's own letter; Q with "q", or with no text at all, stays the shortcut Alt+Q.
// This matters only while text is being edited.
TEST(LumivoShortcuts, AltGrAsX11ReportsIt) {
  // The right Alt key of a German keyboard reports Alt alone; Q then makes "@".
  struct Row {
    std::vector<gui::Event> events;
    bool editing;
    std::size_t commands;
    const char* why;
  } rows[] = {
      {{press(Key::Q, false, false, true), gui::TextEvent{"@"}}, true, 0, "AltGr+Q types @ into the edited text"},
      {{press(Key::E, false, false, true), gui::TextEvent{"\u20AC"}}, true, 0, "AltGr+E types the euro sign"},
      {{press(Key::Q, false, false, true)}, true, 1, "Alt+Q without text opens the palette"},
      {{press(Key::Q, false, false, true), gui::TextEvent{"q"}}, true, 1, "the key's own letter is no AltGr"},
      {{press(Key::Q, false, false, true), gui::TextEvent{"@"}}, false, 1, "nothing edited: the palette"},
  };
  for (auto& r : rows) {
    ShortcutContext c;
    c.text_editing = r.editing;
    const std::size_t before = r.events.size();
    gui::Input in;
    in.events = r.events;
    EXPECT_EQ(take_shortcut_commands(in, c).size(), r.commands) << r.why;
    // Where no command comes out, the press and its text must both stay for the editor. A row that
    // gives a command loses its press, so its count is not compared.
    if (r.commands == 0) {
      EXPECT_EQ(in.events.size(), before) << r.why;
    }
  }
}

TEST(LumivoShortcuts, ClipboardEvents) {
  // Ctrl is still held as V comes up, so this release looks like Ctrl+V except for pressed.
  // Counting it as well would paste twice.
  gui::KeyEvent release;
  release.key = Key::V;
  release.pressed = false;
  release.modifiers = gui::Modifiers::from_keys(false, true, false);
  auto got = take({gui::CopyEvent{}, gui::CutEvent{}, gui::PasteEvent{"x"}, release}, {});
  ASSERT_EQ(got.size(), 3u) << "the release of the paste's key pastes nothing more";
  EXPECT_EQ(got[0].code, code::kCopy);
  EXPECT_EQ(got[1].code, code::kCut);
  EXPECT_EQ(got[2].code, code::kPaste);
}

// Ctrl+V with a picture (no text) on the clipboard: the paste brings the
// picture alone; the release of V pastes nothing more.
TEST(LumivoShortcuts, APasteWithoutTextIsAPaste) {
  gui::KeyEvent release;
  release.key = Key::V;
  release.pressed = false;
  gui::PasteEvent picture;
  // Only forms is filled and the text stays empty, so a check for non-empty text would miss this
  // paste.
  picture.forms.push_back({"image/png", "\x89PNG"});
  const auto got = take({picture, release}, {});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, code::kPaste);
  ShortcutContext field;
  field.text_focus = true;
  EXPECT_TRUE(take({picture, release}, field).empty()) << "a text field's Ctrl+V is its own";
}

}  // namespace
}  // namespace lumivo_edit
