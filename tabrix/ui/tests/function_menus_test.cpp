// Formeln › Nach Kategorie in a headless window: the eleven categories, the
// functions of one in the order of their English names, the scrolling list
// and the call a click starts in the current cell.

#include <gtest/gtest.h>

#include <algorithm>

#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/hilfe/function_help.hpp"
#include "tabrix/ui/ribbon_menus.hpp"
#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;
using test::UiWindow;

struct FunctionMenus : ::testing::Test {
  // Opens the drop-down and the submenu of a category.
  void open(UiWindow& w, std::uint8_t category) {
    w.frames(3);
    ASSERT_TRUE(w.click(gui::Role::Tab, tabrix_app::translate_ui_in("Formeln", "tab")));
    w.frames(2);
    ASSERT_TRUE(w.click(gui::Role::Button, tabrix_app::translate_ui("Nach Kategorie")));
    w.frames(2);
    for (std::uint8_t c = 0; c < tabrix_kern::kHelpCategoryCount; ++c)
      EXPECT_TRUE(w.node(gui::Role::Menu, tabrix_app::translate_ui(tabrix_kern::help_category_name(c))))
          << tabrix_kern::help_category_name(c);
    ASSERT_TRUE(w.click(gui::Role::Menu, tabrix_app::translate_ui(tabrix_kern::help_category_name(category))));
    w.frames(2);
  }
  // The recorded entries in drawing order.
  static std::vector<gui::AccessNode> entries(const UiWindow& w) {
    std::vector<gui::AccessNode> out;
    for (const auto& n : w.nodes())
      if (n.role == gui::Role::MenuItem && n.rect) out.push_back(n);
    return out;
  }
  static std::size_t index_of(const std::vector<gui::AccessNode>& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].name == name) return i;
    return list.size();
  }
};

// German names in the order of the English ones: AVERAGE (MITTELWERT) comes
// before COUNT (ANZAHL). The long list scrolls within 360 points.
TEST_F(FunctionMenus, GermanNamesInEnglishOrderAndAScrollingList) {
  Language german(0);
  UiWindow w(tabrix_kern::Workbook::new_blank(), {1600, 900});
  open(w, 3);
  const auto list = entries(w);
  std::size_t expected = 0;
  for (const auto& e : tabrix_kern::function_help_table()) expected += e.category == 3;
  ASSERT_EQ(list.size(), expected);
  const std::size_t average = index_of(list, "MITTELWERT"), count = index_of(list, "ANZAHL");
  ASSERT_LT(average, list.size());
  ASSERT_LT(count, list.size());
  EXPECT_LT(average, count) << "not alphabetical in German";
  EXPECT_GT(list.back().rect->max.y - list.front().rect->min.y, 360.0f) << "more than fits: the list scrolls";

  // A function without a German name keeps its English name.
  std::size_t same_in_german = 0;
  for (const auto& e : tabrix_kern::function_help_table())
    if (tabrix_kern::german_function_name(e.name) == e.name) {
      ++same_in_german;
      EXPECT_EQ(function_menu_label(e.name), e.name);
      if (e.category == 3) { EXPECT_LT(index_of(list, e.name), list.size()) << e.name; }
    }
  EXPECT_GT(same_in_german, 0u);

  ASSERT_TRUE(w.click(gui::Role::MenuItem, "MITTELWERT"));
  w.frames(2);
  EXPECT_EQ(w.app->cell_edit.text, "=MITTELWERT(");
  EXPECT_FALSE(w.node(gui::Role::MenuItem, "ANZAHL")) << "the menu closed";
}

// The same entry in English starts the call in English.
TEST_F(FunctionMenus, EnglishNamesAndCalls) {
  Language english(1);
  UiWindow w(tabrix_kern::Workbook::new_blank(), {1600, 900});
  open(w, 3);
  const auto list = entries(w);
  EXPECT_LT(index_of(list, "AVERAGE"), index_of(list, "COUNT"));
  EXPECT_EQ(index_of(list, "MITTELWERT"), list.size());
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "AVERAGE"));
  w.frames(2);
  EXPECT_EQ(w.app->cell_edit.text, "=AVERAGE(");
}

}  // namespace
}  // namespace tabrix_ui
