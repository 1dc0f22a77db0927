#include "tabrix/app/sheet_doc.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <pthread.h>
#include <stdexcept>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/sheets.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;

double number_at(const SheetDoc& doc, std::uint32_t row, std::uint32_t col) {
  Value v = doc.value_at(row, col);
  return v.kind() == ValueKind::Number ? v.as_number() : -1e300;
}

void type(SheetDoc& doc, std::uint32_t row, std::uint32_t col, std::string_view text) {
  doc.edit([&](EditScope s) { (void)set_cell_input(s.workbook, s.active_sheet, row, col, text, 2026); });
}

struct English {
  ScopedUiLanguage scoped{UiLanguage::English};
};

TEST(TabrixAppSheetDoc, ANewDocumentIsCleanAndComputed) {
  English en;
  Workbook wb = Workbook::new_blank();
  (void)set_cell_input(wb, 0, 0, 0, "2", 2026);
  (void)set_cell_input(wb, 0, 0, 1, "=A1*21", 2026);
  SheetDoc doc(std::move(wb));
  EXPECT_EQ(number_at(doc, 0, 1), 42);
  EXPECT_EQ(doc.recalc_count, 1u);
  EXPECT_FALSE(doc.modified);
  EXPECT_FALSE(doc.save_as_copy);
  SheetDoc next(Workbook::new_blank());
  EXPECT_EQ(next.doc_id, doc.doc_id + 1);

  Workbook lossy = Workbook::new_blank();
  lossy.import_codes = {9};
  EXPECT_TRUE(SheetDoc(std::move(lossy)).save_as_copy);
  EXPECT_TRUE(next.load_notice.empty());

  // Texts the reader cut: a save over the file would lose their ends, and
  // the window says why.
  Workbook cut = Workbook::new_blank();
  cut.cut_cell_texts = 2;
  const SheetDoc cut_doc(std::move(cut));
  EXPECT_TRUE(cut_doc.save_as_copy);
  EXPECT_EQ(cut_doc.load_notice,
            "2 fields of the file were longer than the 32,767 characters a cell holds and were cut.");
}

// The cell contents, formula texts and sheet lists that matter after undo.
void expect_same_sheet(const Sheet& a, const Sheet& b) {
  EXPECT_TRUE(a.cells == b.cells);
  EXPECT_EQ(a.merges, b.merges);
  EXPECT_TRUE(a.row_heights == b.row_heights);
  EXPECT_TRUE(a.hidden_rows == b.hidden_rows);
  EXPECT_EQ(a.frozen_rows, b.frozen_rows);
}

// An insertion keeps its reversal instead of a copy of every shifted cell;
// undo and redo still give exactly the workbooks before and after. Where the
// reversal would not give the workbook back (a reference pushed off the
// sheet), the step keeps its copy.
TEST(TabrixAppSheetDoc, InsertingRowsKeepsAnUndoStepOfItsOwnSize) {
  English en;
  Workbook wb = Workbook::new_blank();
  for (std::uint32_t r = 0; r < 300; ++r) {
    (void)set_cell_input(wb, 0, r, 0, std::to_string(r), 2026);
    (void)set_cell_input(wb, 0, r, 1, "=A" + std::to_string(r + 1) + "*2+SUM($A$1:A" + std::to_string(r + 1) + ")", 2026);
  }
  // A range across the inserted rows is rewritten; the rest move whole.
  (void)set_cell_input(wb, 0, 0, 5, "=SUM(A5:A20)", 2026);
  wb.sheets[0].merges.push_back(Area{8, 2, 14, 3});
  wb.sheets[0].row_heights.insert_or_assign(20, 40.0f);
  wb.sheets[0].hidden_rows.insert(30);
  wb.sheets[0].frozen_rows = 12;
  SheetDoc doc(std::move(wb));
  const Workbook before = doc.workbook;

  doc.edit_insert_rows_cols(Axis::Rows, 10, Area{10, 0, 12, 0});
  ASSERT_EQ(doc.undo_stack.size(), 1u);
  EXPECT_TRUE(doc.undo_stack.back().rebuild);
  EXPECT_TRUE(doc.undo_stack.back().workbook.sheets.empty());
  EXPECT_LT(doc.undo_stack.back().bytes, std::size_t(1024));
  const Workbook after = doc.workbook;
  EXPECT_EQ(number_at(doc, 13, 1), 10 * 2 + 55);
  // The results moved with the cells instead of being computed again.
  EXPECT_FALSE(doc.incremental.stats().full);
  EXPECT_EQ(number_at(doc, 0, 5), 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 + 19);

  doc.undo();
  expect_same_sheet(doc.workbook.sheets[0], before.sheets[0]);
  EXPECT_EQ(number_at(doc, 10, 1), 10 * 2 + 55);
  doc.redo();
  expect_same_sheet(doc.workbook.sheets[0], after.sheets[0]);
  doc.undo();

  // E1 reads the last row: three more rows would push that reference off.
  type(doc, 0, 4, "=A1048576");
  const Workbook with_reference = doc.workbook;
  doc.edit_insert_rows_cols(Axis::Rows, 10, Area{10, 0, 12, 0});
  EXPECT_FALSE(doc.undo_stack.back().rebuild);
  doc.undo();
  expect_same_sheet(doc.workbook.sheets[0], with_reference.sheets[0]);
}

// Clearing a whole column touches every part of the row-ordered cell tree:
// the undo step keeps only the cleared cells, and undo and redo still give
// the workbooks before and after exactly.
TEST(TabrixAppSheetDoc, AWholeColumnEditKeepsOnlyTheChangedCellsForUndo) {
  English en;
  Workbook wb = Workbook::new_blank();
  // Rows enough that a copy of the cells is a large step (cells take about
  // 34 bytes each).
  std::vector<std::pair<Pos, SheetCell>> cells;
  for (std::uint32_t r = 0; r < 40000; ++r)
    for (std::uint32_t c = 0; c < 6; ++c) cells.push_back({Pos{r, c}, SheetCell{CellContent(Value::number(r + c)), {}}});
  wb.sheets[0].cells = CellMap::from_sorted(cells);
  // Built apart: a copy of the document's workbook would share its nodes.
  Workbook before = Workbook::new_blank();
  before.sheets[0].cells = CellMap::from_sorted(cells);
  SheetDoc doc(std::move(wb));
  doc.edit_clear_contents(Area{0, 1, kLastRow, 1});
  ASSERT_EQ(doc.undo_stack.size(), 1u);
  EXPECT_TRUE(doc.undo_stack.back().rebuild);
  EXPECT_TRUE(doc.undo_stack.back().workbook.sheets.empty());
  EXPECT_LT(doc.undo_stack.back().bytes, std::size_t(4) << 20);
  const Workbook after = doc.workbook;
  EXPECT_EQ(after.sheets[0].cells.size(), 200000u);

  doc.undo();
  expect_same_sheet(doc.workbook.sheets[0], before.sheets[0]);
  EXPECT_EQ(number_at(doc, 39999, 1), 40000);
  doc.redo();
  expect_same_sheet(doc.workbook.sheets[0], after.sheets[0]);
  doc.undo();
  expect_same_sheet(doc.workbook.sheets[0], before.sheets[0]);
}

TEST(TabrixAppSheetDoc, UndoKeepsTheLast200EditsAndNeverMerges) {
  English en;
  SheetDoc doc(Workbook::new_blank());
  doc.undo();  // nothing to undo: no recalculation, no marker
  EXPECT_EQ(doc.recalc_count, 1u);
  EXPECT_FALSE(doc.modified);

  for (int i = 1; i <= 250; ++i) type(doc, 0, 0, std::to_string(i));
  EXPECT_EQ(doc.undo_stack.size(), 200u);
  int undone = 0;
  while (!doc.undo_stack.empty()) {
    doc.undo();
    ++undone;
  }
  EXPECT_EQ(undone, 200);
  EXPECT_EQ(number_at(doc, 0, 0), 50);  // the state after the 50th edit
  const auto count = doc.recalc_count;
  doc.undo();  // the 201st does nothing
  EXPECT_EQ(doc.recalc_count, count);
  EXPECT_EQ(number_at(doc, 0, 0), 50);

  doc.redo();
  EXPECT_EQ(number_at(doc, 0, 0), 51);
  type(doc, 1, 0, "x");
  EXPECT_TRUE(doc.redo_stack.empty());
}

// The history holds at most kUndoBytes: past it the oldest steps go, and
// the newest stays however large it is.
TEST(TabrixAppSheetDoc, TheHistoryIsBoundedInBytes) {
  English en;
  SheetDoc doc(Workbook::new_blank());
  type(doc, 0, 0, "1");
  for (std::size_t weight : {kUndoBytes / 2, kUndoBytes / 2, kUndoBytes / 4}) {
    UndoSnapshot heavy = doc.snapshot();
    heavy.bytes = weight;
    doc.undo_stack.push_back(std::move(heavy));
  }
  type(doc, 0, 0, "2");
  std::size_t total = 0;
  for (const UndoSnapshot& step : doc.undo_stack) total += step.bytes;
  EXPECT_LE(total, kUndoBytes);
  ASSERT_EQ(doc.undo_stack.size(), 3u) << "the first typing and the first heavy step go";
  EXPECT_EQ(doc.undo_stack[0].bytes, kUndoBytes / 2);
  EXPECT_EQ(doc.undo_stack[1].bytes, kUndoBytes / 4);
  doc.undo();
  EXPECT_EQ(number_at(doc, 0, 0), 1) << "the newest step still undoes";

  // A step larger than the whole bound goes as soon as a newer one comes.
  doc.undo_stack.clear();
  type(doc, 0, 0, "3");
  doc.undo_stack.back().bytes = 2 * kUndoBytes;
  type(doc, 0, 0, "4");
  ASSERT_EQ(doc.undo_stack.size(), 1u);
  doc.undo();
  EXPECT_EQ(number_at(doc, 0, 0), 3);
}

TEST(TabrixAppSheetDoc, UndoAndRedoMarkTheDocumentAndClampTheSheet) {
  English en;
  Workbook wb = Workbook::new_blank();
  add_sheet(wb, 1);
  add_sheet(wb, 2);
  SheetDoc doc(std::move(wb));
  doc.active_sheet = 2;
  doc.edit([](EditScope s) { delete_sheet(s.workbook, 2); });
  EXPECT_EQ(doc.active_sheet, 1u);
  EXPECT_EQ(doc.workbook.sheets.size(), 2u);
  doc.modified = false;
  doc.undo();
  EXPECT_EQ(doc.workbook.sheets.size(), 3u);
  EXPECT_EQ(doc.active_sheet, 2u);
  EXPECT_TRUE(doc.modified);
  EXPECT_TRUE(doc.cloud_pending);
  doc.redo();
  EXPECT_EQ(doc.workbook.sheets.size(), 2u);
  EXPECT_EQ(doc.active_sheet, 1u);
}

TEST(TabrixAppSheetDoc, AFailedKernelEditIsStillOneStep) {
  English en;
  Workbook wb = Workbook::new_blank();
  add_sheet(wb, 1);
  SheetDoc doc(std::move(wb));
  const std::string first = doc.workbook.sheets[0].name;
  doc.edit([&](EditScope s) { (void)rename_sheet(s.workbook, 1, first); });  // the name is taken
  EXPECT_EQ(doc.undo_stack.size(), 1u);
  EXPECT_TRUE(doc.modified);
  EXPECT_NE(doc.workbook.sheets[1].name, first);
}

// Gestures recorded back to back keep the history bounded too.
TEST(TabrixAppSheetDoc, AThousandRecordedDragsLeaveTwoHundredSteps) {
  English en;
  SheetDoc doc(Workbook::new_blank());
  for (int i = 0; i < 1000; ++i) {
    UndoSnapshot before = doc.snapshot();
    doc.workbook.sheets[0].col_widths.insert_or_assign(0u, float(100 + i));
    doc.push_undo(std::move(before));
  }
  EXPECT_EQ(doc.undo_stack.size(), 200u);
  EXPECT_TRUE(doc.redo_stack.empty());
  for (int i = 0; i < 200; ++i) doc.undo();
  EXPECT_EQ(*doc.workbook.sheets[0].col_widths.get(0u), 899.0f);  // the state before drag 800
}

TEST(TabrixAppSheetDoc, RandomValuesChangeWithEveryRecalculation) {
  English en;
  SheetDoc doc(Workbook::new_blank());
  type(doc, 0, 0, "=RAND()");
  const double first = number_at(doc, 0, 0);
  type(doc, 1, 1, "1");
  const double second = number_at(doc, 0, 0);
  doc.undo();
  EXPECT_NE(first, second);
  EXPECT_NE(number_at(doc, 0, 0), second);
}

TEST(TabrixAppSheetDoc, TheSeedIsSevenBefore1970) {
  using namespace std::chrono;
  EXPECT_EQ(recalc_seed(system_clock::time_point(seconds(-1))), 7u);
  EXPECT_EQ(recalc_seed(system_clock::time_point(seconds(-86400 * 365))), 7u);
  EXPECT_EQ(recalc_seed(system_clock::time_point(nanoseconds(1234))), 1234u);

  // With the clock set before 1970, RAND() gives the same value every time.
  English en;
  set_recalc_clock([] { return system_clock::time_point(seconds(-100)); });
  SheetDoc doc(Workbook::new_blank());
  type(doc, 0, 0, "=RAND()");
  const double first = number_at(doc, 0, 0);
  type(doc, 1, 1, "1");
  EXPECT_EQ(number_at(doc, 0, 0), first);
  set_recalc_clock(nullptr);
}

TEST(TabrixAppSheetDoc, ARecalculationThatThrowsIsRetriedThenTheOldResultsStay) {
  English en;
  SheetDoc doc(Workbook::new_blank());
  type(doc, 0, 0, "=2+3");
  ASSERT_EQ(number_at(doc, 0, 0), 5);

  int calls = 0;
  set_recalc_probe([&] {
    if (++calls == 1) throw std::runtime_error("first try fails");
  });
  type(doc, 0, 1, "=A1*2");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(number_at(doc, 0, 1), 10);

  set_recalc_probe([] { throw std::runtime_error("always fails"); });
  type(doc, 0, 2, "=B1+1");
  EXPECT_EQ(number_at(doc, 0, 1), 10);  // the previous results stay
  EXPECT_TRUE(doc.modified);
  set_recalc_probe(nullptr);
  type(doc, 0, 3, "=C1+1");
  EXPECT_EQ(number_at(doc, 0, 3), 12) << "the next edit computes what the failed one left";
}

TEST(TabrixAppSheetDoc, TheRecalculationRunsOnItsOwnLargeStack) {
  English en;
  SheetDoc doc(Workbook::new_blank());
  std::thread::id ran_on;
  std::size_t stack = 0;
  set_recalc_probe([&] {
    ran_on = std::this_thread::get_id();
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      (void)pthread_attr_getstacksize(&attr, &stack);
      pthread_attr_destroy(&attr);
    }
  });
  type(doc, 0, 0, "=6*7");
  set_recalc_probe(nullptr);
  EXPECT_NE(ran_on, std::this_thread::get_id());
  EXPECT_GE(stack, std::size_t(512) << 20);
  EXPECT_EQ(number_at(doc, 0, 0), 42);

  // What it computes is the engine's recalculation of the document.
  type(doc, 1, 0, "=A1+1");
  const RecalcResult fresh = recalculate(doc.workbook, {}, RecalcClock{46000, 7});
  EXPECT_EQ(cell_value(fresh, doc.workbook, 0, 1, 0).as_number(), 43);
  EXPECT_EQ(number_at(doc, 1, 0), 43);
}

TEST(TabrixAppSheetDoc, SerialNumbersOfTheLocalDate) {
  struct Case {
    int y;
    unsigned m, d;
    std::int64_t seconds;
    double now, today;
  } cases[] = {
      {2024, 1, 1, 12 * 3600, 45292.5, 45292},
      {1900, 1, 1, 0, 1, 1},
      {1900, 2, 28, 0, 59, 59},
      {1900, 3, 1, 0, 61, 61},  // 60 is the 29 February 1900 that never was
      {2026, 11, 28, 6 * 3600, 46354.25, 46354},
  };
  for (const Case& c : cases) {
    auto [now, today] = serials_of(c.y, c.m, c.d, c.seconds);
    EXPECT_DOUBLE_EQ(now, c.now) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_DOUBLE_EQ(today, c.today);
  }
}

// The serials come from the injected clock and the local time zone.
TEST(TabrixAppSheetDoc, NowSerialsInBerlinAgreeWithPythonsZoneinfo) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  using namespace std::chrono;
  auto at = [](std::int64_t epoch) { return system_clock::time_point(seconds(epoch)); };
  set_recalc_clock([&] { return at(1704106800); });  // 2024-01-01 11:00 UTC
  EXPECT_EQ(now_serials(), std::make_pair(45292.5, 45292.0));
  EXPECT_EQ(today_local(), 2024);
  // Around the switches to and from summer time.
  const std::int64_t instants[] = {1711846800, 1711852200, 1729990800, 1730001600, 1730003400};
  std::string list;
  for (auto t : instants) list += std::to_string(t) + " ";
  FILE* p = ::popen(("/usr/bin/python3 -c 'import sys,datetime,zoneinfo\n"
                     "z=zoneinfo.ZoneInfo(\"Europe/Berlin\")\n"
                     "for t in sys.argv[1:]:\n"
                     " d=datetime.datetime.fromtimestamp(int(t),z)\n"
                     " print(d.year,d.month,d.day,d.hour*3600+d.minute*60+d.second)' " + list).c_str(), "r");
  ASSERT_NE(p, nullptr);
  for (auto t : instants) {
    int y = 0;
    unsigned m = 0, d = 0;
    long long secs = 0;
    ASSERT_EQ(std::fscanf(p, "%d %u %u %lld", &y, &m, &d, &secs), 4);
    EXPECT_EQ(now_serials(at(t)), serials_of(y, m, d, secs)) << t;
  }
  ::pclose(p);
  set_recalc_clock(nullptr);
  if (old) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

TEST(TabrixAppSheetDoc, CtrlArrowTargets) {
  English en;
  Workbook wb = Workbook::new_blank();
  for (std::uint32_t r : {2u, 3u, 4u, 9u}) (void)set_cell_input(wb, 0, r, 1, "1", 2026);
  SheetDoc empty(Workbook::new_blank());
  SheetDoc doc(std::move(wb));
  struct Case {
    const SheetDoc* doc;
    std::uint32_t row, col;
    int dr, dc;
    std::uint32_t to_row, to_col;
  } cases[] = {
      {&empty, 0, 0, 1, 0, 2, 0},         // empty sheet: two rows down
      {&doc, 2, 1, 1, 0, 4, 1},           // end of the filled run
      {&doc, 4, 1, 1, 0, 9, 1},           // across the gap to the next filled cell
      {&doc, 9, 1, 1, 0, 11, 1},          // below the last cell: two rows down
      {&doc, 7, 1, -1, 0, 4, 1},          // up to the next filled cell
      {&doc, 1, 5, -1, 0, 0, 5},          // nothing above: row 1
      {&doc, 0, 16383, 0, 1, 0, 16383},   // at the right edge: stays
      {&doc, 0, 0, -1, 0, 0, 0},          // at the top: stays
      {&doc, 3, 0, 0, 1, 3, 1},           // right into a filled cell
  };
  for (const Case& c : cases) {
    auto [r, col] = c.doc->ctrl_arrow_target(c.row, c.col, c.dr, c.dc);
    EXPECT_EQ(r, c.to_row) << c.row << "," << c.col << " step " << c.dr << "," << c.dc;
    EXPECT_EQ(col, c.to_col) << c.row << "," << c.col << " step " << c.dr << "," << c.dc;
  }
}

TEST(TabrixAppSheetDoc, OverlappingValidationsAndRulesGo) {
  std::vector<ListValidation> v(3);
  v[0].area = *parse_area("C5:D9");
  v[1].area = *parse_area("D6:D9");
  v[2].area = *parse_area("A1");
  remove_overlapping_validations(v, *parse_area("B2:C5"));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].area, *parse_area("D6:D9"));
  std::vector<CondFormat> rules(2);
  rules[0].area = *parse_area("B5");
  rules[1].area = *parse_area("C6");
  remove_overlapping_rules(rules, *parse_area("B2:C5"));
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].area, *parse_area("C6"));
}

}  // namespace
}  // namespace tabrix_app
