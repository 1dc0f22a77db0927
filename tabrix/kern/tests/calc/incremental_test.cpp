// The incremental update against full recalculations: random edits of
// generated and real-world workbooks, each followed by both, must give the
// same results bit for bit; and an edit of one input computes only what
// reads it.

#include "tabrix/kern/calc/incremental.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "shared/platform/threads.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/tests/calc/incremental_edits.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_kern {
namespace {

using incremental_testing::difference;
using incremental_testing::random_edit;

// Deep chains recurse: the checks run on a thread with a large stack.
void on_large_stack(const std::function<void()>& body) {
  auto thread = platform::start_thread({"incr-test", std::size_t(256) << 20}, [&] {
    ScopedUiLanguage english(UiLanguage::English);
    body();
  });
  ASSERT_TRUE(thread.has_value());
  thread->join();
}

void put(Workbook& wb, std::size_t sheet, std::uint32_t row, std::uint32_t col, const std::string& text) {
  auto parsed = parse_formula(text, false);
  ASSERT_TRUE(parsed.has_value()) << text;
  wb.sheets[sheet].set_content(row, col, CellContent(*parsed));
}

// The benchmark's sheet (A = i, B = A*2+1, C = IF(...), every 10th row D sums
// the last 10 C cells) and a second sheet reading it through a defined name.
Workbook generated(std::uint32_t rows) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Data"));
  wb.sheets.push_back(Sheet::named("Summary"));
  const std::string half = std::to_string(rows / 2);
  for (std::uint32_t i = 1; i <= rows; ++i) {
    const std::string r = std::to_string(i);
    wb.sheets[0].set_content(i - 1, 0, CellContent(Value::number(i)));
    put(wb, 0, i - 1, 1, "=A" + r + "*2+1");
    put(wb, 0, i - 1, 2, "=IF(B" + r + ">" + half + ",B" + r + "-A" + r + ",A" + r + "+B" + r + ")");
    if (i % 10 == 0) put(wb, 0, i - 1, 3, "=SUM(C" + std::to_string(i - 9) + ":C" + r + ")");
  }
  auto total = parse_formula("=SUM(Data!$D$1:$D$1000)", false);
  wb.names.push_back({"Total", *total});
  put(wb, 1, 0, 0, "=Total");
  put(wb, 1, 1, 0, "=Data!A1+Data!C2");
  put(wb, 1, 2, 0, "=SEQUENCE(3)");
  put(wb, 1, 2, 1, "=A3:A5*2");
  put(wb, 1, 6, 0, "=TODAY()");
  put(wb, 1, 7, 0, "=SUM(Data!C:C)");
  return wb;
}

// Applies `edits` random edits; after each, the update and a full
// recalculation of the same workbook must agree.
// Returns how many of the updates were incremental.
int check_edits(Workbook wb, std::uint32_t seed, int edits, const std::string& label) {
  std::mt19937 rng(seed);
  incremental_testing::Pick pick = [&](std::uint32_t bound) { return std::uint32_t(rng() % bound); };
  IncrementalRecalc incremental;
  RecalcResult updated;
  RecalcClock clock{45000.25, 9};
  incremental.update(wb, updated, clock);
  RecalcResult full = updated;
  int incremental_count = 0;
  for (int i = 0; i < edits; ++i) {
    std::optional<StructureShift> shift;
    const std::string what = random_edit(wb, updated, pick, &shift);
    clock.now += 0.125;
    if (incremental.update(wb, updated, clock, shift ? &*shift : nullptr)) ++incremental_count;
    full = recalculate(wb, full, clock);
    const std::string why = difference(updated, full);
    EXPECT_TRUE(why.empty()) << label << ", edit " << i << " (" << what << "): " << why;
    if (!why.empty()) break;
  }
  return incremental_count;
}

TEST(IncrementalRecalc, RandomEditsOfAGeneratedWorkbookMatchFullRecalculation) {
  on_large_stack([] {
    int incremental = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
      incremental += check_edits(generated(200), seed, 60, "seed " + std::to_string(seed));
    EXPECT_GT(incremental, 6 * 60 / 2);  // most edits are updated, not recomputed
  });
}

// The open and edit benchmarks' workbook (A = i, B = A*2+1, C = IF(B>N,
// B-A, A+B), every 100th row D sums the last 100 C cells), smaller.
Workbook benchmark_workbook(std::uint32_t rows) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  const std::string half = std::to_string(rows);
  for (std::uint32_t i = 1; i <= rows; ++i) {
    const std::string r = std::to_string(i);
    wb.sheets[0].set_content(i - 1, 0, CellContent(Value::number(i)));
    put(wb, 0, i - 1, 1, "=A" + r + "*2+1");
    put(wb, 0, i - 1, 2, "=IF(B" + r + ">" + half + ",B" + r + "-A" + r + ",A" + r + "+B" + r + ")");
    if (i % 100 == 0) put(wb, 0, i - 1, 3, "=SUM(C" + std::to_string(i - 99) + ":C" + r + ")");
  }
  return wb;
}

TEST(IncrementalRecalc, RandomEditsOfTheBenchmarkWorkbookMatchFullRecalculation) {
  on_large_stack([] {
    int incremental = 0;
    for (std::uint32_t seed = 21; seed <= 22; ++seed)
      incremental += check_edits(benchmark_workbook(2000), seed, 30, "seed " + std::to_string(seed));
    EXPECT_GT(incremental, 2 * 30 / 2);
  });
}

std::filesystem::path corpus_dir() {
  std::filesystem::path root(QUENLOFT_SOURCE_DIR);
  std::filesystem::path dir = root / ".." / "shared" / "corpus" / "poi" / "xlsx";
  if (!std::filesystem::is_directory(dir)) dir = root / ".." / ".." / "shared" / "corpus" / "poi" / "xlsx";
  return dir;
}

TEST(IncrementalRecalc, RandomEditsOfCorpusWorkbooksMatchFullRecalculation) {
  const auto dir = corpus_dir();
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::size_t checked = 0, counted_edits = 0;
  int incremental = 0;
  // A longer run for a search by hand: TABRIX_INCREMENTAL_EDITS=200, and
  // TABRIX_INCREMENTAL_FILE=<name> for one workbook.
  const char* more = std::getenv("TABRIX_INCREMENTAL_EDITS");
  const int edits_per_file = more ? std::max(1, std::atoi(more)) : 8;
  on_large_stack([&] {
    std::uint32_t seed = 100;
    for (const auto& path : files) {
      std::ifstream in(path, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
      // Every workbook that opens; the edits bring formulas to those without.
      auto wb = xlsx::open_xlsx(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
      if (!wb || wb->sheets.empty()) continue;
      std::size_t cells = 0;
      for (const auto& sheet : wb->sheets) cells += sheet.cells.size();
      ++seed;
      if (const char* only = std::getenv("TABRIX_INCREMENTAL_FILE"); only && path.filename() != only) continue;
      // Large workbooks get fewer edits: each is followed by a whole recalculation.
      const int edits = cells > 20'000 ? std::max(1, edits_per_file / 4) : edits_per_file;
      incremental += check_edits(std::move(*wb), seed, edits, path.filename().string());
      if (::testing::Test::HasFailure()) return;
      ++checked;
      counted_edits += std::size_t(edits);
    }
  });
  if (std::getenv("TABRIX_INCREMENTAL_FILE")) return;
  EXPECT_GT(checked, 250u);
  // Long runs gather cycles and random numbers, which are computed in full.
  if (!more) EXPECT_GT(std::size_t(incremental), counted_edits / 2);
}

TEST(IncrementalRecalc, AnInputEditComputesOnlyWhatReadsIt) {
  on_large_stack([] {
    Workbook wb = generated(1000);
    IncrementalRecalc incremental;
    RecalcResult results;
    const RecalcClock clock{45000, 1};
    EXPECT_FALSE(incremental.update(wb, results, clock));
    wb.sheets[0].set_content(4, 0, CellContent(Value::number(40)));  // A5
    ASSERT_TRUE(incremental.update(wb, results, clock));
    // B5, C5, D10, the name's reader, C:C's reader and TODAY.
    EXPECT_EQ(incremental.stats().changed_cells, 1u);
    EXPECT_EQ(incremental.stats().evaluated, 6u);
    EXPECT_EQ(results.values.find(CellKey{0, 4, 1})->as_number(), 81);
    EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "");

    // A style leaves every result alone and computes only the volatile cell.
    CellStyle bold;
    bold.bold = true;
    wb.sheets[0].set_style(7, 0, bold);
    ASSERT_TRUE(incremental.update(wb, results, clock));
    EXPECT_EQ(incremental.stats().changed_cells, 0u);
    EXPECT_EQ(incremental.stats().evaluated, 1u);
  });
}

// Formulas copied down a column read alike, each what the one above reads
// or that one row lower: the index keeps one record per run of them, not
// one per formula and read (a sheet of a million such rows once held
// 200 MB of it). An edit reaches exactly the formulas that read the cell,
// also after a formula of a run was changed and split it.
TEST(IncrementalRecalc, CopiedFormulasShareTheirIndexRecords) {
  on_large_stack([] {
    Workbook wb;
    wb.sheets.push_back(Sheet::named("Data"));
    const std::uint32_t rows = 20000;
    wb.sheets[0].set_content(0, 6, CellContent(Value::number(1)));  // G1
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::string n = std::to_string(r + 1), below = std::to_string(r + 2), tenth = std::to_string(r + 10);
      wb.sheets[0].set_content(r, 0, CellContent(Value::number(r)));
      put(wb, 0, r, 1, "=A" + n + "*2");                        // moving
      put(wb, 0, r, 2, "=A" + n + "+A" + below);                // two moving reads that overlap
      put(wb, 0, r, 3, "=SUM(A" + n + ":A" + tenth + ")");       // a moving range
      put(wb, 0, r, 5, "=$G$1+B" + n);                          // fixed and moving
    }
    IncrementalRecalc incremental;
    RecalcResult results;
    const RecalcClock clock{45000, 1};
    EXPECT_FALSE(incremental.update(wb, results, clock));
    EXPECT_LT(incremental.index_records(), 50u) << "80,000 formulas";

    // A100: B100, F100, C99, C100 and D91 to D100.
    wb.sheets[0].set_content(99, 0, CellContent(Value::number(-7)));
    ASSERT_TRUE(incremental.update(wb, results, clock));
    EXPECT_EQ(incremental.stats().evaluated, 14u);
    EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "");

    // B5000 leaves its run; A5000 still reaches it and the runs around it.
    put(wb, 0, 4999, 1, "=A5000*3");
    ASSERT_TRUE(incremental.update(wb, results, clock));
    EXPECT_EQ(incremental.stats().evaluated, 2u) << "B5000 and F5000";
    wb.sheets[0].set_content(4999, 0, CellContent(Value::number(0.5)));
    ASSERT_TRUE(incremental.update(wb, results, clock));
    EXPECT_EQ(incremental.stats().evaluated, 14u);
    for (std::uint32_t r : {4998u, 4999u, 5000u}) {
      wb.sheets[0].set_content(r, 0, CellContent(Value::number(r * 3.0)));
      ASSERT_TRUE(incremental.update(wb, results, clock));
      EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "") << r;
    }
    // G1: every F, computed as a whole pass.
    wb.sheets[0].set_content(0, 6, CellContent(Value::number(2)));
    EXPECT_FALSE(incremental.update(wb, results, clock));
    EXPECT_EQ(results.values.find(CellKey{0, 19999, 5})->as_number(), 2 + 2 * 19999);
    EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "");
  });
}

// An edit that most formulas read is computed as a whole pass, which runs
// on several threads and looks up no dependencies: computed cell by cell it
// once cost several times the whole recalculation. The index stays, so the
// next small edit is an update again.
TEST(IncrementalRecalc, AnEditMostFormulasReadComputesEverything) {
  on_large_stack([] {
    Workbook wb;
    wb.sheets.push_back(Sheet::named("Data"));
    const std::uint32_t rows = 20000;
    wb.sheets[0].set_content(0, 6, CellContent(Value::number(1)));  // G1
    for (std::uint32_t r = 0; r < rows; ++r) {
      wb.sheets[0].set_content(r, 0, CellContent(Value::number(r)));
      put(wb, 0, r, 1, "=A" + std::to_string(r + 1) + "*2");
      if (r < rows / 2) put(wb, 0, r, 5, "=$G$1+B" + std::to_string(r + 1));  // half the formulas read G1
    }
    IncrementalRecalc incremental;
    RecalcResult results;
    const RecalcClock clock{45000, 1};
    EXPECT_FALSE(incremental.update(wb, results, clock));
    wb.sheets[0].set_content(0, 6, CellContent(Value::number(5)));
    EXPECT_FALSE(incremental.update(wb, results, clock)) << "10,000 of 30,000 formulas to compute";
    EXPECT_TRUE(incremental.stats().full);
    EXPECT_EQ(results.values.find(CellKey{0, 9999, 5})->as_number(), 5 + 2 * 9999);
    EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "");
    // A tenth of the share: computed cell by cell.
    for (std::uint32_t r = rows / 2; r < rows / 2 + 500; ++r) put(wb, 0, r, 5, "=$H$1+B" + std::to_string(r + 1));
    EXPECT_TRUE(incremental.update(wb, results, clock));
    wb.sheets[0].set_content(0, 7, CellContent(Value::number(3)));  // H1
    EXPECT_TRUE(incremental.update(wb, results, clock));
    EXPECT_EQ(incremental.stats().evaluated, 500u);
    EXPECT_EQ(results.values.find(CellKey{0, rows / 2, 5})->as_number(), 3 + 2 * 10000);
    EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "");
    // And back to most: the whole pass again, with the same results.
    wb.sheets[0].set_content(0, 6, CellContent(Value::number(-1)));
    EXPECT_FALSE(incremental.update(wb, results, clock));
    EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "");
  });
}

// An inserted or deleted row moves the results with the cells: only the
// formulas the shift rewrote (the sums over the edited rows) and what reads
// them are computed again.
TEST(IncrementalRecalc, InsertedAndDeletedRowsMoveTheResults) {
  on_large_stack([] {
    Workbook wb = benchmark_workbook(2000);
    IncrementalRecalc incremental;
    RecalcResult results;
    const RecalcClock clock{45000, 1};
    incremental.update(wb, results, clock);
    for (const std::int64_t count : {std::int64_t(2), std::int64_t(-1)}) {
      ShiftReport report;
      ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 1049, count, &report));
      const StructureShift shift{0, Axis::Rows, 1049, count, report.rewritten};
      ASSERT_TRUE(incremental.update(wb, results, clock, &shift)) << count;
      EXPECT_LT(incremental.stats().evaluated, 10u) << count;  // D1100 and whatever reads the sheet's extent
      EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "") << count;
    }
  });
}

// The conditional aggregates read their ranges in the shape of the first:
// SUMIF(A1:A5,">2",B1) sums B1:B5, so an edit of B4 reaches it.
TEST(IncrementalRecalc, RangesReadInTheShapeOfAnotherAreDependencies) {
  on_large_stack([] {
    Workbook wb;
    wb.sheets.push_back(Sheet::named("S"));
    for (std::uint32_t r = 0; r < 5; ++r) {
      wb.sheets[0].set_content(r, 0, CellContent(Value::number(r + 1)));
      wb.sheets[0].set_content(r, 1, CellContent(Value::number(10 * (r + 1))));
    }
    put(wb, 0, 0, 2, "=SUMIF(A1:A5,\">2\",B1)");
    put(wb, 0, 1, 2, "=COUNTIFS(A1:A5,\">0\",B1,\">35\")");
    put(wb, 0, 2, 2, "=AVERAGEIFS(B1,A1:A5,\">3\")");
    IncrementalRecalc incremental;
    RecalcResult results;
    const RecalcClock clock{45000, 1};
    incremental.update(wb, results, clock);
    EXPECT_EQ(results.values.find(CellKey{0, 0, 2})->as_number(), 120);
    wb.sheets[0].set_content(3, 1, CellContent(Value::number(1000)));  // B4
    ASSERT_TRUE(incremental.update(wb, results, clock));
    EXPECT_EQ(results.values.find(CellKey{0, 0, 2})->as_number(), 1080);
    EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "");
  });
}

TEST(IncrementalRecalc, WhatTheDependenciesCannotSayIsComputedInFull) {
  on_large_stack([] {
    Workbook wb = generated(50);
    IncrementalRecalc incremental;
    RecalcResult results;
    const RecalcClock clock{45000, 1};
    incremental.update(wb, results, clock);
    struct Case {
      const char* what;
      std::function<void(Workbook&)> edit;
    };
    const std::vector<Case> cases = {
        {"a sheet renamed", [](Workbook& w) { w.sheets[1].name = "Other"; }},
        {"a name added", [](Workbook& w) { w.names.push_back({"Extra", *parse_formula("=1", false)}); }},
        {"a row hidden", [](Workbook& w) { w.sheets[0].hidden_rows.insert(2); }},
        {"a value in a spill", [](Workbook& w) { w.sheets[1].set_content(3, 0, CellContent(Value::number(1))); }},
        {"a random number", [](Workbook& w) { put(w, 0, 0, 5, "=RAND()"); }},
        {"a cycle", [](Workbook& w) {
           w.sheets[0].set_content(0, 5, CellContent());
           put(w, 0, 0, 0, "=C1");
         }},
    };
    for (const Case& c : cases) {
      c.edit(wb);
      EXPECT_FALSE(incremental.update(wb, results, clock)) << c.what;
      EXPECT_EQ(difference(results, recalculate(wb, results, clock)), "") << c.what;
    }
    // Texts of results follow the kernel language: another one computes all.
    Workbook plain = generated(20);
    incremental.update(plain, results, clock);
    EXPECT_TRUE(incremental.update(plain, results, clock));
    ScopedUiLanguage german(UiLanguage::German);
    EXPECT_FALSE(incremental.update(plain, results, clock));
  });
}

}  // namespace
}  // namespace tabrix_kern
