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
  const auto three = help_column_widths(3, 100);
  EXPECT_FLOAT_EQ(three[0], 44);
  EXPECT_FLOAT_EQ(three[1], 27);
  const auto two = help_column_widths(2, 100);
  EXPECT_FLOAT_EQ(two[0], 38);
  EXPECT_FLOAT_EQ(two[1], 60);
}

TEST(HelpWindow, KeyNamesFollowTheLanguage) {
  {
    Language german(0);
    EXPECT_EQ(tabrix_app::key_display_name(kShortcutRows[6].windows), "Strg+Umschalt+;");
  }
  Language english(1);
  EXPECT_EQ(tabrix_app::key_display_name(kShortcutRows[6].windows), "Ctrl+Shift+;");
  EXPECT_EQ(tabrix_app::key_display_name(kShortcutRows[8].windows), "Ctrl+Space");
}

TEST(HelpWindow, OpensOnTheCommandsTabAndCloses) {
  Language german(0);
  UiWindow w;
  w.pass_through = true;
  w.app->run_command(*w.ctx, "help.excel");
  w.frames(3);
  const auto ids = w.ctx->viewport_ids();
  ASSERT_EQ(ids.size(), 2u) << "a window of its own";
  auto labels = [&](std::string_view name) {
    for (const auto& n : w.ctx->last_access(ids[1])->nodes())
      if (n.name == name) return true;
    return false;
  };
  EXPECT_TRUE(labels("In Excel"));
  EXPECT_FALSE(labels("Schließen")) << "no close button in a window of its own";
  w.app->run_command(*w.ctx, "help.keys");
  w.frames(3);
  EXPECT_TRUE(labels("Windows"));
  w.hb->push_close_request(ids[1]);
  w.frames(4);
  EXPECT_FALSE(w.app->help_window);
}

TEST(AboutWindow, GridFadeAndTheme) {
  EXPECT_NEAR(grid_fade(0), 0.09f, 1e-6);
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
