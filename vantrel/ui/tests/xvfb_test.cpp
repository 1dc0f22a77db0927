// Under an Xvfb of its own, the windows and lists the program reaches only
// with the ribbon and the cloud library, on the real frame, in three looks
// and two languages; screenshots in build/test/artefacts/vantrel_ui/.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/ui/tests/support.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace vantrel_ui {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* look;
  const char* language;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.language << "_" << c.look; }

// Starts `program look language panel`, waits for its window titled
// `title`, and saves a screenshot of the screen as `png`.
void shoot(gui::testing::Xvfb& x, const char* program, const char* title, const Case& c, const std::string& panel,
           const fs::path& png) {
  std::vector<std::string> env = gui::testing::display_env(x);
  fs::path log = png;
  log.replace_extension(".log");
  env.push_back("LOG=" + log.string());
  // A sheet that opens a drop-down clicks through xdotool of its own and
  // then writes this file.
  fs::path done = png;
  done.replace_extension(".done");
  fs::remove(done);
  env.push_back("SHEET_DONE=" + done.string());
  const bool clicks = panel == "table" || panel == "page-color" || panel == "font-color";
  // Under load a window now and then stays unmapped for good while its
  // program idles; such a start is given up after a minute and repeated.
  pid_t pid = -1;
  bool shown = false;
  std::string window;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    if (pid > 0) {
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
    }
    pid = gui::testing::spawn({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$LOG\"", program, c.look, c.language, panel}, env);
    ASSERT_GT(pid, 0);
    const auto until = gui::testing::deadline_in(60);
    while (!shown && std::chrono::steady_clock::now() < until) {
      platform::RunOptions o;
      o.extra_env = {{"DISPLAY", x.display}};
      if (auto r = platform::run_program({"xdotool", "search", "--onlyvisible", "--name", std::string("^") + title + "$"}, o))
        if ((shown = !r->out.empty())) window = r->out.substr(0, r->out.find('\n'));
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  EXPECT_TRUE(shown) << panel << "\n" << platform::read_file(log, 1 << 20).value_or("");
  // The picture once the program has drawn its frames and the screen holds
  // still (a list fading or sliding in).
  if (shown) {
    if (clicks) { EXPECT_TRUE(gui::testing::wait_for_file(done, 60)) << panel << ": the sheet's click did not end"; }
    EXPECT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << panel << ": no answer";
    const auto g = gui::testing::window_geometry(window, env);
    EXPECT_TRUE(gui::testing::screen_at_rest(x.display, g.x, g.y, g.w, g.h)) << panel << ": never still";
  }
  platform::RunOptions o;
  o.extra_env = {{"DISPLAY", x.display}};
  (void)platform::run_program({"import", "-window", "root", png.string()}, o);
  fs::remove(done);
  kill(pid, SIGKILL);
  gui::testing::wait_for(pid, 10);
  EXPECT_TRUE(fs::exists(png));
}

class UiGallery : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
  }
  fs::path dir() const {
    const fs::path d = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_ui";
    fs::create_directories(d);
    return d;
  }
  std::string name(std::string_view panel) const {
    return std::string(panel) + "_" + GetParam().language + "_" + GetParam().look + ".png";
  }
};

TEST_P(UiGallery, CloudShareListsAndGrids) {
  gui::testing::Xvfb x;
  ASSERT_TRUE(x.start("1000x720x24"));
  for (const char* panel : {"cloud", "share", "lists", "grids"})
    shoot(x, VANTREL_UI_GALLERY, "Vantrel gallery", GetParam(), panel, dir() / name(panel));
}

// Every tab's row, the open Table, Page Color and Font Color lists and the
// icon sheet.
TEST_P(UiGallery, RibbonTabsListsAndIcons) {
  gui::testing::Xvfb x;
  ASSERT_TRUE(x.start("1720x720x24"));
  for (const char* panel : {"tabs-a", "tabs-b", "table", "page-color", "font-color", "icons"})
    shoot(x, VANTREL_RIBBON_SHEET, "Vantrel ribbon", GetParam(), panel, dir() / ("ribbon_" + name(panel)));
}

INSTANTIATE_TEST_SUITE_P(, UiGallery,
                         ::testing::Values(Case{"light", "en"}, Case{"white", "en"}, Case{"dark", "en"},
                                           Case{"light", "de"}, Case{"white", "de"}, Case{"dark", "de"}),
                         [](const auto& info) { return std::string(info.param.language) + "_" + info.param.look; });

}  // namespace
}  // namespace vantrel_ui
