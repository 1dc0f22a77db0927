/*
 * Checks the decisions behind the grid's popups without drawing anything: which values a
 * validation list offers, what following a link does, and which entries of a filter are checked.
 * Lists come from a source range if the source reads as a reference, otherwise from the values
 * stored in the rule. Links are sorted into web, internal and refused ones. Filter entries are
 * built from the hidden values, and hidden_values turns edited entries back into that form.
 */
#include "tabrix/grid/popup_logic.hpp"

#include <gtest/gtest.h>

#include "tabrix/grid/tests/test_book.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::Book;
using tabrix_kern::ScopedUiLanguage;
using tabrix_kern::UiLanguage;

TEST(GridPopupLogic, ListFromASourceRangeSkipsEmptyCells) {
  Book b({{"B1", "Rot"}, {"B3", "Blau"}, {"C1", "x"}});
  // The stored values a and b are only the fallback and must not appear, since the range can be
  // read. The range is not shifted with the cell: A5 still reads B1:B3.
  b.sheet().validations.push_back({{"a", "b"}, std::string("=B1:B3"), {0, 0, 9, 0}});
  ScopedUiLanguage de(UiLanguage::German);
  EXPECT_EQ(validation_list_values(b.cells(), 4, 0), (std::vector<std::string>{"Rot", "Blau"}));
  EXPECT_TRUE(validation_list_values(b.cells(), 4, 1).empty()) << "no validation covers B5";
}

TEST(GridPopupLogic, ListSourcesOnOtherSheetsAndFallbacks) {
  Book b;
  b.wb.sheets.push_back(tabrix_kern::Sheet::named("Listen"));
  b.put({{"A1", "eins"}, {"A2", "zwei"}}, 1);
  b.sheet().validations.push_back({{"x"}, std::string("=Listen!$A$1:$A$2"), {0, 0, 0, 0}});
  // The rules each cover one cell, so a query by cell picks exactly one source. This one does not
  // parse and falls back to its stored values.
  b.sheet().validations.push_back({{"y", "z"}, std::string("=SUMME(("), {1, 0, 1, 0}});
  // An unknown sheet does not trigger the fallback: A1:A2 of the active sheet is read instead, and
  // as it is empty, w is not offered.
  b.sheet().validations.push_back({{"w"}, std::string("=Fehlt!A1:A2"), {2, 0, 2, 0}});
  b.sheet().validations.push_back({{"k"}, std::string("=1+2"), {3, 0, 3, 0}});
  b.sheet().validations.push_back({{"v"}, std::nullopt, {4, 0, 4, 0}});
  b.sheet().validations.push_back({{}, std::string("=A:A"), {5, 1, 5, 1}});
  ScopedUiLanguage de(UiLanguage::German);
  EXPECT_EQ(validation_list_values(b.cells(), 0, 0), (std::vector<std::string>{"eins", "zwei"}));
  EXPECT_EQ(validation_list_values(b.cells(), 1, 0), (std::vector<std::string>{"y", "z"})) << "does not parse";
  EXPECT_TRUE(validation_list_values(b.cells(), 2, 0).empty()) << "a missing sheet reads the active one";
  EXPECT_EQ(validation_list_values(b.cells(), 3, 0), (std::vector<std::string>{"k"})) << "no reference";
  EXPECT_EQ(validation_list_values(b.cells(), 4, 0), (std::vector<std::string>{"v"}));
  EXPECT_TRUE(validation_list_values(b.cells(), 5, 1).empty()) << "a whole column stops at the used area";
}

TEST(GridPopupLogic, LinkTable) {
  struct Case {
    const char* target;
    const char* web;  // nullptr: not a web link
    bool refused;
  };
  const Case cases[] = {
      {"https://example.org/a", "https://example.org/a", false},
      {"http://example.org", "http://example.org", false},
      {"mailto:anna@example.org", "mailto:anna@example.org", false},
      {"example.org", "https://example.org", false},
      {"example.org:8080/x", "https://example.org:8080/x", false},
      {"file:///etc/passwd", nullptr, true},
      {"smb://server/share", nullptr, true},
      {"javascript:alert(1)", nullptr, true},
      {"/etc/passwd", nullptr, true},
      {"C:\\Windows\\system32", nullptr, true},
      {"..\\x", nullptr, true},
      {"mailto:", nullptr, true},
      {"", nullptr, true},
  };
  for (const auto& c : cases) {
    auto a = link_action(c.target);
    if (c.web) {
      ASSERT_TRUE(std::holds_alternative<WebLink>(a)) << c.target;
      EXPECT_EQ(std::get<WebLink>(a).address, c.web);
    } else {
      EXPECT_EQ(std::holds_alternative<RefusedLink>(a), c.refused) << c.target;
    }
  }
  // A leading # marks a target inside the workbook. The quotes around the sheet name and the $
  // signs are dropped, and B3 becomes row 2, column 1.
  auto internal = std::get<InternalLink>(link_action("#'Mein Blatt'!$B$3"));
  EXPECT_EQ(internal.sheet, "Mein Blatt");
  ASSERT_TRUE(internal.cell);
  EXPECT_EQ(internal.cell->row, 2u);
  EXPECT_EQ(internal.cell->col, 1u);
  auto same = std::get<InternalLink>(link_action("#C7"));
  // No sheet name means that the link stays on the current sheet.
  EXPECT_FALSE(same.sheet);
  EXPECT_EQ(same.cell->row, 6u);
  EXPECT_FALSE(std::get<InternalLink>(link_action("#Blatt!nix")).cell) << "a reference that does not read";
}

TEST(GridPopupLogic, FilterEntriesAndOk) {
  tabrix_kern::AutoFilter f;
  f.area = {0, 2, 10, 4};
  // The column number is an offset within the filter's area, and the listed values are the hidden
  // ones. The area starts at column 2, so offset 1 is sheet column 3, the number the functions
  // below are given.
  f.columns = {{1, {"a"}}};
  auto entries = filter_entries({"", "a", "b"}, f, 3);
  EXPECT_EQ(entries, (std::vector<FilterEntry>{{"", true}, {"a", false}, {"b", true}}));
  EXPECT_FALSE(all_checked(entries));
  EXPECT_EQ(hidden_values(entries), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(filter_in_use(f, 3));
  EXPECT_FALSE(filter_in_use(f, 2));
  for (auto& e : entries) e.checked = true;
  EXPECT_TRUE(hidden_values(entries).empty()) << "all checked removes the condition";
  EXPECT_TRUE(all_checked({})) << "checked also without entries";
  // Without a filter nothing is hidden, so the entries start out checked.
  EXPECT_TRUE(filter_entries({"a"}, std::nullopt, 3)[0].checked);
}

}  // namespace
}  // namespace tabrix_grid
