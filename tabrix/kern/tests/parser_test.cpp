/*
 * Checks the formula parser from accepted text to tree, and from rejected text to the exact
 * message. Syntax and message language are separate inputs: the `german` argument chooses how a
 * formula is read, while the scoped interface language chooses the words of the error. Most cases
 * go through `tree` or `error`, and `shape` turns a tree into bracketed text so that grouping can
 * be compared as a string. The last tests push nesting past the depth bound and then just inside
 * it.
 */
#include "tabrix/kern/formula/parser.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {
namespace {

class ParserTest : public ::testing::Test {
 protected:
  // Lives as long as the fixture, so each test sees German messages unless it opens a narrower
  // scope of its own.
  ScopedUiLanguage german_{UiLanguage::German};

  // A failed parse is recorded together with its message, and an empty node is returned so the
  // helper still has a value to give back. Tests that go on to read a particular node kind depend
  // on the parse having worked.
  static Node tree(std::string_view text, bool german = false) {
    auto t = parse_formula_tree(text, german);
    EXPECT_TRUE(t) << text << ": " << (t ? "" : t.error());
    return t ? std::move(*t) : Node();
  }
  // Success becomes the marker "<ok>", so accepted and rejected texts can be compared with the
  // same string check.
  static std::string error(std::string_view text, bool german = false) {
    auto f = parse_formula(text, german);
    return f ? std::string("<ok>") : f.error();
  }
  // The canonical print; parentheses show the tree's shape only where the
  // tree has them, so shape is checked through a bracketing print below.
  static std::string shape(const Node& n) {
    // Recursion goes through binary, negation and percent nodes only. Other kinds are printed as
    // ordinary formula text, so an operator inside a call or array would show no brackets here.
    switch (n.kind()) {
      case NodeKind::Binary: {
        const auto* b = n.as<node::Binary>();
        return "[" + shape(*b->left) + std::string(binary_op_text(b->op)) + shape(*b->right) + "]";
      }
      case NodeKind::Neg: return "neg(" + shape(*n.as<node::Neg>()->operand) + ")";
      case NodeKind::Percent: return "pct(" + shape(*n.as<node::Percent>()->operand) + ")";
      default: return write_formula(n, false, false);
    }
  }
};

TEST_F(ParserTest, Precedence) {
  struct Row { const char* text; const char* shape; };
  // Percent binds tightest, then the sign, then the power: "-A1%" negates the percentage, while
  // "-2^2" squares minus two and would give 4, not -4. Equal operators group to the left, so
  // "2^3^2" is (2^3)^2 = 64 rather than 2^9 = 512. A leading plus leaves no node behind.
  for (auto row : {Row{"1+2*3", "[1+[2*3]]"}, Row{"1-2-3", "[[1-2]-3]"}, Row{"2^3^2", "[[2^3]^2]"},
                   Row{"-2^2", "[neg(2)^2]"}, Row{"1&2=3", "[[1&2]=3]"}, Row{"1=2=3", "[[1=2]=3]"},
                   Row{"-A1%", "neg(pct(A1))"}, Row{"2^50%", "[2^pct(50)]"}, Row{"50%%", "pct(pct(50))"},
                   Row{"2^-1", "[2^neg(1)]"}, Row{"+1", "1"}}) {
    EXPECT_EQ(shape(tree(row.text)), row.shape) << row.text;
  }
}

TEST_F(ParserTest, Messages) {
  struct Row { const char* text; const char* message; bool german; };
  // Near-identical inputs are paired on purpose, because the message depends on where parsing
  // stops. "1)" has a complete expression before the stray bracket, ")" has none. "1:$3" and
  // "Sheet1!1:$3" both mix a relative with an absolute row, yet end in different messages. Row
  // numbers start at 1, which rules out "0:3", and XFE lies one column past the last one, XFD. The
  // missing-bracket message names the function canonically, SUM, even when "summe" was typed.
  for (auto row : {
           Row{"", "Die Formel ist leer.", false},
           Row{"=", "Die Formel ist leer.", false},
           Row{"-", "Die Formel ist unvollständig.", false},
           Row{"1+", "Die Formel ist unvollständig.", false},
           Row{"(1", "Eine Klammer „)“ fehlt.", false},
           Row{"1)", "Eine Klammer „)“ zu viel.", false},
           Row{")", "Die Formel enthält einen Fehler.", false},
           Row{"summe(1;2", "Eine Klammer „)“ fehlt nach SUM.", true},
           Row{"{1,2;3}", "Alle Zeilen einer Matrix brauchen gleich viele Werte.", false},
           Row{"{1,2", "Eine Klammer „}“ fehlt.", false},
           Row{"{}", "Die Formel enthält einen Fehler.", false},
           Row{"{1,}", "Die Formel enthält einen Fehler.", false},
           Row{"Sheet1!foo", "Ungültiger Bezug.", false},
           Row{"0:3", "Ungültiger Zeilenbezug.", false},
           Row{"2.5:3", "Ungültiger Zeilenbezug.", false},
           Row{"1:$3", "Die Formel enthält einen Fehler.", false},
           Row{"Sheet1!1:$3", "Die Formel ist unvollständig.", false},
           Row{"A:XFE", "Die Formel enthält einen Fehler.", false},
           Row{"A1:B2:C3", "Die Formel enthält einen Fehler.", false},
           Row{"A1 B1", "Die Formel enthält einen Fehler.", false},
           Row{"'S'", "Die Formel ist unvollständig.", false},
           Row{"Sheet1!", "Die Formel ist unvollständig.", false},
           Row{"*1", "Die Formel enthält einen Fehler.", false},
       }) {
    EXPECT_EQ(error(row.text, row.german), row.message) << row.text;
  }
  // Overrides the fixture's German for the rest of this test and shows that the message language
  // is looked up when the error arises, with the formula syntax unchanged.
  ScopedUiLanguage polish(UiLanguage::Polish);
  EXPECT_EQ(error("(1"), "Brakuje nawiasu „)”.");
}

TEST_F(ParserTest, LiteralsNamesAndCalls) {
  // The bare word is a literal, but the same word with brackets is a call. German spellings are
  // accepted without the German flag and in any case, and a call stores the English name: "wahr()"
  // becomes TRUE.
  EXPECT_EQ(tree("TRUE").kind(), NodeKind::Bool);
  EXPECT_TRUE(tree("wahr").as<node::Bool>()->value);
  EXPECT_FALSE(tree("Falsch").as<node::Bool>()->value);
  auto call = tree("TRUE()");
  ASSERT_EQ(call.kind(), NodeKind::Call);
  EXPECT_EQ(call.as<node::Call>()->name, "TRUE");
  EXPECT_EQ(tree("wahr()").as<node::Call>()->name, "TRUE");
  EXPECT_EQ(tree("foo").kind(), NodeKind::Name);
  // Names keep the case they were typed in, whereas function names are stored in upper case even
  // when unknown, as "myFunc" shows below.
  EXPECT_EQ(tree("foo").as<node::Name>()->text, "foo");
  auto ref = tree("Sheet1!A1");
  ASSERT_EQ(ref.kind(), NodeKind::CellRef);
  EXPECT_EQ(ref.as<node::CellRef>()->at.sheet->view(), "Sheet1");
  EXPECT_EQ(tree("myFunc(1)").as<node::Call>()->name, "MYFUNC");
  // Array elements may be references and expressions, not just constants.
  EXPECT_EQ(tree("{A1,1+1}").kind(), NodeKind::Array);
}

TEST_F(ParserTest, MissingArguments) {
  // Lists the argument kinds in order. The call stays in a local variable because the loop reads
  // its arguments after the statement that parsed it.
  auto args = [&](const char* text) {
    std::vector<NodeKind> out;
    Node call = tree(text);
    for (const auto& a : call.as<node::Call>()->args) out.push_back(a.kind());
    return out;
  };
  // Empty brackets mean no arguments at all. Once there is a separator, each side of it counts, so
  // one comma gives two arguments and an empty side becomes a Missing node instead of being
  // dropped.
  EXPECT_TRUE(args("F()").empty());
  EXPECT_EQ(args("F(,)"), (std::vector<NodeKind>{NodeKind::Missing, NodeKind::Missing}));
  EXPECT_EQ(args("F(1,)"), (std::vector<NodeKind>{NodeKind::Number, NodeKind::Missing}));
  EXPECT_EQ(args("F(,1)"), (std::vector<NodeKind>{NodeKind::Missing, NodeKind::Number}));
}

TEST_F(ParserTest, Ranges) {
  // The node needs a name of its own: the pointer taken from it is used over several statements
  // and would dangle if the tree were a temporary. The same holds for the other `_node` variables
  // below.
  Node rows_node = tree("3:5");
  auto rows = rows_node.as<node::Range>();
  ASSERT_TRUE(rows);
  // Stored rows and columns count from 0, so "3:5" is rows 2 to 4. A whole-row range spans columns
  // 0 to 16383 and marks both column ends absolute, although no dollar sign was typed; only the
  // row ends follow the text.
  EXPECT_EQ(rows->from.row, 2u);
  EXPECT_EQ(rows->to.row, 4u);
  EXPECT_EQ(rows->to.col, 16383u);
  EXPECT_TRUE(rows->from.col_abs && rows->to.col_abs);
  EXPECT_FALSE(rows->from.row_abs);
  auto abs_rows = tree("$3:$5");
  EXPECT_TRUE(abs_rows.as<node::Range>()->from.row_abs && abs_rows.as<node::Range>()->to.row_abs);
  auto sheet_rows = tree("Sheet1!3:5");
  EXPECT_EQ(sheet_rows.as<node::Range>()->from.sheet->view(), "Sheet1");
  Node cols_node = tree("$A:C");
  auto cols = cols_node.as<node::Range>();
  ASSERT_TRUE(cols);
  EXPECT_TRUE(cols->from.col_abs);
  EXPECT_FALSE(cols->to.col_abs);
  // The mirror case: whole columns mark both row ends absolute, while each column end keeps its
  // own dollar sign.
  EXPECT_TRUE(cols->from.row_abs && cols->to.row_abs);
  EXPECT_EQ(cols->to.row, 1048575u);
  Node quoted_node = tree("'My Sheet'!A1:B2");
  auto quoted = quoted_node.as<node::Range>();
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->from.sheet->view(), "My Sheet");
  // Only the start of a range carries the sheet. Code that needs the sheet of the end must take it
  // from `from`.
  EXPECT_FALSE(quoted->to.sheet);
  Node quoted_rows_node = tree("'My Sheet'!1:3");
  auto quoted_rows = quoted_rows_node.as<node::Range>();
  ASSERT_TRUE(quoted_rows);
  EXPECT_EQ(quoted_rows->to.row, 2u);
  Node reversed_node = tree("B5:A1");
  auto reversed = reversed_node.as<node::Range>();
  // Corners stay as written, so `from` can lie below `to`, and a consumer that needs ordered
  // corners has to sort them itself.
  EXPECT_EQ(reversed->from.row, 4u);
  EXPECT_EQ(reversed->to.row, 0u);
}

TEST_F(ParserTest, StoredFormulaKeepsCanonicalText) {
  auto f = parse_formula("=SUMME(A1;B1)", true);
  ASSERT_TRUE(f);
  // The stored text has no equals sign, English names and comma separators. `formula_text` adds
  // the sign and takes two switches, first for German names and then for German separators, which
  // is why SUM can appear with a semicolon.
  EXPECT_EQ(f->text(), "SUM(A1,B1)");
  EXPECT_EQ(formula_text(*f, true, true), "=SUMME(A1;B1)");
  EXPECT_EQ(formula_text(*f, false, true), "=SUM(A1;B1)");
  EXPECT_EQ(formula_text(*f, false, false), "=SUM(A1,B1)");
  // The file prefix is removed on reading, so the stored text holds the plain function name.
  auto stored = parse_stored_formula("=_xlfn.CONCAT(\"a\",\"b\")", false);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text(), "CONCAT(\"a\",\"b\")");
}

// Deep input ends with its own message instead of exhausting the stack.
TEST_F(ParserTest, DepthLimit) {
  const std::string too_deep = "Die Formel ist zu tief verschachtelt.";
  // 600 lies over the bound, and 100000 is large enough that unchecked recursion would be in real
  // danger. Each construct that can nest gets its own input, since each may take a different path
  // through the parser.
  for (int n : {600, 100000}) {
    EXPECT_EQ(error(std::string(n, '(') + "1" + std::string(n, ')')), too_deep) << n;
    EXPECT_EQ(error(std::string(n, '-') + "1"), too_deep);
    EXPECT_EQ(error(std::string(n, '+') + "1"), too_deep);
    std::string calls;
    for (int i = 0; i < n; ++i) calls += "F(";
    EXPECT_EQ(error(calls + "1" + std::string(n, ')')), too_deep);
    EXPECT_EQ(error(std::string(n, '{') + "1" + std::string(n, '}')), too_deep);
    std::string chain = "1";
    for (int i = 0; i < n; ++i) chain += "+1";
    EXPECT_EQ(error(chain), too_deep) << "left chains grow the tree without recursion";
    // Percent signs wrap what is already parsed, so like the chain above they deepen the tree from
    // the outside.
    std::string power = "1";
    for (int i = 0; i < n; ++i) power += "%";
    EXPECT_EQ(error(power), too_deep);
  }
  // A long but legitimate formula still parses.
  std::string sum = "A1";
  for (int i = 2; i <= 300; ++i) sum += "+A" + std::to_string(i);
  EXPECT_EQ(error(sum), "<ok>");
  EXPECT_EQ(error(std::string(200, '(') + "1" + std::string(200, ')')), "<ok>");
}

// Trees just inside the bound go through every walk: print, compare, copy.
TEST_F(ParserTest, TreesAtTheDepthLimitWalkSafely) {
  // Both texts have kMaxFormulaDepth - 2 levels, one built from brackets and one from left
  // operands. They follow the constant, so changing the bound moves these cases along with it.
  std::string nested = std::string(kMaxFormulaDepth - 2, '(') + "A1" + std::string(kMaxFormulaDepth - 2, ')');
  std::string chain = "A1";
  for (int i = 0; i < kMaxFormulaDepth - 2; ++i) chain += "+A1";
  for (const auto& text : {nested, chain}) {
    auto f = parse_formula(text, false);
    ASSERT_TRUE(f) << f.error();
    // Brackets are part of the tree, so even redundant ones are printed again and the text comes
    // back unchanged.
    EXPECT_EQ(f->text().view(), text);
    Node copy = *f->shared_tree;
    EXPECT_EQ(copy, *f->shared_tree);
  }
}

}  // namespace
}  // namespace tabrix_kern
