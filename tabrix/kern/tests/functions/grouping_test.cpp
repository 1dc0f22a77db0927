/*
 * Checks how GROUPBY and PIVOTBY form groups, detect headers, place totals, sort, filter and
 * label. Each formula is evaluated by spilled in a workbook of its own, and the whole result is
 * compared as one string, so row order, column order and blank cells count too. An empty cell
 * shows as nothing between the separators.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::Cells;
using function_testing::spilled;

// "a" and "A" fall into one group, as keys ignore case, and the spelling met first is shown. Both
// groups sum to 3 in column B, which makes sorting by that column a tie; column C, with 40 and 20,
// separates them.
const Cells kTable = {{"A1", "a"}, {"A2", "A"}, {"A3", "b"}, {"B1", "1"}, {"B2", "2"}, {"B3", "3"},
                      {"C1", "10"}, {"C2", "30"}, {"C3", "20"}};

TEST(Grouping, GroupByTable) {
  // Sorting by -2 meets the tie of 3 and 3 and gives b before a. A function that returns more than
  // one value for a group gives #CALC! in that group only. A filter shorter than the data drops
  // the rows it does not reach, so {TRUE;FALSE} keeps just the first. With all rows filtered out,
  // the total row alone remains, or #CALC! if there is none.
  const std::pair<const char*, const char*> cases[] = {
      {"=GROUPBY(A1:A3, B1:B3, SUM)", "a,3;b,3;Total,6"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 0, 0)", "a,3;b,3"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 0, 2)", "a,3;b,3;Total,6"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 0, -1)", "Total,6;a,3;b,3"},
      {"=GROUPBY(A1:A3, B1:C3, SUM, 0, 0, -2)", "b,3,20;a,3,40"},
      {"=GROUPBY(A1:A3, B1:C3, SUM, 0, 0, -3)", "a,3,40;b,3,20"},
      {"=GROUPBY(A1:A3, B1:C3, SUM, 0, 0, 0)", "#VALUE!"},
      {"=GROUPBY(A1:A3, B1:C3, SUM, 0, 0, 4)", "#VALUE!"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 4)", "#VALUE!"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, -1)", "#VALUE!"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 1/0)", "#DIV/0!"},
      {"=GROUPBY(A1:A3, B1:B2, SUM)", "#VALUE!"},
      {"=GROUPBY(A1:A3, B1:B3, 5)", "#VALUE!"},
      {"=GROUPBY(A1:A3, B1:B3, LAMBDA(x, ROWS(x)), 0, 0)", "a,2;b,1"},
      {"=GROUPBY(A1:A3, B1:B3, LAMBDA(x, x), 0, 0)", "a,#CALC!;b,3"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 0, 1, 1, {FALSE;FALSE;FALSE})", "Total,"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 0, 0, 1, {FALSE;FALSE;FALSE})", "#CALC!"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 0, 1, 1, {TRUE;FALSE})", "a,1;Total,1"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 3, 1)", "a,1;A,2;b,3;Total,5"},
      {"=GROUPBY(A1:A3, B1:B3, SUM, 1, 1)", "A,2;b,3;Total,5"},
      {"=GROUPBY({1;\"1\"}, {1;2}, SUM, 0, 0)", "1,1;1,2"},
      {"=GROUPBY({0;\"\"}, {1;2}, SUM, 0, 0)", "0,1;,2"},
  };
  for (const auto& [formula, expected] : cases) EXPECT_EQ(spilled(formula, kTable), expected) << formula;
}

// Omitted field headers: a text over a number in the first value column
// makes row 0 a header, which GROUPBY shows and PIVOTBY skips.
TEST(Grouping, DetectedHeaders) {
  const Cells cells = {{"A1", "Key"}, {"A2", "x"}, {"A3", "y"}, {"A4", "x"}, {"B1", "Amount"},
                       {"B2", "1"},   {"B3", "2"}, {"B4", "3"}, {"C1", "Col"}, {"C2", "p"},
                       {"C3", "q"},   {"C4", "p"}};
  EXPECT_EQ(spilled("=GROUPBY(A1:A4, B1:B4, SUM)", cells), "Key,Amount;x,4;y,2;Total,6");
  // The corner cell is empty, and so is a pairing without rows, such as x with q. Rows 2 and 4
  // share x and p: 1 + 3 = 4.
  EXPECT_EQ(spilled("=PIVOTBY(A1:A4, C1:C4, B1:B4, SUM)", cells), ",p,q,Total;x,4,,4;y,,2,2;Total,4,2,6");
}

TEST(Grouping, TotalLabelFollowsTheLanguage) {
  const Cells cells = {{"A1", "a"}, {"A2", "b"}, {"B1", "1"}, {"B2", "2"}};
  EXPECT_EQ(spilled("=GROUPBY(A1:A2, B1:B2, SUM)", cells, UiLanguage::English), "a,1;b,2;Total,3");
  // INDEX picks the label from row 3, column 1. The label is made during recalculation, which
  // spilled runs under the given language; the formula itself stays English.
  EXPECT_EQ(spilled("=INDEX(GROUPBY(A1:A2, B1:B2, SUM), 3, 1)", cells, UiLanguage::German), "Gesamt");
  EXPECT_EQ(spilled("=INDEX(GROUPBY(A1:A2, B1:B2, SUM), 3, 1)", cells, UiLanguage::Turkish), "Toplam");
  EXPECT_EQ(spilled("=INDEX(GROUPBY(A1:A2, B1:B2, SUM), 3, 1)", cells, UiLanguage::Polish), "Suma");
}

// Key matching is no equivalence: an empty key matches 0 and "", which do
// not match each other, so the order of the rows decides the groups.
TEST(Grouping, EmptyKeyOrders) {
  // A1 empty, A2 0, A3 "": one group.
  const Cells first = {{"A2", "0"}, {"A3", "=\"\""}, {"B1", "1"}, {"B2", "2"}, {"B3", "4"}};
  // The empty key opens the group, then 0 and "" each match it: 1 + 2 + 4 = 7. The group shows its
  // first key, hence the blank label.
  EXPECT_EQ(spilled("=GROUPBY(A1:A3, B1:B3, SUM, 0, 0)", first), ",7");
  // 0, empty, "": 0 with the empty one, then "".
  const Cells second = {{"A1", "0"}, {"A3", "=\"\""}, {"B1", "1"}, {"B2", "2"}, {"B3", "4"}};
  // Now 0 opens the group and the empty key joins it, 1 + 2 = 3. The "" is compared with 0, not
  // with the empty member, and starts its own group.
  EXPECT_EQ(spilled("=GROUPBY(A1:A3, B1:B3, SUM, 0, 0)", second), "0,3;,4");
  // Many rows: keys without empties go through the hash, with the side path
  // still finding an earlier group that holds an empty key.
  const Cells third = {{"A2", "5"}, {"A3", "0"}, {"A4", "5"}, {"B1", "1"}, {"B2", "2"}, {"B3", "4"}, {"B4", "8"}};
  // 0 joins the empty key of row 1, 1 + 4 = 5, although 5 opened a group in between; the two 5s
  // give 2 + 8 = 10. The empty key sorts after the number.
  EXPECT_EQ(spilled("=GROUPBY(A1:A4, B1:B4, SUM, 0, 0)", third), "5,10;,5");
}

TEST(Grouping, PivotBy) {
  const Cells cells = {{"A1", "x"}, {"A2", "y"}, {"A3", "x"}, {"A4", "z"}, {"B1", "p"}, {"B2", "q"},
                       {"B3", "q"}, {"B4", "p"}, {"C1", "1"}, {"C2", "2"}, {"C3", "4"}, {"C4", "8"}};
  // Combinations without rows stay blank and do not become 0, with SUM as with the LAMBDA. The
  // arguments after the headers are row totals, row order, column totals and column order: 0, -1,
  // -1, 0, -1 puts the total row on top, lists z, y, x, leaves out the Total column and sets q
  // before p. Key ranges of unequal length are refused.
  const std::pair<const char*, const char*> cases[] = {
      {"=PIVOTBY(A1:A4, B1:B4, C1:C4, SUM)", ",p,q,Total;x,1,4,5;y,,2,2;z,8,,8;Total,9,6,15"},
      {"=PIVOTBY(A1:A4, B1:B4, C1:C4, SUM, 0, 0, 1, 0)", ",p,q;x,1,4;y,,2;z,8,"},
      {"=PIVOTBY(A1:A4, B1:B4, C1:C4, SUM, 0, -1, -1, 0, -1)", ",q,p;Total,6,9;z,,8;y,2,;x,4,1"},
      {"=PIVOTBY(A1:A4, B1:B4, C1:C4, LAMBDA(v, ROWS(v)), 0, 0, 1, 0)", ",p,q;x,1,1;y,,1;z,1,"},
      {"=PIVOTBY(A1:A4, B1:B3, C1:C4, SUM)", "#VALUE!"},
      {"=PIVOTBY(A1:A4, B1:B4, C1:C4, SUM, 7)", "#VALUE!"},
  };
  for (const auto& [formula, expected] : cases) EXPECT_EQ(spilled(formula, cells), expected) << formula;
}

}  // namespace
}  // namespace tabrix_kern
