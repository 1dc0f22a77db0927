/*
 * Builds REGEXEXTRACT and REGEXREPLACE formulas as text, evaluates them and compares the result as
 * one string, in which commas separate columns and semicolons separate rows. The small helpers
 * quote the arguments, so the tables can be written as plain text and pattern pairs. The last test
 * works differently: it loads its fixture into the cells of one workbook, recalculates once and
 * then reads two result columns against the expected fields of the same row.
 */
#include <fstream>
#include <string>
#include <vector>

#include "tabrix/kern/calc/regex_syntax.hpp"
#include "tabrix/kern/calc/wildcard.hpp"
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::Cells;
using function_testing::spilled;

// A formula text literal: inner double quotes doubled.
std::string q(std::string_view s) {
  // The text a"b becomes "a""b", so a quote inside a test string cannot end the formula literal
  // early.
  std::string out = "\"";
  for (char c : s) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The rest argument is pasted in unquoted after the pattern, so it must bring its own leading
// comma, and an omitted argument stays truly absent. That is how ",1/0" reaches the function as an
// error and ",\"x\"" as text.
std::string extract(std::string_view text, std::string_view pattern, std::string_view rest = "") {
  return spilled("=REGEXEXTRACT(" + q(text) + "," + q(pattern) + std::string(rest) + ")");
}
std::string replace(std::string_view text, std::string_view pattern, std::string_view with,
                    std::string_view rest = "") {
  return spilled("=REGEXREPLACE(" + q(text) + "," + q(pattern) + "," + q(with) + std::string(rest) + ")");
}

TEST(RegexFunctions, Extract) {
  EXPECT_EQ(extract("abc123def45", "[0-9]+"), "123");
  EXPECT_EQ(extract("abc123def45", "[0-9]+", ",1"), "123;45");
  // Mode 2 spreads the groups of the first match across columns. Without groups it falls back to
  // the whole match, and a group that took no part gives empty text.
  EXPECT_EQ(extract("abc123def45", "([a-z]+)([0-9]+)", ",2"), "abc,123");
  EXPECT_EQ(extract("abc123", "[a-z]+", ",2"), "abc");
  EXPECT_EQ(extract("ab", "(x)?b", ",2"), "");
  EXPECT_EQ(extract("abc", "x"), "#N/A");
  EXPECT_EQ(extract("abc", "x", ",1"), "#N/A");
  EXPECT_EQ(extract("abc", ""), "");
  EXPECT_EQ(extract("abc", "b", ",3"), "#VALUE!");
  EXPECT_EQ(extract("abc", "b", ",1/0"), "#DIV/0!");
  EXPECT_EQ(extract("ABC", "b", ",0,1"), "B");
  EXPECT_EQ(extract("ABC", "b", ",0,2"), "#VALUE!");
  EXPECT_EQ(extract("ABC", "b", ",0,\"x\""), "#VALUE!");
  EXPECT_EQ(spilled("=REGEXEXTRACT({\"a1\",\"b22\"},\"[0-9]+\")"), "1,22");
  EXPECT_EQ(spilled("=REGEXEXTRACT(1/0,\"x\")"), "#DIV/0!");
}

TEST(RegexFunctions, Replace) {
  // An empty pattern matches before a, between a and b, and at the end, hence three dashes.
  EXPECT_EQ(replace("ab", "", "-"), "-a-b-");
  // A negative occurrence counts from the last match, so -1 changes the third a. With three
  // matches, 4 and -4 both fall outside and leave the text as it was.
  EXPECT_EQ(replace("aaa", "a", "b", ",-1"), "aab");
  EXPECT_EQ(replace("aaa", "a", "b", ",4"), "aaa");
  EXPECT_EQ(replace("aaa", "a", "b", ",-4"), "aaa");
  EXPECT_EQ(replace("aaa", "a", "b", ",2"), "aba");
  EXPECT_EQ(replace("aaa", "a", "b"), "bbb");
  EXPECT_EQ(replace("red apple", "(\\w+) (\\w+)", "$2, $1"), "apple, red");
  EXPECT_EQ(replace("x", "x", "$$"), "$");
  EXPECT_EQ(replace("ab", "(a)(b)", "[$7]"), "[]");
  // With two groups, $10 is read as group 1 followed by a literal 0, while $7 above names no group
  // and yields nothing.
  EXPECT_EQ(replace("ab", "(a)(b)", "$10"), "a0");
  EXPECT_EQ(replace("ab", "(a)(b)", "$x$"), "$x$");
  EXPECT_EQ(replace("AbA", "a", "-", ",0,1"), "-b-");
  EXPECT_EQ(replace("a", "(", "-"), "#VALUE!");
  EXPECT_EQ(replace("a", "a", "-", ",\"x\""), "#VALUE!");
  EXPECT_EQ(spilled("=REGEXREPLACE(\"a\",\"a\",1/0)"), "#DIV/0!");
  EXPECT_EQ(spilled("=REGEXREPLACE({\"a1\";\"b2\"},\"[0-9]\",\"#\")"), "a#;b#");
}

// The pattern language through our parser and PCRE2: what it refuses is
// #VALUE!, what it reads literally stays literal.
TEST(RegexFunctions, Dialect) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* expected;
  };
  // Some rows tell two readings apart. A possessive a*+ would swallow all of aaa and leave nothing
  // for the final a, so the match shows that the plus is no possessive mark. The no-break space
  // literal is split in two because b is a hex digit and would otherwise be read as part of the
  // \xA0 escape.
  const Case cases[] = {
      {"aa", "a{2,1}", "#VALUE!"},
      {"xa{x}y", "a{x}", "a{x}"},
      {"x{,2}", "x{,2}", "x{,2}"},
      {"aaa", "a{2}", "aa"},
      {"aaa", "a{+2,}", "aaa"},
      {"aaaa", "a{1,3}", "aaa"},
      {"aaa", "a*+", "aaa"},
      {"aaa", "a*+a", "aaa"},
      {"aa", "a??", ""},
      {"aa", "a+?", "a"},
      {"a", "*a", "#VALUE!"},
      {"a", "a**", "#VALUE!"},
      {"a", "a*?+", "#VALUE!"},
      {"a]b", "[]a]+", "a]"},
      {"-a", "[a-]+", "-a"},
      {"a", "[z-a]", "#VALUE!"},
      {"_1x", "[\\d_]+", "_1"},
      {"1", "[\\D]", "#VALUE!"},
      {"1", "[a-\\d]", "#VALUE!"},
      {"x1", "\\1", "1"},
      {"ab", "(?=a)", "#VALUE!"},
      {"ab", "(?<n>a)", "#VALUE!"},
      {"ab", "(?i)a", "#VALUE!"},
      {"ab", "(?:a)b", "ab"},
      {"a", "a)", "#VALUE!"},
      {"a", "\\", "#VALUE!"},
      {"a", "[a", "#VALUE!"},
      {"٣3", "\\d", "3"},
      {"a\nb", "a.b", "#N/A"},
      {"ab\n", "b$", "#N/A"},
      {"ab", "^b", "#N/A"},
      {"x.y", "\\.", "."},
      {"a b", "a\\sb", "a b"},
      {"a\xC2\xA0" "b", "a\\sb", "a\xC2\xA0" "b"},
      {"ab", "a|", "a"},
      {"b", "a|", ""},
      {"one two", "\\btwo", "two"},
      {"éa", "\\w+", "éa"},
      {"}]", "}]", "}]"},
      {"ab", "^*a", "a"},
      {"ab", "b$?", "b"},
      {"a b", "\\b+b", "b"},
      {"ab", "a{0}b", "b"},
      {"ab", "()b", "b"},
      {"ab", "(|)+b", "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(extract(c.text, c.pattern), c.expected) << c.pattern << " on " << c.text;
}

TEST(RegexFunctions, CaseInsensitiveUsesSingleCharacterMappings) {
  EXPECT_EQ(extract("ß", "ß", ",0,1"), "ß");
  EXPECT_EQ(extract("ẞ", "ß", ",0,1"), "ẞ");
  EXPECT_EQ(extract("SS", "ß", ",0,1"), "#N/A");
  EXPECT_EQ(extract("ẞ", "ß"), "#N/A");
}

// Limits: deep nesting is refused by the parser, a runaway search gives
// #CALC!, and both answer at once.
TEST(RegexFunctions, Limits) {
  // Ten thousand levels would exhaust the stack of a parser that recursed without a limit.
  std::string deep(10000, '(');
  deep += "a";
  deep += std::string(10000, ')');
  // Asking the translator directly shows that the refusal happens before any matching, which the
  // #VALUE! from the formula alone would not tell.
  EXPECT_FALSE(translate_regex(decode_chars(deep)));
  EXPECT_EQ(extract("a", deep), "#VALUE!");
  // Exactly the maximum nesting must still work, which pins the limit from the accepted side.
  std::string ok(kRegexMaxGroupNesting, '(');
  ok += "a" + std::string(kRegexMaxGroupNesting, ')');
  EXPECT_EQ(extract("a", ok), "a");
  // Forty letters can be split into ones and twos in 165580141 ways, and since no b or c follows,
  // a backtracking search would try them all.
  std::string text(40, 'a');
  EXPECT_EQ(extract(text, "(a|aa)*[bc]"), "#CALC!");
  EXPECT_EQ(replace(text, "(a|aa)*[bc]", "x"), "#CALC!");
  // These counts exceed the 65535 that PCRE2 accepts in a repeat, yet they are no error: the
  // minimum simply cannot be met, and the maximum does not bind on three letters.
  EXPECT_EQ(extract("aaa", "a{70000}"), "#N/A");
  EXPECT_EQ(extract("aaa", "a{1,70000}"), "aaa");
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

// Random patterns of the grammar both dialects read alike (literals,
// classes, groups, alternation, greedy and lazy quantifiers, anchors)
// against Python's re (tests/tools/daycount_regex_oracles.py): the first
// match and every match.
TEST(RegexOracle, AgreesWithPythonRe) {
  std::ifstream f(std::string(QUENLOFT_TEST_DATA) + "/functions/regex.tsv");
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(f, line);) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
      fields.push_back(line.substr(at, tab - at));
    // The piece after the last tab is added even when it is empty, so an expected empty match
    // keeps its column.
    fields.push_back(line.substr(at));
    rows.push_back(std::move(fields));
  }
  // This also catches a fixture that did not open, since the loop then reads no rows. The number
  // must agree with the ranges in the array formula below.
  ASSERT_EQ(rows.size(), 3000u);
  calc_testing::Book book;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Pattern and text are stored as text values, so a field made of digits is not turned into a
    // number.
    book.wb.sheets[0].set_content(std::uint32_t(i), 0, CellContent(Value::text(SharedText(rows[i][0]))));
    book.wb.sheets[0].set_content(std::uint32_t(i), 1, CellContent(Value::text(SharedText(rows[i][1]))));
    // FALSE makes TEXTJOIN keep empty matches: the matches a and nothing give "a|". Cell names
    // count from 1, hence i + 1.
    book.put(0, std::uint32_t(i), 3, "=TEXTJOIN(\"|\", FALSE, REGEXEXTRACT(B" + std::to_string(i + 1) + ", A" +
                                         std::to_string(i + 1) + ", 1))");
  }
  // A single formula in C1 spills the first match of each row down column C, which also exercises
  // pairing two ranges element by element.
  book.put(0, 0, 2, "=REGEXEXTRACT(B1:B3000, A1:A3000)");
  book.calc();
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < rows.size() && mismatches < 10; ++i)
    for (std::uint32_t k = 0; k < 2; ++k) {
      // Sheet columns 2 and 3 line up with fields 2 and 3, so k picks both the result and its
      // expected value.
      std::string shown = calc_testing::Book::text_of(cell_value(book.result, book.wb, 0, std::uint32_t(i), 2 + k));
      if (shown != rows[i][2 + k]) {
        ADD_FAILURE() << "pattern " << rows[i][0] << " on '" << rows[i][1] << "' mode " << k << ": " << shown
                      << " expected " << rows[i][2 + k];
        ++mismatches;
      }
    }
}

}  // namespace
}  // namespace tabrix_kern
