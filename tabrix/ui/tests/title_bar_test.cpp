#include "tabrix/ui/title_bar.hpp"

#include <gtest/gtest.h>

#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;
using test::UiWindow;

TEST(TitleBar, ZoomTexts) {
  Language german(0);
  EXPECT_EQ(zoom_text(1.256f), "126 %");
  EXPECT_EQ(zoom_text(0.5f), "50 %");
  EXPECT_EQ(zoom_text(0.333f), "33 %");
}

TEST(TitleBar, QuickToolbarHandsItsIds) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  const std::pair<std::string_view, std::string_view> buttons[] = {
      {"Präsentieren", "view.present"}, {"AutoSumme", "formula.autosum"}, {"Textfeld", "insert.text"}, {"Tabelle", "insert.table"}};
  for (const auto& [tip, id] : buttons) {
    w.ran.clear();
    // The toolbar's buttons are the topmost of that name.
    auto n = w.first_node(gui::Role::Button, tip);
    ASSERT_TRUE(n && n->rect->max.y <= 42) << tip;
    w.click(n->rect->center());
    EXPECT_EQ(w.ran, std::vector<std::string>{std::string(id)}) << tip;
  }
  // The side panel's button toggles the panel; twice is where it was.
  const bool before = w.app->inspector_visible;
  auto side = w.first_node(gui::Role::Button, "Format (Seitenleiste)");
  ASSERT_TRUE(side);
  w.click(side->rect->center());
  EXPECT_NE(w.app->inspector_visible, before);
  w.click(side->rect->center());
  EXPECT_EQ(w.app->inspector_visible, before);
  // "Diagramm" opens the chart kinds.
  auto chart = w.first_node(gui::Role::Button, "Diagramm");
  ASSERT_TRUE(chart && chart->rect->max.y <= 42);
  w.click(chart->rect->center());
  w.frames(2);
  EXPECT_TRUE(w.node(gui::Role::MenuItem, "Ring"));
}

TEST(TitleBar, ViewSwitchAndModifiedTitle) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  auto sheet = w.first_node(gui::Role::Button, "Blatt");
  ASSERT_TRUE(sheet && sheet->rect->max.y <= 42);
  w.click(sheet->rect->center());
  EXPECT_EQ(w.app->view_mode, tabrix_app::ViewMode::Sheet);
  const float alone = w.node(gui::Role::Label, "Ohne Titel")->rect->min.x;
  w.app->doc.modified = true;
  w.frames(2);
  EXPECT_LT(w.node(gui::Role::Label, "Ohne Titel")->rect->min.x, alone) << "re-centred with the marker";
}

TEST(TitleBar, TheTitleKeepsClearOfTheControls) {
  Language german(0);
  for (const float width : {1240.0f, 1900.0f}) {
    UiWindow w(tabrix_kern::Workbook::new_blank(), {width, 780});
    w.frames(3);
    const auto title = w.node(gui::Role::Label, "Ohne Titel");
    std::optional<gui::Rect> search;
    for (const gui::AccessNode& n : w.nodes())
      if (n.name == "command-search" && n.rect) search = *n.rect;
    ASSERT_TRUE(title) << width;
    ASSERT_TRUE(search) << width;
    EXPECT_GE(title->rect->min.x, search->max.x) << width;
    // Where the middle is free, the title sits on it.
    if (width > 1800) { EXPECT_NEAR(title->rect->center().x, width / 2, 1); }
  }
}

// A long name in a narrow row: the quick toolbar's buttons give way first,
// then the marker, then the name ends in "…"; it never runs under the
// controls on either side, and its label keeps the whole name.
TEST(TitleBar, ALongNameInANarrowRowStaysBetweenTheControls) {
  Language german(0);
  const std::string name = "Quartalsbericht Vertrieb Nord und Süd 2027.xlsx";
  for (const float width : {1240.0f, 1000.0f, 900.0f}) {
    UiWindow w(tabrix_kern::Workbook::new_blank(), {width, 780});
    w.app->doc.cloud_file = tabrix_app::CloudFileLink{"f1", name, 1};
    w.app->doc.modified = true;
    w.frames(3);
    const auto title = w.node(gui::Role::Label, name);
    ASSERT_TRUE(title && title->rect) << width;
    std::optional<gui::Rect> search;
    float right_controls = width;
    for (const gui::AccessNode& n : w.nodes()) {
      if (!n.rect || n.rect->max.y > 42) continue;  // the title row only
      if (n.name == "command-search") search = *n.rect;
      if (n.role == gui::Role::Button && n.rect->min.x > title->rect->center().x)
        right_controls = std::min(right_controls, n.rect->min.x);
    }
    ASSERT_TRUE(search) << width;
    EXPECT_GE(title->rect->min.x, search->max.x) << width;
    EXPECT_LE(title->rect->max.x, right_controls) << width;
    EXPECT_GT(title->rect->width(), 40) << width << ": some of the name shows";
  }
}

}  // namespace
}  // namespace tabrix_ui
