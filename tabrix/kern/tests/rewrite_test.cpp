/*
 * Tests the functions that turn one formula tree into another after cells are copied, moved,
 * inserted or deleted, sheets are renamed, or a formula is saved. The pattern is the same nearly
 * throughout: parse a text, rewrite the tree, print it and compare. A reference without a sheet
 * belongs to the sheet holding the formula, so rewrites that depend on position also take that
 * sheet's name. References that lose their target turn into #REF!.
 */
#include "tabrix/kern/formula/rewrite.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {
namespace {

Node tree(std::string_view text) {
  auto t = parse_formula_tree(text, false);
  EXPECT_TRUE(t) << text;
  return t ? std::move(*t) : Node();
}
std::string print(const Node& n) { return write_formula(n, false, false); }

struct Row {
  const char* before;
  const char* after;
};

TEST(Rewrite, ShiftRelativeRefs) {
  // Takes a row offset and a column offset, and only parts without a dollar sign follow them. In
  // "A$1+$A1" moved by one each way, the first term changes its column and the second its row.
  auto shift = [](const char* text, std::int64_t dr, std::int64_t dc) {
    return print(shift_relative_refs(tree(text), dr, dc));
  };
  EXPECT_EQ(shift("A1", 1, 1), "B2");
  EXPECT_EQ(shift("$A$1", 1, 1), "$A$1");
  EXPECT_EQ(shift("A$1+$A1", 1, 1), "B$1+$A2");
  EXPECT_EQ(shift("A1", -1, 0), "#REF!");
  EXPECT_EQ(shift("A2:B3", -1, 0), "A1:B2");
  EXPECT_EQ(shift("A:A", 0, 1), "B:B");
  EXPECT_EQ(shift("A:A", 1, 0), "A:A");
  EXPECT_EQ(shift("3:3", 1, 5), "4:4");
  // Column A would land exactly on the last column, XFD, but B falls off the sheet, and one lost
  // corner invalidates the whole range.
  EXPECT_EQ(shift("A1:B2", 0, 16383), "#REF!");
  EXPECT_EQ(shift("SUM(A1:B2,Sheet2!C3)", 2, 0), "SUM(A3:B4,Sheet2!C5)");
  auto whole = shift_relative_refs(tree("A:A"), 0, 1);
  // Whole columns print without rows, so the text alone would not reveal row bounds that had
  // drifted; the tree is checked directly.
  EXPECT_EQ(whole.as<node::Range>()->from.row, 0u);
  EXPECT_EQ(whole.as<node::Range>()->to.row, 1048575u);
}

TEST(Rewrite, TransposeRefs) {
  auto t = [](const char* text) { return print(transpose_refs(tree(text), 0, 0, 0, 0)); };
  // Row and column offsets from the origin swap: B1 is 0 down and 1 across, so it becomes 1 down
  // and 0 across, A2. Absolute and whole-row or whole-column references stay.
  EXPECT_EQ(t("B1"), "A2");
  EXPECT_EQ(t("A2:C2"), "B1:B3");
  EXPECT_EQ(t("$B$1"), "$B$1");
  EXPECT_EQ(t("A:A"), "A:A");
  EXPECT_EQ(t("2:2"), "2:2");
  // Row 20000 would become column 20000, beyond the 16384 available.
  EXPECT_EQ(print(transpose_refs(tree("A20000"), 0, 0, 0, 0)), "#REF!");
}

TEST(Rewrite, InsertRows) {
  auto ins = [](const char* text, const char* own = "Daten") {
    // Inserts 3 rows at index 4, that is before row 5, on "Daten". `own` is the sheet holding the
    // formula and decides where an unprefixed reference points.
    return print(shift_refs_for_insert_delete(tree(text), own, "Daten", Axis::Rows, 4, 3, 1048576));
  };
  EXPECT_EQ(ins("A5"), "A8");
  EXPECT_EQ(ins("A4"), "A4");
  // Dollar signs give no protection here, unlike in a relative shift: the cell itself has moved.
  EXPECT_EQ(ins("$A$5"), "$A$8");
  // A reference on the last row stays there instead of running off the sheet.
  EXPECT_EQ(ins("A1048576"), "A1048576");
  EXPECT_EQ(ins("A:A"), "A:A");
  EXPECT_EQ(ins("5:5"), "8:8");
  EXPECT_EQ(ins("Andere!A5"), "Andere!A5");
  EXPECT_EQ(ins("A5", "Andere"), "A5");
  // The sheet is matched without regard to case, but the typed spelling survives.
  EXPECT_EQ(ins("daten!A5", "Andere"), "daten!A8");
}

TEST(Rewrite, DeleteRows) {
  auto del = [](const char* text) {
    return print(shift_refs_for_insert_delete(tree(text), "S", "S", Axis::Rows, 4, -3, 1048576));
  };
  // Rows 5 to 7 go away. A range that loses one end shrinks to the rows that remain: A6:A10 now
  // starts at row 5, where old row 8 lands, and ends at 10 - 3 = 7, while A3:A6 ends at row 4,
  // just above the gap. Only a range lying wholly in the gap is lost.
  for (auto row : {Row{"A5", "#REF!"}, Row{"A6", "#REF!"}, Row{"A7", "#REF!"}, Row{"A8", "A5"},
                   Row{"A3:A10", "A3:A7"}, Row{"A6:A10", "A5:A7"}, Row{"A3:A6", "A3:A4"}, Row{"A5:A7", "#REF!"},
                   Row{"A:A", "A:A"}}) {
    EXPECT_EQ(del(row.before), row.after) << row.before;
  }
  // At the very top there is no row above the gap to pull the end back to, so this edge is tested
  // separately.
  EXPECT_EQ(print(shift_refs_for_insert_delete(tree("A1:A1"), "S", "S", Axis::Rows, 0, -1, 1048576)), "#REF!");
}

TEST(Rewrite, InsertAndDeleteColumns) {
  auto cols = [](const char* text, std::int64_t n) {
    // Index 1 is column B, and the limit is the column count instead of the row count. Deleting
    // two columns removes B and C, so D1 becomes B1.
    return print(shift_refs_for_insert_delete(tree(text), "S", "S", Axis::Columns, 1, n, 16384));
  };
  EXPECT_EQ(cols("B1+A1", 2), "D1+A1");
  EXPECT_EQ(cols("3:3", 2), "3:3");
  EXPECT_EQ(cols("B:C", 2), "D:E");
  EXPECT_EQ(cols("XFD1", 2), "XFD1");
  EXPECT_EQ(cols("B1", -1), "#REF!");
  EXPECT_EQ(cols("A1:D1", -2), "A1:B1");
}

TEST(Rewrite, RetargetSheets) {
  auto rename = [](const char* text) { return print(retarget_sheet_refs(tree(text), "Daten", "Umsatz")); };
  EXPECT_EQ(rename("daten!A1"), "Umsatz!A1");
  EXPECT_EQ(rename("DATEN!A1:B2"), "Umsatz!A1:B2");
  EXPECT_EQ(rename("Datenblatt!A1"), "Datenblatt!A1");
  EXPECT_EQ(rename("A1"), "A1");
  // Without a new name the sheet counts as deleted, and only references that name it are lost.
  EXPECT_EQ(print(retarget_sheet_refs(tree("daten!A1+DATEN!A1:B2+A1"), "Daten", std::nullopt)),
            "#REF!+#REF!+A1");
  // Full Unicode lower case, not only ASCII folding.
  EXPECT_EQ(print(retarget_sheet_refs(tree("übersicht!A1"), "Übersicht", "Plan")), "Plan!A1");
  // Quotes are added in printing when the new name needs them.
  EXPECT_EQ(print(retarget_sheet_refs(tree("Plan!A1"), "Plan", "My Plan")), "'My Plan'!A1");
}

TEST(Rewrite, QualifyRefs) {
  // References that already name a sheet, and defined names, are left alone.
  EXPECT_EQ(print(qualify_refs_with_sheet(tree("A1+B1:C2+X!D4+name"), "Quelle")),
            "Quelle!A1+Quelle!B1:C2+X!D4+name");
}

TEST(Rewrite, MoveRefsIntoArea) {
  Area cut{0, 0, 1, 1};  // A1:B2
  auto same = [&](const char* text, const char* own = "S") {
    return print(move_refs_into_area(tree(text), own, "S", cut, "S", 2, 0));
  };
  EXPECT_EQ(same("A1"), "A3");
  EXPECT_EQ(same("A1:B2"), "A3:B4");
  EXPECT_EQ(same("$A$1"), "$A$3");
  // A range moves only if it lies wholly inside the cut area; C3 is outside, so both corners stay.
  EXPECT_EQ(same("A1:C3"), "A1:C3");
  EXPECT_EQ(same("S!A1", "T"), "S!A3");
  EXPECT_EQ(same("A1", "T"), "A1");
  auto other = [&](const char* text, const char* own) {
    return print(move_refs_into_area(tree(text), own, "S", cut, "D", 0, 0));
  };
  // Prefixes follow the new location. A formula on the target sheet no longer needs one, a formula
  // left behind on S gains one, and a formula on a third sheet has its prefix replaced.
  EXPECT_EQ(other("S!A1", "D"), "A1");
  EXPECT_EQ(other("A1", "S"), "D!A1");
  EXPECT_EQ(other("S!B2", "T"), "D!B2");
  EXPECT_EQ(print(move_refs_into_area(tree("A1"), "S", "S", cut, "S", -1, 0)), "#REF!");
}

TEST(Rewrite, CollectReferences) {
  // The tree is a temporary, gone after this statement, so the results must not depend on it. They
  // come in written order, and defined names are not among them.
  auto refs = collect_references(tree("SUM(A1,'X'!B5:A1)+N(C:C)+name"));
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_FALSE(refs[0].sheet);
  EXPECT_EQ(refs[0].area, (Area{0, 0, 0, 0}));
  EXPECT_EQ(refs[1].sheet->view(), "X");
  EXPECT_EQ(refs[1].area, (Area{4, 1, 0, 0}));  // as written
  EXPECT_EQ(refs[2].area, (Area{0, 2, 1048575, 2}));
}

TEST(Rewrite, XlsxPrefixes) {
  auto save = [](const char* text) {
    Node t = tree(text);
    // Parameter names are collected first and then handed to the prefixing step. The names alone
    // do not decide: as the cases below show, a name is prefixed only where its parameter is in
    // scope.
    return print(add_xlsx_prefixes(t, collect_lambda_params(t)));
  };
  EXPECT_EQ(save("LET(x,1,x+1)"), "_xlfn.LET(_xlpm.x,1,_xlpm.x+1)");
  EXPECT_EQ(save("SORT(A1:A3)"), "_xlfn._xlws.SORT(A1:A3)");
  EXPECT_EQ(save("FILTER(A1:A3,B1:B3)"), "_xlfn._xlws.FILTER(A1:A3,B1:B3)");
  EXPECT_EQ(save("SORTBY(A1:A3,B1:B3)"), "_xlfn.SORTBY(A1:A3,B1:B3)");
  EXPECT_EQ(save("SUM(A1)"), "SUM(A1)");
  // This error value is saved as a plain 0, whereas #N/A is kept.
  EXPECT_EQ(save("#CIRC!"), "0");
  EXPECT_EQ(save("#N/A"), "#N/A");
  EXPECT_EQ(save("MAP(A1:A3,LAMBDA(v,v*2))"), "_xlfn.MAP(A1:A3,_xlfn.LAMBDA(_xlpm.v,_xlpm.v*2))");
  // A defined name spelled like a parameter of another formula part stays.
  EXPECT_EQ(save("rate*LET(rate,2,rate)"), "rate*_xlfn.LET(_xlpm.rate,2,_xlpm.rate)");
  // A LET value does not see its own name yet.
  EXPECT_EQ(save("LET(x,x+1,x)"), "_xlfn.LET(_xlpm.x,x+1,_xlpm.x)");
  EXPECT_EQ(save("LET(a,1,b,a+1,a+b)"), "_xlfn.LET(_xlpm.a,1,_xlpm.b,_xlpm.a+1,_xlpm.a+_xlpm.b)");
}

TEST(Rewrite, CollectLambdaParams) {
  auto params = collect_lambda_params(tree("LET(x,1,y,2,LAMBDA(a,b,a+b+x))"));
  std::vector<std::string> names;
  for (const auto& p : params) names.push_back(p.str());
  // Outer names come before inner ones, in the order they are bound; values and bodies add
  // nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "a", "b"}));
}

TEST(Rewrite, StripParameterPrefixes) {
  EXPECT_EQ(print(strip_parameter_prefixes(tree("_xlfn.LET(_xlpm.x,1,_xlpm.x+1)"))), "LET(x,1,x+1)");
  // Nothing follows the prefix here, so stripping it would leave an empty name.
  EXPECT_EQ(print(strip_parameter_prefixes(tree("_xlpm.+1"))), "_xlpm.+1");
}

TEST(Rewrite, InputTreeIsUnchanged) {
  Node original = tree("SUM(A1,B2:C3)");
  // Taken before the rewrites, whose results are discarded, so a change made in place would show
  // up in the comparison.
  Node copy = original;
  (void)shift_relative_refs(original, 5, 5);
  (void)retarget_sheet_refs(original, "X", std::nullopt);
  EXPECT_EQ(original, copy);
}

}  // namespace
}  // namespace tabrix_kern
