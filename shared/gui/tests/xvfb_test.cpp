// Runs the example program on a real X server (Xvfb, Mesa's software GL) and
// keeps its screenshot under the build folder for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "shared/gui/tests/xvfb_support.hpp"

namespace {

using namespace gui::testing;

std::filesystem::path artefacts() {
  std::filesystem::path out = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "gui";
  std::filesystem::create_directories(out);
  return out;
}

// Runs the example with `args` on the display; its exit code.
std::optional<int> run_example(const Xvfb& x, std::vector<std::string> args) {
  std::vector<std::string> env = display_env(x);
  args.insert(args.begin(), GUI_XVFB_DEMO);
  pid_t demo = spawn(args, env);
  if (demo <= 0) return std::nullopt;
  return wait_for(demo, 120);
}

TEST(Xvfb, ExampleOpensTwoWindowsDrawsClosesOneAndExits) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  std::filesystem::path shot = artefacts() / "two_windows.png";
  std::filesystem::remove(shot);
  auto rc = run_example(x, {shot.string()});
  ASSERT_TRUE(rc) << "the example did not finish";
  EXPECT_EQ(*rc, 0);
  ASSERT_TRUE(std::filesystem::exists(shot));
  // Both windows' fills must be on screen; ImageMagick reads the pixels back.
  if (on_path("convert")) {
    EXPECT_EQ(pixel(shot, 80, 300), "srgb(40,70,120)") << "the root window's left panel";
    EXPECT_EQ(pixel(shot, 700, 200), "srgb(30,140,80)") << "the second window's central panel";
    EXPECT_EQ(pixel(shot, 700, 480), "srgb(200,120,30)") << "the immediate window";
  }
}

TEST(Xvfb, TestPageOfTextAndShapes) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  std::filesystem::path shot = artefacts() / "text_and_shapes.png";
  std::filesystem::remove(shot);
  auto rc = run_example(x, {"--page", shot.string()});
  ASSERT_TRUE(rc) << "the example did not finish";
  EXPECT_EQ(*rc, 0);
  ASSERT_TRUE(std::filesystem::exists(shot));
  if (on_path("convert")) {
    EXPECT_EQ(pixel(shot, 850, 75), "srgb(240,180,20)") << "inside the concave star";
    EXPECT_EQ(pixel(shot, 876, 39), "srgb(255,255,255)") << "between two of its points";
    EXPECT_EQ(pixel(shot, 720, 200), "srgb(255,255,255)") << "the ring's hole";
    EXPECT_EQ(pixel(shot, 720, 168), "srgb(40,150,90)") << "the ring";
  }
}

TEST(Xvfb, IdleWindowRunsNoFrames) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  auto rc = run_example(x, {"--idle"});
  ASSERT_TRUE(rc) << "the example did not finish";
  EXPECT_EQ(*rc, 0) << "an idle window kept running frames";
}

TEST(Xvfb, WindowSystemEventsBecomeOurEvents) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  auto rc = run_example(x, {"--input"});
  ASSERT_TRUE(rc) << "the example did not finish";
  EXPECT_EQ(*rc, 0) << "SDL's events did not arrive as expected (see the example's output)";
}

}  // namespace

namespace {
TEST(Xvfb, HtmlAndTextShareOneClipboardOwnership) {
  if (!gui::testing::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  gui::testing::Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  auto rc = run_example(x, {"--html-clipboard"});
  ASSERT_TRUE(rc) << "the example did not finish";
  EXPECT_EQ(*rc, 0) << "xclip did not read back text/html and UTF8_STRING";
}
}  // namespace

namespace {
// A display that is not there must end the program with an error; SDL's
// fall-back drivers would leave it running with no window anyone can see.
TEST(Xvfb, AnUnreachableDisplayEndsTheProgram) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("SDL_VIDEODRIVER=", 0) != 0 && s.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
        s.rfind("ASAN_OPTIONS=", 0) != 0)
      env.push_back(s);
  }
  env.push_back("DISPLAY=:65000");  // no server answers there
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  const pid_t demo = gui::testing::spawn({GUI_XVFB_DEMO, "--idle"}, env);
  ASSERT_GT(demo, 0);
  const auto rc = gui::testing::wait_for(demo, 60);
  ASSERT_TRUE(rc) << "the program kept running without a display";
  EXPECT_NE(*rc, 0);
}
}  // namespace

namespace {
// Servers started at once each get a display of their own, and a number
// another server holds (one started without a lease) is passed over.
TEST(Xvfb, ServersStartedTogetherEachHaveADisplayOfTheirOwn) {
  if (!gui::testing::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  using namespace gui::testing;
  constexpr int kServers = 6;
  std::vector<std::unique_ptr<Xvfb>> servers(kServers);
  std::vector<std::thread> starting;
  std::vector<int> started(kServers, 0);
  for (int i = 0; i < kServers; ++i)
    starting.emplace_back([&, i] {
      servers[std::size_t(i)] = std::make_unique<Xvfb>();
      started[std::size_t(i)] = servers[std::size_t(i)]->start("320x240x24");
    });
  for (auto& t : starting) t.join();
  std::set<std::string> displays;
  for (int i = 0; i < kServers; ++i) {
    ASSERT_TRUE(started[std::size_t(i)]) << "server " << i << " did not start";
    displays.insert(servers[std::size_t(i)]->display);
  }
  EXPECT_EQ(displays.size(), std::size_t(kServers));

  // A number free a moment ago, then taken by a server of someone else's.
  DisplayLease lease;
  ASSERT_TRUE(lease.take());
  const int foreign = lease.number();
  lease.release();
  const pid_t other = spawn({"Xvfb", ":" + std::to_string(foreign), "-nolisten", "tcp"}, {});
  ASSERT_GT(other, 0);
  const auto deadline = deadline_in(30);
  while (!display_taken(foreign) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(display_taken(foreign)) << "the other server did not come up on :" << foreign;
  DisplayLease next;
  ASSERT_TRUE(next.take(foreign - 1));
  EXPECT_NE(next.number(), foreign);
  for (const auto& s : servers) EXPECT_NE(":" + std::to_string(next.number()), s->display);
  kill(other, SIGTERM);
  wait_for(other, 30);
}
}  // namespace
