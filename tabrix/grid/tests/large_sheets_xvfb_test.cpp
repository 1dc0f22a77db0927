// The real program on an X server of its own, under a window manager, with
// more on the sheet than the window shows: a copied column of 200,000 rows,
// an array spilling over 10,000 rows, a CSV field of ten megabytes, and
// wrapped cells aligned centre and right. Drawing costs what is visible: the
// window answers the click after the copy within a second and the others
// within two (on a quiet machine: gt::Answering stretches both as far as
// the load of the moment stretches the control), Escape takes the copy's
// frame away, memory stays bounded, and wrapped text keeps its alignment.
// Screenshots are kept under build/test/artefacts/tabrix_grid/.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/theme.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"
// Last: Xlib's macros (Bool, None, Status) would break the headers above.
#include "shared/gui/tests/xvfb_outside.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace tabrix_grid {
namespace {

namespace fs = std::filesystem;
namespace gt = gui::testing;
using Clock = std::chrono::steady_clock;

// Above the grid: title 42, ribbon 104, sheet tabs 32, formula bar 34; the
// grid's headers are 44 wide and 22 high, its cells 84 x 22 at first.
constexpr int kViewTop = 42 + 104 + 32 + 34;

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

fs::path artefacts() {
  auto out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_grid";
  fs::create_directories(out);
  return out;
}

// The most resident memory the process has had, in MB.
double peak_resident_mb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

std::array<int, 3> rgb(Color c) { return {c.r, c.g, c.b}; }

class LargeSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
      if (!gt::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    char tmpl[] = "/tmp/tabrix-large-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_TRUE(x.start());
    fs::create_directories(dir / "appdata" / "Tabrix");
    fs::create_directories(dir / "home");
    std::ofstream(dir / "appdata" / "Tabrix" / "darstellung.json") << R"({"erscheinungsbild":"hell","sprache":"de"})";
    for (auto& e : gt::display_env(x)) {
      // A program that runs away with memory is stopped before the machine is.
      if (e.rfind("ASAN_OPTIONS=", 0) == 0) e += ":hard_rss_limit_mb=3000";
      env.push_back(e);
    }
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

  // Starts the program on `file` and waits until its window shows the grid
  // and answers at once.
  void start(const fs::path& file) {
    pid = gt::spawn({TABRIX_PROGRAM, file.string()}, env);
    ASSERT_GT(pid, 0);
    auto found = gt::find_window(file.filename().string(), 180, env);
    ASSERT_TRUE(found) << "no window shows " << file.filename();
    window = std::stoul(*found);
    probe = std::make_unique<gt::PingProbe>(x.display);
    ASSERT_TRUE(probe->ok());
    const auto deadline = gui::testing::deadline_in(180);
    for (int quick = 0; quick < 3 && Clock::now() < deadline;) {
      auto answer = probe->ping(window, 5);
      quick = answer && *answer < gt::patient_now(0.1) ? quick + 1 : 0;
      pause(200);
    }
    g = gt::window_geometry(*found, env);
    ASSERT_GT(g.w, 600);
    // The window comes while the file is still read: the grid, with the
    // letter of column A in its header, only once the workbook is in.
    const gt::Area header_a{column_left(0) + 30, g.y + kViewTop + 3, column_left(0) + 54, g.y + kViewTop + 19};
    const auto grid = shot_until("large_start.png", [&](const gt::Picture& p) { return gt::count_ink(p, header_a) > 5; }, 180);
    ASSERT_GT(gt::count_ink(grid, header_a), 5) << "the grid never showed";
    answering = std::make_unique<gt::Answering>(*probe);
    ASSERT_TRUE(answering->measure_control(window)) << "the window at rest is the control of its answers";
  }

  // Screen positions of the grid: column c's left edge, row r's top edge.
  int column_left(int c) const { return g.x + 44 + 84 * c; }
  int row_top(int r) const { return g.y + kViewTop + notice + 22 + 22 * r; }
  int cell_x(int c) const { return column_left(c) + 42; }
  int cell_y(int r) const { return row_top(r) + 11; }

  bool xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return gt::run_tool(argv, env).has_value();
  }

  // Whether the window answers within `floor` seconds on a quiet machine
  // (gt::Answering); the numbers go to the failure's message.
  ::testing::AssertionResult answers(double floor) {
    if (answering->answers(window, floor)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << answering->said();
  }

  // Waits up to `seconds` for the window to answer at once again.
  bool answers_again(int seconds) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (Clock::now() < deadline)
      if (auto a = probe->ping(window, 2); a && *a < gt::patient_now(0.25)) return true;
    return false;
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
  Window window = 0;
  std::unique_ptr<gt::PingProbe> probe;
  std::unique_ptr<gt::Answering> answering;
  gt::WindowGeometry g;
  int notice = 0;  // the height of a notice bar above the grid
};

// A column of 200,000 numbers selected by its header and copied: the copy's
// dashed frame runs down the whole column, yet the next click is answered
// within a second, and Escape takes the frame away.
TEST_F(LargeSheets, ACopiedColumnOfTwoHundredThousandRowsLeavesTheNextClickAnswered) {
  const fs::path file = dir / "Spalte.csv";
  {
    std::ofstream out(file);
    for (int i = 1; i <= 200000; ++i) out << i << '\n';
  }
  start(file);
  const std::array<int, 3> accent = rgb(pal(tabrix_app::light_palette(), kAccent));
  ASSERT_TRUE(gt::hand_click(cell_x(0), g.y + kViewTop + 11, env)) << "the header of column A";
  ASSERT_TRUE(answers_again(30));
  gt::XClipboard clipboard(x.display);
  ASSERT_TRUE(clipboard.ok());
  ASSERT_TRUE(xdo({"key", "ctrl+c"}));
  // The program owns the clipboard once the copy is made; its frame comes next.
  ASSERT_NE(clipboard.wait_for_owner(120), None) << "the copy was not made";
  ASSERT_TRUE(answers_again(60)) << "the window no longer answers after the copy";

  // The click on C5: the header of column C turns to the selection's colour.
  const int hx = column_left(2) + 10, hy = g.y + kViewTop + 4;
  const std::string header_before = probe->grab(hx, hy, 60, 14);
  ASSERT_TRUE(xdo({"mousemove", std::to_string(cell_x(2)), std::to_string(cell_y(4))}));
  pause(150);
  ASSERT_TRUE(xdo({"mousedown", "1"}));
  ASSERT_TRUE(xdo({"mouseup", "1"}));
  const auto clicked = Clock::now();
  const double wait = gt::patient_now(5), quick = answering->limit(0.5);
  double seen = -1;
  while (seen < 0 && seconds_since(clicked) < wait) {
    if (probe->grab(hx, hy, 60, 14) != header_before) seen = seconds_since(clicked);
    else pause(5);
  }
  EXPECT_GE(seen, 0) << "the click on C5 never showed";
  EXPECT_LT(seen, quick) << "the click after the copy took " << seen << " s to show";
  EXPECT_TRUE(answers(1.0)) << "the window answers within a second";

  // The copy's frame: accent dashes along both sides of column A, about
  // half of each side's pixels (dashes of 5 with gaps of 4).
  const int rows_shown = std::min(20, (g.y + g.h - 40 - row_top(0)) / 22);
  const gt::Area left_side{column_left(0) - 1, row_top(0) + 4, column_left(0) + 4, row_top(rows_shown)};
  const gt::Area right_side{column_left(1) - 4, row_top(0) + 4, column_left(1) + 1, row_top(rows_shown)};
  const long side = left_side.y1 - left_side.y0;
  const auto framed = shot_until("large_copy_frame.png", [&](const gt::Picture& p) {
    return gt::count_colour(p, left_side, accent, 40) > side / 3 && gt::count_colour(p, right_side, accent, 40) > side / 3;
  });
  EXPECT_GT(gt::count_colour(framed, left_side, accent, 40), side / 3) << "the frame's left side";
  EXPECT_GT(gt::count_colour(framed, right_side, accent, 40), side / 3) << "the frame's right side";

  ASSERT_TRUE(xdo({"key", "Escape"}));
  const auto gone = shot_until("large_copy_frame_escaped.png", [&](const gt::Picture& p) {
    return gt::count_colour(p, left_side, accent, 40) < 5 && gt::count_colour(p, right_side, accent, 40) < 5;
  });
  EXPECT_LT(gt::count_colour(gone, left_side, accent, 40), 5) << "Escape took the frame away";
  EXPECT_LT(gt::count_colour(gone, right_side, accent, 40), 5);
  EXPECT_TRUE(answers(1.0));
}

// An array formula over 10,000 rows typed into B1: the cursor lands in its
// spill range, whose dashed frame runs down 10,000 rows; the window answers
// within two seconds and shows the values.
TEST_F(LargeSheets, AnArraySpillingOverTenThousandRowsLeavesTheWindowAnswering) {
  const fs::path file = dir / "Reihe.csv";
  std::ofstream(file) << "Zahl\n";
  start(file);
  ASSERT_TRUE(gt::hand_click(cell_x(1), cell_y(0), env));
  ASSERT_TRUE(answers_again(30));
  const std::array<int, 3> spill = rgb(kSpillColour);
  const int rows_shown = std::min(20, (g.y + g.h - 40 - row_top(0)) / 22);
  const gt::Area left_side{column_left(1) - 1, row_top(0) + 4, column_left(1) + 3, row_top(rows_shown)};
  const gt::Area values{column_left(1) + 4, row_top(1), column_left(2) - 4, row_top(rows_shown)};
  ASSERT_TRUE(gt::type_fast("=ZEILE(A1:A10000)\n", env));
  // The frame that shows the values draws the spill's frame too.
  const auto shown = shot_until("large_spill.png", [&](const gt::Picture& p) {
    return gt::count_colour(p, left_side, spill, 40) > (left_side.y1 - left_side.y0) / 3 && gt::count_ink(p, values) > 200;
  });
  EXPECT_GT(gt::count_colour(shown, left_side, spill, 40), (left_side.y1 - left_side.y0) / 3) << "the spill's frame";
  EXPECT_GT(gt::count_ink(shown, values), 200) << "the spilled numbers";
  EXPECT_TRUE(answers(2.0)) << "the window answers within two seconds";
  // Moving in the spill range draws its frame every frame.
  for (const char* key : {"Down", "Down", "Up", "ctrl+Down", "ctrl+Up"}) {
    ASSERT_TRUE(xdo({"key", key}));
    EXPECT_TRUE(answers(2.0)) << key;
  }
}

// A CSV whose second field is ten megabytes long: the cell keeps what a cell
// holds, shows its start, and the window answers within two seconds with
// memory bounded (the sanitizer build takes several times what a release
// build does).
TEST_F(LargeSheets, ACsvFieldOfTenMegabytesLeavesTheWindowAnsweringInBoundedMemory) {
  const fs::path file = dir / "Feld.csv";
  {
    std::ofstream out(file);
    out << "Kurz;";
    const std::string word = "Textbaustein ";
    for (std::size_t n = 0; n < 10'000'000; n += word.size()) out << word;
    out << ";Ende\n";
  }
  start(file);
  notice = 30;  // the bar that says the field was cut
  ASSERT_TRUE(gt::hand_click(cell_x(1), cell_y(0), env)) << "B1, the long field";
  EXPECT_TRUE(answers(2.0));
  ASSERT_TRUE(answers_again(60)) << "the window no longer answers";
  for (int i = 0; i < 6; ++i) {
    // Moving over the cells asks for frames, each drawing the long cell.
    ASSERT_TRUE(xdo({"mousemove", std::to_string(cell_x(i % 3)), std::to_string(cell_y(2 + i))}));
    EXPECT_TRUE(answers(2.0)) << "move " << i;
  }
  const gt::Area b1{column_left(1) + 2, row_top(0) + 3, column_left(2) - 2, row_top(1) - 3};
  // The bar above the grid names the cut in a sentence.
  const gt::Area status{g.x + 4, g.y + kViewTop + 4, g.x + g.w / 2, g.y + kViewTop + notice - 4};
  const auto shown = shot_until("large_csv_field.png", [&](const gt::Picture& p) {
    return gt::count_ink(p, b1) > 40 && gt::count_marks(p, status) > 400;
  });
  EXPECT_GT(gt::count_ink(shown, b1), 40) << "B1 shows the start of its text";
  EXPECT_GT(gt::count_marks(shown, status), 400) << "the notice says the field was cut";
  const double peak = peak_resident_mb(pid);
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 1500) << "peak resident memory in MB";
}

// A workbook of one sheet whose B1 holds `text` as an inline string, as
// other programs write them (our own writer cuts texts to what a cell holds).
void write_inline_workbook(const fs::path& file, const std::string& text) {
  const std::string sheet =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
      "<c r=\"A1\" t=\"inlineStr\"><is><t>Kurz</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>" +
      text + "</t></is></c></row></sheetData></worksheet>";
  const std::string script =
      "import sys, zipfile\n"
      "ns = 'http://schemas.openxmlformats.org/'\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
      "z.writestr('[Content_Types].xml', '<Types xmlns=\"' + ns + 'package/2006/content-types\">'\n"
      "  '<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>'\n"
      "  '<Default Extension=\"xml\" ContentType=\"application/xml\"/>'\n"
      "  '<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>'\n"
      "  '<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>')\n"
      "z.writestr('_rels/.rels', '<Relationships xmlns=\"' + ns + 'package/2006/relationships\"><Relationship Id=\"rId1\" '\n"
      "  'Type=\"' + ns + 'officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>')\n"
      "z.writestr('xl/workbook.xml', '<workbook xmlns=\"' + ns + 'spreadsheetml/2006/main\" xmlns:r=\"' + ns + "
      "'officeDocument/2006/relationships\"><sheets><sheet name=\"Blatt1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>')\n"
      "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"' + ns + 'package/2006/relationships\"><Relationship '\n"
      "  'Id=\"rId1\" Type=\"' + ns + 'officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
      "z.writestr('xl/worksheets/sheet1.xml', open(sys.argv[2], encoding='utf-8').read())\n"
      "z.close()\n";
  const fs::path part = file.parent_path() / (file.stem().string() + "-sheet1.xml");
  std::ofstream(part, std::ios::binary) << sheet;
  const fs::path py = file.parent_path() / "package.py";
  std::ofstream(py) << script;
  ASSERT_TRUE(gt::run_tool({"/usr/bin/python3", py.string(), file.string(), part.string()}, {}, 120));
  ASSERT_TRUE(fs::exists(file));
}

// An XLSX cell of ten megabytes, an inline string in B1: the cell keeps what
// a cell holds and the bar says so, and with B1 selected by the arrow key
// the window answers the keys that follow (moving, extending the selection,
// editing the cell and leaving the editor) about as soon as the same program
// does on a workbook whose B1 holds one letter, measured in the same run.
// The formula bar once laid the whole text out in every frame: the window
// froze for minutes.
TEST_F(LargeSheets, AnXlsxCellOfTenMegabytesLeavesTheNextKeysAnswered) {
  // Seconds until the window answers each key after B1 was selected.
  const auto answer_times = [&] {
    std::vector<double> out;
    if (!gt::hand_click(cell_x(0), cell_y(0), env) || !answers_again(60)) return out;
    for (const char* key : {"Right", "shift+Right", "shift+Left", "F2", "Escape", "Left", "Right"}) {
      if (!xdo({"key", key})) return std::vector<double>{};
      const auto answer = probe->ping(window, 60);
      out.push_back(answer ? *answer : 1e9);
      if (!answer) break;  // frozen: the keys after it tell nothing more
    }
    return out;
  };
  const fs::path small = dir / "Eine Zelle.xlsx";
  write_inline_workbook(small, "x");
  start(small);
  const std::vector<double> control = answer_times();
  ASSERT_EQ(control.size(), 7u) << "the control does not answer";
  gt::kill_all({pid});
  pid = -1;

  const fs::path file = dir / "Langer Text.xlsx";
  std::string text;
  const std::string word = "Textbaustein ";
  while (text.size() < 10'000'000) text += word;
  write_inline_workbook(file, text);
  start(file);
  notice = 30;  // the bar that says the text was cut
  const std::vector<double> times = answer_times();
  ASSERT_FALSE(times.empty()) << "the window does not answer";
  // Each key against the slowest of the control's: a loaded machine slows
  // both alike.
  const double slowest = *std::max_element(control.begin(), control.end());
  for (std::size_t i = 0; i < times.size(); ++i) std::printf("key %zu: %.3f s, control %.3f s\n", i, times[i], control[i]);
  const double limit = 20 * std::max(slowest, 0.05);
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_LT(times[i], limit) << "key " << i << " took " << times[i] << " s, the control at most " << slowest << " s";
  const gt::Area status{g.x + 4, g.y + kViewTop + 4, g.x + g.w / 2, g.y + kViewTop + notice - 4};
  const gt::Area b1{column_left(1) + 2, row_top(0) + 3, column_left(2) - 2, row_top(1) - 3};
  const auto shown = shot_until("large_xlsx_cell.png", [&](const gt::Picture& p) {
    return gt::count_ink(p, b1) > 40 && gt::count_marks(p, status) > 400;
  });
  EXPECT_GT(gt::count_ink(shown, b1), 40) << "B1 shows the start of its text";
  EXPECT_GT(gt::count_marks(shown, status), 400) << "the notice says the text was cut";
  const double peak = peak_resident_mb(pid);
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 1500) << "peak resident memory in MB";
}

// Wrapped cells aligned centre and right, a number among them, and a merged
// header: each text's ink sits where its alignment puts it, not at the left.
TEST_F(LargeSheets, WrappedCellsKeepTheirAlignment) {
  using namespace tabrix_kern;
  const fs::path file = dir / "Umbruch.xlsx";
  {
    Workbook wb;
    wb.sheets.push_back(Sheet::named("Blatt 1"));
    Sheet& s = wb.sheets[0];
    s.col_widths.insert_or_assign(1, 168.f);  // B is two columns wide
    for (std::uint32_t r = 1; r <= 4; ++r) s.row_heights.insert_or_assign(r, 44.f);
    const auto put = [&](std::uint32_t r, std::uint32_t c, Value v, std::uint8_t align) {
      CellStyle st;
      st.wrap = true;
      st.h_align = align;
      st.v_align = 1;
      s.put_cell(r, c, SheetCell{CellContent(std::move(v)), st});
    };
    put(1, 1, Value::text(SharedText("Summe")), 2);
    put(2, 1, Value::text(SharedText("Summe")), 3);
    put(3, 1, Value::number(1234), 2);
    put(4, 1, Value::number(1234), 0);
    put(1, 4, Value::text(SharedText("Regionen")), 2);
    s.merges.push_back(Area{1, 4, 1, 6});
    auto saved = save_xlsx(wb, recalculate(wb, RecalcResult{}, RecalcClock{}));
    ASSERT_TRUE(saved);
    ASSERT_TRUE(platform::replace_file(
        file, std::string_view(reinterpret_cast<const char*>(saved->bytes.data()), saved->bytes.size())));
  }
  start(file);
  // Rows 2 to 5 are 44 high; B is 168 wide, the merged E:G three columns.
  const auto row_y = [&](int r) { return row_top(0) + 22 + 44 * (r - 1); };
  const int b_left = column_left(1), b_right = b_left + 168;
  const int e_left = b_right + 2 * 84, e_right = e_left + 3 * 84;
  struct Probe {
    const char* what;
    int left, right, top;
    int align;  // 2 centre, 3 right
  };
  const Probe probes[] = {
      {"a centred text", b_left, b_right, row_y(1), 2},
      {"a right-aligned text", b_left, b_right, row_y(2), 3},
      {"a centred number", b_left, b_right, row_y(3), 2},
      {"a number in general alignment", b_left, b_right, row_y(4), 3},
      {"a centred merged header", e_left, e_right, row_y(1), 2},
  };
  // The leftmost and rightmost ink in the box of a cell.
  const auto ink_span = [](const gt::Picture& p, const Probe& c) {
    int lo = 1 << 30, hi = -1;
    for (int y = c.top + 4; y < c.top + 40; ++y)
      for (int xx = c.left + 2; xx < c.right - 2; ++xx) {
        const auto px = p.at(xx, y);
        if (gt::grey_level(px[0], px[1], px[2]) < 120) lo = std::min(lo, xx), hi = std::max(hi, xx);
      }
    return std::pair{lo, hi};
  };
  const auto picture = shot_until("large_wrapped_alignment.png", [&](const gt::Picture& p) {
    for (const Probe& c : probes)
      if (ink_span(p, c).second < 0) return false;
    return true;
  });
  for (const Probe& c : probes) {
    const auto [lo, hi] = ink_span(picture, c);
    ASSERT_GE(hi, 0) << c.what << " shows";
    if (c.align == 2) EXPECT_NEAR((lo + hi) / 2.0, (c.left + c.right) / 2.0, 3) << c.what;
    else EXPECT_NEAR(hi, c.right - 5, 3) << c.what;
  }
}

}  // namespace
}  // namespace tabrix_grid
