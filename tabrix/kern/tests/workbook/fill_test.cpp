/*
 * Checks filling a series from a source area into a larger target, and sorting the rows of a
 * range. fill_series treats each row or column along the fill direction as a lane of its own and
 * continues, cycles or copies what the lane's source holds. sort_range moves the cells of whole
 * rows within the area and has to keep ties in their old order, leave blank keys last and carry
 * formulas along. The small tests state their results as literal texts; the large ones work out
 * the expected order with std::stable_sort and compare the sheet with it.
 */
#include "tabrix/kern/workbook/fill.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <random>

#include "test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

// Both ends are inclusive. An empty cell gives an empty text and a formula its own text, not its
// result.
std::vector<std::string> column(const Sheet& s, std::uint32_t col, std::uint32_t r0, std::uint32_t r1) {
  std::vector<std::string> out;
  for (std::uint32_t r = r0; r <= r1; ++r) out.push_back(shown(s, r, col));
  return out;
}
std::vector<std::string> row_of(const Sheet& s, std::uint32_t row, std::uint32_t c0, std::uint32_t c1) {
  std::vector<std::string> out;
  for (std::uint32_t c = c0; c <= c1; ++c) out.push_back(shown(s, row, c));
  return out;
}
using Texts = std::vector<std::string>;

TEST(FillSeries, NumbersContinueFromFirstAndLast) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, number(1));
  s.set_content(1, 0, number(3));
  // The target includes the source, and the side on which it extends gives the direction. The step
  // here is 3 - 1 = 2.
  fill_series(wb, 0, Area{0, 0, 1, 0}, Area{0, 0, 5, 0});
  EXPECT_EQ(column(s, 0, 2, 5), (Texts{"5", "7", "9", "11"}));

  s.set_content(0, 1, number(1));
  s.set_content(1, 1, number(2));
  s.set_content(2, 1, number(10));
  // The step comes from the first and last number only, (10 - 1) / 2 = 4.5, so 10 is followed by
  // 14.5 and 19; the 2 in between has no influence.
  fill_series(wb, 0, Area{0, 1, 2, 1}, Area{0, 1, 4, 1});
  EXPECT_EQ(column(s, 1, 3, 4), (Texts{"14.5", "19"}));

  s.set_content(4, 2, number(10));
  s.set_content(5, 2, number(20));
  // The target reaches up beyond the source, so the series runs backwards from 10 in steps of 10:
  // first 0, then -10.
  fill_series(wb, 0, Area{4, 2, 5, 2}, Area{2, 2, 5, 2});
  EXPECT_EQ(column(s, 2, 2, 3), (Texts{"-10", "0"}));
}

TEST(FillSeries, SingleNumberIsCopiedUnlessADate) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, number(5));
  CellStyle date;
  date.number_format = SharedText("DD.MM.YYYY");
  s.put_cell(0, 1, SheetCell{number(45000), date});
  // Two lanes in one call are judged separately. The number in column A is repeated, while the
  // date format in column B makes 45000 go up by one a day, and the format is copied with it.
  fill_series(wb, 0, Area{0, 0, 0, 1}, Area{0, 0, 2, 1});
  EXPECT_EQ(column(s, 0, 1, 2), (Texts{"5", "5"}));
  EXPECT_EQ(column(s, 1, 1, 2), (Texts{"45001", "45002"}));
  EXPECT_EQ(*s.style_at(2, 1).number_format, "DD.MM.YYYY");
}

TEST(FillSeries, NameListsCycle) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, text("Montag"));
  s.set_content(1, 0, text("montag"));
  s.set_content(2, 0, text("Jan"));
  s.set_content(3, 0, text("Dezember"));
  // Filling to the right makes each row a lane. Names are matched regardless of case and continued
  // in the list's own spelling, the end of a list leads back to its start, and a short month name
  // is continued with short ones.
  fill_series(wb, 0, Area{0, 0, 3, 0}, Area{0, 0, 3, 7});
  EXPECT_EQ(row_of(s, 0, 1, 7), (Texts{"Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag", "Montag"}));
  EXPECT_EQ(row_of(s, 1, 1, 2), (Texts{"Dienstag", "Mittwoch"}));
  EXPECT_EQ(row_of(s, 2, 1, 4), (Texts{"Feb", "Mär", "Apr", "Mai"}));
  EXPECT_EQ(row_of(s, 3, 1, 1), (Texts{"Januar"}));
}

TEST(FillSeries, NumberedTexts) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(5, 0, text("Item 9"));
  s.set_content(5, 1, text("Item 007"));
  s.set_content(5, 2, text("Item 1"));
  s.set_content(5, 3, text("123"));
  // The counter at the end of a text is read as a number, so 007 goes on as 8 without its zeros. A
  // text of digits alone has no words before the counter and is copied.
  fill_series(wb, 0, Area{5, 0, 5, 3}, Area{5, 0, 7, 3});
  EXPECT_EQ(column(s, 0, 6, 7), (Texts{"Item 10", "Item 11"}));
  EXPECT_EQ(column(s, 1, 6, 6), (Texts{"Item 8"}));
  EXPECT_EQ(column(s, 3, 6, 7), (Texts{"123", "123"}));
  // Upwards the counter falls and passes zero: Item 1, Item 0, Item -1.
  fill_series(wb, 0, Area{5, 2, 5, 2}, Area{3, 2, 5, 2});
  EXPECT_EQ(column(s, 2, 3, 4), (Texts{"Item -1", "Item 0"}));

  s.set_content(10, 0, text("Q1"));
  s.set_content(11, 0, text("Q2"));
  // Two source texts are repeated in turn rather than counted on, so Q3 does not appear.
  fill_series(wb, 0, Area{10, 0, 11, 0}, Area{10, 0, 14, 0});
  EXPECT_EQ(column(s, 0, 12, 14), (Texts{"Q1", "Q2", "Q1"}));

  s.set_content(20, 0, number(1));
  s.set_content(21, 0, text("x"));
  // A source mixing a number with a text has no common step and is repeated as a block too.
  fill_series(wb, 0, Area{20, 0, 21, 0}, Area{20, 0, 23, 0});
  EXPECT_EQ(column(s, 0, 22, 23), (Texts{"1", "x"}));
}

// A counter at the end of the 64-bit range is copied, never wrapped around.
TEST(FillSeries, CounterOverflowCopiesTheText) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  // This counter is one below the 64-bit maximum. The first copy reaches the maximum; the next two
  // would exceed it and fall back to the source text, not to the last counter reached.
  s.set_content(0, 0, text("No 9223372036854775806"));
  // This one does not fit into 64 bits to begin with, so it is copied from the first target cell
  // on.
  s.set_content(0, 1, text("No 99999999999999999999"));
  fill_series(wb, 0, Area{0, 0, 0, 1}, Area{0, 0, 3, 1});
  EXPECT_EQ(column(s, 0, 1, 3), (Texts{"No 9223372036854775807", "No 9223372036854775806", "No 9223372036854775806"}));
  EXPECT_EQ(column(s, 1, 1, 2), (Texts{"No 99999999999999999999", "No 99999999999999999999"}));
}

TEST(FillSeries, FormulasMoveAndStylesFollow) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  CellStyle bold;
  bold.bold = true;
  s.put_cell(0, 0, SheetCell{formula("=B1*2"), bold});
  s.set_content(0, 1, formula("=$B$1*2"));
  CellStyle fill;
  fill.fill_color = Rgb{1, 2, 3};
  // The source has a colour but no contents. Filling from it empties the 99 and 98 below and still
  // hands the colour on.
  s.put_cell(0, 2, SheetCell{CellContent(), fill});
  s.set_content(1, 2, number(99));
  s.set_content(2, 2, number(98));
  fill_series(wb, 0, Area{0, 0, 0, 2}, Area{0, 0, 2, 2});
  EXPECT_EQ(column(s, 0, 1, 2), (Texts{"=B2*2", "=B3*2"}));
  EXPECT_TRUE(s.style_at(2, 0).bold);
  EXPECT_EQ(column(s, 1, 1, 2), (Texts{"=$B$1*2", "=$B$1*2"}));
  EXPECT_EQ(column(s, 2, 1, 2), (Texts{"", ""}));
  EXPECT_EQ(s.style_at(2, 2).fill_color, (Rgb{1, 2, 3}));
}

// Copies share the source's tree; a copy whose reference left the sheet
// holds #REF! for good, also when it is copied on.
TEST(FillSeries, FormulaCopiesShareTheirTree) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(1, 0, formula("=B1+SUM($C$1:C2)"));
  fill_series(wb, 0, Area{1, 0, 1, 0}, Area{1, 0, 50, 0});
  // One row up, B1 would become row 0 and turns into #REF!, while the relative end of the range
  // only moves from C2 to C1.
  fill_series(wb, 0, Area{1, 0, 1, 0}, Area{0, 0, 1, 0});
  // Row index 50 is 49 rows below the source, so B1 becomes B50 and C2 becomes C51; $C$1 stays.
  EXPECT_EQ(shown(s, 50, 0), "=B50+SUM($C$1:C51)");
  EXPECT_EQ(shown(s, 0, 0), "=#REF!+SUM($C$1:C1)");
  // Pointers are compared here: the copy refers to the very same tree and differs only in its
  // offset. The next check asks tree() for the tree with that offset applied, which must equal the
  // one parsed from the text.
  EXPECT_EQ(s.content_at(50, 0).formula()->shared_tree, s.content_at(1, 0).formula()->shared_tree);
  EXPECT_EQ(*s.content_at(50, 0).formula()->tree(), *parse_formula("=B50+SUM($C$1:C51)", false)->shared_tree);
  // Copied back down, the #REF! does not turn into B1 again, although the row it once named would
  // exist.
  fill_series(wb, 0, Area{0, 0, 0, 0}, Area{0, 0, 2, 0});
  EXPECT_EQ(column(s, 0, 1, 2), (Texts{"=#REF!+SUM($C$1:C2)", "=#REF!+SUM($C$1:C3)"}));
}

// Filling a whole-width selection down from a mostly empty row: the empty
// lanes clear their targets (and must not probe every empty position to do
// so); the lanes with cells are filled as usual.
TEST(FillSeries, EmptyLanesOfAWideFillClearTheirTargets) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 1, number(5));            // B1
  s.set_content(2, 3, number(7));            // D3, under an empty source cell
  s.set_content(999, kLastCol, number(8));   // XFD1000
  s.set_content(1000, 3, number(9));         // D1001, below the target
  // Only column B has a source, so 1000 of its cells plus D1001 below the target make 1001. D3 and
  // XFD1000 lie under empty source cells and must go.
  fill_series(wb, 0, Area{0, 0, 0, kLastCol}, Area{0, 0, 999, kLastCol});
  EXPECT_EQ(column(s, 1, 1, 2), (Texts{"5", "5"}));
  EXPECT_EQ(shown(s, 999, 1), "5");
  EXPECT_EQ(s.cell_at(2, 3), nullptr);
  EXPECT_EQ(s.cell_at(999, kLastCol), nullptr);
  EXPECT_EQ(shown(s, 1000, 3), "9");
  EXPECT_EQ(s.cells.size(), 1001u);

  // The whole sheet, from an empty first row, upward and leftward too.
  Workbook whole = workbook_with({"S"});
  Sheet& w = whole.sheets[0];
  w.set_content(5, 5, number(1));
  w.set_content(kLastRow, kLastCol, number(2));
  // The target has 1048576 times 16384 positions, about 17 billion. The fill can only finish in
  // reasonable time by going through the cells that exist.
  fill_series(whole, 0, Area{0, 0, 0, kLastCol}, Area{0, 0, kLastRow, kLastCol});
  EXPECT_TRUE(w.cells.empty());
  w.set_content(0, 0, number(3));
  w.set_content(7, 9, number(4));
  // The source is now the empty last row and the fill runs upwards; after that an empty last
  // column is filled to the left.
  fill_series(whole, 0, Area{kLastRow, 0, kLastRow, kLastCol}, Area{0, 0, kLastRow, kLastCol});
  EXPECT_TRUE(w.cells.empty());
  w.set_content(7, 9, number(4));
  w.set_content(8, 9, number(6));
  fill_series(whole, 0, Area{0, kLastCol, 9999, kLastCol}, Area{0, 0, 9999, kLastCol});
  EXPECT_TRUE(w.cells.empty());
}

TEST(FillSeries, IntegerText) {
  // The lowest 64-bit number must be accepted although its magnitude does not fit as a positive
  // one, and one above the highest must be refused. A sign alone, no text and a trailing blank are
  // not numbers.
  EXPECT_EQ(parse_integer_text("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parse_integer_text("+12"), 12);
  EXPECT_FALSE(parse_integer_text("9223372036854775808"));
  EXPECT_FALSE(parse_integer_text("-"));
  EXPECT_FALSE(parse_integer_text(""));
  EXPECT_FALSE(parse_integer_text("1 "));
}

TEST(SortRange, KindsInOrderAndEmptyLast) {
  auto build = [] {
    Workbook wb = workbook_with({"S"});
    Sheet& s = wb.sheets[0];
    s.set_content(0, 0, number(3));
    s.set_content(1, 0, text("b"));
    s.set_content(2, 0, CellContent(Value::boolean(true)));
    s.set_content(3, 0, CellContent(Value::error(ErrorCode::NA)));
    // This row has no key, only a text beside it, so its new place can be recognized.
    s.set_content(4, 1, text("row of the empty key"));
    s.set_content(5, 0, number(1));
    s.set_content(6, 0, text("A"));
    return wb;
  };
  Workbook up = build();
  // After the area come the key column, ascending or not, whether the first row is a heading, and
  // the lookup for computed values.
  sort_range(up, 0, Area{0, 0, 6, 1}, 0, true, false, {});
  EXPECT_EQ(column(up.sheets[0], 0, 0, 6), (Texts{"1", "3", "A", "b", "TRUE", "#N/A", ""}));
  EXPECT_EQ(shown(up.sheets[0], 6, 1), "row of the empty key");
  Workbook down = build();
  sort_range(down, 0, Area{0, 0, 6, 1}, 0, false, false, {});
  // Descending reverses the order of the kinds as well as the order within each, except that the
  // row without a key stays last.
  EXPECT_EQ(column(down.sheets[0], 0, 0, 6), (Texts{"#N/A", "TRUE", "b", "A", "3", "1", ""}));
}

// Two keys in one sort: the first column ascending, ties by the second
// descending, rows with an empty first key last, and the same order as two
// stable sorts one after the other.
TEST(SortRange, SeveralKeysInOnePass) {
  auto build = [] {
    Workbook wb = workbook_with({"S"});
    Sheet& s = wb.sheets[0];
    const double a[] = {2, 1, 2, 1, 3};
    const double b[] = {5, 7, 9, 8, 1};
    for (std::uint32_t r = 0; r < 5; ++r) {
      s.set_content(r, 0, number(a[r]));
      s.set_content(r, 1, number(b[r]));
    }
    s.set_content(5, 1, number(4));  // empty first key
    return wb;
  };
  Workbook once = build();
  // Both rows with key 1 come first, and the second key falling puts 8 before 7; likewise 9 before
  // 5 for key 2.
  sort_range(once, 0, Area{0, 0, 5, 1}, {SortColumn{0, true}, SortColumn{1, false}}, false, {});
  EXPECT_EQ(column(once.sheets[0], 0, 0, 5), (Texts{"1", "1", "2", "2", "3", ""}));
  EXPECT_EQ(column(once.sheets[0], 1, 0, 5), (Texts{"8", "7", "9", "5", "1", "4"}));
  Workbook twice = build();
  // The less important key has to be sorted first. The second sort is stable and so keeps its
  // order among equal first keys.
  sort_range(twice, 0, Area{0, 0, 5, 1}, 1, false, false, {});
  sort_range(twice, 0, Area{0, 0, 5, 1}, 0, true, false, {});
  EXPECT_EQ(column(twice.sheets[0], 1, 0, 5), column(once.sheets[0], 1, 0, 5));
}

// A sort is the last one now: the sort states read from the file go, those of
// the sheet and of the tables the sorted rows touch, and no other table's.
TEST(SortRange, TheSortStatesReadFromTheFileGo) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  const KeptElement sorted{"sortState", {{"ref", "A2:B4"}}, {}, {}};
  s.file_settings.sort_state = sorted;
  Table inside, apart;
  inside.area = Area{0, 0, 3, 1};
  apart.area = Area{10, 0, 13, 1};
  inside.sort_state = apart.sort_state = sorted;
  s.tables = {inside, apart};
  for (std::uint32_t r = 0; r < 4; ++r) s.set_content(r, 0, number(4 - r));
  // The sorted rows 1 to 3 touch the table in rows 0 to 3 and miss the one in rows 10 to 13, whose
  // sort state must stay.
  sort_range(wb, 0, Area{1, 0, 3, 0}, 0, true, false, {});
  EXPECT_EQ(column(s, 0, 1, 3), (Texts{"1", "2", "3"}));
  EXPECT_FALSE(s.file_settings.sort_state);
  EXPECT_FALSE(s.tables[0].sort_state);
  EXPECT_EQ(s.tables[1].sort_state, sorted);
}

TEST(SortRange, StableWithHeadingFormulasAndFormats) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, text("Key"));
  s.set_content(1, 0, number(9));
  s.set_content(1, 1, formula("=A2*2"));
  s.set_content(1, 2, formula("=$A$2"));
  CellStyle bold;
  bold.bold = true;
  s.put_cell(2, 0, SheetCell{number(1), bold});
  s.set_content(2, 1, text("first 1"));
  s.set_content(3, 0, number(1));
  s.set_content(3, 1, text("second 1"));
  s.notes.insert_or_assign(Pos{1, 0}, SharedText("stays"));
  // The computed key of a formula counts, not its text.
  s.set_content(4, 0, formula("=1+4"));
  Value five = Value::number(5);
  // Only A5 has a computed value. The lookup returns the address of five, which therefore has to
  // live until the sort is done.
  ComputedValues computed = [&](const CellKey& key) -> const Value* {
    return key.row == 4 && key.col == 0 ? &five : nullptr;
  };
  sort_range(wb, 0, Area{0, 0, 4, 2}, 0, true, true, computed);
  // The formula sorts as 5, between 1 and 9, but stays a formula when its row moves.
  EXPECT_EQ(column(s, 0, 0, 4), (Texts{"Key", "1", "1", "=1+4", "9"}));
  EXPECT_EQ(column(s, 1, 1, 2), (Texts{"first 1", "second 1"}));
  EXPECT_TRUE(s.style_at(1, 0).bold);
  EXPECT_FALSE(s.style_at(2, 0).bold);
  // The row moved from index 1 to 4, so the relative A2 goes down by three to A5, while $A$2 stays
  // as written.
  EXPECT_EQ(shown(s, 4, 1), "=A5*2");
  EXPECT_EQ(shown(s, 4, 2), "=$A$2");
  // Notes belong to the position and do not travel with the sorted row.
  EXPECT_TRUE(s.notes.contains(Pos{1, 0}));
}

// Mixed keys (numbers with -0 and NaN, texts differing in case, booleans,
// errors, empties) over two keys in each direction: the rows land in the
// order of a stable sort comparing the values with Value::compare.
// The rows' order by two keys as a plain stable sort gives it: blank keys
// last in either direction, the rest by value comparison.
std::vector<std::uint32_t> stable_order(const std::vector<std::array<Value, 2>>& keys, bool first_up, bool second_up) {
  // order[i] is the old index of the row that ends up at place i.
  std::vector<std::uint32_t> order(keys.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  const bool up[2] = {first_up, second_up};
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (int j = 0; j < 2; ++j) {
      const Value& x = keys[a][j];
      const Value& y = keys[b][j];
      if (x.is_empty() || y.is_empty()) {
        // Two blanks are a tie for this key, so the next key decides; if no key does, the old
        // order stands.
        if (x.is_empty() && y.is_empty()) continue;
        // This is outside the up or down choice on purpose of the rule: a filled key precedes a
        // blank one in either direction.
        return y.is_empty();
      }
      const auto by = Value::compare(x, y);
      // Descending swaps the comparison instead of reversing the finished order, which would turn
      // ties around.
      if (by != 0) return up[j] ? by < 0 : by > 0;
    }
    return false;
  });
  return order;
}

TEST(SortRange, OrderMatchesValueComparison) {
  // With a fixed seed each run draws the same keys, so a failure can be repeated.
  std::mt19937 rng(7);
  const std::vector<Value> pool = {
      Value::number(0.0), Value::number(-0.0), Value::number(1.5), Value::number(-3),
      Value::number(std::numeric_limits<double>::quiet_NaN()), Value::number(1e300),
      Value::text(SharedText("apple")), Value::text(SharedText("Apple")), Value::text(SharedText("ÄPFEL")),
      Value::text(SharedText("äpfel")), Value::text(SharedText("")), Value::text(SharedText("b")),
      Value::boolean(true), Value::boolean(false), Value::error(ErrorCode::NA), Value::error(ErrorCode::Div0),
      Value()};
  const std::uint32_t n = 300;
  std::vector<std::array<Value, 2>> keys(n);
  // With 17 values for 300 rows each key repeats often, so the second key and then the old order
  // have to settle many ties.
  for (auto& k : keys) k = {pool[rng() % pool.size()], pool[rng() % pool.size()]};
  for (bool first_up : {true, false}) {
    for (bool second_up : {true, false}) {
      Workbook wb = workbook_with({"S"});
      Sheet& s = wb.sheets[0];
      for (std::uint32_t r = 0; r < n; ++r) {
        for (std::uint32_t c = 0; c < 2; ++c) {
          // A blank key is left out of the sheet altogether, so the sort has to cope with a
          // missing cell.
          if (!keys[r][c].is_empty()) s.set_content(r, c, CellContent(keys[r][c]));
        }
        // The old row number travels with the row and tells afterwards which row arrived where.
        s.set_content(r, 2, number(r));
      }
      sort_range(wb, 0, Area{0, 0, n - 1, 2}, {SortColumn{0, first_up}, SortColumn{1, second_up}}, false, {});
      const std::vector<std::uint32_t> expected = stable_order(keys, first_up, second_up);
      for (std::uint32_t r = 0; r < n; ++r) {
        ASSERT_EQ(s.content_at(r, 2).value().as_number(), double(expected[r])) << r << first_up << second_up;
      }
    }
  }
}

// A block long enough to be copied on several threads and in more than one
// batch, with a heading, a formula and a cell beside it: every row lands
// where a stable sort puts it and moves its formula along.
TEST(SortRange, LongBlockKeepsRowsTogether) {
  const std::uint32_t n = 70000;
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  std::vector<std::pair<Pos, SheetCell>> cells;
  cells.emplace_back(Pos{0, 0}, SheetCell{text("Key"), {}});
  for (std::uint32_t r = 1; r <= n; ++r) {
    // The keys run from 0 to 100 over 70000 rows, so roughly 700 rows share each one and a lost
    // tie order would show. The largest product, 70000 times 7919, still fits into 32 bits.
    cells.emplace_back(Pos{r, 0}, SheetCell{number((r * 7919u) % 101), {}});
    cells.emplace_back(Pos{r, 1}, SheetCell{number(r), {}});
    // The formula refers to column B of its own row, so wherever the row lands the reference must
    // name the new row.
    if (r % 1000 == 0) cells.emplace_back(Pos{r, 2}, SheetCell{formula("=B" + std::to_string(r + 1)), {}});
    // Column D is outside the sorted area and has to keep its text at the old rows.
    if (r % 5000 == 0) cells.emplace_back(Pos{r, 3}, SheetCell{text("beside"), {}});
  }
  s.cells = CellMap::from_sorted(cells);
  sort_range(wb, 0, Area{0, 0, n, 2}, 0, false, true, {});
  std::vector<std::uint32_t> expected(n);
  for (std::uint32_t r = 0; r < n; ++r) expected[r] = r + 1;
  // The strict greater-than gives the descending order and leaves equal keys as they were.
  std::stable_sort(expected.begin(), expected.end(),
                   [](std::uint32_t a, std::uint32_t b) { return (a * 7919u) % 101 > (b * 7919u) % 101; });
  EXPECT_EQ(shown(s, 0, 0), "Key");
  for (std::uint32_t r = 1; r <= n; ++r) {
    // The heading holds row 0, so the data row r takes entry r - 1.
    const std::uint32_t old = expected[r - 1];
    ASSERT_EQ(s.content_at(r, 1).value().as_number(), double(old)) << r;
    ASSERT_EQ(s.content_at(r, 0).value().as_number(), double((old * 7919u) % 101)) << r;
    if (old % 1000 == 0) { ASSERT_EQ(shown(s, r, 2), "=B" + std::to_string(r + 1)) << r; }
    ASSERT_EQ(shown(s, r, 3), r % 5000 == 0 ? "beside" : "") << r;
  }
  EXPECT_EQ(s.cells.size(), cells.size());
}

// A big block of random rows by two keys of mixed kinds, in a sheet with
// rows above and below and cells left and right of the block: the whole
// sheet comes out as a plain stable sort of the rows over the same keys
// puts it, in each direction.
TEST(SortRange, BigRandomBlockMatchesStableSort) {
  const std::uint32_t n = 50000, top = 3;  // data rows top .. top + n - 1, in several parts
  const Area area{top, 1, top + n - 1, 3};
  std::mt19937 rng(11);
  const std::vector<Value> texts = {Value::text(SharedText("pear")), Value::text(SharedText("Pear")),
                                    Value::text(SharedText("äpfel")), Value::text(SharedText("Zebra")),
                                    Value::text(SharedText("")), Value::text(SharedText("b"))};
  // Half of the draws give small whole numbers, the rest the other kinds. A draw of 0 in case 4
  // yields -0.0, which meets the 0.0 of the default case among the keys.
  auto random_key = [&]() -> Value {
    switch (rng() % 10) {
      case 0: return texts[rng() % texts.size()];
      case 1: return Value();
      case 2: return Value::boolean(rng() % 2 == 0);
      case 3: return Value::error(rng() % 2 ? ErrorCode::NA : ErrorCode::Div0);
      case 4: return Value::number(-double(rng() % 50) / 4);
      default: return Value::number(double(rng() % 100));
    }
  };
  std::vector<std::array<Value, 2>> keys(n);
  for (auto& k : keys) k = {random_key(), random_key()};
  std::vector<std::pair<Pos, SheetCell>> cells;
  for (std::uint32_t r = 0; r < top; ++r) cells.emplace_back(Pos{r, 1}, SheetCell{text("above"), {}});
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t r = top + i;
    // Columns A and E lie beside the area, which spans B to D. They are filled in some rows only,
    // and each cell must stay in its row.
    if (i % 7 == 0) cells.emplace_back(Pos{r, 0}, SheetCell{number(i), {}});
    for (std::uint32_t c = 0; c < 2; ++c) {
      if (!keys[i][c].is_empty()) cells.emplace_back(Pos{r, 1 + c}, SheetCell{CellContent(keys[i][c]), {}});
    }
    cells.emplace_back(Pos{r, 3}, SheetCell{number(i), {}});
    if (i % 5 == 0) cells.emplace_back(Pos{r, 4}, SheetCell{number(-double(i)), {}});
  }
  for (std::uint32_t r = top + n; r < top + n + 2; ++r) cells.emplace_back(Pos{r, 2}, SheetCell{text("below"), {}});

  for (bool first_up : {true, false}) {
    for (bool second_up : {false, true}) {
      Workbook wb = workbook_with({"S"});
      Sheet& s = wb.sheets[0];
      s.cells = CellMap::from_sorted(cells);
      sort_range(wb, 0, area, {SortColumn{1, first_up}, SortColumn{2, second_up}}, false, {});

      const std::vector<std::uint32_t> order = stable_order(keys, first_up, second_up);
      // The expected sheet is put together from two sources: the cells outside the block as they
      // were, then the block's rows in their new order.
      std::vector<std::pair<Pos, SheetCell>> expected;
      for (const auto& [pos, cell] : cells) {
        if (pos.row < top || pos.row >= top + n || pos.col < area.c0 || pos.col > area.c1) expected.emplace_back(pos, cell);
      }
      for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t old = order[i];
        for (std::uint32_t c = 0; c < 2; ++c) {
          if (!keys[old][c].is_empty()) expected.emplace_back(Pos{top + i, 1 + c}, SheetCell{CellContent(keys[old][c]), {}});
        }
        expected.emplace_back(Pos{top + i, 3}, SheetCell{number(old), {}});
      }
      // The two groups were added one after the other, but the map is walked by row and column, so
      // the list has to be brought into that order.
      std::stable_sort(expected.begin(), expected.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      // The sizes have to agree first, or the index at could run past the end of expected in the
      // loop.
      ASSERT_EQ(s.cells.size(), expected.size()) << first_up << second_up;
      std::size_t at = 0;
      for (const auto& [pos, cell] : s.cells) {
        ASSERT_EQ(pos, expected[at].first) << at << first_up << second_up;
        ASSERT_EQ(cell, expected[at].second) << pos.row << "," << pos.col << " " << first_up << second_up;
        ++at;
      }
    }
  }
}

// Many equal and mixed keys: the merge sort path keeps ties in order.
TEST(SortRange, LongListStaysStable) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  for (std::uint32_t r = 0; r < 100; ++r) {
    // A third of the rows get a number from 0 to 4, a third x or X, and the rest no key.
    if (r % 3 == 0) s.set_content(r, 0, number(r % 5));
    else if (r % 3 == 1) s.set_content(r, 0, text(r % 2 ? "x" : "X"));
    s.set_content(r, 1, number(r));
  }
  sort_range(wb, 0, Area{0, 0, 99, 1}, 0, true, false, {});
  double previous_tag = -1;
  Value previous_key;
  for (std::uint32_t r = 0; r < 100; ++r) {
    Value key = s.content_at(r, 0).value();
    double tag = s.content_at(r, 1).value().as_number();
    if (r > 0 && !previous_key.is_empty() && !key.is_empty()) {
      auto order = Value::compare(previous_key, key);
      ASSERT_TRUE(order <= 0) << r;
      // For equal keys the old row numbers must still rise, which is what stable means here.
      if (order == 0) {
        EXPECT_LT(previous_tag, tag) << r;
      }
    }
    // After the first blank key only blank ones may follow, and these keep their old order too.
    if (r > 0 && previous_key.is_empty()) {
      EXPECT_TRUE(key.is_empty());
      EXPECT_LT(previous_tag, tag);
    }
    previous_key = key;
    previous_tag = tag;
  }
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

using namespace testing;

// Both ways of storing the sorted block: in place within a big sheet, and by
// rebuilding the map when the block is most of it. Cells beside the block stay.
TEST(SortRange, CellsBesideTheBlockStay) {
  // The block of eight cells is a third of the 24 in the small sheet but a tiny part of the 424 in
  // the other one.
  for (std::uint32_t extra_rows : {0u, 400u}) {
    Workbook wb = workbook_with({"S"});
    Sheet& s = wb.sheets[0];
    for (std::uint32_t r = 0; r < 6; ++r) {
      s.set_content(r, 0, text("left " + std::to_string(r)));
      s.set_content(r, 1, number(double(5 - r)));
      s.set_content(r, 2, text("tag " + std::to_string(r)));
      s.set_content(r, 3, text("right " + std::to_string(r)));
    }
    for (std::uint32_t r = 0; r < extra_rows; ++r) s.set_content(100 + r, 0, number(r));
    // The key column is counted from column A of the sheet, not from the left edge of the area: 1
    // is column B, the area's first. Its keys 4, 3, 2, 1 in rows 1 to 4 turn round, while rows 0
    // and 5 stay outside.
    sort_range(wb, 0, Area{1, 1, 4, 2}, 1, true, false, {});
    EXPECT_EQ(column(s, 1, 0, 5), (Texts{"5", "1", "2", "3", "4", "0"})) << extra_rows;
    EXPECT_EQ(column(s, 2, 0, 5), (Texts{"tag 0", "tag 4", "tag 3", "tag 2", "tag 1", "tag 5"})) << extra_rows;
    EXPECT_EQ(column(s, 0, 0, 5), (Texts{"left 0", "left 1", "left 2", "left 3", "left 4", "left 5"}));
    EXPECT_EQ(column(s, 3, 2, 3), (Texts{"right 2", "right 3"}));
    EXPECT_EQ(s.cells.size(), 24u + extra_rows);
  }
}

}  // namespace
}  // namespace tabrix_kern
