// Criteria counts against LibreOffice Calc: the data and formulas of
// tests/tools/lo_criteria.py, computed there by LibreOffice and here by us.
// Rows where we differ on purpose are listed with the reason.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern {
namespace {

// The data of column A, as the generator writes it.
calc_testing::Book criteria_data() {
  const char* data[] = {"5",   "=\"5\"", "apfel", "=\"\"", "=1/0", "0",  "",  "Anna", "=TRUE()",
                        "=FALSE()", "7", "a~b", "*",  "was?", "-3", "B", "=NA()", "7"};
  calc_testing::Book book;
  std::uint32_t row = 0;
  for (const char* content : data) {
    if (*content) book.put(0, row, 0, content);
    ++row;
  }
  // The generator stores 7 in the last row as a text.
  book.wb.sheets[0].set_content(17, 0, CellContent(Value::text(SharedText("7"))));
  return book;
}

// formula -> why our count differs from LibreOffice's
const std::map<std::string, std::string> kDivergences = {
    {"=COUNTIF(A1:A18,\"<>\")", "the empty text equals the empty criterion, so <> leaves it out (16, not 17)"},
    {"=COUNTIF(A1:A18,\"=\")", "= alone matches empty cells and empty texts alike (2, not 1)"},
    {"=COUNTIF(A1:A18,5)", "a text that reads as the number matches it: 5 and the text 5"},
    {"=COUNTIF(A1:A18,7)", "likewise: 7 and the text 7"},
    {"=COUNTIF(A1:A18,\"a~b\")", "without * or ? the tilde is an ordinary character"},
    {"=COUNTIF(A1:A18,\"#N/A\")", "an error criterion matches every error value"},
    {"=COUNTIF(A1:A18,\">=0\")", "ordering operators compare numbers with numbers only, not booleans"},
    {"=COUNTIF(A1:A18,\"?\")", "only texts can match a pattern, numbers never"},
    {"=COUNTIF(A1:A18,\"*\")", "likewise; the empty text matches *"},
    {"=COUNTIFS(A1:A18,0,A1:A18,\"<>\")", "the criterion 0 matches the empty cell, which <> then excludes"},
    {"=SUMIF(A1:A18,\">0\")", "TRUE is no number in the summed values"},
    {"=SUMIF(A1:A18,\"<>5\")", "error values in the summed range are passed over"},
    {"=SUMIF(A1:A18,\"*\")", "likewise"},
};

TEST(LibreOfficeCheck, CriteriaCountsAgree) {
  std::ifstream in(std::string(QUENLOFT_TEST_DATA) + "/calc/lo_criteria.tsv");
  ASSERT_TRUE(in) << "fixture missing";
  calc_testing::Book book = criteria_data();
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    std::string formula = line.substr(0, tab), expected = line.substr(tab + 1);
    std::string ours = calc_testing::eval_text(formula, book);
    ++rows;
    if (kDivergences.contains(formula)) {
      EXPECT_NE(ours, expected) << formula << " is listed as a divergence but agrees";
      continue;
    }
    EXPECT_EQ(ours, expected) << formula;
  }
  EXPECT_GT(rows, 30);
}

// Broadcast results: LibreOffice shows #N/A outside a result's shape in an
// array formula's box; we spill exactly the shape.
TEST(LibreOfficeCheck, BroadcastShapesAgree) {
  std::ifstream in(std::string(QUENLOFT_TEST_DATA) + "/calc/lo_shapes.tsv");
  ASSERT_TRUE(in) << "fixture missing";
  std::map<std::string, calc_testing::Book> books;
  std::string line;
  int cells = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      auto tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    ASSERT_EQ(fields.size(), 4u) << line;
    const std::string& formula = fields[0];
    auto [it, fresh] = books.try_emplace(formula);
    if (fresh) {
      it->second.set("B2", formula);
      it->second.calc();
    }
    const auto& book = it->second;
    std::uint32_t i = std::stoul(fields[1]), j = std::stoul(fields[2]);
    auto area = book.result.spill_area_at({0, 1, 1}).value_or(Area{1, 1, 1, 1});
    bool inside = 1 + i <= area.r1 && 1 + j <= area.c1;
    std::string ours = inside ? calc_testing::Book::text_of(cell_value(book.result, book.wb, 0, 1 + i, 1 + j)) : "#N/A";
    std::string theirs = fields[3];
    // LibreOffice's comparison operators give the numbers 1 and 0 where ours
    // give booleans; the shapes are what this compares.
    if ((ours == "TRUE" && theirs == "1") || (ours == "FALSE" && theirs == "0")) theirs = ours;
    EXPECT_EQ(ours, theirs) << formula << " at " << i << "," << j;
    ++cells;
  }
  EXPECT_GT(cells, 80);
}

}  // namespace
}  // namespace tabrix_kern
