/*
 * Checks what a recalculation of a whole workbook leaves behind: values, cycles, spill layout and
 * random draws. Most tests fill a Book, call calc and read the shown text or the maps in
 * book.result; after an edit calc has to run again before anything is read. The last test works on
 * a Workbook directly and compares a pass allowed several threads with a pass on one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shared/platform/threads.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/tests/calc/calc_test_util.hpp"
#include "tabrix/kern/tests/calc/incremental_edits.hpp"

namespace tabrix_kern {
namespace {

using calc_testing::Book;

// Turns an address into the zero-based key the result maps use, so B2 becomes row 1, column 1. The
// address must be valid, because the parsed position is dereferenced as is.
CellKey key(std::string_view a1, std::uint64_t sheet = 0) {
  auto pos = parse_pos(a1);
  return {sheet, pos->row, pos->col};
}

TEST(Recalc, CycleClosesWhereItIsFound) {
  Book book;
  book.set("A1", "=B1+1").set("B1", "=A1+1");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "#CIRC!");
  EXPECT_EQ(book.shown("B1"), "#CIRC!");
  // Both cells show the error, but the list holds one entry: A1, where evaluation started and to
  // which B1 led back.
  ASSERT_EQ(book.result.circular.size(), 1u);
  EXPECT_EQ(book.result.circular[0], key("A1"));
}

TEST(Recalc, IferrorAroundACycle) {
  Book book;
  // B1 reads A1 while A1 is still being evaluated and gets the circular error. IFERROR turns that
  // into 5 for A1, but B1 is not evaluated again and keeps its error. The cycle stays recorded
  // even though A1 ends with a plain number.
  book.set("A1", "=IFERROR(B1,5)").set("B1", "=A1");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "5");
  EXPECT_EQ(book.shown("B1"), "#CIRC!");
  ASSERT_EQ(book.result.circular.size(), 1u);
  EXPECT_EQ(book.result.circular[0], key("A1"));
}

TEST(Recalc, SelfReference) {
  Book book;
  book.set("A1", "=A1+1");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "#CIRC!");
}

// Each cell refers to the one below; the last holds a constant. Deeper than
// the native nesting bound, so the explicit stack finishes the chain.
void check_chain(int length) {
  Book book;
  // Row r is zero-based while the address counts from 1, so r + 2 names the cell directly below.
  for (int r = 0; r < length - 1; ++r) book.put(0, r, 0, "=A" + std::to_string(r + 2) + "+1");
  book.put(0, length - 1, 0, "1");
  book.calc();
  // The length must be above 65, or the fixed rows would fall past the end of the chain. A cell in
  // row r lies length - 1 - r additions above the constant 1, hence length - r: with 200 cells,
  // row 0 holds 200 and row 198 holds 2.
  for (int r : {0, 1, 63, 64, 65, length / 2, length - 2}) {
    Value v = cell_value(book.result, book.wb, 0, r, 0);
    ASSERT_TRUE(v.is_number()) << r;
    EXPECT_EQ(v.as_number(), length - r) << r;
  }
  EXPECT_TRUE(book.result.circular.empty());
}

TEST(Recalc, ChainOf200) { check_chain(200); }
TEST(Recalc, ChainOf10000) { check_chain(10000); }
TEST(Recalc, ChainOf100000) { check_chain(100000); }

TEST(Recalc, UpwardChainAndCycleAtTheEnd) {
  Book book;
  const int length = 5000;
  book.put(0, 0, 0, "=A" + std::to_string(length) + "+1");  // closes the loop
  // Here r names the row above, so A2 reads A1 and so on down to A5000, which A1 reads. The loop
  // runs through all 5000 cells.
  for (int r = 1; r < length; ++r) book.put(0, r, 0, "=A" + std::to_string(r) + "+1");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "#CIRC!");
  EXPECT_EQ(book.shown("A" + std::to_string(length)), "#CIRC!");
  EXPECT_FALSE(book.result.circular.empty());
}

TEST(Recalc, SpillFillsNeighbours) {
  Book book;
  book.set("B2", "={1,2;3,4;5,6}");
  book.calc();
  EXPECT_EQ(book.shown("B2") + book.shown("C2") + book.shown("B3") + book.shown("C4"), "1236");
  // Areas include both corners: B2:C4 is rows 1 to 3 and columns 1 to 2.
  EXPECT_EQ(*book.result.spill_area_at(key("B2")), (Area{1, 1, 3, 2}));
  EXPECT_EQ(book.result.spill_anchor_of(key("C4"))->row, 1u);
  // The cover lists the filled neighbours without the anchor, so six cells give five entries.
  EXPECT_EQ(book.result.spill_cover.size(), 5u);
}

TEST(Recalc, BlockedSpill) {
  Book book;
  // C3 lies inside B2:C4, and one occupied cell withholds the whole array: C2 and B3 stay empty
  // too. E1 adds 100 to the array's first element, 1, and not to the error that B2 shows.
  book.set("B2", "={1,2;3,4;5,6}").set("C3", "x").set("E1", "=B2+100");
  book.calc();
  EXPECT_EQ(book.shown("B2"), "#SPILL!");
  EXPECT_EQ(book.shown("C2"), "");
  EXPECT_EQ(book.shown("B3"), "");
  EXPECT_EQ(book.shown("C3"), "x");
  EXPECT_EQ(book.shown("E1"), "101") << "a reader sees the blocked array's first element";
  EXPECT_TRUE(book.result.spill_cover.empty());
}

TEST(Recalc, OverlappingSpillsFirstWins) {
  Book book;
  // A2's array needs A2:C2, but B2 already belongs to B1's. It is refused as a whole, so C2 stays
  // empty as well.
  book.set("B1", "={1;2;3}").set("A2", "={7,8,9}");
  book.calc();
  EXPECT_EQ(book.shown("B1") + book.shown("B2") + book.shown("B3"), "123") << "B1 comes first in row order";
  EXPECT_EQ(book.shown("A2"), "#SPILL!");
  EXPECT_EQ(book.shown("C2"), "");
}

TEST(Recalc, SpilledCellsBesideAnAreaDoNotBlockIt) {
  Book book;
  book.set("A1", "={1,2;3,4;5,6}").set("H1", "={1,2;3,4;5,6}");
  // D2:E3 and G2:G4 fit between the taken columns A:B and H:I, so a test that looked at rows alone
  // would refuse them wrongly. C3 needs D3, and F3 needs G3 and H3, which the earlier arrays hold.
  book.set("D2", "={1,2;3,4}").set("G2", "={1;2;3}").set("C3", "={1,2;3,4}").set("F3", "={1,2,3}");
  book.calc();
  EXPECT_EQ(book.shown("D2") + book.shown("E3"), "14") << "taken cells left and right of it in its rows";
  EXPECT_EQ(book.shown("G2") + book.shown("G4"), "13");
  EXPECT_EQ(book.shown("C3"), "#SPILL!") << "D3 is taken by D2's array";
  EXPECT_EQ(book.shown("F3"), "#SPILL!") << "H3 is taken by H1's array";
}

TEST(Recalc, AnchorOfAnotherFormulaBlocks) {
  Book book;
  book.set("A1", "={1;2;3}").set("A2", "=5");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "#SPILL!");
  EXPECT_EQ(book.shown("A2"), "5");
}

TEST(Recalc, SheetEdges) {
  Book book;
  // These anchors sit in the last row and the last column, so their second elements would fall off
  // the sheet.
  book.set("A1048576", "={1;2}").set("XFD1", "={1,2}").set("A1", "=XFD1");
  book.set("C1", "=IFERROR(FALSE,1)");
  book.calc();
  EXPECT_EQ(book.shown("A1048576"), "#SPILL!");
  EXPECT_EQ(book.shown("XFD1"), "#SPILL!");
  // The old formula has to go first, or it would block the new array one row above, which needs
  // this cell.
  book.wb.sheets[0].set_content(kLastRow, 0, CellContent(Value()));
  book.set("A1048575", "={1;2}");
  book.calc();
  EXPECT_EQ(book.shown("A1048576"), "2") << "the last row is reachable";
}

TEST(Recalc, SecondPassAfterLayoutChange) {
  Book book;
  book.set("A1", "={1;2;3}*10").set("C1", "=A3+1");  // C1 reads a spilled cell
  book.calc();
  EXPECT_EQ(book.shown("C1"), "31");
  // Moving the array: the layout of the previous result is used first and
  // corrected by a second pass.
  book.wb.sheets[0].set_content(0, 0, CellContent(Value()));
  // The new array covers A2:A3, so A3 changes from 30 to 6 and C1 from 31 to 7. A C1 computed from
  // the old layout alone would be wrong.
  book.set("A2", "={5;6}");
  book.calc();
  EXPECT_EQ(book.shown("A3"), "6");
  EXPECT_EQ(book.shown("C1"), "7");
}

TEST(Recalc, WholeColumnSpillIsClippedToUsedRows) {
  Book book;
  for (int r = 1; r <= 10; ++r) book.set("A" + std::to_string(r), std::to_string(r));
  // Column A is used down to row 10, so the result covers C1:C10 and not the column's full height.
  book.set("C1", "=A:A");
  book.calc();
  EXPECT_EQ(*book.result.spill_area_at(key("C1")), (Area{0, 2, 9, 2}));
  EXPECT_EQ(book.shown("C10"), "10");
}

TEST(Recalc, SumOverWholeColumnIsSparse) {
  Book book;
  // The values lie far apart so that the sum has to reach rows 500000 and 1000000. The two bounded
  // ranges see just the top: 1 in column A, and 101 once B7 is included.
  book.set("A5", "1").set("A500000", "2").set("A1000000", "3").set("B7", "100");
  book.set("C1", "=SUM(A:A)").set("C2", "=SUM(A1:A256)").set("C3", "=SUM(A1:B257)");
  book.calc();
  EXPECT_EQ(book.shown("C1"), "6");
  EXPECT_EQ(book.shown("C2"), "1");
  EXPECT_EQ(book.shown("C3"), "101");
}

TEST(Recalc, SumSeesSpilledCellsInLargeRanges) {
  Book book;
  // A2 and A3 have no content of their own, since their values exist only in the result's spill
  // layout. A sum over stored cells alone would miss 2 and 3.
  book.set("A1", "={1;2;3}").set("C1", "=SUM(A:A)");
  book.calc();
  EXPECT_EQ(book.shown("C1"), "6");
}

TEST(Recalc, MaterialisedRangesFollowTheUsedExtent) {
  Book book;
  book.set("A10", "5");
  book.sheet("Out");  // spilled results on this sheet would widen its extent
  // The two ranges differ by one row to pin the limit. Sheet1 is used down to row 10, yet the
  // range of 4096 cells keeps its full height (last row 4095), while the one of 4097 stops at row
  // index 9.
  book.set("C1", "=Sheet1!A1:A4096+0", 1).set("D1", "=Sheet1!A1:A4097", 1);
  book.calc();
  EXPECT_EQ(book.result.spill_area_at(key("C1", 1))->r1, 4095u) << "4096 cells are kept";
  EXPECT_EQ(book.result.spill_area_at(key("D1", 1))->r1, 9u) << "larger ones stop at the used rows";
}

TEST(Recalc, LambdaInACellAndEmptyArray) {
  Book book;
  // A function is not a value a cell can show, so the cell gets an error instead.
  book.set("A1", "=LAMBDA(x,x)");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "#CALC!");
}

TEST(Recalc, RandIsReproducibleForASeed) {
  Book book;
  book.set("A1", "=RAND()").set("A2", "=RAND()");
  // The second number is the seed. Two cells in one pass draw different numbers, the same seed
  // repeats them in a later pass, and seed 8 changes them.
  book.calc({1, 7});
  Value a1 = book.value("A1");
  Value a2 = book.value("A2");
  ASSERT_TRUE(a1.is_number());
  EXPECT_NE(a1.as_number(), a2.as_number());
  EXPECT_GE(a1.as_number(), 0.0);
  EXPECT_LT(a1.as_number(), 1.0);
  book.calc({1, 7});
  EXPECT_EQ(book.value("A1").as_number(), a1.as_number());
  book.calc({1, 8});
  EXPECT_NE(book.value("A1").as_number(), a1.as_number());
}

TEST(Recalc, XorshiftDraw) {
  // seed 7 | 1 = 7: one xorshift step (13, 7, 17) then the top 53 bits.
  std::uint64_t x = 7;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  Book book;
  book.set("A1", "=RAND()");
  // Seed 6 becomes 7 once its lowest bit is set, which is the state the steps above start from. A
  // xorshift state of 0 would stay 0 for good.
  book.calc({0, 6});
  // Dropping 11 of the 64 bits leaves 53, which a double holds exactly; the scale by 2^-53 puts
  // the draw in the range from 0 up to but not including 1.
  EXPECT_EQ(book.value("A1").as_number(), double(x >> 11) * 0x1.0p-53);
}

// A formula that gives an empty cell shows and keeps 0, as other
// spreadsheets cache it; functions that read the empty cell itself still
// see it empty, and so do spilled ranges.
TEST(Recalc, AFormulaGivingAnEmptyCellShowsZero) {
  Book book;
  book.set("C1", "x").set("C3", "y");
  // The entries go into column A from row 1 in this order, and several read A1, so the first has
  // to stay a formula that gives an empty cell. Column B is left empty throughout.
  const std::pair<const char*, const char*> rows[] = {
      {"=B1", "0"},
      {"=$B$1", "0"},
      {"=INDEX(B1:B3,2)", "0"},
      {"=IF(TRUE,B1)", "0"},
      {"=A1", "0"},             // the formula above: 0, not empty
      {"=A1&\"\"", "0"},         // as LibreOffice gives it
      {"=ISBLANK(A1)", "FALSE"},  // a formula cell is not blank
      {"=ISBLANK(B1)", "TRUE"},
      {"=B1&\"\"", ""},
      {"=ISNUMBER(B1)", "FALSE"},
      {"=COUNTBLANK(B1:B2)", "2"},
  };
  std::uint32_t row = 0;
  for (const auto& r : rows) book.put(0, row++, 0, r.first);
  book.set("E1", "=C1:C3");  // spills x, empty, y
  book.calc();
  row = 0;
  for (const auto& r : rows) {
    EXPECT_EQ(Book::text_of(cell_value(book.result, book.wb, 0, row, 0)), r.second) << r.first;
    ++row;
  }
  // The shown text "0" would look the same for a text value, so the type is checked separately.
  EXPECT_TRUE(book.value("A1").is_number());
  EXPECT_EQ(book.shown("E1"), "x");
  EXPECT_TRUE(book.value("E2").is_empty()) << "a spilled empty cell stays empty";
  EXPECT_EQ(book.shown("E3"), "y");
}

TEST(Recalc, CellValueForTheApplication) {
  Book book;
  book.set("A1", "5").set("B1", "=A1*2");
  book.calc();
  EXPECT_EQ(cell_value(book.result, book.wb, 0, 0, 1).as_number(), 10);
  EXPECT_EQ(cell_value(book.result, book.wb, 0, 0, 0).as_number(), 5);
  // A sheet that does not exist reads as empty, and so does a formula cell when the result holds
  // no value for it, as below.
  EXPECT_TRUE(cell_value(book.result, book.wb, 9, 0, 0).is_empty());
  EXPECT_TRUE(cell_value(RecalcResult(), book.wb, 0, 0, 1).is_empty());
}

TEST(Recalc, DeepFormulaTreesInLongChains) {
  // Each cell's formula nests deeply and refers to the next: native nesting
  // is cells × tree depth, which the large stack must carry.
  Book book;
  const int length = 300;
  for (int r = 0; r < length - 1; ++r) {
    std::string f = "=";
    // The parentheses leave the value alone and only deepen the tree: 300 cells with 200 levels
    // come to about 60000 nested levels. Every link adds 1 to the final 0, so A1 is 299.
    for (int i = 0; i < 200; ++i) f += "(";
    f += "A" + std::to_string(r + 2) + "+1";
    for (int i = 0; i < 200; ++i) f += ")";
    book.put(0, r, 0, f);
  }
  book.put(0, length - 1, 0, "0");
  book.calc();
  EXPECT_EQ(book.shown("A1"), std::to_string(length - 1));
}

// Large passes are split among threads where the order cannot matter; the
// results must be those of one thread, bit for bit, and where the order can
// matter (a cycle, random numbers, a chain through the whole sheet) the pass
// must fall back to one thread.
TEST(Recalc, PassOnSeveralThreadsGivesWhatOneGives) {
  constexpr std::uint32_t kRows = 20000;  // two formulas a row: past the split's threshold
  // The assertion inside needs a function returning void, and on failure it leaves this lambda
  // only, not the test.
  auto put = [](Workbook& wb, std::uint32_t row, std::uint32_t col, const std::string& text) {
    auto parsed = parse_formula(text, false);
    ASSERT_TRUE(parsed.has_value()) << text;
    wb.sheets[0].set_content(row, col, CellContent(*parsed));
  };
  // Builds a fresh workbook for every case, so one case's changes cannot reach the next.
  auto base = [&] {
    Workbook wb;
    wb.sheets.push_back(Sheet::named("Data"));
    for (std::uint32_t i = 1; i <= kRows; ++i) {
      const std::string r = std::to_string(i);
      wb.sheets[0].set_content(i - 1, 0, CellContent(Value::number(i)));
      put(wb, i - 1, 1, "=A" + r + "*2+1");
      // B is 2i + 1 and passes 20000 from i = 10000 on, so both branches are used: row 9999 gives
      // 9999 + 19999 = 29998, row 10000 gives 20001 - 10000 = 10001.
      put(wb, i - 1, 2, "=IF(B" + r + ">" + std::to_string(kRows) + ",B" + r + "-A" + r + ",A" + r + "+B" + r + ")");
      if (i % 100 == 0) put(wb, i - 1, 3, "=SUM(C" + std::to_string(i - 99) + ":C" + r + ")+ROW()");
    }
    return wb;
  };
  struct Case {
    const char* what;
    std::function<void(Workbook&)> change;
    std::optional<bool> split = std::nullopt;  // whether the pass stays split, where that is certain
  };
  const std::vector<Case> cases = {
      {"cells reading across the runs, spills, names and lookups",
       [&](Workbook& wb) {
         auto total = parse_formula("=SUM($C$1:$C$50)", false);
         wb.names.push_back({"Total", *total});
         put(wb, 0, 5, "=SEQUENCE(4)");
         put(wb, 15000, 5, "=F1:F4*2");
         put(wb, 2, 5, "=7");  // blocks the first spill
         // Row 17 has 3 * 17 + 1 = 52 in column C, and Total, the sum of the first 50 values
         // there, is 3875, so this cell is 3927. G101 reads it from far above.
         put(wb, 19000, 6, "=VLOOKUP(17,A1:C" + std::to_string(kRows) + ",3,FALSE)+Total");
         put(wb, 100, 6, "=G19001+C19999+TODAY()");
         put(wb, 200, 6, "=SUM(C:C)");
       }},
      {"spills and dynamic uses in a pass that stays split",
       [&](Workbook& wb) {
         put(wb, 0, 5, "=SEQUENCE(4)");
         put(wb, 15000, 5, "=F1:F4*2");
         // The product is an array, but the cell gets one number: 1*3 + 2*5 + 3*7 = 34.
         put(wb, 7000, 6, "=SUM(A1:A3*B1:B3)");  // one value from a dynamic use, among plain cells
         put(wb, 12000, 6, "=C100+C19999");
       }},
      {"sums over the other runs' cells, left to the end of the pass, and cells reading them",
       [&](Workbook& wb) {
         put(wb, 0, 7, "=SUM(C1:C20000)");
         put(wb, 0, 8, "=SUMPRODUCT(B1:B20000,C1:C20000)+H1");
         put(wb, 10, 7, "=H1*2");
         // Reads three cells that themselves rest on the large sums. H11 and I1 both need H1
         // first, so the order must hold among the cells left to the end too.
         put(wb, 19999, 7, "=H1+H11+I1");
         put(wb, 0, 5, "=SEQUENCE(4)");
         put(wb, 15000, 9, "=SUM(F1:F4)+COUNT(C1:C20000)");
       },
       true},
      {"a sum over the others that gives an array", [&](Workbook& wb) { put(wb, 0, 7, "=C1:C20000*2"); }},
      {"a sum over the others with a random number", [&](Workbook& wb) { put(wb, 0, 7, "=SUM(C1:C20000)+RAND()"); }},
      {"a chain through the whole sheet",
       [&](Workbook& wb) {
         // E1 stays empty and counts as 0. Each later cell needs the one above it, so no part of
         // the column can be finished before the part above.
         for (std::uint32_t i = 2; i <= kRows; ++i)
           put(wb, i - 1, 4, "=E" + std::to_string(i - 1) + "+B" + std::to_string(i));
       },
       false},
      {"a cycle in the middle",
       [&](Workbook& wb) {
         // E12001 and E12002 read each other, and E1 enters the loop from the top of the sheet.
         put(wb, 12000, 4, "=E12002+1");
         put(wb, 12001, 4, "=E12001+1");
         put(wb, 0, 4, "=E12001");
       },
       false},
      {"random numbers", [&](Workbook& wb) { put(wb, 9000, 4, "=RAND()+B9000"); }, false},
  };
  for (const Case& c : cases) {
    Workbook wb = base();
    c.change(wb);
    std::string why;
    bool split = false;
    // The lambda writes why and split through references, so the thread must be joined before they
    // are read.
    auto thread = platform::start_thread({"recalc-test", std::size_t(256) << 20}, [&] {
      ScopedUiLanguage english(UiLanguage::English);
      // Both passes share one clock and seed; otherwise TODAY and RAND could differ for reasons
      // that have nothing to do with threads.
      const RecalcClock clock{45000.5, 11};
      RecalcDetails several_details, one_details;
      // Both passes start from an empty result, so neither gains from a layout the other has
      // already worked out.
      const RecalcResult several = recalculate(wb, RecalcResult(), clock, &several_details, RecalcThreads::Several);
      const RecalcResult one = recalculate(wb, RecalcResult(), clock, &one_details, RecalcThreads::One);
      why = incremental_testing::difference(several, one);
      // Compared only when the results agree, so that a difference in values is reported first.
      if (why.empty() && several_details.settled != one_details.settled) why = "different settling";
      split = several_details.split;
    });
    ASSERT_TRUE(thread.has_value());
    thread->join();
    EXPECT_EQ(why, "") << c.what;
    // This asks whether the case states an expectation, not whether that is true: a stored false
    // is checked as well, and an unset one leaves the choice open.
    if (c.split) EXPECT_EQ(split, *c.split) << c.what;
  }
}

}  // namespace
}  // namespace tabrix_kern
