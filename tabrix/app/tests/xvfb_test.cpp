// Runs the real program on an X server of its own (Xvfb, Mesa's software
// GL): with no argument, with a workbook file, with a damaged file (a fake
// dialog program answers the message box) and with the sample workbook, in
// the light and the dark appearance. Drives it with xdotool and keeps the
// screenshots under build/test/artefacts/tabrix_app/ for a person to look at.

#include <gtest/gtest.h>

#include <cstdio>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "shared/gui/tests/mixed_line.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_idle.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/sample.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/app/tests/test_support.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path artefacts() {
  auto out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_app";
  fs::create_directories(out);
  return out;
}

// Into the artefacts folder through a temporary sibling and a rename, so a
// person never sees half a picture.
void keep(const fs::path& shot) {
  const auto target = artefacts() / shot.filename();
  const auto temp = artefacts() / (shot.filename().string() + ".tmp-" + std::to_string(getpid()));
  std::error_code ec;
  fs::copy_file(shot, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, target, ec);
}

std::optional<std::string> run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  return gui::testing::run_tool(argv, env);
}

using Geometry = gui::testing::WindowGeometry;

// Where the grid of an empty workbook draws its cells: below the title
// (42), the ribbon (104), the sheet tabs (32), the formula bar (34) and the
// column letters (22), right of the row numbers (44).
struct Cells {
  const Geometry& g;
  tabrix_kern::Sheet sheet;
  explicit Cells(const Geometry& window) : g(window) {}
  // Thirds `from` to `to` of the width of cell (col, row), 3 pixels in from
  // its lines; `rows` rows down.
  gui::testing::Area part(std::uint32_t col, std::uint32_t row, int from, int to, std::uint32_t rows = 0) const {
    const int x = g.x + 44 + int(sheet.column_offset(col)), y = g.y + 212 + 22 + int(sheet.row_offset(row));
    const int w = int(sheet.column_width(col)), h = int(sheet.row_offset(row + rows + 1) - sheet.row_offset(row));
    return {x + 3 + (w - 6) * from / 3, y + 3, x + 3 + (w - 6) * to / 3, y + h - 3};
  }
};

class TabrixAppProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    ASSERT_TRUE(x.start());
    fs::create_directories(dir / "appdata");
    fs::create_directories(dir / "home");
    SheetDoc sample(build_sample_workbook());
    ASSERT_TRUE(save_file(sample, dir / "Bericht.xlsx"));
    test::write_text(dir / "kaputt.xlsx", "PK\x03\x04 kein Paket");
    // The fake dialog program notes each call and answers OK.
    test::write_text(dir / "zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                         (dir / "dialog-calls.txt").string() + "\"\nexit 0\n");
    ::chmod((dir / "zenity").c_str(), 0755);
  }

  std::vector<std::string> environment(bool dark) {
    fs::create_directories(dir / "appdata" / "Tabrix");
    test::write_text(dir / "appdata" / "Tabrix" / "darstellung.json",
                     dark ? R"({"erscheinungsbild":"dunkel","sprache":"de"})" : R"({"erscheinungsbild":"hell","sprache":"de"})");
    std::vector<std::string> env = gui::testing::display_env(x);
    env.push_back("APPDATA=" + (dir / "appdata").string());
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    env.push_back("QUENLOFT_DIALOGS=" + (dir / "zenity").string());
    return env;
  }

  std::optional<std::string> window_with_title(const std::string& title, int seconds, const std::vector<std::string>& env) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (Clock::now() < deadline) {
      if (auto out = run({"xdotool", "search", "--name", "^" + title + "$"}, env); out && !out->empty())
        return out->substr(0, out->find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  Geometry geometry(const std::string& window, const std::vector<std::string>& env) {
    return gui::testing::window_geometry(window, env);
  }

  // The place of `window` (titled `title`) once it is mapped with a size
  // and its program's event loop answers: input sent then reaches it.
  Geometry placed(const std::string& window, const std::string& title, const std::vector<std::string>& env) {
    const auto deadline = gui::testing::deadline_in(90);
    for (;;) {
      const auto shown = run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, env);
      const Geometry g = geometry(window, env);
      if ((shown && shown->find(window) != std::string::npos && g.w > 0 && g.h > 0) || Clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(answering(window)) << "the window does not answer";
    return geometry(window, env);
  }

  // True once `window` answers a ping: input sent before it was taken and
  // the frame after it drawn.
  bool answering(const std::string& window) {
    return gui::testing::wait_until_answering(x.display, std::stoul(window));
  }

  // A click as a hand makes it: move, rest, press, rest, release, so each
  // step reaches its own frame however busy the machine is.
  bool click(int x, int y, const std::vector<std::string>& env) {
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };
    if (!run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, env)) return false;
    pause();
    if (!run({"xdotool", "mousedown", "1"}, env)) return false;
    pause();
    return run({"xdotool", "mouseup", "1"}, env).has_value();
  }

  fs::path shot(const std::string& name, const std::vector<std::string>& env) {
    const fs::path file = dir / name;
    EXPECT_TRUE(run({"import", "-window", "root", file.string()}, env).has_value());
    keep(file);
    return file;
  }
  // Screenshots kept as `name` until one `shows` what the step claims.
  template <class Shows>
  gui::testing::Picture shot_until(const std::string& name, const std::vector<std::string>& env, const Shows& shows) {
    return gui::testing::picture_until([&] { return shot(name, env); }, shows);
  }

  struct Run {
    std::string title;
    std::vector<std::string> args;
    std::string shot;
    bool dark = false;
    bool open_costs = false;  // click the second sheet's tab
    int dialog_calls = 0;
    std::uint8_t table = 0;  // the style of the table on the screen; 0: no table
  };

  void scenario(const Run& r) {
    SCOPED_TRACE(r.shot);
    fs::remove(dir / "dialog-calls.txt");
    auto env = environment(r.dark);
    std::vector<std::string> argv{TABRIX_PROGRAM};
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    const auto started = Clock::now();
    const pid_t pid = gui::testing::spawn(argv, env);
    ASSERT_GT(pid, 0);
    // A failed check below must not leave the program running.
    struct Reaper {
      pid_t pid;
      bool done = false;
      ~Reaper() {
        if (done) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    } reaper{pid};
    auto window = window_with_title(r.title, 150, env);
    const auto mapped = Clock::now();
    ASSERT_TRUE(window.has_value()) << "no window titled " << r.title;
    RecordProperty(r.shot + "_start_ms",
                   int(std::chrono::duration_cast<std::chrono::milliseconds>(mapped - started).count()));
    const Geometry g = placed(*window, r.title, env);
    if (r.open_costs) {
      // The second tab lies right of the first one in the tab row below the
      // title (42) and the ribbon (104).
      ASSERT_TRUE(click(g.x + 150, g.y + 42 + 104 + 16, env));
      ASSERT_TRUE(answering(*window));
    }
    // The sample's tables stand at the same place on both sheets: the sales
    // table with the green header of style 1, the costs table with the blue
    // of style 2. An empty workbook shows neither.
    const gui::testing::Area header_band{g.x + 52, g.y + 298, g.x + 310, g.y + 314};
    auto header = [&](const gui::testing::Picture& p, std::uint8_t style) {
      const gui::Color32 c = table_style(style, r.dark).header_fill;
      return gui::testing::count_colour(p, header_band, {c.r, c.g, c.b}, 12);
    };
    // The window is drawn (the screen of Xvfb is black before), with its
    // table or without one.
    const gui::testing::Area whole{g.x, g.y, g.x + g.w, g.y + g.h};
    auto shows_its_table = [&](const gui::testing::Picture& p) {
      if (gui::testing::count_colour(p, whole, {0, 0, 0}, 2) * 2 > long(g.w) * g.h) return false;
      if (!r.table) return header(p, 1) < 100 && header(p, 2) < 100;
      return header(p, r.table) > 2500;
    };
    const auto shown = shot_until(r.shot, env, shows_its_table);
    EXPECT_TRUE(shows_its_table(shown)) << "style 1: " << header(shown, 1) << ", style 2: " << header(shown, 2);
    // The window is drawn in its appearance: mostly light, or mostly dark.
    auto mean = run({"convert", (dir / r.shot).string(), "-crop",
                     std::to_string(g.w) + "x" + std::to_string(g.h) + "+" + std::to_string(g.x) + "+" + std::to_string(g.y),
                     "+repage", "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"},
                    env);
    ASSERT_TRUE(mean.has_value());
    const double brightness = std::atof(mean->c_str());
    if (r.dark)
      EXPECT_LT(brightness, 0.4) << "not the dark appearance";
    else
      EXPECT_GT(brightness, 0.6) << "not the light appearance";

    // Idle: no input, no work, so hardly any CPU.
    const gui::testing::Rest rest = gui::testing::rest_of(pid, 2, 0.02, 10);
    RecordProperty(r.shot + "_idle_permille", int(rest.share * 1000));
    std::printf("%s: window after %lld ms, %.3f of a processor idle over %.1f s\n", r.shot.c_str(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(mapped - started).count()),
                rest.share, rest.seconds);

    const std::string calls = test::read_text(dir / "dialog-calls.txt");
    if (r.dialog_calls) {
      EXPECT_NE(calls.find("--warning"), std::string::npos) << calls;
      EXPECT_NE(calls.find("--title=Die Datei lässt sich nicht öffnen."), std::string::npos) << calls;
    } else {
      EXPECT_TRUE(calls.empty()) << calls;
    }

    // The close button at the right end of the title row ends an unchanged document.
    // A click can reach a program too busy to see it (the machine runs many
    // tests at once): the close button is pressed again until it ends.
    std::optional<int> code;
    for (int attempt = 0; attempt < 6 && !code; ++attempt) {
      ASSERT_TRUE(click(g.x + g.w - 23, g.y + 20, env));
      code = gui::testing::wait_for(pid, 15);
    }
    reaper.done = true;
    ASSERT_TRUE(code.has_value()) << "the program did not end after its close button";
    EXPECT_EQ(*code, 0);
  }

  gui::testing::Xvfb x;
  test::TempDir dir;
};

TEST_F(TabrixAppProgram, StartsEmptyWithAFileADamagedFileAndTheSample) {
  const std::string report = (dir / "Bericht.xlsx").string();
  const std::string damaged = (dir / "kaputt.xlsx").string();
  scenario({"Ohne Titel", {}, "leer-hell.png"});
  scenario({"Bericht.xlsx", {report}, "datei-hell.png", false, false, 0, 1});
  scenario({"Ohne Titel", {damaged}, "kaputt-hell.png", false, false, 1});
  scenario({"Ohne Titel", {"--beispiel"}, "beispiel-hell.png", false, false, 0, 1});
  scenario({"Ohne Titel", {"--beispiel"}, "beispiel-kosten-hell.png", false, true, 0, 2});
}

// Typing a formula into A1, Enter, Ctrl+S: the save dialog (a fake that
// names the file) gets the path, and an independent reader finds the
// formula with its computed value.
TEST_F(TabrixAppProgram, TypesAFormulaAndSavesIt) {
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  const fs::path target = dir / "formel.xlsx";
  test::write_text(dir / "zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                       (dir / "dialog-calls.txt").string() +
                                       "\"\ncase \"$*\" in *--file-selection*) printf '%s\\n' \"" + target.string() +
                                       "\";; esac\nexit 0\n");
  auto env = environment(false);
  const pid_t pid = gui::testing::spawn({TABRIX_PROGRAM}, env);
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    bool done = false;
    ~Reaper() {
      if (done) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{pid};
  auto window = window_with_title("Ohne Titel", 90, env);
  ASSERT_TRUE(window.has_value());
  const Geometry g = placed(*window, "Ohne Titel", env);
  // A click into the table gives the window the keyboard.
  ASSERT_TRUE(click(g.x + g.w / 2, g.y + g.h / 2, env));
  ASSERT_TRUE(answering(*window));
  ASSERT_TRUE(run({"xdotool", "key", "--delay", "200", "ctrl+Home"}, env));
  ASSERT_TRUE(run({"xdotool", "type", "--delay", "200", "=1+2"}, env));
  // While typing, A1 and the formula bar show the formula from their left
  // ends; once entered, A1 shows the 3 at its right end and the title the
  // file's name once saved.
  const Cells cells(g);
  const gui::testing::Area a1_left = cells.part(0, 0, 0, 2), a1_right = cells.part(0, 0, 2, 3);
  const gui::testing::Area bar{g.x + 146, g.y + 184, g.x + 300, g.y + 204};
  const gui::testing::Area title{g.x + g.w / 2 + 90, g.y + 8, g.x + g.w - 390, g.y + 36};
  using gui::testing::count_ink;
  const auto typing = shot_until("formel-tippen.png", env, [&](const auto& p) {
    return count_ink(p, a1_left) > 15 && count_ink(p, bar) > 15;
  });
  EXPECT_GT(count_ink(typing, a1_left), 15) << "=1+2 in A1";
  EXPECT_GT(count_ink(typing, bar), 15) << "=1+2 in the formula bar";
  ASSERT_TRUE(run({"xdotool", "key", "Return"}, env));
  const auto entered = shot_until("formel-eingegeben.png", env, [&](const auto& p) {
    return count_ink(p, a1_left) < 3 && count_ink(p, a1_right) > 5;
  });
  EXPECT_LT(count_ink(entered, a1_left), 3) << "the formula left A1";
  EXPECT_GT(count_ink(entered, a1_right), 5) << "A1 shows its value";
  ASSERT_TRUE(run({"xdotool", "key", "ctrl+s"}, env));
  const auto deadline = gui::testing::deadline_in(60);
  while (!fs::exists(target) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(target)) << test::read_text(dir / "dialog-calls.txt");
  ASSERT_TRUE(window_with_title("formel.xlsx", 90, env).has_value());
  const auto saved = shot_until("formel-gesichert.png", env, [&](const auto& p) {
    return gui::testing::count_changed(entered, p, title) > 50;
  });
  EXPECT_GT(gui::testing::count_changed(entered, saved, title), 50) << "the title names the file";
  EXPECT_LT(gui::testing::count_changed(entered, saved, cells.part(0, 0, 0, 3)), 5) << "A1 kept its value";

  auto out = test::python(
      "import sys, openpyxl\n"
      "f = openpyxl.load_workbook(sys.argv[1]).active['A1'].value\n"
      "v = openpyxl.load_workbook(sys.argv[1], data_only=True).active['A1'].value\n"
      "print(f, v)\n",
      {target.string()});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "=1+2 3\n");

  ASSERT_TRUE(click(g.x + g.w - 23, g.y + 20, env));
  auto code = gui::testing::wait_for(pid, 60);
  reaper.done = true;
  ASSERT_TRUE(code.has_value()) << "the program did not end after its close button";
  EXPECT_EQ(*code, 0);
}

// A whole column made bold with Ctrl+Space and Ctrl+B, then undone with
// Ctrl+Z: the saved file has the values and no bold.
TEST_F(TabrixAppProgram, BoldColumnAndUndo) {
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  const fs::path target = dir / "fett.xlsx";
  test::write_text(dir / "zenity", "#!/bin/sh\ncase \"$*\" in *--file-selection*) printf '%s\\n' \"" +
                                       target.string() + "\";; esac\nexit 0\n");
  auto env = environment(false);
  const pid_t pid = gui::testing::spawn({TABRIX_PROGRAM}, env);
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{pid};
  auto window = window_with_title("Ohne Titel", 90, env);
  ASSERT_TRUE(window.has_value());
  const Geometry g = placed(*window, "Ohne Titel", env);
  ASSERT_TRUE(click(g.x + g.w / 2, g.y + g.h / 2, env));
  ASSERT_TRUE(answering(*window));
  ASSERT_TRUE(run({"xdotool", "key", "--delay", "200", "ctrl+Home"}, env));
  for (const char* text : {"Umsatz", "1250", "980"}) {
    ASSERT_TRUE(run({"xdotool", "type", "--delay", "150", text}, env));
    ASSERT_TRUE(answering(*window));
    ASSERT_TRUE(run({"xdotool", "key", "Return"}, env));
    ASSERT_TRUE(answering(*window));
  }
  ASSERT_TRUE(run({"xdotool", "key", "--delay", "300", "Up", "ctrl+space", "ctrl+b"}, env));
  // Column A is selected (its empty cells tinted, B's not) and its three
  // entries bold: their strokes hold far more ink than the regular ones
  // after the undo.
  const Cells cells(g);
  const gui::testing::Area entries = cells.part(0, 0, 0, 3, 2);
  auto tinted = [](const gui::testing::Picture& p, gui::testing::Area a) {
    return gui::testing::count_pixels(p, a, [](int r, int gr, int b) { return gr - r > 6 && gr - b > 2; });
  };
  long bold = 0;
  const auto column = shot_until("fett-spalte.png", env, [&](const auto& p) {
    bold = gui::testing::count_ink(p, entries);
    return tinted(p, cells.part(0, 9, 0, 3)) > 500 && bold > 150;
  });
  EXPECT_GT(tinted(column, cells.part(0, 9, 0, 3)), 500) << "A10 is not selected";
  EXPECT_LT(tinted(column, cells.part(1, 9, 0, 3)), 10) << "B10 is selected";
  ASSERT_TRUE(run({"xdotool", "key", "ctrl+z"}, env));
  const auto undone = shot_until("fett-rueckgaengig.png", env, [&](const auto& p) {
    return gui::testing::count_ink(p, entries) * 4 < bold * 3;
  });
  EXPECT_LT(gui::testing::count_ink(undone, entries) * 4, bold * 3) << "still bold after the undo";
  EXPECT_GT(gui::testing::count_ink(undone, entries), 40) << "the entries are gone";
  ASSERT_TRUE(run({"xdotool", "key", "ctrl+s"}, env));
  const auto deadline = gui::testing::deadline_in(60);
  while (!fs::exists(target) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(target));
  auto out = test::python(
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "print([(c.value, bool(c.font.b)) for c in ws['A'][:3]])\n",
      {target.string()});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "[('Umsatz', False), (1250, False), (980, False)]\n");
}

TEST_F(TabrixAppProgram, DarkAppearance) {
  const std::string report = (dir / "Bericht.xlsx").string();
  scenario({"Ohne Titel", {}, "leer-dunkel.png", true});
  scenario({"Bericht.xlsx", {report}, "datei-dunkel.png", true, false, 0, 1});
  scenario({"Ohne Titel", {"--beispiel"}, "beispiel-dunkel.png", true, true, 0, 2});
}

// A large workbook: the window comes up at once, named after the file, and
// shows how much of the file is read (a bar in the accent colour on the
// track) before the grid shows the workbook's first value.
TEST_F(TabrixAppProgram, ShowsTheWindowAndTheOpeningsProgressBeforeALargeWorkbook) {
  const fs::path big = dir / "gross.xlsx";
  {
    tabrix_kern::Workbook wb;
    wb.sheets.push_back(tabrix_kern::Sheet::named("Daten"));
    tabrix_kern::Sheet& s = wb.sheets[0];
    for (std::uint32_t r = 0; r < 300000; ++r) {
      s.set_content(r, 0, tabrix_kern::CellContent(tabrix_kern::Value::number(r + 1)));
      s.set_content(r, 1, tabrix_kern::CellContent(tabrix_kern::Value::number((r * 7) % 1000)));
      s.set_content(r, 2, tabrix_kern::CellContent(tabrix_kern::Value::text(tabrix_kern::SharedText("Zeile"))));
    }
    ASSERT_TRUE(save_file(*std::make_unique<SheetDoc>(std::move(wb)), big));
  }
  auto env = environment(false);
  const auto started = Clock::now();
  const pid_t pid = gui::testing::spawn({TABRIX_PROGRAM, big.string()}, env);
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    bool done = false;
    ~Reaper() {
      if (done) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{pid};
  auto window = window_with_title("gross.xlsx", 90, env);
  ASSERT_TRUE(window.has_value()) << "no window named after the file";
  const auto mapped = Clock::now();
  const auto window_ms = std::chrono::duration_cast<std::chrono::milliseconds>(mapped - started).count();
  RecordProperty("window_ms", int(window_ms));
  std::printf("large workbook: window after %lld ms\n", static_cast<long long>(window_ms));
  const Geometry g = geometry(*window, env);
  // A band across the middle of the grid's area (left of the inspector),
  // where the bar stands while the file is read.
  const int middle = g.y + 212 + (g.h - 212 - 24) / 2;
  const gui::testing::Area central{g.x + 50, middle - 90, g.x + g.w - 300, middle + 60};
  const gui::Color32 track = light_palette().color(10), accent = light_palette().color(11);
  auto bar_pixels = [&](const gui::testing::Picture& p) {
    return gui::testing::count_colour(p, central, {track.r, track.g, track.b}, 3) +
           gui::testing::count_colour(p, central, {accent.r, accent.g, accent.b}, 3);
  };
  const Cells cells(g);
  const gui::testing::Area a1 = cells.part(0, 0, 0, 3);
  const auto progress = shot_until("gross-oeffnen.png", env, [&](const auto& p) { return bar_pixels(p) > 2000; });
  EXPECT_GT(bar_pixels(progress), 2000) << "no progress bar while the file is read";
  EXPECT_LT(gui::testing::count_ink(progress, a1), 3) << "the grid before the workbook is read";
  const auto shown = shot_until("gross-geoeffnet.png", env, [&](const auto& p) {
    return bar_pixels(p) < 200 && gui::testing::count_ink(p, a1) > 5;
  });
  EXPECT_LT(bar_pixels(shown), 200) << "the progress bar stays";
  EXPECT_GT(gui::testing::count_ink(shown, a1), 5) << "A1 shows the workbook's 1";
  ASSERT_TRUE(window_with_title("gross.xlsx", 30, env).has_value());

  std::optional<int> code;
  for (int attempt = 0; attempt < 6 && !code; ++attempt) {
    ASSERT_TRUE(click(g.x + g.w - 23, g.y + 20, env));
    code = gui::testing::wait_for(pid, 15);
  }
  reaper.done = true;
  ASSERT_TRUE(code.has_value()) << "the program did not end after its close button";
  EXPECT_EQ(*code, 0);
}

// A date formula typed into a cell without a format shows the date: A1's
// =DATUM(2024;2;29)+1 shows 01.03.2024, twice as wide as the serial 45352
// typed as a number into A2.
TEST_F(TabrixAppProgram, ADateFormulaShowsADate) {
  auto env = environment(false);
  const pid_t pid = gui::testing::spawn({TABRIX_PROGRAM}, env);
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{pid};
  auto window = window_with_title("Ohne Titel", 90, env);
  ASSERT_TRUE(window.has_value());
  const Geometry g = geometry(*window, env);
  const Cells cells(g);
  // Wait until the grid is drawn (the letter of column A in its header)
  // before it gets the keyboard.
  const gui::testing::Area column_a{g.x + 44, g.y + 212 + 3, g.x + 44 + int(cells.sheet.column_width(0)), g.y + 212 + 19};
  const auto empty = shot_until("datum-leer.png", env, [&](const auto& p) { return gui::testing::count_ink(p, column_a) > 5; });
  ASSERT_GT(gui::testing::count_ink(empty, column_a), 5) << "no grid";
  ASSERT_TRUE(click(cells.part(0, 0, 0, 3).x0 + 10, cells.part(0, 0, 0, 3).y0 + 5, env));
  ASSERT_TRUE(run({"xdotool", "key", "ctrl+Home"}, env));
  for (const char* text : {"=DATUM(2024;2;29)+1", "45352"}) {
    ASSERT_TRUE(run({"xdotool", "type", "--delay", "1", text}, env));
    ASSERT_TRUE(run({"xdotool", "key", "Return"}, env));
  }
  // The horizontal extent of the ink in a cell.
  auto ink_width = [](const gui::testing::Picture& p, const gui::testing::Area& a) {
    int left = a.x1, right = a.x0 - 1;
    for (int y = a.y0; y < a.y1; ++y)
      for (int x = a.x0; x < a.x1; ++x) {
        const auto c = p.at(x, y);
        if (gui::testing::grey_level(c[0], c[1], c[2]) < 120) left = std::min(left, x), right = std::max(right, x);
      }
    return right < left ? 0 : right - left + 1;
  };
  const gui::testing::Area a1 = cells.part(0, 0, 0, 3), a2 = cells.part(0, 1, 0, 3);
  // Until both entries are in: while the formula is still typed, the hint
  // under it lies over A2.
  const auto typed = shot_until("datum-formel.png", env, [&](const auto& p) {
    const int serial = ink_width(p, a2);
    return serial > 10 && ink_width(p, a1) > serial * 3 / 2;
  });
  const int date = ink_width(typed, a1), serial = ink_width(typed, a2);
  EXPECT_GT(serial, 10) << "A2 shows 45352";
  EXPECT_GT(date, serial * 3 / 2) << "A1 shows a date, not the serial (" << date << " against " << serial << ")";
}

// A cell's text with a Hebrew and an Arabic word shows each in its reading
// order, the Arabic letters joined: its ink, column by column, matches the
// line as HarfBuzz shapes its runs (in the interface face, the right-to-left
// ones in the face the grid falls back to), and not as the letters lay
// reversed.
TEST_F(TabrixAppProgram, RightToLeftWordsShowInTheirOwnOrder) {
  const auto& face = interface_font_files().files[0];
  if (!face) GTEST_SKIP() << "no interface face is installed";
  tabrix_kern::Workbook wb;
  wb.sheets.push_back(tabrix_kern::Sheet::named("Texte"));
  auto& sheet = wb.sheets[0];
  sheet.col_widths.insert_or_assign(0u, 760.0f);
  tabrix_kern::CellStyle magenta;
  magenta.text_color = tabrix_kern::Rgb{200, 0, 200};
  magenta.font_size = 16;
  sheet.put_cell(0, 0, tabrix_kern::SheetCell{tabrix_kern::CellContent(tabrix_kern::Value::text(
                                                   tabrix_kern::SharedText(mixed_line::kText))),
                                               magenta});
  SheetDoc doc(std::move(wb));
  ASSERT_TRUE(save_file(doc, dir / "Gemischt.xlsx"));
  auto env = environment(false);
  const pid_t pid = gui::testing::spawn({TABRIX_PROGRAM, (dir / "Gemischt.xlsx").string()}, env);
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{pid};
  auto window = window_with_title("Gemischt.xlsx", 150, env);
  ASSERT_TRUE(window.has_value()) << "no window titled Gemischt.xlsx";
  const Geometry g = geometry(*window, env);
  std::vector<float> seen;
  auto ink = [&](const gui::testing::Picture& p) {
    seen = mixed_line::line_ink([&](int px, int py) { return p.at(px, py); }, g.x, g.y + 212, g.x + g.w,
                                g.y + g.h - 40, {200, 0, 200});
    return seen.size() > 200;
  };
  ink(shot_until("rechts-nach-links.png", env, ink));
  ASSERT_GT(seen.size(), 200u) << "no magenta line in the grid";
  const auto want = mixed_line::shape(face->c_str(), true, true, mixed_line::kFace);
  const auto before = mixed_line::as_it_was(face->c_str(), mixed_line::kFace);
  const double right = mixed_line::right_to_left_match(seen, want);
  const double reversed = mixed_line::right_to_left_match(seen, before);
  std::printf("the line's right-to-left words against HarfBuzz: %.3f as shaped, %.3f reversed\n", right, reversed);
  EXPECT_GT(right, 0.7) << "as shaped: " << right << ", reversed: " << reversed;
  EXPECT_GT(right, reversed + 0.3) << "as shaped: " << right << ", reversed: " << reversed;
}

}  // namespace
}  // namespace tabrix_app
