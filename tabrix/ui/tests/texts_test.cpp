// Every German text the chrome keeps in its tables is a key of the
// translation tables, so an English interface never shows German.

#include <gtest/gtest.h>

#include <set>

#include "tabrix/app/translate.hpp"
#include "tabrix/kern/hilfe/function_help.hpp"
#include "tabrix/ui/help_window.hpp"
#include "tabrix/ui/menu_model.hpp"
#include "tabrix/ui/menus.hpp"
#include "tabrix/ui/ribbon.hpp"
#include "tabrix/ui/ribbon_menus.hpp"

namespace tabrix_ui {
namespace {

TEST(ChromeTexts, EveryTableTextIsAKey) {
  std::set<std::string_view> keys;
  // A key may carry a suffix after '#', which is cut off here; without one, find returns npos and
  // substr keeps the whole key.
  for (const auto& row : tabrix_app::translation_rows()) keys.insert(row.key.substr(0, row.key.find('#')));
  std::vector<std::string_view> texts;
  for (const auto& r : kComparisonRows) texts.insert(texts.end(), {r.excel, r.tabrix});
  for (const auto& r : kShortcutRows) {
    texts.push_back(r.action);
    // The two key names need a translation only when they depend on the keyboard layout; otherwise
    // just the action is checked.
    if (r.by_layout) texts.insert(texts.end(), {r.mac, r.windows});
  }
  for (const auto& e : kContextEntries)
    if (!e.label.empty()) texts.push_back(e.label);
  for (auto k : kRuleKinds) texts.push_back(k);
  for (const auto& c : kChartEntries) texts.push_back(c.label);
  for (std::uint8_t c = 0; c < tabrix_kern::kHelpCategoryCount; ++c) texts.push_back(tabrix_kern::help_category_name(c));
  // Labels that read the same in each language and so need no key. A new ribbon label of this kind
  // must be added here, or the test fails.
  const std::set<std::string_view> symbols = {"F", "K", "U", "A+", "A\u2212", "€", "%", "000", ",0 +", ",0 \u2212",
                                              "A → Z", "Z → A", "100 %"};
  for (const auto& tab : ribbon_tabs()) {
    texts.push_back(tab.name);
    for (const auto& g : tab.groups) {
      texts.push_back(g.name);
      for (const auto& item : g.items)
        if (!symbols.count(item.label)) texts.push_back(item.label);
    }
  }
  // EXPECT rather than ASSERT, so one run lists all the missing keys.
  for (std::string_view t : texts) EXPECT_TRUE(keys.count(t)) << "\"" << t << "\" is not a key";
}

}  // namespace
}  // namespace tabrix_ui
