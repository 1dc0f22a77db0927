/*
 * Saves workbooks to a temporary folder, reads them back through FileOpening on its worker, and
 * checks the answer, the progress share and the wake-up callback. The tests poll take() through
 * wait(), which hands the one outcome over, either a workbook with its results or an error text.
 * The last test drops the opening without asking for an answer. file_to_open, which picks a path
 * from the program's arguments, is checked along the way.
 */
#include "tabrix/app/opening.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tabrix/app/files.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/xlsx/messages.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;

// Waits (generously) for the worker's answer.
FileOpening::Outcome wait(FileOpening& opening) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto outcome = opening.take()) return std::move(*outcome);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "no answer from the worker";
  // ADD_FAILURE doesn't end the test, so callers still need an outcome: an error, which stops them
  // at their own ASSERT.
  return std::unexpected(std::string("timeout"));
}

TEST(TabrixAppOpening, ReadsTheFileOnAWorkerAndCountsWhatItRead) {
  test::TempDir dir;
  tabrix_kern::Workbook wb = tabrix_kern::Workbook::new_blank();
  for (std::uint32_t r = 0; r < 5000; ++r)
    wb.sheets[0].set_content(r, 0, tabrix_kern::CellContent(tabrix_kern::Value::number(r)));
  SheetDoc source(std::move(wb));
  ASSERT_TRUE(save_file(source, dir / "zahlen.xlsx"));
  // Declared before the opening, so it is destroyed after it: the callback holds a reference to
  // it. Atomic because the callback may run on the worker.
  std::atomic<int> woken{0};
  auto opening = FileOpening::start(dir / "zahlen.xlsx", [&] { ++woken; });
  EXPECT_EQ(opening->path(), dir / "zahlen.xlsx");
  auto outcome = wait(*opening);
  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  // Row 4999 is the last of the 5000 rows, and each holds its own index.
  EXPECT_EQ(tabrix_kern::cell_value(outcome->results, outcome->workbook, 0, 4999, 0).as_number(), 4999);
  EXPECT_EQ(outcome->path, dir / "zahlen.xlsx");
  EXPECT_DOUBLE_EQ(opening->share(), 1.0) << "every byte of the sheet counted";
  EXPECT_EQ(woken.load(), 1);
  EXPECT_FALSE(opening->take()) << "one answer only";
}

TEST(TabrixAppOpening, AFileThatCannotBeOpenedGivesItsMessage) {
  test::TempDir dir;
  // Starts with a zip signature but no archive follows, so a look at the first bytes isn't enough
  // to refuse it.
  test::write_text(dir / "kaputt.xlsx", "PK\x03\x04 kein Paket");
  auto opening = FileOpening::start(dir / "kaputt.xlsx", {});
  auto outcome = wait(*opening);
  ASSERT_FALSE(outcome.has_value());
  EXPECT_FALSE(outcome.error().empty());
  EXPECT_EQ(file_to_open({(dir / "kaputt.xlsx").string()}), dir / "kaputt.xlsx");
  EXPECT_FALSE(file_to_open({dir.path.string()})) << "a folder is no file";
  EXPECT_FALSE(file_to_open({"--beispiel"}));
  EXPECT_FALSE(file_to_open({}));
  EXPECT_EQ(file_to_open({(dir / "fehlt.xlsx").string()}), dir / "fehlt.xlsx") << "its open error says it is not there";
}

// A window closed while its file is read waits for the worker, which uses
// nothing of the window.
TEST(TabrixAppOpening, EndingWhileReadingWaitsForTheWorker) {
  test::TempDir dir;
  tabrix_kern::Workbook wb = tabrix_kern::Workbook::new_blank();
  for (std::uint32_t r = 0; r < 20000; ++r)
    wb.sheets[0].set_content(r, 0, tabrix_kern::CellContent(tabrix_kern::Value::number(r)));
  SheetDoc source(std::move(wb));
  ASSERT_TRUE(save_file(source, dir / "gross.xlsx"));
  auto opening = FileOpening::start(dir / "gross.xlsx", {});
  opening.reset();
  SUCCEED();
}

}  // namespace
}  // namespace tabrix_app
