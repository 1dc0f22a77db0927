/*
 * Builds small tables and charts in memory, runs one command or conversion on them and compares
 * the result. Tables come from a helper that labels each cell with its position, and a compact
 * string of spans lets one comparison cover a whole merge layout. The table tests mostly call the
 * table-level function with a rectangle. One goes through the editor state, where selection, cell
 * range, frame height and undo steps count too. The chart tests turn text into series and back,
 * with the interface language as a small integer that decides how numbers are read.
 */
#include "lumivo/edit/table_commands.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Cell;
using lumivo_model::Table;

// A rows x cols table whose cells read "r,c".
Table grid(std::size_t rows, std::size_t cols) {
  Table t;
  t.cols.assign(cols, 100);
  for (std::size_t r = 0; r < rows; ++r) {
    lumivo_model::Row row;
    // The frame test depends on this height: three rows fill its frame of 60, and one added row
    // makes it 80.
    row.height = 20;
    for (std::size_t c = 0; c < cols; ++c) {
      Cell cell;
      cell.text = lumivo_model::TextBody::from_plain_text(std::to_string(r) + "," + std::to_string(c), {});
      row.cells.push_back(cell);
    }
    t.rows.push_back(row);
  }
  return t;
}

// Writes row span then column span for each cell and a bar after each row, so an unmerged 2 x 2
// table gives "11 11 |11 11 |". A merge shows its size at the anchor and 00 in the cells it
// covers. The two digits are run together, so spans must stay below 10 to be readable.
std::string spans(const Table& t) {
  std::string out;
  for (const auto& row : t.rows) {
    for (const auto& c : row.cells) out += std::to_string(c.row_span) + std::to_string(c.col_span) + " ";
    out += "|";
  }
  return out;
}

// The flags choose a row over a column and after over before: {true, false} inserts a row above
// the rectangle.
Command insert(bool row, bool after) { return Command::two_choices(code::kInsertRowColumn, {row, after}); }
Command del(bool rows) { return Command::choice(code::kDeleteRowsColumns, rows); }

TEST(LumivoTableMerge, TextsInReadingOrderAndSplit) {
  Table t = grid(2, 2);
  // A blank cell between A and C shows that merging skips empty texts; otherwise the result would
  // hold an empty paragraph.
  t.rows[0].cells[1].text = lumivo_model::TextBody::from_plain_text("", {});
  lumivo_model::RunStyle bold;
  bold.bold = true;
  t.rows[0].cells[0].text = lumivo_model::TextBody::from_plain_text("A", bold);
  t.rows[1].cells[0].text = lumivo_model::TextBody::from_plain_text("C", {});
  t.rows[1].cells[1].text = lumivo_model::TextBody::from_plain_text("D", {});
  // The rectangle lists first row, last row, first column, last column, with both ends included.
  table_apply_command(t, Command::plain(code::kMergeCells), {0, 1, 0, 1});
  EXPECT_EQ(spans(t), "22 00 |00 00 |");
  const auto& top = t.rows[0].cells[0].text;
  EXPECT_EQ(top.plain_text(), "A\nC\nD");
  // Paragraph 2 is the D, which was not bold before the merge, so the style of A has been spread
  // over the joined text.
  EXPECT_EQ(top.paras[2].runs[0].style.bold, true) << "the format of the first character";

  table_apply_command(t, Command::plain(code::kSplitCells), {0, 0, 0, 0});
  EXPECT_EQ(spans(t), "11 11 |11 11 |");
  // Splitting restores the spans but does not hand the texts back: D was joined into the anchor
  // and stays there.
  EXPECT_EQ(t.rows[1].cells[1].text.plain_text(), "") << "formerly covered cells are emptied";
}

// Each case starts from a fresh 3 x 3 table with rows 1 to 2 and columns 0 to 1 merged, "11 11 11
// |22 00 11 |00 00 11 |". Deleting row 1 then leaves one row of the merge, so its 22 becomes 12 on
// the row that moves up.
TEST(LumivoTableMerge, SpansFollowInsertsAndDeletes) {
  struct Row {
    Command command;
    CellRect rect;
    std::string spans;
    const char* why;
  } rows[] = {
      {insert(true, true), {1, 1, 0, 0}, "11 11 11 |32 00 11 |00 00 11 |00 00 11 |", "a row inside the merge widens it"},
      {insert(true, false), {0, 0, 0, 0}, "11 11 11 |11 11 11 |22 00 11 |00 00 11 |", "a row above moves it"},
      {insert(false, true), {0, 0, 0, 0}, "11 11 11 11 |23 00 00 11 |00 00 00 11 |", "a column inside widens it"},
      {del(true), {1, 1, 0, 0}, "11 11 11 |12 00 11 |", "deleting the anchor's row moves the anchor"},
      {del(true), {2, 2, 0, 0}, "11 11 11 |12 00 11 |", "deleting a covered row shrinks it"},
      {del(false), {0, 0, 0, 0}, "11 11 |21 11 |00 11 |", "deleting a covered column"},
      {del(false), {0, 0, 0, 1}, "11 |11 |11 |", "deleting the whole merge's columns"},
  };
  for (const auto& r : rows) {
    Table t = grid(3, 3);
    table_apply_command(t, Command::plain(code::kMergeCells), {1, 2, 0, 1});  // 2 x 2 at (1, 0)
    // Taken before the command runs, because the surviving anchor may be a different cell
    // afterwards.
    const std::string merged = t.rows[1].cells[0].text.plain_text();
    table_apply_command(t, r.command, r.rect);
    EXPECT_EQ(spans(t), r.spans) << r.why;
    // The merge's text stays with its (new) anchor.
    for (const auto& row : t.rows)
      for (const auto& c : row.cells)
        if (c.row_span > 1 || c.col_span > 1) {
          // In the last case no span above 1 is left, so this check is not reached and the span
          // string alone decides.
          EXPECT_EQ(c.text.plain_text(), merged) << r.why;
        }
  }
}

TEST(LumivoTable, DistributeInsertDeleteAndClamp) {
  Table t = grid(3, 3);
  t.rows[0].height = 20;
  t.rows[1].height = 40;
  t.rows[2].height = 60;
  // The total height is kept and shared out: (20 + 40 + 60) / 3 = 40. The default rectangle does
  // not limit the command to some rows.
  table_apply_command(t, Command::plain(code::kDistributeRows), {});
  for (const auto& row : t.rows) EXPECT_EQ(row.height, 40);

  // A width other than the usual 100 shows that the new column copies its neighbour. It takes over
  // width and fill, but not the text.
  t.cols[2] = 50;
  t.rows[0].cells[2].fill = lumivo_model::Fill::solid(lumivo_model::Color::rgb(1, 2, 3));
  table_apply_command(t, insert(false, true), {0, 0, 2, 2});
  ASSERT_EQ(t.cols.size(), 4u);
  EXPECT_EQ(t.cols[3], 50);
  EXPECT_EQ(t.rows[0].cells[3].fill, t.rows[0].cells[2].fill);
  EXPECT_EQ(t.rows[0].cells[3].text.plain_text(), "");

  Table two = grid(2, 2);
  // The rectangle covers both rows, so the delete is refused as a whole instead of leaving one row
  // behind.
  table_apply_command(two, del(true), {0, 1, 0, 0});
  EXPECT_EQ(two.rows.size(), 2u) << "never every row";
  table_apply_command(two, del(true), {1, 1, 0, 0});
  EXPECT_EQ(two.rows.size(), 1u);

  Table small = grid(2, 2);
  // Rows 0 to 7 and columns 0 to 9 shrink to 0 to 1 each, which merges the whole 2 x 2 table.
  table_apply_command(small, Command::plain(code::kMergeCells), {0, 7, 0, 9});
  EXPECT_EQ(spans(small), "22 00 |00 00 |") << "a stale rectangle is clamped to the table";
}

TEST(LumivoTable, ColourStyles) {
  using lumivo_model::Color;
  using lumivo_model::Slot;
  Table t = grid(3, 2);
  t.header = true;
  t.banded = true;
  // The style is written into the cells as plain fills and run styles, which is where the test
  // reads it back. Index 3 gives the header the full accent and the two body rows alternating
  // tints of 0.8 and 0.92.
  table_apply_command(t, Command::index(code::kTableStyle, 3), {});
  EXPECT_EQ(t.rows[0].cells[0].fill, lumivo_model::Fill::solid(Color::theme(Slot::Accent4, 0, 255)));
  EXPECT_EQ(t.rows[1].cells[0].fill, lumivo_model::Fill::solid(Color::theme(Slot::Accent4, 0.8f, 255)));
  EXPECT_EQ(t.rows[2].cells[0].fill, lumivo_model::Fill::solid(Color::theme(Slot::Accent4, 0.92f, 255)));
  EXPECT_EQ(t.rows[0].cells[0].text.paras[0].runs[0].style.color, Color::theme(Slot::Lt1, 0, 255));
  EXPECT_EQ(t.rows[0].cells[0].text.paras[0].runs[0].style.bold, true);
  // Body rows get an explicit false; an unset bold would not compare equal here.
  EXPECT_EQ(t.rows[1].cells[0].text.paras[0].runs[0].style.bold, false);
  // Applied on top of the earlier style, so the header's fill and its light text colour must both
  // be replaced.
  table_apply_command(t, Command::index(code::kTableStyle, 10), {});
  EXPECT_EQ(t.rows[0].cells[0].fill, lumivo_model::Fill::solid(Color::theme(Slot::Accent4, 0.6f, 255)));
  EXPECT_EQ(t.rows[0].cells[0].text.paras[0].runs[0].style.color, Color::theme(Slot::Dk1, 0, 255));
  table_apply_command(t, Command::index(code::kTableStyle, 6), {});
  EXPECT_EQ(t.rows[0].cells[0].fill, lumivo_model::Fill::solid(Color::theme(Slot::Dk2, 0, 255)));
}

TEST(LumivoTable, ABlankCopyKeepsTheFirstCharactersFormat) {
  lumivo_model::RunStyle bold, plain;
  bold.bold = true;
  lumivo_model::Cell c;
  c.text = lumivo_model::TextBody::from_plain_text("Fett\nZweiter Absatz", bold);
  // The second paragraph is plain, so a copy that took its format from the end of the text would
  // fail below.
  c.text.paras[1].runs[0].style = plain;
  c.text.paras[1].end = plain;
  c.fill = lumivo_model::Fill::solid(lumivo_model::Color::rgb(1, 2, 3));
  c.row_span = 2;
  const std::vector<lumivo_model::Cell> out = {blank_copy(c)};
  EXPECT_EQ(out[0].text.paras.size(), 1u);
  EXPECT_EQ(out[0].text.plain_text(), "");
  EXPECT_EQ(out[0].text.style_at(0).bold, true) << "typing goes on in bold";
  EXPECT_EQ(out[0].fill, c.fill);
  EXPECT_EQ(out[0].row_span, 1);
}

TEST(LumivoTableCommand, ChoosesCellsAndKeepsTheFrame) {
  EditState s;
  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  lumivo_model::Shape shape = new_shape("Tabelle", 5, {10, 10, 300, 60}, lumivo_model::Kind{grid(3, 3)});
  s.doc.deck.slides[0].shapes = {shape};
  s.selection = {5};

  // The new row adds its 20 to the frame, 60 to 80, so the shape keeps enclosing its table.
  table_command(s, insert(true, true));  // no cell chosen: after the last row
  auto* t = std::get_if<Table>(&s.doc.deck.slides[0].shapes[0].kind.v);
  ASSERT_EQ(t->rows.size(), 4u);
  EXPECT_EQ(t->rows[3].cells[0].text.plain_text(), "");
  EXPECT_EQ(s.doc.deck.slides[0].shapes[0].frame.h, 80);
  // An active range narrows the command to the chosen cells. It is switched off after the merge,
  // since the cells it named are no longer separate.
  s.cell_range = {true, 0, 0, 5, 1, 1};
  table_command(s, Command::plain(code::kMergeCells));
  EXPECT_EQ(t->rows[0].cells[0].row_span, 2);
  EXPECT_FALSE(s.cell_range.active);
  s.selection.clear();
  // Counted after the selection is cleared, so that only a step from a command without a target
  // would show.
  const auto steps = s.doc.undo_stack.size();
  table_command(s, Command::plain(code::kMergeCells));
  EXPECT_EQ(s.doc.undo_stack.size(), steps);
}

TEST(LumivoChartData, FromText) {
  lumivo_model::Chart chart;
  chart.series = {{"alt", {1}, lumivo_model::Color::rgb(1, 2, 3)}};
  // In language 1 the point groups digits and the comma is the decimal sign, so "1.234,5" is
  // 1234.5. Blank lines are skipped, and the separator is found line by line: the last one uses
  // semicolons under a header with tabs. Its "x" is no number and becomes 0.
  chart_data_from_text(chart, "\tQ1\tQ2\r\nNord\t1.234,5\t7\n\n  \nSüd;x;3\n", 1);
  EXPECT_EQ(chart.categories, (std::vector<std::string>{"Q1", "Q2"}));
  ASSERT_EQ(chart.series.size(), 2u);
  EXPECT_EQ(chart.series[0].values, (std::vector<double>{1234.5, 7}));
  // Colours stay by position, not by name: the first series keeps the old colour although it is
  // now called Nord.
  EXPECT_EQ(chart.series[0].color, lumivo_model::Color::rgb(1, 2, 3));
  EXPECT_EQ(chart.series[1].name, "Süd");
  EXPECT_EQ(chart.series[1].values, (std::vector<double>{0, 3}));
  EXPECT_FALSE(chart.series[1].color);

  // The same digits in language 0: the comma is dropped as a group sign and the point is the
  // decimal sign, giving 1.2345.
  chart_data_from_text(chart, "\tQ1\nNord\t1.234,5", 0);
  EXPECT_EQ(chart.series[0].values, (std::vector<double>{1.2345}));
  chart_data_from_text(chart, " \n\t\n", 1);
  EXPECT_EQ(chart.series.size(), 1u) << "a blank text changes nothing";
}

// What the data box says of text it cannot read: no table, or a value that
// is no number in the interface language (the line counts blank lines).
TEST(LumivoChartData, ProblemsOfTheText) {
  // For a bad number the values hold the line, counted from 1, and the text of the cell. In the
  // case with "viel" the blank second line counts, so the line is 3.
  const struct {
    std::string_view text;
    std::uint8_t language;
    std::optional<std::string_view> problem;
    std::vector<std::string> values;
  } cases[] = {
      {"\tQ1\tQ2\nNord\t1.234,5\t7", 1, std::nullopt, {}},
      {"\tQ1\tQ2\nNord\t\t7", 1, std::nullopt, {}},  // an empty cell is a gap, not a fault
      {"Sales;Q1\nNord;1.5", 0, std::nullopt, {}},
      {"", 1, kChartDataNotATable, {}},
      {"Umsatz 3 5", 1, kChartDataNotATable, {}},
      {"\tQ1\tQ2", 1, kChartDataNotATable, {}},
      {"Q1\nNord\t1", 1, kChartDataNotATable, {}},
      {"\tQ1\nNord", 1, kChartDataNotATable, {}},
      {"\tQ1\tQ2\r\n\r\nNord\t1\tviel", 1, kChartDataNotANumber, {"3", "viel"}},
      {"\tQ1\nNord\t1,5x", 0, kChartDataNotANumber, {"2", "1,5x"}},
  };
  for (const auto& c : cases) {
    const auto p = chart_data_problem(c.text, c.language);
    // Stops at a mismatch, because the lines below read both optionals and need them to agree.
    ASSERT_EQ(p.has_value(), c.problem.has_value()) << c.text;
    if (!p) continue;
    EXPECT_EQ(p->text, *c.problem) << c.text;
    EXPECT_EQ(p->values, c.values) << c.text;
  }
}

// The data editor shows the chart tab-separated in the interface language,
// and what it shows reads back as the same chart.
TEST(LumivoChartData, AsTextAndBack) {
  lumivo_model::Chart chart;
  chart.categories = {"Q1", "Q2"};
  // These values are exact in binary, so reading them back can be compared with plain equality.
  chart.series = {{"Sales", {1.5, 2}, {}}, {"Kosten", {-0.25, 1234567.125}, {}}};
  EXPECT_EQ(chart_data_as_text(chart, 1), "\tQ1\tQ2\nSales\t1,5\t2\nKosten\t-0,25\t1234567,125");
  EXPECT_EQ(chart_data_as_text(chart, 0), "\tQ1\tQ2\nSales\t1.5\t2\nKosten\t-0.25\t1234567.125");
  for (std::uint8_t language : {0, 1, 2, 3}) {
    lumivo_model::Chart back;
    chart_data_from_text(back, chart_data_as_text(chart, language), language);
    EXPECT_EQ(back.categories, chart.categories) << int(language);
    ASSERT_EQ(back.series.size(), 2u);
    EXPECT_EQ(back.series[1].values, chart.series[1].values) << int(language);
  }
}

// Numbers of the chart data as the interface language writes them; what is
// no plain number (also "inf" and "nan", which from_chars would take) is
// none, and the cell becomes 0.
TEST(LumivoChartData, NumbersInTheInterfaceLanguage) {
  // Group signs are dropped wherever they stand, so "1.5" in language 1 is 15. Language 3 accepts
  // a space, a no-break space and a narrow no-break space between groups. Language 7 reads "2,5"
  // with a decimal comma, and a second decimal point or a second sign makes the text no number.
  const struct {
    std::uint8_t language;
    std::string_view text;
    std::optional<double> value;
  } cases[] = {
      {1, " -1.000.000,25 ", -1000000.25}, {1, "1.234,5", 1234.5},    {1, "1.5", 15.0},
      {1, "  -2,5e3 ", -2500.0},           {2, "3,25", 3.25},         {3, "1 234,5", 1234.5},
      {3, "1\u00A0234,5", 1234.5},         {3, "1\u202F234,5", 1234.5}, {0, "1,234.5", 1234.5},
      {0, "+3", 3.0},                      {7, "2,5", 2.5},           {1, "", std::nullopt},
      {1, "12a", std::nullopt},            {1, "abc", std::nullopt},  {0, "inf", std::nullopt},
      {0, "nan", std::nullopt},            {0, "1.2.3", std::nullopt}, {0, "--1", std::nullopt},
      {0, "+-3", std::nullopt},            {0, "+", std::nullopt},    {0, "0x1A", std::nullopt},
  };
  // Comparing optionals keeps "no number" apart from a parsed 0.
  for (const auto& c : cases)
    EXPECT_EQ(parse_localized_number(c.language, c.text), c.value) << int(c.language) << " " << c.text;
}

}  // namespace
}  // namespace lumivo_edit
