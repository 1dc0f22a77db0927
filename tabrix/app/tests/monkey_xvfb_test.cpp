// Random input through the real event path for a bounded time, on an empty
// window and on a real document; see shared/gui/tests/xvfb_monkey.hpp for
// what fails the run and how to replay one.

#include "shared/gui/tests/xvfb_monkey.hpp"
#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace {

enum class Start { Empty, WithADocument, WithTablesAndCharts };

gui::testing::MonkeyCase tabrix_monkey(Start start) {
  gui::testing::MonkeyCase c;
  c.program = TABRIX_PROGRAM;
  c.env = {"TALVO_SPRACHE=de"};
  switch (start) {
    case Start::Empty:
      c.name = "tabrix";
      c.seed = 4;
      break;
    case Start::WithADocument:
      c.name = "tabrix-document";
      c.document = gui::testing::corpus_file("xlsx/spreadsheet_commentTest.xlsx");
      c.seed = 2;
      break;
    case Start::WithTablesAndCharts:
      // 300 rows of formulas in a table, lookups in another, three charts,
      // one of them on cells at the sheet's bottom (data/make_tables_charts.py).
      c.name = "tabrix-tables-charts";
      c.document = std::filesystem::path(QUENLOFT_SOURCE_DIR) / "tabrix/app/tests/data/tables_charts.xlsx";
      c.seed = 5;
      break;
  }
  return c;
}

class TabrixMonkey : public ::testing::TestWithParam<Start> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    if (GetParam() == Start::WithADocument && tabrix_monkey(GetParam()).document.empty())
      GTEST_SKIP() << "the corpus is not here";
  }
};

TEST_P(TabrixMonkey, RandomInputEndsNothing) {
  gui::testing::Monkey monkey(tabrix_monkey(GetParam()));
  const std::string failure = monkey.run();
  EXPECT_TRUE(failure.empty()) << failure;
}

INSTANTIATE_TEST_SUITE_P(Windows, TabrixMonkey,
                         ::testing::Values(Start::Empty, Start::WithADocument, Start::WithTablesAndCharts),
                         [](const auto& info) {
                           switch (info.param) {
                             case Start::Empty: return "Empty";
                             case Start::WithADocument: return "WithADocument";
                             case Start::WithTablesAndCharts: return "WithTablesAndCharts";
                           }
                           return "";
                         });

}  // namespace
