// Tab and Shift+Tab in a dialog: through its fields and check boxes in the
// order they are drawn, with text typed in the same frame as the Tab landing
// in the field Tab went to.

#include <gtest/gtest.h>

#include "shared/gui/text_edit.hpp"
#include "tabrix/app/cell_edit.hpp"
#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

namespace dlg = tabrix_app::dialog;
using test::Language;
using test::UiWindow;

TEST(DialogFocusOrder, TabMovesThroughTheFindDialogsFieldsAndCheckBoxes) {
  Language german(0);
  UiWindow w;
  w.app->dialog = dlg::FindReplace{};
  w.frames(3);
  ASSERT_TRUE(gui::text_input_has_focus(*w.ctx, "find-search"));
  // Typed fast: all of it arrives in one frame.
  const auto key = [&](gui::Key k, gui::Modifiers m = {}) {
    w.hb->push(gui::kRootViewport, gui::KeyEvent{k, std::nullopt, true, false, m});
    w.hb->push(gui::kRootViewport, gui::KeyEvent{k, std::nullopt, false, false, m});
  };
  const auto text = [&](std::string t) { w.hb->push(gui::kRootViewport, gui::TextEvent{std::move(t)}); };
  text("Umsatz");
  key(gui::Key::Tab);
  text("Ertrag");
  key(gui::Key::Tab);   // the first check box
  key(gui::Key::Space);
  text(" ");
  w.frames(10);
  auto* d = std::get_if<dlg::FindReplace>(&*w.app->dialog);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->search, "Umsatz");
  EXPECT_EQ(d->replacement, "Ertrag");
  EXPECT_TRUE(d->match_case) << "Space pressed the check box Tab went to";
  EXPECT_FALSE(w.app->cell_edit.open()) << "and its text opened no cell";
  EXPECT_TRUE(gui::any_text_input_has_focus(*w.ctx)) << "the check box holds the keys: no shortcut takes them";

  // Back to the replacement, the caret at the end of its text.
  key(gui::Key::Tab, gui::Modifiers::from_keys(false, false, true));
  text("Gewinn");
  w.frames(10);
  d = std::get_if<dlg::FindReplace>(&*w.app->dialog);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->replacement, "ErtragGewinn");
  EXPECT_EQ(d->search, "Umsatz");
  EXPECT_TRUE(gui::text_input_has_focus(*w.ctx, "find-replacement"));
}

}  // namespace
}  // namespace tabrix_ui

namespace tabrix_ui {
namespace {

// Entries typed faster than frames are drawn: each whole in its cell.
TEST(CellTyping, EntriesTypedWithinOneFrameEachReachTheirCell) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  for (const char* entry : {"1575", "0,25", "42"}) {
    for (const char* c = entry; *c; ++c) {
      const gui::Key k = *c == ',' ? gui::Key::Comma : gui::Key(int(gui::Key::Num0) + (*c - '0'));
      w.hb->push(gui::kRootViewport, gui::KeyEvent{k, std::nullopt, true, false, {}});
      w.hb->push(gui::kRootViewport, gui::TextEvent{std::string(1, *c)});
      w.hb->push(gui::kRootViewport, gui::KeyEvent{k, std::nullopt, false, false, {}});
    }
    w.hb->push(gui::kRootViewport, gui::KeyEvent{gui::Key::Enter, std::nullopt, true, false, {}});
    w.hb->push(gui::kRootViewport, gui::KeyEvent{gui::Key::Enter, std::nullopt, false, false, {}});
  }
  w.frames(12);
  EXPECT_EQ(tabrix_app::cell_edit_text(*w.app, 0, 0, 0), "1575");
  EXPECT_EQ(tabrix_app::cell_edit_text(*w.app, 0, 1, 0), "0,25");
  EXPECT_EQ(tabrix_app::cell_edit_text(*w.app, 0, 2, 0), "42");
}

}  // namespace
}  // namespace tabrix_ui
