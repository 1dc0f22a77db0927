// Parse, print, parse again: the tree must not change, in either syntax.

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {
namespace {

// Entries use English separators and a decimal point, because both tests first parse them that
// way. They lean towards texts where printing could lose something: empty arguments, doubled
// quotes, redundant brackets, reversed corners, very large and small numbers, and separators
// inside string literals.
const char* const kCorpus[] = {
    "1",
    "1.5+2.25*3",
    "-(1+2)",
    "A1+B1*2",
    "SUM(A1:B2,,3)",
    "{1,2;3,4}",
    "{\"a\",TRUE;#N/A,-1.5}",
    "'My Sheet'!$A$1:B2",
    "'It''s'!A1",
    "Übersicht!A1:C3",
    "IF(A1>=10,\"groß\",IF(A1<0,\"neg\",\"\"))",
    "VLOOKUP(A2,Sheet2!$A:$D,4,FALSE)",
    "SUMIFS(C:C,A:A,\">=\"&E1,B:B,\"x*\")",
    "LET(x,A1*2,y,x+1,x*y)",
    "MAP(A1:A3,LAMBDA(v,v^2))",
    "A1&\" \"&B1",
    "50%%",
    "2^-1",
    "-A1%",
    "$3:$5",
    "A:XFD",
    "Sheet1!3:5",
    "B5:A1",
    "1E+15+1.234567890123456E+15-1E-10",
    "0.000000001",
    "123456789012345",
    "F(,1,)",
    "TEXT(TODAY(),\"TT.MM.JJJJ\")",
    "#DIV/0!+#ÜBERLAUF!",
    "x_1+Name.2",
    "IFERROR(INDEX(A:A,MATCH(1,(B:B=1)*(C:C=2),0)),\"\")",
    "(((1)))",
    "1<>2",
    "\"\"\"\"",
    "CONCAT(\"a\",\"b\")",
    "_xlfn.FOOBAR(1)",
    "XOR(TRUE,FALSE)",
    "SUM({1.5,2.5})",
    "a1:b2",
};

struct Syntax {
  bool german_names;
  bool german_separators;
};

TEST(RoundTrip, ParsePrintParseKeepsTheTree) {
  // Parser messages follow the interface language, so it is fixed for this test.
  ScopedUiLanguage english(UiLanguage::English);
  for (const char* text : kCorpus) {
    auto first = parse_formula_tree(text, false);
    ASSERT_TRUE(first) << text << ": " << first.error();
    // Names and separators vary independently in printing, but the parser is told only about the
    // separators. English names with semicolons must therefore be readable under the same flag as
    // German ones.
    for (auto syntax : {Syntax{false, false}, Syntax{true, true}, Syntax{false, true}}) {
      std::string printed = write_formula(*first, syntax.german_names, syntax.german_separators);
      auto second = parse_formula_tree(printed, syntax.german_separators);
      ASSERT_TRUE(second) << text << " printed as " << printed << ": " << second.error();
      EXPECT_EQ(*first, *second) << text << " printed as " << printed;
      // A second print has to reproduce the first one exactly, which also catches text differences
      // that leave the trees equal.
      EXPECT_EQ(write_formula(*second, syntax.german_names, syntax.german_separators), printed);
    }
  }
}

TEST(RoundTrip, CanonicalTextIsAFixedPoint) {
  for (const char* text : kCorpus) {
    auto f = parse_formula(text, false);
    ASSERT_TRUE(f) << text;
    // The first pass may change the spelling of an entry, so the comparison is with the canonical
    // text and not the corpus text. A second pass must change nothing more.
    auto again = parse_formula(f->text().view(), false);
    ASSERT_TRUE(again) << f->text().view();
    EXPECT_EQ(again->text(), f->text());
  }
}

}  // namespace
}  // namespace tabrix_kern
