/*
 * Checks the evaluator through whole formulas in a small workbook and, where a formula would hide
 * the detail, by calling its helpers with an evaluation context. The workbook tests set cells and
 * names, run calc and then compare the shown text or the raw value; a cell read before calc would
 * not yet hold its result. Operators, arrays, names, LET and LAMBDA come first, with the bounds
 * that end runaway work in an error value. The later tests hold the quick ways of walking large
 * ranges to what reading cell by cell gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern {
namespace {

using calc_testing::Book;
using calc_testing::eval_text;

struct Case {
  const char* formula;
  const char* expected;
  // Null where a row leaves it out, as the rows with two entries further down do; their loop
  // prints the formula alone.
  const char* why;
};

TEST(Evaluate, OperatorsAndLiterals) {
  // Several rows fix which rule wins when two apply. In "x"+NA() the error on the right is
  // returned before the text on the left is tried as a number, and COUNTIF with three arguments
  // fails on their count before the function itself runs.
  const Case cases[] = {
      {"=1+2*3", "7", "precedence"},
      {"=\"a\"&1", "a1", "join converts numbers"},
      {"=1/0", "#DIV/0!", "division by zero"},
      {"=0^0", "#NUM!", "zero to the zero"},
      {"=0^-1", "#DIV/0!", "zero to a negative power"},
      {"=(-8)^(1/3)", "#NUM!", "NaN power"},
      {"=1E308*10", "#NUM!", "overflow"},
      {"=\"1\"+1", "2", "number text"},
      {"=\"x\"+1", "#VALUE!", "text that is no number"},
      {"=\"x\"+NA()", "#N/A", "errors before coercion"},
      {"=1=\"1\"", "FALSE", "kinds differ"},
      {"=1<>\"1\"", "TRUE", "kinds differ"},
      {"=TRUE=1", "FALSE", "bool is no number"},
      {"=\"a\"<1", "FALSE", "texts order above numbers"},
      {"=\"Apfel\"=\"apfel\"", "TRUE", "case does not decide"},
      {"=-TRUE", "-1", "negated boolean"},
      {"=50%", "0.5", "percent"},
      {"=-\"x\"", "#VALUE!", "negated text"},
      {"=SUM()", "#VALUE!", "too few arguments"},
      {"=FOO(1)", "#NAME?", "unknown function"},
      {"=COUNTIF(1,2,3)", "#VALUE!", "bounds checked before the handler"},
      {"=CUBESETCOUNT(1)", "#NAME?", "handler not built yet"},
      {"=WEBSERVICE(1)", "#NAME?", "not in any table"},
      {"=unknown_name", "#NAME?", "undefined name"},
      {"=Nope!A1", "#REF!", "no such sheet"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_text(c.formula), c.expected) << c.formula << " (" << c.why << ")";
}

TEST(Evaluate, NegatedEmptyIsNegativeZero) {
  Book book;
  book.set("B1", "=-A1").set("B2", "=B1=0");
  book.calc();
  Value v = book.value("B1");
  ASSERT_TRUE(v.is_number());
  // Negative zero equals zero in any comparison, as B2 shows, so only the sign bit can tell that
  // the minus was applied to the empty cell.
  EXPECT_TRUE(std::signbit(v.as_number()));
  EXPECT_EQ(book.shown("B2"), "TRUE");
}

TEST(Evaluate, ConcatenationLimit) {
  Book book;
  book.set("A1", std::string(32767, 'x'));
  // B1 joins nothing to 32767 characters and stays exactly at the limit; B2 would reach 32768 and
  // is refused as a whole, not cut.
  book.set("B1", "=A1&\"\"").set("B2", "=A1&\"y\"");
  book.calc();
  EXPECT_EQ(book.value("B1").as_text().size(), 32767u);
  EXPECT_EQ(book.shown("B2"), "#VALUE!");
}

TEST(Evaluate, ArraysBroadcast) {
  Book book;
  // A row of two and a column of two stretch to two by two: 1+10 and 2+10 above, 1+20 and 2+20
  // below.
  book.set("A1", "={1,2}+{10;20}");
  // A length above one is not stretched. The second array has no third column, so F1 gets #N/A
  // while D1 and E1 keep their sums.
  book.set("D1", "={1,2,3}+{1,2}");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "11");
  EXPECT_EQ(book.shown("B1"), "12");
  EXPECT_EQ(book.shown("A2"), "21");
  EXPECT_EQ(book.shown("B2"), "22");
  EXPECT_EQ(book.shown("D1"), "2");
  EXPECT_EQ(book.shown("E1"), "4");
  EXPECT_EQ(book.shown("F1"), "#N/A");
}

TEST(Evaluate, RangeTimesScalarIsAnArray) {
  Book book;
  book.set("A1", "1").set("A2", "2").set("A3", "3");
  book.set("C1", "=A1:A3*2").set("D1", "=A1*2");
  book.calc();
  EXPECT_EQ(book.shown("C3"), "6");
  EXPECT_EQ(book.shown("D1"), "2");
  // Positions are sheet, row, column from zero, so this is D1, whose single result claims no spill
  // area. The next line expects C1:C3, written as first row, first column, last row, last column.
  EXPECT_FALSE(book.result.spill_area_at({0, 0, 3}));
  EXPECT_EQ(*book.result.spill_area_at({0, 0, 2}), (Area{0, 2, 2, 2}));
}

TEST(Coercion, ImplicitIntersection) {
  Book book;
  for (int r = 1; r <= 10; ++r) book.set("A" + std::to_string(r), std::to_string(r * 10));
  book.sheet("Other");
  RecalcResult none;
  EvalContext ctx(book.wb, none.spill_cover, {});
  // Moves the calling cell before each reading, since the same area gives a different value
  // depending on where it is used from. The area itself stays on sheet 0.
  auto at = [&](std::uint64_t sheet, std::uint32_t row, std::uint32_t col, Area area) {
    ctx.current = {sheet, row, col};
    return calc_testing::Book::text_of(to_scalar(ctx, RefOperand{0, area}));
  };
  Area column{0, 0, 9, 0};
  EXPECT_EQ(at(0, 4, 2, column), "50") << "C5 meets A5";
  EXPECT_EQ(at(0, 19, 2, column), "#VALUE!") << "C20 is outside";
  EXPECT_EQ(at(1, 4, 2, column), "#VALUE!") << "another sheet";
  EXPECT_EQ(at(0, 4, 2, Area{0, 0, 9, 1}), "#VALUE!") << "two columns";
  EXPECT_EQ(at(0, 7, 0, Area{0, 0, 0, 5}), "10") << "one row meets the column";
  // An array without cells has no first value to give, so it becomes #N/A instead of being read
  // out of bounds.
  EXPECT_EQ(calc_testing::Book::text_of(to_scalar(ctx, ValueArray::make(0, 0, {}))), "#N/A");
}

TEST(Evaluate, SheetNamesIgnoreCase) {
  Book book;
  book.sheet("Sales");
  book.set("A1", "7", 1);
  book.set("B1", "=sales!A1+1");
  book.calc();
  EXPECT_EQ(book.shown("B1"), "8");
}

TEST(Evaluate, LetLambdaAndNames) {
  // The scope row tells lexical from dynamic binding: y keeps the x of the place where it was
  // made, so y(1) is 1+5=6, where the caller's x would give 101. In the nested LET the inner x
  // ends with its own expression, which makes 2+1=3.
  const Case cases[] = {
      {"=LET(x,1,x)", "1", "simple binding"},
      {"=LET(x,1)", "#VALUE!", "even count"},
      {"=LET(x,2,y,x*3,y+x)", "8", "later values see earlier names"},
      {"=LET(x,1,LET(x,2,x)+x)", "3", "inner binding hides outer"},
      {"=LET(x,1/0,5)", "5", "unused error"},
      {"=LET(f,LAMBDA(a,b,a+b),f(1,2))", "3", "lambda call"},
      {"=LET(f,LAMBDA(a,b,a+b),f(1))", "1", "missing parameter is empty"},
      {"=LET(f,LAMBDA(a,b,a+b),f(1,2,3))", "#VALUE!", "too many arguments"},
      {"=LET(SUM,LAMBDA(a,a*100),SUM(2))", "2", "built-ins win over bindings"},
      {"=LAMBDA(x,x)", "#CALC!", "a lambda in a cell"},
      {"=LET(x,5,y,LAMBDA(a,a+x),LET(x,100,y(1)))", "6", "lexical scope"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_text(c.formula), c.expected) << c.formula << " (" << c.why << ")";
}

TEST(Evaluate, LetBindsTheReference) {
  Book book;
  book.set("A1", "1").set("A2", "2").set("A3", "3");
  // Had x been reduced to one value when bound, B1 in row 1 would meet A1 and show 1 instead of 6.
  book.set("B1", "=LET(x,A1:A3,SUM(x))");
  book.calc();
  EXPECT_EQ(book.shown("B1"), "6");
}

TEST(Evaluate, DefinedNames) {
  Book book;
  book.name("Rate", "=Sheet1!$A$1*2").name("Loop", "=Loop+1").name("Twice", "=LAMBDA(x,x*2)");
  // Deep(255) nests 256 calls, n running from 255 down to 0, and still returns. Deep(256) needs
  // one more and ends in #NUM!, so these two cells pin the depth limit exactly.
  book.name("Deep", "=LAMBDA(n,IF(n<=0,0,1+Deep(n-1)))");
  book.set("A1", "21").set("B1", "=rate").set("B2", "=Loop").set("B3", "=Twice(4)");
  book.set("B4", "=Deep(255)").set("B5", "=Deep(256)");
  book.calc();
  EXPECT_EQ(book.shown("B1"), "42");
  EXPECT_EQ(book.shown("B2"), "#CIRC!");
  EXPECT_EQ(book.shown("B3"), "8");
  EXPECT_EQ(book.shown("B4"), "255");
  EXPECT_EQ(book.shown("B5"), "#NUM!");
}

// Each name uses the next one twice: 2^40 evaluations without caching.
TEST(Evaluate, NamesUsingTheNextTwiceAreEvaluatedOnce) {
  Book book;
  for (int i = 0; i < 40; ++i)
    book.name("dbl_" + std::to_string(i), "=dbl_" + std::to_string(i + 1) + "+dbl_" + std::to_string(i + 1));
  book.name("dbl_40", "=Sheet1!$A$1");
  book.set("A1", "1").set("B1", "=dbl_0").set("B2", "=dbl_0+dbl_1");
  book.calc();
  EXPECT_EQ(book.value("B1").as_number(), 1099511627776.0);
  // Each name doubles the next, so dbl_0 is 2^40 and dbl_1 is 2^39; their sum is one and a half
  // times 2^40. B2 also uses names that B1 needed.
  EXPECT_EQ(book.value("B2").as_number(), 1099511627776.0 * 1.5);
}

// The same chain ending in a random number cannot be cached: the work bound
// of one formula ends it with an error value, which IFERROR cannot undo.
TEST(Evaluate, UnboundedWorkEndsWithAnError) {
  Book book;
  for (int i = 0; i < 40; ++i)
    book.name("dbl_" + std::to_string(i), "=dbl_" + std::to_string(i + 1) + "+dbl_" + std::to_string(i + 1));
  // The value is still 1, but the random call keeps the name from being cached. From dbl_30 there
  // are ten doublings, 2^10=1024 evaluations of the last name, which stays within the bound; from
  // dbl_0 there would be 2^40.
  book.name("dbl_40", "=RAND()*0+1");
  book.set("B1", "=dbl_0").set("B2", "=dbl_30").set("B3", "=IFERROR(dbl_0,-1)");
  book.calc();
  EXPECT_EQ(book.shown("B1"), "#NUM!");
  EXPECT_EQ(book.shown("B2"), "1024");
  EXPECT_EQ(book.shown("B3"), "#NUM!");
}

// A name's result is shared only where the calling cell cannot change it.
TEST(Evaluate, NameResultsTiedToTheCallerAreNotShared) {
  Book book;
  book.set("A1", "1").set("A2", "1").set("A3", "2");
  // The criterion range shrinks to the cell in the caller's row. Rows 1 and 2 look for 1 and find
  // two, row 3 looks for 2 and finds one; a shared result would show the same count in all three.
  book.name("Same", "=COUNTIF(Sheet1!$A$1:$A$3,Sheet1!$A$1:$A$3)");  // implicit intersection
  book.name("Dice", "=RAND()");
  // C1 uses Next and Next reads C1. Inside that cycle Next is an error and C1 falls back to 7. C2
  // must then evaluate Next afresh, as 7+1=8, and not take over the error met on the way.
  book.name("Next", "=Sheet1!$C$1+1");
  book.name("Local", "=z*2");  // sees the caller's LET binding
  // No sheet is written in the reference, so F1 on the first sheet gets "1!" and B1 on the other
  // gets "x!".
  book.name("Here", "=$A$1&\"!\"");  // the calling sheet's A1
  book.set("B1", "=Same").set("B2", "=Same").set("B3", "=Same");
  book.set("D1", "=Dice").set("D2", "=Dice");
  book.set("C1", "=IFERROR(Next,7)").set("C2", "=Next");
  book.set("E1", "=LET(z,3,Local)").set("E2", "=LET(z,4,Local)").set("E3", "=Local");
  book.sheet("Other").set("A1", "x", 1).set("B1", "=Here", 1).set("F1", "=Here");
  book.calc();
  EXPECT_EQ(book.shown("B1"), "2");
  EXPECT_EQ(book.shown("B2"), "2");
  EXPECT_EQ(book.shown("B3"), "1");
  EXPECT_NE(book.value("D1").as_number(), book.value("D2").as_number());
  EXPECT_EQ(book.shown("C1"), "7");  // Next met the cycle through C1
  EXPECT_EQ(book.shown("C2"), "8");
  EXPECT_EQ(book.shown("E1"), "6");
  EXPECT_EQ(book.shown("E2"), "8");
  EXPECT_EQ(book.shown("E3"), "#NAME?");
  EXPECT_EQ(book.shown("F1"), "1!");
  EXPECT_EQ(book.shown("B1", 1), "x!");
}

TEST(Evaluate, LongChainOfNamesEndsWithAnErrorNotACrash) {
  Book book;
  const int count = 40000;
  for (int i = 0; i < count; ++i) book.name("nm_" + std::to_string(i), "=nm_" + std::to_string(i + 1) + "+1");
  book.name("nm_" + std::to_string(count), "=1");
  // The first chain is 40000 names deep and must stop at a bound before the program's stack runs
  // out. The second starts ten names before the end and gives 10+1=11, so names late in a long
  // chain still work by themselves.
  book.set("A1", "=nm_0").set("A2", "=nm_39990");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "#NUM!");
  EXPECT_EQ(book.shown("A2"), "11");
}

TEST(Evaluate, HugeBroadcastIsRefused) {
  Book book;
  // These two cells push the used extent to the last row and the last column. The sum of column
  // and row would then be 1048576 by 16384, over 17 billion values, which must be refused before
  // memory is taken for them.
  book.set("A1048576", "1").set("XFD1", "1");
  book.set("B2", "=SUM(A:A+1:1)");
  book.calc();
  EXPECT_EQ(book.shown("B2"), "#NUM!");
}

TEST(Evaluate, SumRules) {
  Book book;
  book.set("A1", "3").set("A2", "=\"3\"").set("A3", "=TRUE").set("A4", "=1/0");
  // The same text or boolean counts when written as an argument but not when it comes out of a
  // reference or an array. Hence SUM("3",TRUE) is 3+1=4, while the array with "3", TRUE and 5
  // gives 5.
  const Case cases[] = {
      {"=SUM(\"3\",TRUE)", "4", "direct text and boolean count"},
      {"=SUM(A2:A3)", "0", "text and boolean in references are skipped"},
      {"=SUM({\"3\",TRUE,5})", "5", "and in arrays"},
      {"=SUM(\"x\")", "#VALUE!", "direct text that is no number"},
      {"=SUM(A1:A4)", "#DIV/0!", "error in a reference"},
      {"=SUM(LAMBDA(x,x))", "#CALC!", "lambda value"},
      {"=SUM(1E308,1E308)", "#NUM!", "not finite"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_text(c.formula, book), c.expected) << c.formula << " (" << c.why << ")";
  book.set("Z1", "=SUM(B1:B5)");
  book.calc();
  EXPECT_TRUE(std::signbit(book.value("Z1").as_number())) << "a sum of nothing is -0";
}

TEST(Evaluate, IfRules) {
  Book book;
  book.set("A1", "1").set("A2", "2").set("A3", "3");
  // A missing argument and an empty one differ: IF(FALSE,1) has no third argument and returns
  // FALSE, while the trailing comma in IF(FALSE,1,) supplies an empty one, shown as 0.
  const Case cases[] = {
      {"=IF(TRUE)", "0", ""},
      {"=IF(FALSE)", "FALSE", ""},
      {"=IF(FALSE,1)", "FALSE", ""},
      {"=IF(FALSE,1,)", "0", ""},
      {"=IF(TRUE,,2)", "0", ""},
      {"=IF(1/0,1,2)", "#DIV/0!", ""},
      {"=IF(\"wahr\",1,2)", "1", ""},
      {"=IF(\"yes\",1,2)", "#VALUE!", ""},
      {"=IF(B9,1,2)", "2", "empty is false"},
      {"=IF(TRUE,1,1/0)", "1", "untaken branch"},
      {"=IFERROR(1/0,5)", "5", ""},
      {"=IFNA(1/0,0)", "#DIV/0!", ""},
      {"=SUM(IF(TRUE,A1:A3))", "6", "a reference passes through"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_text(c.formula, book), c.expected) << c.formula << " " << c.why;

  book.set("C1", "=IF(A1:A3>1,\"y\",\"n\")");
  // The condition runs across and the values run down, so the result is two by two. The TRUE
  // column takes 1 and 2, the FALSE column takes 0 twice; read row by row that is 1, 0, 2, 0.
  book.set("E1", "=IF({TRUE,FALSE},{1;2},0)");
  // Each position is decided alone: the first takes 1, the second has no else value and gives
  // FALSE, and the third is TRUE but lies beyond the two values, so it is #N/A.
  book.set("E5", "=IF({TRUE,FALSE,TRUE},{1,2})");
  book.set("E8", "=IFERROR({1,#N/A,3},0)");
  book.calc();
  EXPECT_EQ(book.shown("C1") + book.shown("C2") + book.shown("C3"), "nyy");
  EXPECT_EQ(book.shown("E1") + book.shown("F1") + book.shown("E2") + book.shown("F2"), "1020");
  EXPECT_EQ(book.shown("E5") + book.shown("F5") + book.shown("G5"), "1FALSE#N/A");
  EXPECT_EQ(book.shown("E8") + book.shown("F8") + book.shown("G8"), "103");
}

TEST(Coercion, EvalIntegerSaturates) {
  EXPECT_EQ(saturating_integer(2.9), 2);
  EXPECT_EQ(saturating_integer(-2.9), -2);
  // Converting a double outside the integer's range is undefined in C++, so the ends and NaN have
  // to be caught before the cast. Values in range lose their fraction toward zero.
  EXPECT_EQ(saturating_integer(1e300), INT64_MAX);
  EXPECT_EQ(saturating_integer(-1e300), INT64_MIN);
  EXPECT_EQ(saturating_integer(std::nan("")), 0);
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

// Collects the shown text of what a visit passes on, in visiting order, so two walks can be
// compared for order as well as content. Returning no error from the callback keeps the visit
// going to the end.
std::vector<std::string> visited(EvalContext& ctx, Area area) {
  std::vector<std::string> out;
  visit_operand_values(ctx, RefOperand{0, area}, [&](const Value& v, bool from_ref) -> std::optional<ErrorCode> {
    EXPECT_TRUE(from_ref);
    out.push_back(calc_testing::Book::text_of(v));
    return std::nullopt;
  });
  return out;
}

TEST(Visit, SparseWalkSeesWhatTheCellWalkSees) {
  calc_testing::Book book;
  book.set("B1", "1").set("A2", "x").set("D3", "=1/0").set("B16", "3").set("C16", "={7,8}").set("A17", "9");
  book.set("A100", "5");
  // The calculation has to come before the context is built, because the spill cover taken from
  // its result is what makes D16 part of C16's array.
  book.calc();  // C16's array spills into D16
  EvalContext ctx(book.wb, book.result.spill_cover, {});
  // 4 columns × 64 rows = 256 cells: cell by cell; 257 and more: sparse.
  auto dense = visited(ctx, Area{0, 0, 63, 3});
  // One row more than the dense area, 65 by 4 or 260 cells, crosses to the sparse walk. The added
  // row is empty, so both lists must be equal.
  auto sparse = visited(ctx, Area{0, 0, 64, 3});
  EXPECT_EQ(dense, sparse);
  // Values come row by row and from left to right, and empty cells are left out. The spilled 8 in
  // D16 has no stored content, yet it must appear between C16 and A17.
  EXPECT_EQ(dense, (std::vector<std::string>{"1", "x", "#DIV/0!", "3", "7", "8", "9"}));
  auto column = visited(ctx, Area{0, 0, kLastRow, 0});
  EXPECT_EQ(column, (std::vector<std::string>{"x", "9", "5"})) << "a whole column visits its three values";
}

// A range read whole (a lookup's table) holds what reading each of its cells
// gives, whether it is read cell by cell or, when large, by its filled
// cells: formulas, errors, an array's spilled cells and the empty rest.
TEST(Materialise, LargeRangesHoldWhatEachCellHolds) {
  calc_testing::Book book;
  book.set("B1", "1").set("A2", "x").set("D3", "=1/0").set("B16", "3").set("C16", "={7,8}").set("A17", "9");
  // K1048552 makes the used extent very tall while almost all of it is empty, and it sets the row
  // count expected of the whole columns below.
  book.set("A64", "5").set("K1048552", "1");
  book.calc();  // C16's array spills into D16
  EvalContext ctx(book.wb, book.result.spill_cover, {});
  // Reads each cell through the context, row by row, the same order in which the array keeps its
  // values. Empty cells are included here, unlike in a visit, so positions line up.
  const auto cells = [&](const Area& a) {
    std::vector<std::string> out;
    for (std::uint32_t r = a.r0; r <= a.r1; ++r)
      for (std::uint32_t c = a.c0; c <= a.c1; ++c) out.push_back(calc_testing::Book::text_of(ctx.cell_value(0, r, c)));
    return out;
  };
  const auto whole = [&](const Area& a) {
    const ArrayPtr array = collect_range_materialise(ctx, 0, a);
    std::vector<std::string> out;
    for (const Value& v : array->values) out.push_back(calc_testing::Book::text_of(v));
    return out;
  };
  // 372 × 11 = 4092 cells are read one by one, 373 rows and more by what
  // is filled (A:K holds every stored cell, so neither is cut).
  EXPECT_EQ(whole(Area{0, 0, 371, 10}), cells(Area{0, 0, 371, 10}));
  // 401 rows by 11 columns are 4411 cells, past the point where the range is read by its filled
  // cells.
  EXPECT_EQ(whole(Area{0, 0, 400, 10}), cells(Area{0, 0, 400, 10}));
  // Whole columns reach down to the sheet's lowest cell, K1048552.
  const ArrayPtr columns = collect_range_materialise(ctx, 0, Area{0, 0, kLastRow, 3});
  ASSERT_EQ(columns->rows, 1048552u);
  ASSERT_EQ(columns->cols, 4u);
  // The array has over four million cells, so chosen ones are checked: the filled and spilled
  // ones, the row just below A64 and the bottom right corner, where an offset mistake would show.
  for (const auto& [row, col, shown] : std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>>{
           {0, 1, "1"}, {1, 0, "x"}, {2, 3, "#DIV/0!"}, {15, 2, "7"}, {15, 3, "8"}, {16, 0, "9"}, {63, 0, "5"},
           {64, 0, ""}, {1048551, 3, ""}})
    EXPECT_EQ(calc_testing::Book::text_of(columns->at(row, col)), shown) << row << "," << col;
}

TEST(Visit, LambdaEndsTheVisitAndCollectionsStopAtErrors) {
  calc_testing::Book book;
  book.set("A1", "1").set("A2", "=NA()").set("A3", "3");
  const Case cases[] = {
      {"=SUM(A1:A3)", "#N/A"},
      {"=SUM(A1,A3,\"2\")", "6"},
  };
  for (const auto& c : cases) EXPECT_EQ(calc_testing::eval_text(c.formula, book), c.expected) << c.formula;
  RecalcResult none;
  EvalContext ctx(book.wb, none.spill_cover, {});
  auto lambda = std::make_shared<Lambda>();
  int calls = 0;
  auto stop = visit_operand_values(ctx, LambdaPtr(lambda), [&](const Value&, bool) -> std::optional<ErrorCode> {
    ++calls;
    return std::nullopt;
  });
  // The visit itself answers for a lambda with an error and never hands it to the callback, so
  // callers need no case of their own for it.
  EXPECT_EQ(stop, ErrorCode::Calc);
  EXPECT_EQ(calls, 0);
}

TEST(Evaluate, ArgumentCountBound) {
  std::string args255 = "=SUM(1";
  // One argument is already in the text, so 254 more make exactly 255. Adding another gives 256,
  // which is refused.
  for (int i = 1; i < 255; ++i) args255 += ",1";
  EXPECT_EQ(calc_testing::eval_text(args255 + ")"), "255");
  EXPECT_EQ(calc_testing::eval_text(args255 + ",1)"), "#VALUE!");
}

TEST(Coercion, NumbersTextsAndBooleans) {
  ScopedUiLanguage english(UiLanguage::English);
  calc_testing::Book book;
  book.set("A1", "=TRUE()").set("A2", "x");
  RecalcResult none;
  EvalContext ctx(book.wb, none.spill_cover, {});
  // The parsed formula is a temporary that lives until the end of the full expression, long enough
  // for the evaluation to use its tree. Only the result is kept.
  auto num = [&](const char* f) { return eval_number(ctx, *parse_formula(f, false)->shared_tree); };
  EXPECT_EQ(*num("=A1"), 1);
  EXPECT_EQ(num("=A2").error(), ErrorCode::Value);
  EXPECT_EQ(*num("=\"1.5\""), 1.5) << "parse_number_text follows the kernel language";
  auto text = eval_text(ctx, *parse_formula("=1/4", false)->shared_tree);
  // The division yields a number, and asking for text converts it with the point of the English
  // setting chosen above.
  EXPECT_EQ(text->view(), "0.25");
}

}  // namespace
}  // namespace tabrix_kern
