#pragma once
// The real program on an X server of its own, driven with xdotool the way a
// new user meets it: the fixture of the user tests, with its ways to start
// the program on a workbook written by another program (openpyxl), click,
// type, take screenshots (kept under build/test/artefacts/tabrix_app/) and
// read the saved file back.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "tabrix/app/tests/test_support.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_outside_checks.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace tabrix_app {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A box on the screen, from the picture analysis below.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, count = 0;
};

class TabrixUser : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
    ASSERT_TRUE(x.start());
    fs::create_directories(dir / "appdata" / "Tabrix");
    fs::create_directories(dir / "home");
    test::write_text(dir / "appdata" / "Tabrix" / "darstellung.json", R"({"erscheinungsbild":"hell","sprache":"de"})");
    // File dialogs answer with the path in "antwort" ("neu.xlsx" unless a
    // test names another) and note their arguments; every other dialog
    // answers OK.
    answer(dir / "neu.xlsx");
    test::write_text(dir / "zenity", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + (dir / "aufrufe").string() +
                                         "\"\ncase \"$*\" in *--file-selection*) cat \"" + (dir / "antwort").string() +
                                         "\";; esac\nexit 0\n");
    ::chmod((dir / "zenity").c_str(), 0755);
    env = gui::testing::display_env(x);
    env.push_back("APPDATA=" + (dir / "appdata").string());
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    env.push_back("QUENLOFT_DIALOGS=" + (dir / "zenity").string());
  }

  void answer(const fs::path& file) { test::write_text(dir / "antwort", file.string() + "\n"); }

  void TearDown() override {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  std::optional<std::string> run(const std::vector<std::string>& argv) { return gui::testing::run_tool(argv, env); }

  // A workbook written by openpyxl from the body of a script that fills `ws`.
  fs::path workbook(const std::string& name, const std::string& body) {
    const fs::path file = dir / name;
    auto out = test::python("import sys, openpyxl\nfrom openpyxl.styles import PatternFill\n"
                            "wb = openpyxl.Workbook()\nws = wb.active\n" +
                                body + "\nwb.save(sys.argv[1])\n",
                            {file.string()});
    EXPECT_TRUE(out.has_value());
    return file;
  }

  // Starts the program and waits for its window; a click into the middle of
  // the table gives it the keyboard.
  void start(const std::vector<std::string>& args, const std::string& title) {
    std::vector<std::string> argv{TABRIX_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    pid = gui::testing::spawn(argv, env);
    ASSERT_GT(pid, 0);
    const auto deadline = gui::testing::deadline_in(150);
    while (Clock::now() < deadline && window.empty()) {
      if (auto out = run({"xdotool", "search", "--name", "^" + title + "$"}); out && !out->empty())
        window = out->substr(0, out->find('\n'));
      else
        pause_ms(20);
    }
    ASSERT_FALSE(window.empty()) << "no window titled " << title;
    ASSERT_TRUE(answering()) << "the window does not answer";
    if (auto out = run({"xdotool", "getwindowgeometry", "--shell", window})) {
      std::stringstream in(*out);
      for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int v = std::atoi(line.c_str() + eq + 1);
        const std::string k = line.substr(0, eq);
        if (k == "X") wx = v;
        if (k == "Y") wy = v;
        if (k == "WIDTH") ww = v;
        if (k == "HEIGHT") wh = v;
      }
    }
    ASSERT_GT(ww, 0);
  }

  // True once the window answers a ping: input sent before it was taken
  // and the frame after it drawn.
  bool answering() { return gui::testing::wait_until_answering(x.display, std::stoul(window)); }

  // Move, rest, press, rest, release, as a hand clicks; then the click is
  // taken.
  void click(int px, int py) {
    ASSERT_TRUE(run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)}));
    pause_ms(250);
    ASSERT_TRUE(run({"xdotool", "mousedown", "1"}));
    pause_ms(250);
    ASSERT_TRUE(run({"xdotool", "mouseup", "1"}));
    ASSERT_TRUE(answering());
  }

  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "250"};
    argv.insert(argv.end(), names.begin(), names.end());
    ASSERT_TRUE(run(argv));
    ASSERT_TRUE(answering());
  }

  void type(const std::string& text) {
    ASSERT_TRUE(run({"xdotool", "type", "--delay", "1", text}));
    ASSERT_TRUE(answering());
  }

  fs::path shot(const std::string& name) {
    const fs::path file = dir / name;
    EXPECT_TRUE(run({"import", "-window", "root", file.string()}).has_value());
    gui::testing::keep_artefact(file, fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_app", name);
    return file;
  }

  // The bounding box of the pixels of one colour (within `tolerance` per
  // channel) inside the window, or inside `within` when given; count 0 when
  // there is none.
  Box find_colour(const fs::path& png, int r, int g, int b, int tolerance = 6, std::optional<Box> within = {}) {
    const Box area = within.value_or(Box{wx, wy, wx + ww, wy + wh});
    const gui::testing::Picture p = gui::testing::read_picture(png);
    Box box{1 << 30, 1 << 30, 0, 0, 0};
    for (int y = std::max(area.y0, 0); y < std::min(area.y1, p.height); ++y)
      for (int x = std::max(area.x0, 0); x < std::min(area.x1, p.width); ++x) {
        const auto c = p.at(x, y);
        if (std::abs(c[0] - r) > tolerance || std::abs(c[1] - g) > tolerance || std::abs(c[2] - b) > tolerance) continue;
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y), box.count + 1};
      }
    return box.count ? box : Box{};
  }

  // Screenshots until one shows at least `least` pixels of the colour (the
  // first frames of a loaded machine may still be blank); the last one.
  fs::path shot_showing(const std::string& name, int r, int g, int b, int least) {
    return shot_until(name, [&](const fs::path& file) { return find_colour(file, r, g, b).count >= least; });
  }

  // Screenshots until one `shows` what the step claims; the last one.
  template <class Shows>
  fs::path shot_until(const std::string& name, const Shows& shows) {
    const auto deadline = gui::testing::deadline_in(60);
    fs::path file = shot(name);
    while (Clock::now() < deadline && !shows(file)) {
      pause_ms(300);
      file = shot(name);
    }
    return file;
  }

  // The cell cursor's frame within the grid (right of the row numbers, whose
  // current one has the same green, left of the side panel, below the ribbon).
  Box cell_cursor(const fs::path& png) {
    return find_colour(png, 47, 122, 79, 6, Box{wx + 40, wy + wh / 4, wx + ww * 7 / 10, wy + wh - 30});
  }

  // Pixels darker than grey (text) inside a box of the picture.
  long dark_pixels(const fs::path& png, int x0, int y0, int x1, int y1) {
    return gui::testing::count_ink(gui::testing::read_picture(png), {x0, y0, x1, y1});
  }

  // Pixels that differ between two pictures inside a box.
  long changed_pixels(const fs::path& a, const fs::path& b, int x0, int y0, int x1, int y1) {
    return gui::testing::count_changed(gui::testing::read_picture(a), gui::testing::read_picture(b), {x0, y0, x1, y1});
  }

  // Ctrl+S, then waits until the file changed.
  void save_and_wait(const fs::path& file) {
    const auto before = fs::exists(file) ? fs::last_write_time(file) : fs::file_time_type{};
    keys({"ctrl+s"});
    const auto deadline = gui::testing::deadline_in(60);
    while (Clock::now() < deadline && (!fs::exists(file) || fs::last_write_time(file) == before)) pause_ms(50);
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(answering());
  }

  std::string cells(const fs::path& file, const std::string& refs) {
    auto out = test::python(
        "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "print(repr([ws[r].value for r in sys.argv[2].split()]))\n",
        {file.string(), refs});
    return out ? *out : std::string();
  }

  void filter_and_sort(const std::string& name, bool table);

  // A command chosen by typing its words into the command search (Alt+Q).
  void command(const std::string& words) {
    keys({"alt+q"});
    type(words);
    keys({"Return"});
  }

  // The sheet exported as PDF (through the command search and the file
  // dialog) into `file`, or as CSV; the file's bytes (it is renamed into
  // place whole).
  std::string export_as(const std::string& words, const fs::path& file) {
    answer(file);
    command(words);
    EXPECT_TRUE(gui::testing::wait_for_file(file, 60)) << "nothing was written for " << words;
    return test::read_text(file);
  }
  std::string pdf_text(const fs::path& pdf) {
    auto out = run({"pdftotext", "-layout", pdf.string(), "-"});
    return out.value_or("");
  }

  // The bands of rows holding text (darker than grey) inside a box, top to
  // bottom: the lines of a list. Gaps of a few pixels (below a "g") stay
  // inside a line; marks less than five pixels high are no line.
  std::vector<Box> text_lines(const fs::path& png, int x0, int y0, int x1, int y1) {
    std::vector<Box> lines;
    for (const Box& b : ink_bands(png, x0, y0, x1, y1)) {
      if (!lines.empty() && b.y0 - lines.back().y1 <= 4) {
        Box& l = lines.back();
        l = Box{std::min(l.x0, b.x0), l.y0, std::max(l.x1, b.x1), b.y1, l.count + b.count};
      } else {
        lines.push_back(b);
      }
    }
    std::erase_if(lines, [](const Box& l) { return l.y1 - l.y0 < 4; });
    return lines;
  }
  std::vector<Box> ink_bands(const fs::path& png, int x0, int y0, int x1, int y1) {
    const gui::testing::Picture p = gui::testing::read_picture(png);
    std::vector<Box> lines;
    bool open = false;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y) {
      int lo = 1 << 30, hi = -1;
      for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
        const auto c = p.at(x, y);
        if (gui::testing::grey_level(c[0], c[1], c[2]) < 120) lo = std::min(lo, x), hi = std::max(hi, x);
      }
      if (hi < 0) {
        open = false;
        continue;
      }
      if (!open) lines.push_back(Box{lo, y, hi, y, 0});
      Box& b = lines.back();
      b = Box{std::min(b.x0, lo), b.y0, std::max(b.x1, hi), y, b.count + 1};
      open = true;
    }
    return lines;
  }

  // The keys sent, then the window answers as `answering` asks, within
  // `floor` on a quiet machine. The first answer may come before the frame
  // that takes the keys; the ones after it wait for that frame.
  void answers_after_keys(gui::testing::Answering& answering, const std::vector<std::string>& keys, const char* what,
                          double floor) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "100"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_TRUE(run(argv));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(answering.answers(std::stoul(window), floor)) << what << ": " << answering.said();
  }

  // Another program (xclip, until the X server ends) owns the clipboard
  // with `bytes` of `type` alone; `mark` is a piece of them to wait for.
  void offer(const std::string& type, const std::string& bytes, const std::string& mark) {
    const fs::path file = dir / "angebot";
    test::write_text(file, bytes);
    const pid_t xclip = gui::testing::spawn({"xclip", "-selection", "clipboard", "-t", type, "-i", file.string()}, env);
    ASSERT_GT(xclip, 0);
    ASSERT_EQ(gui::testing::wait_for(xclip, 20), 0) << "xclip forks and serves in the background";
    const auto deadline = gui::testing::deadline_in(30);
    for (std::optional<std::string> out; Clock::now() < deadline; pause_ms(50)) {
      out = gui::testing::run_tool({"xclip", "-o", "-selection", "clipboard", "-t", type}, env, 10);
      if (out && out->find(mark) != std::string::npos) return;
    }
    FAIL() << "xclip does not offer " << type;
  }

  // Clicks entry `index` of the ribbon's number-format menu (the first
  // button of its fourth group, "Zahl"). The groups lie between upright
  // lines running the height of the ribbon's buttons and labels.
  void number_format_menu_entry(std::size_t index) {
    const fs::path ribbon = shot("zahlenformat-vorher.png");
    const gui::testing::Picture p = gui::testing::read_picture(ribbon);
    const int y0 = wy + 70, y1 = wy + 150;
    auto grey = [&](int px, int py) {
      const auto c = p.at(px, py);
      return gui::testing::grey_level(c[0], c[1], c[2]);
    };
    std::vector<int> dividers;
    for (int px = wx + 10; px < std::min(wx + ww - 10, p.width - 3); ++px) {
      int marked = 0;
      for (int py = y0; py < y1; ++py) marked += grey(px, py) + 5 < std::min(grey(px - 3, py), grey(px + 3, py));
      if (marked > 55 && (dividers.empty() || px - dividers.back() > 4)) dividers.push_back(px);
    }
    ASSERT_GE(dividers.size(), 4u) << "the ribbon's groups are not on the screen";
    const std::vector<Box> rows = text_lines(ribbon, dividers[2] + 3, y0, dividers[3] - 3, y1);
    ASSERT_FALSE(rows.empty()) << "no buttons in the ribbon's number group";
    click(rows[0].x0 + 15, (rows[0].y0 + rows[0].y1) / 2);
    std::vector<Box> lines;
    shot_until("zahlenformat-menue.png", [&](const fs::path& shown) {
      lines = text_lines(shown, rows[0].x0 - 10, rows[0].y1 + 8, rows[0].x0 + 200, rows[0].y1 + 260);
      return lines.size() >= 7;
    });
    ASSERT_GE(lines.size(), 7u) << "the number-format menu did not open";
    click(lines[index].x0 + 10, (lines[index].y0 + lines[index].y1) / 2);
  }

  gui::testing::Xvfb x;
  test::TempDir dir;
  std::vector<std::string> env;
  pid_t pid = -1;
  std::string window;
  int wx = 0, wy = 0, ww = 0, wh = 0;
};

}  // namespace tabrix_app
