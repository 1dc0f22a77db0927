// Random input through the real event path for a bounded time on the demo
// mailbox; see shared/gui/tests/xvfb_monkey.hpp for what fails the run and
// how to replay one.

#include "shared/gui/tests/xvfb_monkey.hpp"

namespace {

TEST(OrbiskMonkey, RandomInputEndsNothing) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  gui::testing::MonkeyCase c;
  c.name = "orbisk";
  c.program = std::string(QUENLOFT_BINARY_DIR) + "/orbisk/orbisk";
  c.args = {"--demo"};
  c.env = {"TALVO_SPRACHE=de"};
  c.seed = 3;
  gui::testing::Monkey monkey(c);
  const std::string failure = monkey.run();
  EXPECT_TRUE(failure.empty()) << failure;
}

}  // namespace
