/*
 * Draws the command search's result list in a test window, reads the buttons back from the
 * accessibility tree and clicks one. The choice goes out through an optional string that may
 * already hold what Enter chose.
 */
#include "tabrix/grid/command_list.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "tabrix/grid/tests/view_harness.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::ViewHarness;

TEST(CommandSearchList, OneButtonPerResultAndAClickChoosesIt) {
  std::vector<CommandSearchResult> results;
  for (int i = 0; i < 12; ++i) results.push_back({"cmd." + std::to_string(i), "Befehl " + std::to_string(i)});
  results[3] = {"fn.SUM", "Funktion SUMME einfügen"};
  std::optional<std::string> chosen = "fn.FIRST";  // Enter chose the first in this frame
  // results and chosen are captured by reference and declared before the harness, so they outlive
  // it and the test sees what a click writes.
  ViewHarness h([&](tabrix_app::SheetApp&, gui::Frame& f, const gui::Rect& r) {
    ImGui::SetCursorScreenPos({r.min.x + 10, r.min.y + 10});
    command_search_list(f, results, tabrix_app::light_palette(), chosen);
  });
  h.frame(2);
  const auto* acc = h.ctx->last_access(gui::kRootViewport);
  ASSERT_NE(acc, nullptr);
  std::vector<gui::Rect> buttons;
  // Result 3 has to start with "Funktion" and the others with "Befehl"; other buttons in the
  // window are not counted.
  for (const auto& n : acc->nodes())
    if (n.role == gui::Role::Button && n.name.starts_with(n.name == results[3].label ? "Funktion" : "Befehl"))
      buttons.push_back(*n.rect);
  ASSERT_EQ(buttons.size(), 12u);
  EXPECT_GE(buttons[0].width(), 312);
  EXPECT_GE(buttons[0].height(), 22);
  EXPECT_EQ(chosen, "fn.FIRST") << "nothing clicked yet";
  h.click(buttons[3].center());
  // Drawing the list keeps a choice made earlier, but a click replaces it.
  EXPECT_EQ(chosen, "fn.SUM") << "the click is written last";
}

}  // namespace
}  // namespace tabrix_grid
