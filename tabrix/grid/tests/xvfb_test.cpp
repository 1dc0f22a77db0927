// Runs the real program on an X server of its own (Xvfb, Mesa's software
// GL) and drives it with xdotool: a workbook with a frozen header row, a
// dragged selection and a formula typed with coloured references; the
// sample workbook on the canvas with its chart selected; and a presentation
// page; light and dark. Keeps the screenshots under
// build/test/artefacts/tabrix_grid/ for a person to look at.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/sample.hpp"
#include "tabrix/grid/canvas/model.hpp"

namespace tabrix_grid {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The frame's panels above the central view: title 42, ribbon 104, sheet
// tabs 32, formula bar 34; the grid's headers are 44 × 22.
constexpr int kViewTop = 42 + 104 + 32 + 34;

fs::path artefacts() {
  auto out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_grid";
  fs::create_directories(out);
  return out;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

class GridProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    char tmpl[] = "/tmp/tabrix-grid-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_TRUE(x.start());
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  std::optional<std::string> run(const std::vector<std::string>& argv) {
    std::vector<std::pair<std::string, std::string>> extra;
    for (const auto& e : env) {
      auto eq = e.find('=');
      extra.emplace_back(e.substr(0, eq), e.substr(eq + 1));
    }
    platform::RunOptions o;
    o.time_limit = std::chrono::seconds(60);
    o.extra_env = extra;
    auto r = platform::run_program(argv, o);
    if (!r || r->exit_code != 0) return std::nullopt;
    return r->out;
  }

  void environment(bool dark) {
    fs::create_directories(dir / "appdata" / "Tabrix");
    fs::create_directories(dir / "home");
    std::ofstream(dir / "appdata" / "Tabrix" / "darstellung.json")
        << (dark ? R"({"erscheinungsbild":"dunkel","sprache":"de"})" : R"({"erscheinungsbild":"hell","sprache":"de"})");
    env = gui::testing::display_env(x);
    env.push_back("APPDATA=" + (dir / "appdata").string());
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
  }

  // Starts the program and waits for its window; the geometry is its content.
  std::optional<Geometry> start(const std::vector<std::string>& argv, const std::string& title) {
    pid = gui::testing::spawn(argv, env);
    if (pid <= 0) return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    std::string window;
    while (Clock::now() < deadline && window.empty()) {
      if (auto out = run({"xdotool", "search", "--name", "^" + title + "$"}); out && !out->empty())
        window = out->substr(0, out->find('\n'));
      else
        pause(20);
    }
    if (window.empty()) return std::nullopt;
    pause(1500);
    Geometry g;
    if (auto out = run({"xdotool", "getwindowgeometry", "--shell", window})) {
      std::stringstream in(*out);
      for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string k = line.substr(0, eq);
        const int v = std::atoi(line.c_str() + eq + 1);
        if (k == "X") g.x = v;
        if (k == "Y") g.y = v;
        if (k == "WIDTH") g.w = v;
        if (k == "HEIGHT") g.h = v;
      }
    }
    return g;
  }
  void stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      if (!gui::testing::wait_for(pid, 10)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
    pid = -1;
  }

  // Each step reaches its own frame however busy the machine is.
  void xdo(std::vector<std::string> args, int rest = 250) {
    args.insert(args.begin(), "xdotool");
    EXPECT_TRUE(run(args).has_value()) << args[1];
    pause(rest);
  }
  void move(int px, int py) { xdo({"mousemove", std::to_string(px), std::to_string(py)}); }

  fs::path shot(const std::string& name) {
    const fs::path file = dir / name;
    EXPECT_TRUE(run({"import", "-window", "root", file.string()}).has_value());
    gui::testing::keep_artefact(file, artefacts(), name);
    return file;
  }

  gui::testing::Xvfb x;
  fs::path dir;
  std::vector<std::string> env;
  pid_t pid = -1;
};

TEST_F(GridProgram, FrozenPanesSelectionAndAFormulaWithColouredReferences) {
  const fs::path file = fs::path(QUENLOFT_TEST_DATA) / "frozen_header.xlsx";
  auto doc = tabrix_app::open_file(file);
  ASSERT_TRUE(doc) << "the workbook opens";
  const tabrix_kern::Sheet& sheet = doc->workbook.sheets[0];
  ASSERT_EQ(sheet.frozen_rows, 1u);
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    environment(dark);
    auto g = start({TABRIX_PROGRAM, file.string()}, "frozen_header.xlsx");
    ASSERT_TRUE(g) << "no window";
    auto cx = [&](std::uint32_t c) { return g->x + 44 + int(sheet.column_offset(c) + sheet.column_width(c) / 2); };
    // The file holds a chart Tabrix does not know: a one-line notice sits
    // above the grid.
    constexpr int kNotice = 30;
    auto cy = [&](std::uint32_t r) {
      return g->y + kViewTop + kNotice + 22 + int(sheet.row_offset(r) + sheet.row_height(r) / 2);
    };
    // A selection dragged from D4 to E8.
    move(cx(3), cy(3));
    xdo({"mousedown", "1"});
    move(cx(4), cy(5));
    move(cx(4), cy(7));
    xdo({"mouseup", "1"}, 600);
    const fs::path selected = shot(std::string("grid_selection_") + (dark ? "dark" : "light") + ".png");
    // The selection's tint covers D4:E8 and nothing next to it.
    auto tinted = [&](int px, int py) {
      int r = 0, gr = 0, b = 0;
      std::sscanf(gui::testing::pixel(selected, px, py).c_str(), "srgb(%d,%d,%d)", &r, &gr, &b);
      return gr - r > 6 && gr - b > 2;
    };
    EXPECT_TRUE(tinted(cx(3), cy(5))) << "D6";
    EXPECT_TRUE(tinted(cx(3), cy(7))) << "D8";
    EXPECT_FALSE(tinted(cx(3), cy(2))) << "D3";
    EXPECT_FALSE(tinted(cx(3), cy(8))) << "D9";
    EXPECT_FALSE(tinted(cx(5), cy(5))) << "F6";
    // G12 edited: a formula whose references are framed in their colours.
    move(cx(6), cy(11));
    xdo({"click", "--repeat", "2", "--delay", "80", "1"}, 800);
    xdo({"type", "--delay", "60", "=SUMME(A2:A6;D4:E8;A"}, 800);
    shot(std::string("grid_formula_") + (dark ? "dark" : "light") + ".png");
    stop();
  }
}

TEST_F(GridProgram, SampleOnTheCanvasWithItsChartAndAPresentationPage) {
  const tabrix_kern::Workbook sample = tabrix_app::build_sample_workbook();
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    environment(dark);
    auto g = start({TABRIX_PROGRAM, "--beispiel"}, "Ohne Titel");
    ASSERT_TRUE(g) << "no window";
    const auto& sheet = sample.sheets[0];
    const auto items = canvas_layout(sheet, sheet_tables(sheet), float(g->w));
    for (const auto& item : items) {
      if (item.kind != CanvasItem::Kind::Chart) continue;
      move(g->x + int(item.frame.center().x), g->y + kViewTop + int(item.frame.center().y));
      xdo({"click", "1"}, 600);
      break;
    }
    shot(std::string("canvas_") + (dark ? "dark" : "light") + ".png");
    stop();

    auto p = start({TABRIX_PRESENTING, "--beispiel"}, "Ohne Titel");
    ASSERT_TRUE(p) << "no window";
    xdo({"key", "Right"}, 800);
    shot(std::string("presentation_") + (dark ? "dark" : "light") + ".png");
    stop();
  }
}

}  // namespace
}  // namespace tabrix_grid
