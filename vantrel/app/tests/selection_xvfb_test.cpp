// Selecting with the pointer in the real window: a drag selects up to where
// the button was let go, also when the last move reaches the program in one
// batch with the release, as on a busy machine; keys, a click and keys held
// back in one batch land where each was typed; and an Alt chord no command
// takes types nothing.

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::docx_paragraphs;

class SelectionWindow : public test::RealWindow {};

TEST_F(SelectionWindow, ADragSelectsUpToWhereTheButtonWasLetGo) {
  window_manager();
  start({"--leer"}, "de");
  ASSERT_FALSE(wait_for_window("Dokument1 - Vantrel").empty());
  type_keys("Erste Zeile mit Text.\nZweite Zeile mit Text.\nDritte Zeile.");
  const std::vector<test::TextLine> ink = test::text_lines(shot("selection_typed.png"));
  ASSERT_EQ(ink.size(), 3u) << "three lines of text";
  const auto middle = [](const test::TextLine& l) { return std::to_string((l.top + l.bottom) / 2); };

  // From before the first line's first letter, through the first line, to
  // past the end of the second: the program is held while the hand makes
  // its last move and lets go.
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(ink[0].left - 2), middle(ink[0])}));
  settle();
  ASSERT_TRUE(xdotool({"mousedown", "1"}));
  settle();
  ASSERT_TRUE(xdotool({"mousemove", std::to_string((ink[0].left + ink[0].right) / 2), middle(ink[0])}));
  settle();
  ASSERT_TRUE(gui::testing::in_one_batch(pid, [&] {
    return xdotool({"mousemove", std::to_string(ink[1].right + 40), middle(ink[1])}) && xdotool({"mouseup", "1"});
  }));
  settle();

  // What is typed replaces the selection.
  type_keys("Neu");
  const fs::path saved = home / "selection.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(docx_paragraphs(saved), (std::vector<std::string>{"Neu", "Dritte Zeile."}));
}

// The press and the drag's first move held back in one batch, as a quick
// hand on a busy machine makes them: the selection starts where the button
// went down, not where the pointer went on to.
TEST_F(SelectionWindow, ADragWhoseFirstMoveComesWithThePressStartsAtThePress) {
  window_manager();
  start({"--leer"}, "de");
  ASSERT_FALSE(wait_for_window("Dokument1 - Vantrel").empty());
  type_keys("Erste Zeile mit Text.\nZweite Zeile mit Text.\nDritte Zeile.");
  const std::vector<test::TextLine> ink = test::text_lines(shot("selection_press_typed.png"));
  ASSERT_EQ(ink.size(), 3u) << "three lines of text";
  const auto middle = [](const test::TextLine& l) { return std::to_string((l.top + l.bottom) / 2); };
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(ink[0].left - 2), middle(ink[0])}));
  settle();
  ASSERT_TRUE(gui::testing::in_one_batch(pid, [&] {
    return xdotool({"mousedown", "1"}) && xdotool({"mousemove", std::to_string(ink[1].right + 40), middle(ink[1])});
  }));
  settle();
  ASSERT_TRUE(xdotool({"mouseup", "1"}));
  settle();
  type_keys("Neu");
  const fs::path saved = home / "selection_press.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(docx_paragraphs(saved), (std::vector<std::string>{"Neu", "Dritte Zeile."}));
}

// The program held while the hand types at the end of the second line,
// clicks behind the first and types on: each key lands where the caret was
// when it was typed.
TEST_F(SelectionWindow, KeysHeldBackWithAClickLandWhereTheCaretWas) {
  window_manager();
  start({"--leer"}, "de");
  ASSERT_FALSE(wait_for_window("Dokument1 - Vantrel").empty());
  type_keys("Erste Zeile.\nZweite Zeile.");
  const std::vector<test::TextLine> ink = test::text_lines(shot("order_typed.png"));
  ASSERT_EQ(ink.size(), 2u) << "two lines of text";
  ASSERT_TRUE(gui::testing::in_one_batch(pid, [&] {
    return xdotool({"type", "--delay", "1", "Abc"}) &&
           xdotool({"mousemove", std::to_string(ink[0].right + 40), std::to_string((ink[0].top + ink[0].bottom) / 2)}) &&
           xdotool({"click", "1"}) && xdotool({"type", "--delay", "1", "Def"});
  }));
  settle();
  const fs::path saved = home / "order.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(docx_paragraphs(saved), (std::vector<std::string>{"Erste Zeile.Def", "Zweite Zeile.Abc"}));
}

// On a German keyboard: Alt+D and Alt+0 add no "d" and no "0" to the text,
// AltGr+Q types "@".
TEST_F(SelectionWindow, AltChordsTypeNothingWhileAltGrTypes) {
  if (!gui::testing::on_path("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  window_manager();
  start({"--leer"}, "de");
  ASSERT_FALSE(wait_for_window("Dokument1 - Vantrel").empty());
  test::run_output({"setxkbmap", "de"}, xenv());
  type_keys("a");
  keys({"alt+d", "alt+0", "ISO_Level3_Shift+q"});
  type_keys("b");
  const fs::path saved = home / "alt.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(docx_paragraphs(saved), (std::vector<std::string>{"a@b"}));
}

}  // namespace
}  // namespace vantrel_app
