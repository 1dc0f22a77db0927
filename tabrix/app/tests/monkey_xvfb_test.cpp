// Random input through the real event path for a bounded time, on an empty
// window and on a real document; see shared/gui/tests/xvfb_monkey.hpp for
// what fails the run and how to replay one.

#include "shared/gui/tests/xvfb_monkey.hpp"
#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace {

gui::testing::MonkeyCase tabrix_monkey(bool with_document) {
  gui::testing::MonkeyCase c;
  c.name = with_document ? "tabrix-document" : "tabrix";
  c.program = TABRIX_PROGRAM;
  if (with_document) c.document = gui::testing::corpus_file("xlsx/spreadsheet_commentTest.xlsx");
  c.env = {"TALVO_SPRACHE=de"};
  c.seed = with_document ? 2 : 4;
  return c;
}

class TabrixMonkey : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    if (GetParam() && tabrix_monkey(true).document.empty()) GTEST_SKIP() << "the corpus is not here";
  }
};

TEST_P(TabrixMonkey, RandomInputEndsNothing) {
  gui::testing::Monkey monkey(tabrix_monkey(GetParam()));
  const std::string failure = monkey.run();
  EXPECT_TRUE(failure.empty()) << failure;
}

INSTANTIATE_TEST_SUITE_P(Windows, TabrixMonkey, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithADocument" : "Empty"; });

}  // namespace
