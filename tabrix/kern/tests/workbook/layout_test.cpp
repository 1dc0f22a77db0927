/*
 * Checks the JSON form of a workbook's layout: its tables, charts and text boxes, sheet by sheet.
 * The writer is compared with exact strings, with its own reader and with Python's parser. The
 * reader is then given unusual but accepted input, followed by damaged input that it must refuse
 * as a whole. The last test moves a layout into a workbook and back out again.
 */
#include "tabrix/kern/workbook/layout.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

// Leaves the optional position at unset, so the chart is written with "at":null and only its
// anchor cell places it.
Chart new_chart() {
  Chart c;
  c.kind = ChartKind::Column;
  c.data = Area{0, 0, 9, 2};
  c.legend = true;
  c.anchor = Pos{0, 4};
  c.size = {420.0f, 280.0f};
  return c;
}

// Builds one full sheet and one empty one, shared by the round trip and the Python test. The
// script there checks these values by index, so a change here has to be repeated in it.
Layout sample() {
  Layout layout;
  SheetLayout first;
  Table t = table("Tabelle 1", Area{1, 1, 4, 3});
  t.header_rows = 1;
  t.style = 3;
  t.banded = true;
  t.title = true;
  first.tables.push_back(t);
  // Covers the cases of string escaping: a quote, a backslash, a tab, a control character without
  // a short escape, a two-byte letter and a character beyond 16 bits. The space after \x01 also
  // ends the hex escape.
  t.name = "Quote \" back\\slash \t tab\x01 Übersicht 😀";
  t.at = FloatPair{12.5f, 0.1f};
  first.tables.push_back(t);
  first.charts.push_back(new_chart());
  Chart pie = new_chart();
  pie.kind = ChartKind::Donut;
  pie.title = "Umsatz\n2026";
  pie.by_rows = true;
  // One position is negative and the other is large enough to be written with an exponent.
  pie.at = FloatPair{-3.0f, 1e20f};
  first.charts.push_back(pie);
  TextBox box;
  box.text = "Text";
  box.at = {48.0f, 100.0f};
  box.width = 320.0f;
  box.size = 18.0f;
  box.bold = true;
  first.texts.push_back(box);
  layout.sheets.push_back(first);
  layout.sheets.push_back(SheetLayout{});
  return layout;
}

TEST(LayoutPart, EmptySheetsWriteCompactly) {
  Layout layout;
  layout.sheets.resize(2);
  EXPECT_EQ(write_layout(layout),
            R"({"sheets":[{"tables":[],"charts":[],"texts":[]},{"tables":[],"charts":[],"texts":[]}]})");
}

// Compares the whole string, so renaming, reordering or dropping a key fails here, as does leaving
// out an empty title or an unset position.
TEST(LayoutPart, ChartWritesEveryKeyInOrder) {
  std::string out;
  write_chart_json(out, new_chart());
  EXPECT_EQ(out,
            R"({"kind":"Column","data":{"r0":0,"c0":0,"r1":9,"c1":2},"title":"","legend":true,"by_rows":false,)"
            R"("anchor":{"row":0,"col":4},"at":null,"size":[420.0,280.0]})");
}

TEST(LayoutPart, FloatsAreShortestWithADecimalPoint) {
  struct Row {
    float x;
    const char* text;
  };
  // The point is added even before an exponent, as in 1.0e+20, so that a number always reads as a
  // float. JSON has no infinity, and 0.0 is written in its place.
  for (const Row& row : std::vector<Row>{{0.0f, "0.0"}, {420.0f, "420.0"}, {0.1f, "0.1"}, {-2.5f, "-2.5"},
                                         {1e20f, "1.0e+20"}, {16777216.0f, "16777216.0"},
                                         {std::numeric_limits<float>::infinity(), "0.0"}}) {
    std::string out;
    append_json_float(out, row.x);
    EXPECT_EQ(out, row.text);
  }
}

TEST(LayoutPart, WrittenLayoutReadsBackEqual) {
  Layout layout = sample();
  std::string text = write_layout(layout);
  auto back = read_layout(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, layout);
  // Writing again must give the same bytes, which also catches a difference in the text that
  // equality of the layouts would not show.
  EXPECT_EQ(write_layout(*back), text);
}

// An independent reader must accept what we write and see the same values.
TEST(LayoutPart, PythonJsonReadsTheOutput) {
  if (std::system("python3 -c 'import json' > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
  std::string path = ::testing::TempDir() + "layout_test.json";
  {
    // The inner block closes the file, so its content is flushed before Python opens it. Binary
    // mode keeps the bytes as they were written.
    std::ofstream file(path, std::ios::binary);
    file << write_layout(sample());
  }
  // A failed assert ends Python with a non-zero status, which is all the test sees. The comparison
  // with 1e20 relies on the shortest text form: the float nearest to 1e20 is not exactly that
  // number, but its text reads back as the double 1e20. Backslashes are escaped twice, once for
  // C++ and once for Python.
  std::string script =
      "import json,sys\n"
      "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "s=d['sheets'][0]\n"
      "assert len(d['sheets'])==2\n"
      "assert s['tables'][1]['name']=='Quote \" back\\\\slash \\t tab\\x01 \\u00dcbersicht \\U0001F600'\n"
      "assert s['tables'][1]['at'][0]==12.5\n"
      "assert s['charts'][1]['kind']=='Donut' and s['charts'][1]['at'][1]==1e20\n"
      "assert list(s['charts'][0].keys())==['kind','data','title','legend','by_rows','anchor','at','size']\n"
      "assert s['texts'][0]=={'text':'Text','at':[48.0,100.0],'width':320.0,'size':18.0,'bold':True}\n";
  std::string script_path = ::testing::TempDir() + "layout_test.py";
  {
    std::ofstream file(script_path, std::ios::binary);
    file << script;
  }
  // EXPECT rather than ASSERT lets the test go on after a failure, so both temporary files are
  // still removed.
  EXPECT_EQ(std::system(("python3 " + script_path + " " + path).c_str()), 0);
  std::remove(path.c_str());
  std::remove(script_path.c_str());
}

TEST(LayoutPart, ReaderDefaultsAndLeniency) {
  // The first sheet has no keys and gets empty lists. The second has keys out of order, an unknown
  // key, a chart kind given as an object with a null value, and an area as a plain array. The
  // third is an array itself: its only element is the list of tables, and the table's fields
  // follow by position, from name to at.
  const char* text = R"( { "sheets" : [ {},
      {"charts":[{"extra":[1,2,3],"size":[1,2],"anchor":{"col":1,"row":2},"by_rows":true,"legend":false,
                  "title":"t","data":{"r0":0,"c0":0,"r1":1,"c1":1},"kind":{"Pie":null}}],
       "tables":[{"name":"T","area":[0,0,1,1],"header_rows":1,"header_cols":0,"footer_rows":0,"style":255,
                  "banded":false,"title":true}]},
      [[["T2",{"r0":0,"c0":0,"r1":0,"c1":0},0,0,0,0,false,false,null]]] ] }
  )";
  auto layout = read_layout(text);
  ASSERT_TRUE(layout) << layout.error();
  ASSERT_EQ(layout->sheets.size(), 3u);
  EXPECT_EQ(layout->sheets[0], SheetLayout{});
  ASSERT_EQ(layout->sheets[1].charts.size(), 1u);
  EXPECT_EQ(layout->sheets[1].charts[0].kind, ChartKind::Pie);
  // The input names col before row, so this shows that object members are matched by name and not
  // by place.
  EXPECT_EQ(layout->sheets[1].charts[0].anchor, (Pos{2, 1}));
  EXPECT_FALSE(layout->sheets[1].charts[0].at);
  EXPECT_EQ(layout->sheets[1].tables[0].style, 255);
  EXPECT_FALSE(layout->sheets[1].tables[0].at);
  ASSERT_EQ(layout->sheets[2].tables.size(), 1u);
  EXPECT_EQ(layout->sheets[2].tables[0].name, "T2");
}

// Any of these makes the whole part unreadable.
TEST(LayoutPart, ReaderRefusesDamagedParts) {
  // Leaves out banded on purpose. Each case adds its own ending through with_table, either without
  // the key, with it twice, with a wrong type, or with a faulty at after it.
  const std::string table =
      R"("name":"T","area":{"r0":0,"c0":0,"r1":1,"c1":1},"header_rows":1,"header_cols":0,"footer_rows":0,"style":1,"title":true)";
  auto with_table = [&](const std::string& extra) {
    return R"({"sheets":[{"tables":[{)" + table + extra + "}]}]}";
  };
  // With a proper banded the same text is accepted, so the refusals built from it below come from
  // the one thing each changes.
  ASSERT_TRUE(read_layout(with_table(R"(,"banded":true)")));
  // Several values sit just past a limit: style 256 where 255 is accepted, row 1048576 where the
  // last is 1048575, and 1e39 where a float ends near 3.4e38. The last case shows that nesting
  // counts even inside a value whose key is unknown.
  std::vector<std::pair<std::string, std::string>> rows = {
      {with_table(""), "missing banded"},
      {with_table(R"(,"banded":true,"banded":false)"), "duplicate key"},
      {with_table(R"(,"banded":1)"), "number for a bool"},
      {R"({"sheets":[{"tables":[{)" + std::string(table).replace(table.find("\"style\":1"), 9, "\"style\":256") +
           R"(,"banded":true}]}]})",
       "style past u8"},
      {with_table(R"(,"banded":true,"at":[1e39,0])"), "float out of range"},
      {with_table(R"(,"banded":true,"at":[1,2,3])"), "pair of three"},
      {with_table(R"(,"banded":true,"at":[1])"), "pair of one"},
      {R"({"sheets":[{"charts":[{"kind":"Doughnut"}]}]})", "unknown chart kind"},
      {R"({"sheets":[{"tables":[{"name":"T","area":{"r0":2,"c0":0,"r1":1,"c1":1},"header_rows":1,"header_cols":0,"footer_rows":0,"style":1,"banded":true,"title":true}]}]})",
       "area not normalised"},
      {R"({"sheets":[{"tables":[{"name":"T","area":{"r0":0,"c0":0,"r1":1048576,"c1":1},"header_rows":1,"header_cols":0,"footer_rows":0,"style":1,"banded":true,"title":true}]}]})",
       "row past the sheet"},
      {R"({"sheets":[{"tables":[{"name":"T","area":{"r0":0,"c0":0,"r1":1.5,"c1":1},"header_rows":1,"header_cols":0,"footer_rows":0,"style":1,"banded":true,"title":true}]}]})",
       "fractional integer"},
      {R"({"sheets":[{"tables":[{"name":"T","area":{"r0":-1,"c0":0,"r1":1,"c1":1},"header_rows":1,"header_cols":0,"footer_rows":0,"style":1,"banded":true,"title":true}]}]})",
       "negative integer"},
      {R"({"sheets":[{"texts":[{"text":"x","at":null,"width":1,"size":1,"bold":true}]}]})", "text box without at"},
      {R"({"sheets":[{"texts":[{"text":"x","at":[0,0],"width":null,"size":1,"bold":true}]}]})", "null number"},
      {R"({"sheets":[]} x)", "text after the document"},
      {R"({"sheets":[]})" "\n{}", "second document"},
      {R"({"sheet":[]})", "no sheets"},
      {R"({"sheets":[{"tables":{}}]})", "list is an object"},
      {R"({"sheets":[{"texts":[{"text":"\ud800","at":[0,0],"width":1,"size":1,"bold":true}]}]})", "lone surrogate"},
      {"{\"sheets\":[{\"texts\":[{\"text\":\"\xff\",\"at\":[0,0],\"width\":1,\"size\":1,\"bold\":true}]}]}", "bad UTF-8"},
      {"{\"sheets\":[{\"texts\":[{\"text\":\"a\nb\",\"at\":[0,0],\"width\":1,\"size\":1,\"bold\":true}]}]}", "raw line feed"},
      {R"({"sheets":[01]})", "leading zero"},
      {R"({"sheets":[{},]})", "trailing comma"},
      {"", "empty"},
      {std::string(100, '[') + std::string(100, ']'), "too deep"},
      {R"({"sheets":[{"x":)" + std::string(40, '[') + std::string(40, ']') + "}]}", "deep unknown value"},
  };
  for (const auto& [text, why] : rows) {
    EXPECT_FALSE(read_layout(text)) << why;
  }
}

TEST(LayoutPart, AppliedOnlyWhenTheSheetCountMatches) {
  Workbook wb = workbook_with({"A", "B"});
  Layout three;
  three.sheets.resize(3);
  three.sheets[0].texts.push_back(TextBox{"x", {0, 0}, 1, 1, false});
  // Three sheets do not fit a workbook of two, and the refusal must leave the workbook untouched,
  // even for sheets present in both.
  EXPECT_FALSE(apply_layout(wb, three));
  EXPECT_TRUE(wb.sheets[0].text_boxes.empty());
  // Drops only an empty sheet, so the text box on the first one is still there to be applied and
  // read back by layout_of.
  three.sheets.pop_back();
  EXPECT_TRUE(apply_layout(wb, three));
  EXPECT_EQ(wb.sheets[0].text_boxes.size(), 1u);
  EXPECT_EQ(layout_of(wb), three);
}

}  // namespace
}  // namespace tabrix_kern
