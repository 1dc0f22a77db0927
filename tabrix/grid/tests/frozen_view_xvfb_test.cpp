// The real program on an X server of its own, under a window manager, with a
// workbook whose first row and column are frozen under an autofilter and a
// chart on the header row: the wheels move the view the way they point
// (Shift turns the wheel sideways), the filter buttons of scrolled columns
// never show over the frozen column nor over the chart, a press on the
// frozen column's button opens that column's list, and Ctrl+Home brings the
// view back to its start. Screenshots are kept under
// build/test/artefacts/tabrix_grid/.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace tabrix_grid {
namespace {

namespace fs = std::filesystem;
namespace gt = gui::testing;
using Clock = std::chrono::steady_clock;

// Above the grid: title 42, ribbon 104, sheet tabs 32, formula bar 34; the
// grid's headers are 44 wide and 22 high, its cells 84 x 22.
constexpr int kViewTop = 42 + 104 + 32 + 34;
constexpr int kLine = 40;  // pixels the view moves per wheel step

fs::path artefacts() {
  auto out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_grid";
  fs::create_directories(out);
  return out;
}

class FrozenView : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
      if (!gt::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    char tmpl[] = "/tmp/tabrix-frozen-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_TRUE(x.start());
    fs::create_directories(dir / "appdata" / "Tabrix");
    fs::create_directories(dir / "home");
    std::ofstream(dir / "appdata" / "Tabrix" / "darstellung.json") << R"({"erscheinungsbild":"hell","sprache":"de"})";
    env = gt::display_env(x);
    env.push_back("APPDATA=" + (dir / "appdata").string());
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    wm = gt::spawn({"openbox", "--sm-disable"}, env);
    ASSERT_GT(wm, 0);
    ASSERT_TRUE(gt::wait_for_window_manager(x.display)) << "openbox did not start";
  }
  void TearDown() override {
    gt::kill_all({pid, wm});
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Starts the program on `file` and waits for the grid: the letter of
  // column A in its header once the workbook is read.
  void start(const fs::path& file) {
    pid = gt::spawn({TABRIX_PROGRAM, file.string()}, env);
    ASSERT_GT(pid, 0);
    auto found = gt::find_window(file.filename().string(), 180, env);
    ASSERT_TRUE(found) << "no window shows " << file.filename();
    window = *found;
    g = gt::window_geometry(*found, env);
    ASSERT_GT(g.w, 900);
    const gt::Area header_a{column_left(0) + 30, g.y + kViewTop + 3, column_left(0) + 54, g.y + kViewTop + 19};
    const auto grid = shot_until("frozen_start.png", [&](const gt::Picture& p) { return gt::count_ink(p, header_a) > 5; });
    ASSERT_GT(gt::count_ink(grid, header_a), 5) << "the grid never showed";
  }

  // Screen positions of the unscrolled grid: column c's left edge, row r's top.
  int column_left(int c) const { return g.x + 44 + 84 * c; }
  int row_top(int r) const { return g.y + kViewTop + 22 + 22 * r; }

  bool xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return gt::run_tool(argv, env).has_value();
  }

  fs::path shot(const std::string& name) {
    const fs::path file = dir / name;
    if (!gt::run_tool({"import", "-window", "root", file.string()}, env)) return {};
    gt::keep_artefact(file, artefacts(), name);
    return file;
  }
  template <class Shows>
  gt::Picture shot_until(const std::string& name, const Shows& shows, int seconds = 60) {
    return gt::picture_until([&] { return shot(name); }, shows, seconds);
  }

  gt::Xvfb x;
  fs::path dir;
  std::vector<std::string> env;
  pid_t pid = -1, wm = -1;
  std::string window;
  gt::WindowGeometry g;
};

// The red cell F10 marks where the scrolled part stands.
constexpr std::array<int, 3> kRed{220, 30, 30};

TEST_F(FrozenView, WheelsFilterButtonsAndHomeWithFrozenPanes) {
  using namespace tabrix_kern;
  const fs::path file = dir / "Eingefroren.xlsx";
  {
    Workbook wb;
    wb.sheets.push_back(Sheet::named("Blatt 1"));
    Sheet& s = wb.sheets[0];
    // A holds one value only, every other column forty: their filter lists
    // differ in length.
    s.put_cell(0, 0, SheetCell{CellContent(Value::text(SharedText("Nr")))});
    for (std::uint32_t c = 1; c < 16; ++c)
      s.put_cell(0, c, SheetCell{CellContent(Value::text(SharedText(std::string(1, char('A' + c)))))});
    for (std::uint32_t r = 1; r <= 40; ++r) {
      s.put_cell(r, 0, SheetCell{CellContent(Value::text(SharedText("x")))});
      for (std::uint32_t c = 1; c < 16; ++c) s.put_cell(r, c, SheetCell{CellContent(Value::number(r * 100 + c))});
    }
    CellStyle red;
    red.fill_color = Rgb{std::uint8_t(kRed[0]), std::uint8_t(kRed[1]), std::uint8_t(kRed[2])};
    s.set_style(9, 5, red);
    s.frozen_rows = 1;
    s.frozen_cols = 1;
    s.filter = AutoFilter{{}, Area{0, 0, 40, 15}};
    // A chart over the header row of columns H to J.
    Chart chart;
    chart.data = Area{0, 1, 5, 2};
    chart.anchor = Pos{0, 7};
    chart.size = {3 * 84 - 8, 200};
    s.charts.push_back(chart);
    auto saved = save_xlsx(wb, recalculate(wb, RecalcResult{}, RecalcClock{}));
    ASSERT_TRUE(saved);
    ASSERT_TRUE(platform::replace_file(
        file, std::string_view(reinterpret_cast<const char*>(saved->bytes.data()), saved->bytes.size())));
  }
  start(file);
  const int x0 = column_left(0);
  const int f10_y = row_top(9) + 11;
  // F10 at a horizontal offset of `scroll` and a vertical one of `down`: red
  // just inside its left edge, none just outside.
  const auto red_at = [&](const gt::Picture& p, int scroll, int down = 0) {
    const int left = x0 + 5 * 84 - scroll, top = f10_y - 5 - down, bottom = f10_y + 5 - down;
    return gt::count_colour(p, {left + 3, top, left + 10, bottom}, kRed, 30) > 60 &&
           gt::count_colour(p, {left - 10, top, left - 3, bottom}, kRed, 30) == 0;
  };
  // A drop-down button 2 pixels inside the header cell's right edge, as
  // the pixels that stand out from the cell's ground.
  const auto dark = [](const gt::Picture& p, gt::Area a) {
    return gt::count_pixels(p, a, [](int r, int gr, int b) { return gt::grey_level(r, gr, b) < 190; });
  };
  const auto button_marks = [&](const gt::Picture& p, int right) {
    return dark(p, {right - 18, row_top(0) + 3, right - 2, row_top(0) + 19});
  };
  const gt::Picture home = shot_until("frozen_home.png", [&](const gt::Picture& p) { return red_at(p, 0); });
  ASSERT_TRUE(red_at(home, 0)) << "F10 where the unscrolled view has it";
  EXPECT_GT(button_marks(home, x0 + 84), 10) << "column A's filter button";
  EXPECT_GT(button_marks(home, x0 + 3 * 84), 10) << "column C's filter button";
  // The chart covers the header cells of H and I, and their buttons with them.
  for (int c : {7, 8}) {
    const int right_edge = x0 + 84 * (c + 1);
    EXPECT_LT(dark(home, {right_edge - 18, row_top(0) + 6, right_edge - 2, row_top(0) + 19}), 3)
        << "a drop-down button over the chart in column " << c;
  }

  // The horizontal wheel: button 7 scrolls right, three steps, and button 6
  // one step back left.
  ASSERT_TRUE(gt::hand_click(x0 + 3 * 84 + 40, row_top(4) + 11, env)) << "the pointer over the grid";
  ASSERT_TRUE(xdo({"click", "--repeat", "3", "--delay", "60", "7"}));
  const gt::Picture right3 = shot_until("frozen_wheel_right.png", [&](const gt::Picture& p) { return red_at(p, 3 * kLine); });
  EXPECT_TRUE(red_at(right3, 3 * kLine)) << "three steps of button 7 move the view right by three";
  ASSERT_TRUE(xdo({"click", "6"}));
  const gt::Picture left1 = shot_until("frozen_wheel_left.png", [&](const gt::Picture& p) { return red_at(p, 2 * kLine); });
  EXPECT_TRUE(red_at(left1, 2 * kLine)) << "a step of button 6 moves it back left";
  ASSERT_TRUE(xdo({"click", "7"}));
  const gt::Picture right = shot_until("frozen_wheel_right.png", [&](const gt::Picture& p) { return red_at(p, 3 * kLine); });
  ASSERT_TRUE(red_at(right, 3 * kLine));

  // Scrolled by 120: B lies wholly under the frozen A, C partly. Column A's
  // header shows its own button only; C's shows inside the scrolled part.
  EXPECT_GT(button_marks(right, x0 + 84), 10) << "column A's filter button";
  EXPECT_LT(dark(right, {x0 + 24, row_top(0) + 3, x0 + 62, row_top(0) + 19}), 3)
      << "another column's filter button over column A";
  EXPECT_GT(button_marks(right, x0 + 3 * 84 - 3 * kLine), 10) << "column C's filter button, scrolled";
  // A press on A's own button opens A's short list (one value), not a long
  // one; where B's button would have been, a press selects A1 and opens
  // nothing (Down then moves the cursor to A2).
  const gt::Area popup_top{x0 + 4, row_top(1) + 6, x0 + 150, row_top(3)};
  const gt::Area popup_deep{x0 + 4, row_top(12), x0 + 150, row_top(16)};
  ASSERT_TRUE(gt::hand_click(x0 + 74, row_top(0) + 11, env));
  const gt::Picture opened =
      shot_until("frozen_filter_open.png", [&](const gt::Picture& p) { return gt::count_changed(right, p, popup_top) > 300; });
  EXPECT_GT(gt::count_changed(right, opened, popup_top), 300) << "the filter pop-up under A1";
  EXPECT_LT(gt::count_changed(right, opened, popup_deep), 50) << "a long list: another column's values";
  ASSERT_TRUE(xdo({"key", "Escape"}));
  const gt::Picture closed =
      shot_until("frozen_filter_closed.png", [&](const gt::Picture& p) { return gt::count_changed(right, p, popup_top) < 30; });
  EXPECT_LT(gt::count_changed(right, closed, popup_top), 30) << "Escape closes the filter pop-up";
  const gt::Area row2_header{g.x + 4, row_top(1) + 3, x0 - 4, row_top(2) - 3};
  ASSERT_TRUE(gt::hand_click(x0 + 38, row_top(0) + 11, env));
  ASSERT_TRUE(xdo({"key", "Down"}));
  const gt::Picture pressed = shot_until("frozen_filter_beside.png", [&](const gt::Picture& p) {
    return gt::count_changed(right, p, row2_header, 8) > 100;
  });
  EXPECT_GT(gt::count_changed(right, pressed, row2_header, 8), 100) << "the cursor on A2";
  EXPECT_LT(gt::count_changed(right, pressed, popup_deep), 50) << "a press beside A's button opened another list";

  // Scrolled right and down, then Ctrl+Home: the cursor goes to A1 and the
  // view back to its start.
  ASSERT_TRUE(gt::hand_click(x0 + 6 * 84 + 40, row_top(12) + 11, env));
  ASSERT_TRUE(xdo({"click", "--repeat", "2", "--delay", "60", "5"}));
  const gt::Picture down = shot_until("frozen_down.png", [&](const gt::Picture& p) { return red_at(p, 3 * kLine, 2 * kLine); });
  ASSERT_TRUE(red_at(down, 3 * kLine, 2 * kLine)) << "two steps down";
  ASSERT_TRUE(xdo({"key", "ctrl+Home"}));
  const gt::Picture back = shot_until("frozen_ctrl_home.png", [&](const gt::Picture& p) { return red_at(p, 0); });
  EXPECT_TRUE(red_at(back, 0)) << "Ctrl+Home shows the start of the sheet";

  // Shift with the wheel down moves the view right, not down; also when
  // Shift's release reaches the program with the steps, as on a busy
  // machine: the program is held while the hand acts.
  ASSERT_TRUE(gt::in_one_batch(pid, [&] {
    return xdo({"keydown", "shift"}) && xdo({"click", "--repeat", "3", "--delay", "60", "5"}) && xdo({"keyup", "shift"});
  }));
  const gt::Picture sideways = shot_until("frozen_shift_wheel.png", [&](const gt::Picture& p) { return red_at(p, 3 * kLine); });
  EXPECT_TRUE(red_at(sideways, 3 * kLine)) << "Shift and three steps down: three steps right";
  EXPECT_FALSE(red_at(sideways, 0, 3 * kLine)) << "Shift and the wheel scrolled rows";

  // A double click on the border right of A's letter fits A, and the fitted
  // header keeps room for its button right of "Nr".
  int text_right = -1;
  for (int xx = x0 + 3; xx < x0 + 60; ++xx)
    if (dark(home, {xx, row_top(0) + 3, xx + 1, row_top(0) + 19}) > 0) text_right = xx;
  ASSERT_GT(text_right, x0 + 3) << "the ink of \"Nr\"";
  ASSERT_TRUE(xdo({"key", "ctrl+Home"}));
  ASSERT_TRUE(shot_until("frozen_home_again.png", [&](const gt::Picture& p) { return red_at(p, 0); }).width > 0);
  ASSERT_TRUE(xdo({"mousemove", std::to_string(x0 + 83), std::to_string(g.y + kViewTop + 11)}));
  // The pointer's arrival is taken before the double click.
  ASSERT_TRUE(gt::wait_until_answering(x.display, std::stoul(window)));
  ASSERT_TRUE(xdo({"click", "--repeat", "2", "--delay", "80", "1"}));
  // The frozen edge: the darkest upright line right of A's texts.
  const auto frozen_edge = [&](const gt::Picture& p) {
    int best = -1;
    long most = 0;
    for (int xx = x0 + 20; xx < x0 + 120; ++xx) {
      const long n = dark(p, {xx, row_top(12), xx + 1, row_top(15)});
      if (n > most) most = n, best = xx;
    }
    return most > 40 ? best : -1;
  };
  const gt::Picture fitted =
      shot_until("frozen_autofit.png", [&](const gt::Picture& p) { return frozen_edge(p) > 0 && frozen_edge(p) < x0 + 80; });
  const int edge = frozen_edge(fitted);
  EXPECT_GT(edge, 0) << "A was fitted";
  EXPECT_LT(edge, x0 + 80) << "A was fitted";
  EXPECT_GT(edge - 18, text_right) << "the filter button of the fitted A covers its text";
  EXPECT_GT(button_marks(fitted, edge), 10) << "A's button at its new edge";
}

}  // namespace
}  // namespace tabrix_grid
