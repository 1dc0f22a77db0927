/*
 * Checks searching and reference functions in three ways. A table covers match modes, search
 * directions, wildcards and errors over a fixed grid. A second test builds a book with two sheets
 * for functions that work on addresses, such as INDEX, OFFSET and INDIRECT. The last one fills a
 * long column with mixed keys and compares four lookup formulas with a plain loop written in the
 * test itself.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

// Each of the first rows is a list with its own order: row 1 unsorted, row 2 ascending with a
// repeated 2, row 3 descending, row 4 texts with a literal asterisk in D4. F and G pair unsorted
// keys with values, H repeats one key to tell first from last, and J1 is left empty for the search
// for 0. The expected positions depend on these orders.
const function_testing::Cells kCells = {
    {"A1", "1"},  {"B1", "3"},  {"C1", "2"},            // 1, 3, 2
    {"A2", "1"},  {"B2", "2"},  {"C2", "2"}, {"D2", "3"},  // 1, 2, 2, 3
    {"A3", "5"},  {"B3", "4"},  {"C3", "3"}, {"D3", "2"}, {"E3", "1"},
    {"A4", "a"},  {"B4", "b"},  {"C4", "Banana"}, {"D4", "*"},
    {"F1", "1"},  {"F2", "5"},  {"F3", "2"},  {"G1", "10"}, {"G2", "50"}, {"G3", "20"},
    {"H1", "k"},  {"H2", "k"},  {"I1", "first"}, {"I2", "last"},
    {"J2", "x"},
};

TEST(LookupFunctions, Searches) {
  // The keys 1, 5, 2 in F1:F3 tell the approximate modes apart. VLOOKUP for 3 stops at 5 and
  // returns 10 from key 1, whereas XLOOKUP with mode -1 considers the whole list and returns 20
  // from key 2.
  const Row rows[] = {
      {"=MATCH(2, A1:C1, 1)", "1", "the scan stops at 3"},
      {"=MATCH(2, A2:D2, 1)", "3", "the last of equal values"},
      {"=MATCH(3, A3:E3, -1)", "3", ""},
      {"=MATCH(3, A2:D2, -1)", "#N/A", "stops at the first value below"},
      {"=MATCH(\"B\", A4:B4, 0)", "2", "without case"},
      {"=MATCH(\"b*\", A4:D4, 0)", "2", ""},
      {"=MATCH(\"ban*\", A4:D4, 0)", "3", ""},
      {"=MATCH(\"~*\", A4:D4, 0)", "4", ""},
      {"=MATCH(0, J1:J2, 0)", "1", "empty equals 0"},
      {"=MATCH(NA(), {1,#N/A}, 0)", "2", "an error is searched for"},
      {"=MATCH(1, A1:C3, 0)", "1", "first column of a block"},
      {"=VLOOKUP(3, F1:G3, 2)", "10", "unsorted: stops at 5"},
      {"=VLOOKUP(2, F1:G3, 2, FALSE)", "20", ""},
      {"=VLOOKUP(2, F1:G3, 0, FALSE)", "#VALUE!", ""},
      {"=VLOOKUP(2, F1:G3, 3, FALSE)", "#REF!", ""},
      {"=VLOOKUP(NA(), F1:G3, 2, FALSE)", "#N/A", ""},
      {"=VLOOKUP(9, F1:G3, 2, FALSE)", "#N/A", ""},
      {"=HLOOKUP(3, A1:C2, 2, FALSE)", "2", ""},
      {"=XLOOKUP(3, F1:F3, G1:G3, , -1)", "20", "largest below, order irrelevant"},
      {"=XLOOKUP(3, F1:F3, G1:G3, , 1)", "50", ""},
      {"=XLOOKUP(\"k\", H1:H2, I1:I2)", "first", ""},
      {"=XLOOKUP(\"k\", H1:H2, I1:I2, , 0, 2)", "first", ""},
      {"=XLOOKUP(\"k\", H1:H2, I1:I2, , 0, -1)", "last", ""},
      {"=XLOOKUP(\"k\", H1:H2, I1:I2, , 0, -2)", "last", ""},
      {"=XLOOKUP(9, F1:F3, G1:G3, \"none\")", "none", ""},
      {"=XLOOKUP(9, F1:F3, G1:G3)", "#N/A", ""},
      {"=XLOOKUP(\"b*\", A4:D4, A1:D1, , 2)", "3", "wildcards in mode 2"},
      {"=XLOOKUP(\"b*\", A4:D4, A1:D1)", "#N/A", "no wildcards in mode 0"},
      {"=XMATCH(4, {1,3,5}, 7)", "3", "mode 7 acts as 1"},
      {"=XMATCH(4, {1,3,5}, 1/0)", "#N/A", "an error mode is exact"},
      {"=LOOKUP(2.5, {1,2,3}, {\"a\",\"b\",\"c\"})", "b", ""},
      {"=LOOKUP(2, {1,2,3;\"x\",\"y\",\"z\"})", "y", "the first row, the last row's value"},
      // An error where a list belongs (a deleted range) passes on.
      {"=XLOOKUP(5, F1:F3, #REF!)", "#REF!", "an error as the return array"},
      {"=XLOOKUP(5, #REF!, G1:G3)", "#REF!", "an error as the searched list"},
      {"=XLOOKUP(9, F1:F3, #REF!, \"none\")", "none", "the return array is not read without a match"},
      {"=XMATCH(5, #DIV/0!)", "#DIV/0!", ""},
      {"=MATCH(5, #REF!, 0)", "#REF!", ""},
      {"=VLOOKUP(5, #REF!, 1, FALSE)", "#REF!", ""},
      {"=LOOKUP(5, F1:F3, #REF!)", "#REF!", ""},
      {"=XLOOKUP(#REF!, {1,#N/A}, {10,20})", "20", "an error as the lookup value is searched for"},
  };
  check_rows(rows, kCells);
  EXPECT_EQ(spilled("=XLOOKUP(5, {1;2;3;4;5}, {1,2,3;4,5,6})"), "4,5,6") << "beyond the return array: its last row";
  // The searched list is a row, so the match at position 2 selects a column of the return array,
  // here 20 over 40.
  EXPECT_EQ(spilled("=XLOOKUP(2, {1,2}, {10,20;30,40})"), "20;40");
}

TEST(LookupFunctions, References) {
  calc_testing::Book book;
  book.sheet("My Sheet");
  // The last argument selects the added sheet. Its 7 and 8 make the 15 that INDIRECT must find
  // there, and not in the cells of the first sheet.
  book.set("A1", "7", 1).set("B2", "8", 1);
  for (const auto& [a1, content] : kCells) book.set(a1, content);
  // An index of 0 takes a whole row or column, so INDEX(A1:C3, 0, 0) is the full block with sum
  // 23. OFFSET(A1, 1, 1, 2, 2) is B2:C3, which gives 2+2+4+3=11. Column 16385 is one past the last
  // column of the sheet.
  const std::pair<const char*, const char*> rows[] = {
      {"=ROWS(INDEX(A1:C3, 0, 2))", "3"},
      {"=INDEX(A1:C3, 2, 2)", "2"},
      {"=INDEX(A1:C1, 2)", "3"},
      {"=INDEX(A1:C3, 4, 1)", "#REF!"},
      {"=INDEX(A1:C3, -1, 1)", "#REF!"},
      {"=INDEX(A1:C3, NA(), 1)", "#VALUE!"},
      {"=INDEX({1,2;3,4}, 2, 1)", "3"},
      {"=SUM(INDEX(A1:C3, 0, 0))", "23"},
      {"=SUM(OFFSET(A1, 1, 1, 2, 2))", "11"},
      {"=OFFSET(A1, -1, 0)", "#REF!"},
      {"=OFFSET(B2, 0, 0, -1, 1)", "#REF!"},
      {"=OFFSET(5, 0, 0)", "#VALUE!"},
      {"=OFFSET(A1, 1E+300, 0)", "#REF!"},
      {"=SUM(INDIRECT(\"'My Sheet'!$A$1:B2\"))", "15"},
      {"=INDIRECT(\"R1C1\")", "#REF!"},
      {"=INDIRECT(\"Nope!A1\")", "#REF!"},
      {"=INDIRECT(\"B1\")", "3"},
      {"=ROW(B3:D3)", "3"},
      {"=ROWS({1,2,3})", "1"},
      {"=COLUMNS(A1:C3)", "3"},
      {"=ROW(\"x\")", "#VALUE!"},
      {"=ADDRESS(3, 2)", "$B$3"},
      {"=ADDRESS(3, 2, 4)", "B3"},
      {"=ADDRESS(3, 2, 2)", "B$3"},
      {"=ADDRESS(3, 2, 3)", "$B3"},
      {"=ADDRESS(3, 2, 1, FALSE)", "$B$3"},
      {"=ADDRESS(1, 16385)", "#VALUE!"},
      {"=ADDRESS(1, 1, 1, TRUE, \"Data\")", "Data!$A$1"},
      {"=ADDRESS(3, 2, 1, TRUE, \"Sheet 1\")", "'Sheet 1'!$B$3"},
  };
  // The formulas start at U101, away from the cells they read and from U1. The reading loop
  // restarts at the same row and relies on the same order.
  std::uint32_t row = 100;
  for (const auto& r : rows) book.put(0, row++, 20, r.first);
  // Columns are counted from 0 in the code and from 1 in formulas, so index 20 has to report 21.
  book.set("U1", "=COLUMN()");
  book.calc();
  row = 100;
  for (const auto& r : rows) {
    Value v = cell_value(book.result, book.wb, 0, row++, 20);
    EXPECT_EQ(calc_testing::Book::text_of(v), r.second) << r.first;
  }
  EXPECT_EQ(book.shown("U1"), "21");
  EXPECT_EQ(spilled("=ROW(B3:B5)"), "3;4;5");
  EXPECT_EQ(spilled("=INDEX({1,2;3,4}, 2, 0)"), "3,4");
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

// Ranges larger than the cache threshold go through the per-pass index; the
// answers must be those of the plain scan, empty cells and case included.
TEST(LookupFunctions, IndexedSearchesAgreeWithTheScan) {
  calc_testing::Book book;
  std::vector<std::string> keys(300);
  for (std::uint32_t i = 0; i < 300; ++i) {
    std::string key;
    // The empty case is tested first and wins over the others: row index 130 is a multiple of 5
    // but stays empty. Otherwise multiples of 5 become texts such as Key5 or key10, with a capital
    // on odd rows, and the remaining rows become numbers from 0 to 22.
    if (i % 41 == 7) key = "";  // empty cell
    else if (i % 5 == 0) key = (i % 2 ? "Key" : "key") + std::to_string(i % 13);
    else key = std::to_string(i % 23);
    keys[i] = key;
    // Empty keys are not written at all, so the cell is really empty and does not hold an empty
    // text.
    if (!key.empty()) book.put(0, i, 0, key);
    // Column B holds the row index, so the value a lookup returns tells which row it matched.
    book.put(0, i, 1, std::to_string(i));
  }
  // 99 occurs nowhere, and the text "5" must not find the number 5. The uppercase KEY3 has to find
  // Key3 first at index 55 and key3 last at index 250.
  const char* lookups[] = {"0", "5", "22", "\"KEY3\"", "\"key0\"", "\"\"", "FALSE", "99", "\"5\""};
  std::uint32_t row = 0;
  for (const char* l : lookups) {
    // Columns E to H hold a forward XLOOKUP, a backward one, MATCH and VLOOKUP for the same key. A
    // miss reads "none" in all four, through the XLOOKUP argument or through IFERROR.
    book.put(0, row, 4, std::string("=XLOOKUP(") + l + ", A1:A300, B1:B300, \"none\")");
    book.put(0, row, 5, std::string("=XLOOKUP(") + l + ", A1:A300, B1:B300, \"none\", 0, -1)");
    book.put(0, row, 6, std::string("=IFERROR(MATCH(") + l + ", A1:A300, 0), \"none\")");
    book.put(0, row, 7, std::string("=IFERROR(VLOOKUP(") + l + ", A1:B300, 2, FALSE), \"none\")");
    ++row;
  }
  book.calc();
  // States the matching rules a second time on the raw key strings, independently of the lookup
  // functions, so it must change whenever those rules do.
  auto equal = [](const std::string& cell, const char* lookup) {
    std::string l = lookup;
    if (l == "FALSE") return cell.empty();  // empty equals FALSE
    if (l == "\"\"") return cell.empty();
    if (l.front() == '"') {
      std::string text = l.substr(1, l.size() - 2);
      bool numeric = !cell.empty() && std::isdigit((unsigned char)cell[0]);
      if (numeric) return false;  // a text never equals a number
      // Passing both ends of both strings also compares their lengths, so key1 does not match
      // key10.
      return std::equal(text.begin(), text.end(), cell.begin(), cell.end(),
                        [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    }
    // For lookup 0 the first match is therefore the empty cell at index 7, ahead of the number 0
    // at index 23.
    if (cell.empty()) return l == "0";  // empty equals 0
    return std::isdigit((unsigned char)cell[0]) && cell == l;
  };
  row = 0;
  for (const char* l : lookups) {
    std::string first = "none", last = "none", position = "none";
    for (std::uint32_t i = 0; i < 300; ++i)
      if (equal(keys[i], l)) {
        // The first match is kept and the last one is overwritten on each hit. MATCH counts from
        // 1, hence the added 1: index 55 is position 56.
        if (first == "none") first = std::to_string(i), position = std::to_string(i + 1);
        last = std::to_string(i);
      }
    auto shown = [&](std::uint32_t col) { return calc_testing::Book::text_of(cell_value(book.result, book.wb, 0, row, col)); };
    EXPECT_EQ(shown(4), first) << l;
    EXPECT_EQ(shown(5), last) << l;
    EXPECT_EQ(shown(6), position) << l;
    // VLOOKUP returns column B just as the forward XLOOKUP does, so both must name the first
    // matching row.
    EXPECT_EQ(shown(7), first) << l;
    ++row;
  }
}

}  // namespace
}  // namespace tabrix_kern
