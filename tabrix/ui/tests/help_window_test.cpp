/*
 * Checks the help and about windows at two levels: pure functions for tables, column widths, key
 * names and the grid fade, then real windows driven frame by frame. The window tests open a second
 * viewport, read its accessibility nodes by name, and push a close request to that viewport. Each
 * then expects the app's own open flag or object to be cleared a few frames later.
 */
#include "tabrix/ui/help_window.hpp"

#include <gtest/gtest.h>

#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;
using test::UiWindow;

TEST(HelpWindow, TablesAndWidths) {
  EXPECT_EQ(kComparisonRows.size(), 17u);
  EXPECT_EQ(kShortcutRows.size(), 30u);
  // The second argument is the total width. Two columns of 100 take 38 and 60, which leaves 2
  // over.
  const auto three = help_column_widths(3, 100);
  EXPECT_FLOAT_EQ(three[0], 44);
  EXPECT_FLOAT_EQ(three[1], 27);
  const auto two = help_column_widths(2, 100);
  EXPECT_FLOAT_EQ(two[0], 38);
  EXPECT_FLOAT_EQ(two[1], 60);
}

// Keys are named in the language, and the keys of a shortcut named by its
// character as the language's keyboard has them: the time is Strg+: on a
// German keyboard, Ctrl+Shift+; on an English one.
TEST(HelpWindow, KeyNamesFollowTheLanguageAndItsKeyboard) {
  struct Case {
    std::uint8_t language;
    std::size_t row;
    const char* windows;
    const char* mac;
  } cases[] = {
      {0, 5, "Strg+Umschalt+,", "⌃⇧,"},       {0, 6, "Strg+Umschalt+.", "⌃⇧."},
      {1, 5, "Ctrl+;", "⌃;"},                 {1, 6, "Ctrl+Shift+;", "⌃⇧;"},
      {2, 6, "Ctrl+Shift+.", "⌃⇧."},          {3, 6, "Ctrl+Shift+;", "⌃⇧;"},
      {0, 8, "Strg+Leertaste", "⌃Leertaste"}, {1, 8, "Ctrl+Space", "⌃Space"},
  };
  for (const Case& c : cases) {
    Language language(c.language);
    EXPECT_EQ(shortcut_label(kShortcutRows[c.row], false), c.windows) << int(c.language) << " " << c.row;
    EXPECT_EQ(shortcut_label(kShortcutRows[c.row], true), c.mac) << int(c.language) << " " << c.row;
  }
}

TEST(HelpWindow, OpensOnTheCommandsTabAndCloses) {
  Language german(0);
  UiWindow w;
  w.pass_through = true;
  w.app->run_command(*w.ctx, "help.excel");
  w.frames(3);
  const auto ids = w.ctx->viewport_ids();
  // This must stop the test on failure, because ids[1] is read below.
  ASSERT_EQ(ids.size(), 2u) << "a window of its own";
  auto labels = [&](std::string_view name) {
    for (const auto& n : w.ctx->last_access(ids[1])->nodes())
      if (n.name == name) return true;
    return false;
  };
  EXPECT_TRUE(labels("In Excel"));
  EXPECT_FALSE(labels("Schließen")) << "no close button in a window of its own";
  // The labels are still looked up in ids[1], so the second command has to switch the tab in the
  // window already open.
  w.app->run_command(*w.ctx, "help.keys");
  w.frames(3);
  EXPECT_TRUE(labels("Windows"));
  w.hb->push_close_request(ids[1]);
  w.frames(4);
  EXPECT_FALSE(w.app->help_window);
}

TEST(AboutWindow, GridFadeAndTheme) {
  EXPECT_NEAR(grid_fade(0), 0.09f, 1e-6);
  // The fade starts at 0.09, is exactly zero at 170, and stays there at 400 instead of turning
  // negative.
  EXPECT_EQ(grid_fade(170), 0.0f);
  EXPECT_EQ(grid_fade(400), 0.0f);
  Language german(0);
  UiWindow w;
  w.app->about_open = true;
  w.frames(3);
  const auto ids = w.ctx->viewport_ids();
  ASSERT_EQ(ids.size(), 2u);
  bool version = false;
  for (const auto& n : w.ctx->last_access(ids[1])->nodes()) version = version || n.name == "Version 1.0.0 (2026.11.28)";
  EXPECT_TRUE(version);
  w.hb->push_close_request(ids[1]);
  w.frames(4);
  EXPECT_FALSE(w.app->about_open);
}

}  // namespace
}  // namespace tabrix_ui
