// Runs the real program on an X server of its own (Xvfb, Mesa's software
// GL) and drives it with xdotool: a workbook with a frozen header row, a
// dragged selection and a formula typed with coloured references; the
// sample workbook on the canvas with its chart selected; and a presentation
// page; light and dark. Keeps the screenshots under
// build/test/artefacts/tabrix_grid/ for a person to look at.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/sample.hpp"
#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/theme.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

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

using Geometry = gui::testing::WindowGeometry;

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

  std::optional<std::string> run(const std::vector<std::string>& argv) { return gui::testing::run_tool(argv, env); }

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
    const auto deadline = gui::testing::deadline_in(90);
    window.clear();
    while (Clock::now() < deadline && window.empty()) {
      if (auto out = run({"xdotool", "search", "--name", "^" + title + "$"}); out && !out->empty())
        window = out->substr(0, out->find('\n'));
      else
        pause(20);
    }
    if (window.empty()) return std::nullopt;
    EXPECT_TRUE(answering()) << "the window does not answer";
    return gui::testing::window_geometry(window, env);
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

  // True once the window answers a ping: input sent before it was taken
  // and the frame after it drawn.
  bool answering() { return gui::testing::wait_until_answering(x.display, std::stoul(window)); }
  // Each step reaches its own frame however busy the machine is.
  void xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    EXPECT_TRUE(run(args).has_value()) << args[1];
    EXPECT_TRUE(answering()) << args[1];
  }
  void move(int px, int py) { xdo({"mousemove", std::to_string(px), std::to_string(py)}); }

  fs::path shot(const std::string& name) {
    const fs::path file = dir / name;
    EXPECT_TRUE(run({"import", "-window", "root", file.string()}).has_value());
    gui::testing::keep_artefact(file, artefacts(), name);
    return file;
  }
  // Screenshots kept as `name` until one `shows` what the step claims.
  template <class Shows>
  gui::testing::Picture shot_until(const std::string& name, const Shows& shows) {
    return gui::testing::picture_until([&] { return shot(name); }, shows);
  }

  gui::testing::Xvfb x;
  fs::path dir;
  std::vector<std::string> env;
  pid_t pid = -1;
  std::string window;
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
    // The workbook is read on a worker after the window shows: the drag
    // waits until its cells are drawn (A2's number).
    const gui::testing::Area a2{g->x + 44, cy(1) - 8, g->x + 44 + int(sheet.column_width(0)), cy(1) + 8};
    const auto opened = shot_until(std::string("grid_opened_") + (dark ? "dark" : "light") + ".png",
                                   [&](const auto& p) { return gui::testing::count_marks(p, a2) > 10; });
    ASSERT_GT(gui::testing::count_marks(opened, a2), 10) << "the workbook never showed";
    // A selection dragged from D4 to E8. The last move comes with the
    // release, as a busy machine delivers them: the program is held while
    // the hand moves on and lets go.
    move(cx(3), cy(3));
    xdo({"mousedown", "1"});
    move(cx(4), cy(5));
    ASSERT_TRUE(gui::testing::in_one_batch(pid, [&] {
      return run({"xdotool", "mousemove", std::to_string(cx(4)), std::to_string(cy(7))}) &&
             run({"xdotool", "mouseup", "1"});
    }));
    EXPECT_TRUE(answering());
    // The selection's tint covers D4:E8 and nothing next to it.
    auto tinted = [&](const gui::testing::Picture& p, int px, int py) {
      const auto [r, gr, b] = p.at(px, py);
      return gr - r > 6 && gr - b > 2;
    };
    const auto selected = shot_until(std::string("grid_selection_") + (dark ? "dark" : "light") + ".png",
                                     [&](const auto& p) { return tinted(p, cx(3), cy(5)) && tinted(p, cx(3), cy(7)); });
    ASSERT_FALSE(selected.empty());
    EXPECT_TRUE(tinted(selected, cx(3), cy(5))) << "D6";
    EXPECT_TRUE(tinted(selected, cx(3), cy(7))) << "D8";
    EXPECT_FALSE(tinted(selected, cx(3), cy(2))) << "D3";
    EXPECT_FALSE(tinted(selected, cx(3), cy(8))) << "D9";
    EXPECT_FALSE(tinted(selected, cx(5), cy(5))) << "F6";
    // G12 edited: a formula whose references are framed in their colours,
    // A2:A6 in the first and D4:E8 in the second, and nothing else in them.
    move(cx(6), cy(11));
    xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    xdo({"type", "--delay", "60", "=SUMME(A2:A6;D4:E8;A"});
    auto around = [&](std::uint32_t c0, std::uint32_t r0, std::uint32_t c1, std::uint32_t r1) {
      const int x0 = g->x + 44 + int(sheet.column_offset(c0)), x1 = g->x + 44 + int(sheet.column_offset(c1 + 1));
      const int y0 = cy(r0) - int(sheet.row_height(r0) / 2), y1 = cy(r1) + int(sheet.row_height(r1) / 2);
      return gui::testing::Area{x0 - 3, y0 - 3, x1 + 3, y1 + 3};
    };
    const auto colour = [](std::size_t i) {
      const Color c = reference_colour(i);
      return std::array<int, 3>{c.r, c.g, c.b};
    };
    const gui::testing::Area first = around(0, 1, 0, 5), second = around(3, 3, 4, 7);
    // A frame's pixels in its full colour: at least half its sides (one
    // that falls on a pixel's edge is drawn blended).
    const long first_frame = first.x1 - first.x0 + first.y1 - first.y0;
    const long second_frame = second.x1 - second.x0 + second.y1 - second.y0;
    const auto framed = shot_until(std::string("grid_formula_") + (dark ? "dark" : "light") + ".png", [&](const auto& p) {
      return gui::testing::count_colour(p, first, colour(0), 30) > first_frame &&
             gui::testing::count_colour(p, second, colour(1), 30) > second_frame;
    });
    EXPECT_GT(gui::testing::count_colour(framed, first, colour(0), 30), first_frame) << "A2:A6 framed";
    EXPECT_GT(gui::testing::count_colour(framed, second, colour(1), 30), second_frame) << "D4:E8 framed";
    EXPECT_LT(gui::testing::count_colour(framed, first, colour(1), 30), 10);
    EXPECT_LT(gui::testing::count_colour(framed, second, colour(0), 30), 10);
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
    // The canvas lies left of the inspector, which is 276 wide, and wraps
    // its objects at its own width.
    const auto items = canvas_layout(sheet, sheet_tables(sheet), float(g->w - 276));
    const auto chart = std::find_if(items.begin(), items.end(),
                                    [](const CanvasItem& i) { return i.kind == CanvasItem::Kind::Chart; });
    ASSERT_NE(chart, items.end());
    const int left = g->x + int(chart->frame.min.x), top = g->y + kViewTop + int(chart->frame.min.y);
    const int right = g->x + int(chart->frame.max.x);
    move((left + right) / 2, top + 60);
    xdo({"click", "1"});
    // The chart is selected: its frame, four pixels out, and the handles on
    // its top corners are drawn in the accent colour.
    const gui::Color32 a = (dark ? tabrix_app::dark_palette() : tabrix_app::light_palette()).color(kAccent);
    const std::array<int, 3> accent{a.r, a.g, a.b};
    auto handle = [&](int px) { return gui::testing::Area{px - 4 - 8, top - 4 - 8, px - 4 + 9, top - 4 + 9}; };
    const gui::testing::Area edge{left, top - 6, right, top - 2};
    const auto selected = shot_until(std::string("canvas_") + (dark ? "dark" : "light") + ".png", [&](const auto& p) {
      return gui::testing::count_colour(p, handle(left), accent, 40) > 10 &&
             gui::testing::count_colour(p, handle(right + 8), accent, 40) > 10;
    });
    EXPECT_GT(gui::testing::count_colour(selected, handle(left), accent, 40), 10) << "the top left handle";
    EXPECT_GT(gui::testing::count_colour(selected, handle(right + 8), accent, 40), 10) << "the top right handle";
    EXPECT_GT(gui::testing::count_colour(selected, edge, accent, 40), (right - left) / 2) << "the frame's top edge";
    stop();

    auto p = start({TABRIX_PRESENTING, "--beispiel"}, "Ohne Titel");
    ASSERT_TRUE(p) << "no window";
    xdo({"key", "Right"});
    // The second page: the costs table with its blue header on the left
    // half (the first page's table has a green one).
    const auto h = table_colours(sample.sheets[1].tables[0].style, dark).header_fill.value_or(Color{});
    const std::array<int, 3> header{h.r, h.g, h.b};
    const gui::testing::Area left_half{p->x, p->y, p->x + p->w / 2, p->y + p->h};
    const auto page = shot_until(std::string("presentation_") + (dark ? "dark" : "light") + ".png",
                                 [&](const auto& pic) { return gui::testing::count_colour(pic, left_half, header, 12) > 5000; });
    EXPECT_GT(gui::testing::count_colour(page, left_half, header, 12), 5000) << "not the costs page";
    stop();
  }
}

}  // namespace
}  // namespace tabrix_grid
