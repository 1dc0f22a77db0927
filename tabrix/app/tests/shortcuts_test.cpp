/*
 * Drives the spreadsheet's keyboard and clipboard handling through a headless window: events are
 * queued, frames are run, and the document, cell editor and clipboard are then inspected. Queued
 * input has no effect until frames() runs, so each check follows a frames() call, and some inputs
 * need a second frame because they are split or reordered first. The last test skips the window
 * and calls the functions that prepare input, normalize pasted text and map keys to menu commands.
 */
#include "tabrix/app/shortcuts.hpp"

#include <gtest/gtest.h>

#include "tabrix/app/tests/headless_window.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;
using gui::Key;

// The interface language is shared by the whole process, so its byte is saved before German is set
// and put back after each test. The dialog title expected further down is the German one.
class TabrixAppShortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ui_language_byte();
    set_ui_language(Language::German);
  }
  void TearDown() override { set_ui_language_byte(saved); }
  std::uint8_t saved = 0;
};

// A page is 25 rows here (20 to 45). A jump that would leave the sheet is not shortened to the
// edge but dropped: row 20 has no full page above it, and kLastRow - 10 has none below.
TEST_F(TabrixAppShortcuts, PagesStopAtTheSheetsEnds) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->doc.selection = SheetSelection::at(20, 3);
  w.key(Key::PageUp);
  w.frames();
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(20, 3));
  w.key(Key::PageDown);
  w.frames();
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(45, 3));
  w.app->doc.selection = SheetSelection::at(kLastRow - 10, 3);
  w.key(Key::PageDown);
  w.frames();
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(kLastRow - 10, 3));
  w.key(Key::End, test::ctrl());
  w.frames();
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(0, 0));  // Ctrl+End on an empty sheet
}

// Enter moves down within the selection and wraps at its bottom edge: B3 is the last row of column
// B, so the cursor goes to the top of column C instead of leaving the range.
TEST_F(TabrixAppShortcuts, EnterStepsInsideASelection) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->doc.selection = SheetSelection{1, 2, 2, 1};  // B2:C3, cursor B3
  w.key(Key::Enter);
  w.frames();
  EXPECT_EQ(w.app->doc.selection.cursor_row, 1u);
  EXPECT_EQ(w.app->doc.selection.cursor_col, 2u);  // C2
}

// Typed text first has to open the cell editor; only then is there something for Enter to commit.
// The Enter is therefore held back, which the still open editor shows after the first frames()
// call. The later frames commit 3 to A1 and move down to A2.
TEST_F(TabrixAppShortcuts, TextAndEnterInOneFrameAreHandledOverTwo) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.text("=1+2");
  w.key(Key::Enter);
  w.frames();
  EXPECT_TRUE(w.app->cell_edit.open());
  EXPECT_EQ(w.app->cell_edit.text, "=1+2");
  w.frames(2);
  EXPECT_FALSE(w.app->cell_edit.open());
  EXPECT_EQ(w.app->doc.value_at(0, 0).as_number(), 3);
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(1, 0));
}

// A key release can arrive without its press. The missing press is put in front of it, so the
// editor commits as for a full keystroke.
TEST_F(TabrixAppShortcuts, ALoneEnterReleaseCommits) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.text("7");
  w.frames(2);
  ASSERT_TRUE(w.app->cell_edit.open());
  // The third field is the pressed flag; false makes this a release that no press came before.
  w.hb->push(gui::kRootViewport, gui::KeyEvent{Key::Enter, std::nullopt, false, false, {}});
  w.frames(2);
  EXPECT_FALSE(w.app->cell_edit.open());
  EXPECT_EQ(w.app->doc.value_at(0, 0).as_number(), 7);
}

// The key press and the text " " arrive together, as from a real keyboard. The shortcut has to
// swallow the text as well, or the space would open the editor over the new row selection.
TEST_F(TabrixAppShortcuts, ShiftSpaceSelectsTheRowWithoutTyping) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.hb->push(gui::kRootViewport, gui::KeyEvent{Key::Space, std::nullopt, true, false, test::shift()});
  w.text(" ");
  w.frames(2);
  EXPECT_FALSE(w.app->cell_edit.open());
  EXPECT_EQ(w.app->doc.selection, (SheetSelection{0, 0, 0, kLastCol}));
}

TEST_F(TabrixAppShortcuts, FormatsPasteOfForeignTextAndItsFiveSeconds) {
  test::TempDir dir;
  test::EnvGuard env;
  // The fake has an empty answer list, so a dialog call is counted and cancelled at once.
  test::FakeDialogs fake(dir.path, env);
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.hb->set_time(100);
  w.frames();
  // The pair holds the paste mode and the time it was asked for. At time 100 the request is fresh,
  // but plain text carries no formats, so a message appears and nothing lands on the undo stack.
  w.app->pending_paste = std::make_pair(PasteMode::Formats, 100.0);
  w.hb->push(gui::kRootViewport, gui::PasteEvent{"fremd"});
  w.frames(2);
  EXPECT_EQ(fake.calls(), 1);
  EXPECT_TRUE(fake.call_has(1, "--title=Formate einfügen"));
  EXPECT_TRUE(w.app->doc.undo_stack.empty());

  w.app->pending_paste = std::make_pair(PasteMode::Formats, 100.0);
  // Six seconds after the request it has expired: the same text is now pasted normally into A1,
  // and the dialog count stays at 1.
  w.hb->set_time(106);
  w.hb->push(gui::kRootViewport, gui::PasteEvent{"fremd"});
  w.frames(2);
  EXPECT_EQ(fake.calls(), 1);
  EXPECT_EQ(w.app->doc.sheet().content_at(0, 0).value().as_text(), "fremd");
}

// Without Escape the first paste moves the 42: A1 is emptied and the clipboard cleared. With
// Escape the frame goes but the clipboard stays, so A1 keeps its value.
TEST_F(TabrixAppShortcuts, ACutPastesOnceAndEscapeMakesItACopy) {
  for (bool escape : {false, true}) {
    test::Window w{SheetDoc(Workbook::new_blank())};
    (void)set_cell_input(w.app->doc.workbook, 0, 0, 0, "42", 2026);
    w.hb->push(gui::kRootViewport, gui::CutEvent{});
    w.frames();
    ASSERT_TRUE(w.app->clipboard.has_value());
    EXPECT_TRUE(w.app->clipboard_shown) << "the copied range is framed";
    if (escape) {
      w.key(Key::Escape);
      w.frames();
    }
    EXPECT_EQ(w.app->clipboard_shown, !escape) << "Escape takes the frame away";
    // Copied before pasting, because the first paste of a cut clears the clipboard and there would
    // be nothing left to read for the second.
    const std::string text = w.app->clipboard->text;
    for (std::uint32_t row : {2u, 4u}) {
      w.app->doc.selection = SheetSelection::at(row, 0);
      w.hb->push(gui::kRootViewport, gui::PasteEvent{text});
      w.frames(2);
    }
    EXPECT_EQ(w.app->clipboard.has_value(), escape);
    EXPECT_EQ(w.app->doc.value_at(2, 0).as_number(), 42);
    EXPECT_EQ(w.app->doc.value_at(0, 0).is_empty(), !escape);
  }
}

// Ctrl+Enter fills all of B2:C3 as a single undo step. The typed formula is read from the top left
// cell: A1 is one row up and one column left of B2, so C3 receives B2.
TEST_F(TabrixAppShortcuts, CtrlEnterWithAFormulaIsOneStep) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->doc.selection = SheetSelection{1, 1, 2, 2};
  w.text("=A1");
  w.frames(2);
  w.key(Key::Enter, test::ctrl());
  w.frames(2);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  EXPECT_EQ(w.app->doc.sheet().content_at(2, 2).formula()->text().view(), "B2");
  // Ctrl+Z undoes it through the fixed shortcuts.
  w.key(Key::Z, test::ctrl());
  w.frames();
  EXPECT_TRUE(w.app->doc.sheet().cells.empty());
}

TEST(TabrixAppShortcutsPreparation, LostPressesAndMixedInput) {
  std::set<Key> seen;
  std::vector<gui::Event> events{gui::KeyEvent{Key::Enter, std::nullopt, false, false, {}}};
  restore_lost_key_presses(events, seen);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(std::get<gui::KeyEvent>(events[0]).pressed);

  std::vector<gui::Event> deferred;
  std::vector<gui::Event> mixed{gui::TextEvent{"a"}, gui::KeyEvent{Key::Backspace, std::nullopt, true, false, {}}, gui::TextEvent{"b"},
                                gui::KeyEvent{Key::Enter, std::nullopt, true, false, {}}, gui::TextEvent{"c"}};
  // The split falls at the Enter, since it follows text: "a", Backspace and "b" stay in this
  // frame, while Enter and "c" wait. Backspace after text does not split, and what follows the
  // Enter must wait too, to keep the typing order.
  defer_mixed_input(mixed, deferred);
  EXPECT_EQ(mixed.size(), 3u);
  EXPECT_EQ(deferred.size(), 2u);
  // Windows line ends become plain ones and all the trailing breaks go, so no empty rows follow
  // the last one.
  EXPECT_EQ(normalize_clipboard_text("a\tb\r\nc\r\n\n"), "a\tb\nc");
  EXPECT_EQ(menu_command_for_key(Key::S, test::ctrl()), "file.save");
  EXPECT_EQ(menu_command_for_key(Key::S, gui::Modifiers::from_keys(false, true, true)), "file.save_as");
  EXPECT_EQ(menu_command_for_key(Key::S, {}), std::nullopt);
}

}  // namespace
}  // namespace tabrix_app
