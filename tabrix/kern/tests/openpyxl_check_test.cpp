// Independent check of A1 addresses and formula tokens against openpyxl
// (Debian package python3-openpyxl) on a generated set.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/tokenizer.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {
namespace {

namespace fs = std::filesystem;

// If this path does not exist, the tests below are skipped, not failed.
const char* const kPython = "/usr/bin/python3";

// The probe starts a process, so its answer is kept in a static and worked out once per run. The
// import must really succeed; an installed Python alone is not enough.
bool openpyxl_available() {
  static const bool available = [] {
    if (!fs::exists(kPython)) return false;
    std::string command = std::string(kPython) + " -c 'import openpyxl' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }();
  return available;
}

// Runs the check script over the lines and returns its answer lines.
std::vector<std::string> ask_openpyxl(const char* mode, const std::vector<std::string>& lines) {
  // The mode is part of the directory name, so the three tests do not overwrite each other's
  // files.
  fs::path dir = fs::path(::testing::TempDir()) / ("openpyxl_" + std::string(mode));
  fs::create_directories(dir);
  fs::path in = dir / "in.txt";
  fs::path out = dir / "out.txt";
  {
    // The stream lives in its own block so that it is closed, and its buffer written out, before
    // the script reads the file.
    std::ofstream f(in, std::ios::binary);
    // The newline separates the questions, so no line may contain one itself.
    for (const auto& line : lines) f << line << '\n';
  }
  // QUENLOFT_SOURCE_DIR must be defined by the build as the source root, since the script is run
  // from there.
  std::string script = std::string(QUENLOFT_SOURCE_DIR) + "/tabrix/kern/tests/tools/openpyxl_check.py";
  std::string command = std::string(kPython) + " '" + script + "' " + mode + " '" + in.string() + "' '" +
                        out.string() + "'";
  // A fatal assertion cannot be used in a function that returns a value. After a failure the
  // callers' check on the number of answers stops the test.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> answers;
  std::ifstream f(out, std::ios::binary);
  // Empty lines are kept, because answers are matched to questions by position.
  for (std::string line; std::getline(f, line);) answers.push_back(line);
  return answers;
}

TEST(OpenpyxlCheck, ColumnLetters) {
  if (!openpyxl_available()) GTEST_SKIP() << "python3-openpyxl is not installed";
  std::vector<std::string> letters;
  // Every valid column is covered. The extras add lower and mixed case, the first column past the
  // end (Xfe) and the last three-letter name (ZZZ).
  for (std::uint32_t c = 0; c < kMaxCols; ++c) letters.push_back(column_letters(c));
  for (const char* extra : {"xfd", "Xfe", "ZZZ", "aA"}) letters.push_back(extra);
  auto answers = ask_openpyxl("columns", letters);
  ASSERT_EQ(answers.size(), letters.size());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // openpyxl counts columns from 1 and parse_column_letters from 0, hence the + 1 below. In the
    // 1-based count kMaxCols itself is still valid.
    long expected = std::stol(answers[i]);
    auto mine = parse_column_letters(letters[i]);
    if (expected <= long(kMaxCols)) {
      ASSERT_TRUE(mine) << letters[i];
      EXPECT_EQ(long(*mine) + 1, expected) << letters[i];
    } else {
      EXPECT_FALSE(mine) << letters[i] << " lies beyond XFD";
    }
  }
}

TEST(OpenpyxlCheck, CellAddresses) {
  if (!openpyxl_available()) GTEST_SKIP() << "python3-openpyxl is not installed";
  // With a fixed seed and plain remainders the addresses are the same on every run; the standard
  // library's distributions may differ between implementations.
  std::mt19937 rng(20261217);
  std::vector<std::string> cells;
  for (int i = 0; i < 3000; ++i) {
    std::uint32_t col = rng() % kMaxCols;
    // Every third address gets a row from 1 to 100, since draws over the full height would rarely
    // give short row numbers.
    std::uint32_t row = (i % 3 == 0) ? rng() % 100 : rng() % kMaxRows;
    std::string text;
    if (rng() % 2) text += '$';
    std::string letters = column_letters(col);
    if (rng() % 3 == 0) {
      // Setting bit 0x20 lowers an ASCII letter, 0x41 to 0x61; column_letters gives nothing but
      // letters.
      for (char& ch : letters) ch = char(ch | 0x20);
    }
    text += letters;
    if (rng() % 2) text += '$';
    // Rows are drawn from 0 but written from 1.
    text += std::to_string(row + 1);
    cells.push_back(text);
  }
  auto answers = ask_openpyxl("cells", cells);
  ASSERT_EQ(answers.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto mine = parse_cell_ref(cells[i]);
    ASSERT_TRUE(mine) << cells[i];
    EXPECT_EQ(answers[i], std::to_string(mine->row + 1) + " " + std::to_string(mine->col + 1)) << cells[i];
  }
}

// ---------------------------------------------------------------------------
// Formulas from a small grammar, tokenized by both sides and projected onto
// openpyxl's grouping (a function name with its parenthesis, a whole
// reference as one operand).

class FormulaGenerator {
 public:
  explicit FormulaGenerator(unsigned seed) : rng_(seed) {}

  // Builds a formula by recursion, each nested call one level deeper. Past depth 3 only the first
  // five choices remain, all of which end without recursing, so nesting cannot go on without
  // limit.
  std::string expr(int depth) {
    int choice = int(rng_() % (depth > 3 ? 5 : 10));
    switch (choice) {
      case 0: return number();
      case 1: return text();
      case 2: return reference();
      case 3: return pick({"TRUE", "FALSE"});  // openpyxl knows upper-case booleans only
      case 4: return pick({"#N/A", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!"});
      case 5: return call(depth);
      case 6: return expr(depth + 1) + pick({"+", "-", "*", "/", "^", "&", "=", "<>", "<", "<=", ">", ">="}) +
                     expr(depth + 1);
      case 7: return "-" + expr(depth + 1);
      case 8: return "(" + expr(depth + 1) + ")";
      default: return rng_() % 2 ? expr(depth + 1) + "%" : array();
    }
  }

 private:
  // The list must not be empty, because its size is the divisor.
  std::string pick(std::initializer_list<const char*> options) {
    auto it = options.begin();
    std::advance(it, rng_() % options.size());
    return *it;
  }
  std::string number() {
    switch (rng_() % 4) {
      case 0: return std::to_string(rng_() % 100000);
      case 1: return std::to_string(rng_() % 1000) + "." + std::to_string(rng_() % 1000);
      // openpyxl reads an exponent only after a mantissa that starts 1 to 9
      case 2: return std::to_string(1 + rng_() % 9) + "." + std::to_string(rng_() % 100) + pick({"E+", "E-", "e"}) +
                     std::to_string(rng_() % 300);
      // Dividing by 7 gives long fractions, which test the library's own number writer together
      // with its tokenizer.
      default: return number_literal_text(double(rng_()) / 7.0, false);
    }
  }
  // Quotes, separators, brackets and a non-ASCII letter appear inside the texts, where a tokenizer
  // must not split.
  std::string text() { return pick({"\"\"", "\"abc\"", "\"a\"\"b\"", "\"x, y; z\"", "\"groß\"", "\"(1+2)\""}); }
  std::string cell() {
    std::string out;
    if (rng_() % 3 == 0) out += '$';
    out += column_letters(rng_() % kMaxCols);
    if (rng_() % 3 == 0) out += '$';
    out += std::to_string(rng_() % kMaxRows + 1);
    return out;
  }
  std::string reference() {
    std::string out;
    switch (rng_() % 4) {
      // Only one reference in four names a sheet. The quoted names cover a space and a doubled
      // apostrophe.
      case 0: out = pick({"Sheet1!", "'My Sheet'!", "'It''s'!", "Daten_2024!"}); break;
      default: break;
    }
    out += cell();
    if (rng_() % 2) out += ":" + cell();
    return out;
  }
  std::string call(int depth) {
    // LOG10 could also be a cell address; only the parenthesis after it makes it a function.
    std::string out = pick({"SUM", "IF", "VLOOKUP", "concat", "Summe", "F", "LOG10", "_xlfn.XLOOKUP"}) + "(";
    int n = int(rng_() % 4);
    for (int i = 0; i < n; ++i) {
      if (i) out += ",";
      // About one argument in six is left empty, which puts separators next to each other or next
      // to a parenthesis.
      if (rng_() % 6) out += expr(depth + 1);
    }
    return out + ")";
  }
  std::string array() {
    int rows = int(rng_() % 3) + 1;
    // The width is drawn once, so all rows of an array have the same length.
    int cols = int(rng_() % 3) + 1;
    std::string out = "{";
    for (int r = 0; r < rows; ++r) {
      if (r) out += ";";
      for (int c = 0; c < cols; ++c) {
        if (c) out += ",";
        out += rng_() % 2 ? number() : text();
      }
    }
    return out + "}";
  }

  // All members draw from this one generator, so adding or removing a draw changes the formulas
  // that follow.
  std::mt19937 rng_;
};

using Projected = std::vector<std::vector<std::string>>;

// Puts back the quotes that the token's text lacks and doubles inner apostrophes: It's becomes
// 'It''s', as the formula spells it.
std::string quote_sheet_name_always(std::string_view name) {
  std::string out = "'";
  for (char ch : name) {
    if (ch == '\'') out.push_back('\'');
    out.push_back(ch);
  }
  return out + "'";
}

// Turns the tokens into lists of a tag and its fields, merging those that openpyxl treats as one.
// Sheet1!A1:B2 is five tokens here but a single REF.
Projected project(const std::vector<Token>& tokens) {
  Projected out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // Looking past the end answers false, so the merging below needs no bounds checks of its own.
    auto next_is = [&](std::size_t k, TokenKind kind) { return i + k < tokens.size() && tokens[i + k].kind == kind; };
    switch (t.kind) {
      case TokenKind::Number: {
        char buffer[64];
        // Writes the shortest text that reads back as the same double; parse_answer does the same,
        // so differing spellings of a number compare equal.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, t.number);
        out.push_back({"NUM", std::string(buffer, end)});
        break;
      }
      case TokenKind::String: out.push_back({"TEXT", t.text}); break;
      case TokenKind::Error: out.push_back({"ERR", std::string(error_name(t.error, false))}); break;
      case TokenKind::Operator: out.push_back({"OP", t.text}); break;
      case TokenKind::OpenParen: out.push_back({"OPEN"}); break;
      case TokenKind::CloseParen: out.push_back({"CLOSE"}); break;
      case TokenKind::Separator: out.push_back({"SEP"}); break;
      case TokenKind::RowSeparator: out.push_back({"ROW"}); break;
      case TokenKind::OpenBrace: out.push_back({"{"}); break;
      case TokenKind::CloseBrace: out.push_back({"}"}); break;
      case TokenKind::Colon: out.push_back({"COLON"}); break;
      case TokenKind::Bang: out.push_back({"BANG"}); break;
      case TokenKind::Name:
      case TokenKind::QuotedSheet: {
        if (t.kind == TokenKind::Name && next_is(1, TokenKind::OpenParen)) {
          out.push_back({"FUNC", upper_full(t.text)});
          // Skips the opening parenthesis, which FUNC stands for; the closing one still appears as
          // CLOSE.
          ++i;
          break;
        }
        std::string upper = upper_full(t.text);
        // Before a bang, TRUE or FALSE is a sheet name and not a boolean.
        if (t.kind == TokenKind::Name && (upper == "TRUE" || upper == "FALSE") && !next_is(1, TokenKind::Bang)) {
          out.push_back({"BOOL", upper});
          break;
        }
        std::string ref = t.kind == TokenKind::QuotedSheet ? quote_sheet_name_always(t.text) : t.text;
        if (next_is(1, TokenKind::Bang) && next_is(2, TokenKind::Name)) {
          ref += "!" + tokens[i + 2].text;
          // Moves to the last token used, so the colon check looks behind the cell: for
          // Sheet1!A1:B2 the index goes 0, 2, 4.
          i += 2;
        }
        if (next_is(1, TokenKind::Colon) && next_is(2, TokenKind::Name)) {
          ref += ":" + tokens[i + 2].text;
          i += 2;
        }
        out.push_back({"REF", ref});
        break;
      }
    }
  }
  return out;
}

// Splits one answer line into items at \x1f and fields at \x1e, giving the same shape as project.
Projected parse_answer(const std::string& line) {
  Projected out;
  std::stringstream items(line);
  for (std::string item; std::getline(items, item, '\x1f');) {
    std::vector<std::string> fields;
    std::stringstream parts(item);
    for (std::string field; std::getline(parts, field, '\x1e');) fields.push_back(field);
    if (item.empty()) continue;
    if (fields.size() == 2 && fields[0] == "NUM") {
      double x = 0;
      std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), x);
      char buffer[64];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
      fields[1] = std::string(buffer, end);
    }
    // getline reports no empty field after a final separator, so an empty text arrives as TEXT
    // alone and needs its second field added back.
    if (fields.size() == 1 && item.back() == '\x1e') fields.push_back("");
    out.push_back(fields);
  }
  return out;
}

TEST(OpenpyxlCheck, FormulaTokens) {
  if (!openpyxl_available()) GTEST_SKIP() << "python3-openpyxl is not installed";
  FormulaGenerator gen(4711);
  std::vector<std::string> formulas;
  for (int i = 0; i < 2000; ++i) formulas.push_back(gen.expr(0));
  auto answers = ask_openpyxl("tokens", formulas);
  ASSERT_EQ(answers.size(), formulas.size());
  int compared = 0;
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    auto mine = tokenize(formulas[i], false);
    // The error text is printed with the formula, and the test ends here because there would be no
    // tokens to project.
    ASSERT_TRUE(mine) << formulas[i] << ": " << mine.error();
    Projected theirs = parse_answer(answers[i]);
    // openpyxl folds the function's own parenthesis into FUNC and a text
    // such as "" becomes TEXT with an empty field; both are handled above.
    EXPECT_EQ(project(*mine), theirs) << formulas[i];
    ++compared;
  }
  // Mismatches do not stop the loop, so one run lists them all; the count confirms that each
  // formula was compared.
  EXPECT_EQ(compared, 2000);
}

}  // namespace
}  // namespace tabrix_kern
