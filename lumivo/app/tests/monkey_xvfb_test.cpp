// Random input through the real event path for a bounded time, on an empty
// window and on a real document; see shared/gui/tests/xvfb_monkey.hpp for
// what fails the run and how to replay one.

#include "shared/gui/tests/xvfb_monkey.hpp"
#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace {

gui::testing::MonkeyCase lumivo_monkey(bool with_document) {
  gui::testing::MonkeyCase c;
  c.name = with_document ? "lumivo-document" : "lumivo";
  c.program = LUMIVO_PROGRAM;
  if (with_document) c.document = gui::testing::corpus_file("pptx/slideshow_63200.pptx");
  c.env = {"TALVO_SPRACHE=de"};
  c.seed = with_document ? 2 : 1;
  return c;
}

class LumivoMonkey : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    if (GetParam() && lumivo_monkey(true).document.empty()) GTEST_SKIP() << "the corpus is not here";
  }
};

TEST_P(LumivoMonkey, RandomInputEndsNothing) {
  gui::testing::Monkey monkey(lumivo_monkey(GetParam()));
  const std::string failure = monkey.run();
  EXPECT_TRUE(failure.empty()) << failure;
}

INSTANTIATE_TEST_SUITE_P(Windows, LumivoMonkey, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithADocument" : "Empty"; });

}  // namespace

namespace {

// A thousand random edits of a slide's text keep the program's memory near
// what the first hundred took. The sanitizer keeps freed memory aside unless
// told not to.
TEST(LumivoMemory, AThousandEditsStayNearTheFirstHundred) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  auto c = lumivo_monkey(true);
  if (c.document.empty()) GTEST_SKIP() << "the corpus is not here";
  c.name = "lumivo-memory";
  c.env.push_back("QUENLOFT_MONKEY_ASAN=quarantine_size_mb=0:detect_leaks=0");
  gui::testing::Monkey monkey(c);
  const auto mb = monkey.edit_memory(100, 1000, 2);
  ASSERT_TRUE(mb.has_value()) << "the program ended or did not start";
  std::printf("memory: %.0f MB after 100 edits, %.0f MB after 1000\n", mb->first, mb->second);
  EXPECT_LT(mb->second, mb->first + 50);
}

}  // namespace
