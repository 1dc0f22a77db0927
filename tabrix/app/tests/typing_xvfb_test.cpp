// Typing into the real program at one millisecond per key: every entry
// reaches its cell whole and in order. Five rounds of numbers, each down a
// column of its own with Enter between the entries; the saved workbook is
// read back by an independent reader.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/workbook/model.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
namespace gt = gui::testing;

// The entries of one round: numbers whose second character is easy to lose
// ("1575" typed as "175"), with decimals in the German form.
std::vector<std::string> round_entries(int round) {
  std::vector<std::string> out;
  for (int i = 0; i < 46; ++i) {
    const int n = 1000 + (round * 7919 + i * 104729) % 89000;
    out.push_back(i % 4 == 3 ? std::to_string(n % 100) + "," + std::to_string(10 + i) : std::to_string(n * 10 + i % 10));
  }
  return out;
}

TEST(TabrixTyping, EveryKeyTypedAtFullSpeedReachesItsCell) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!gt::on_path(tool)) GTEST_SKIP() << tool << " is missing";
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  gt::Xvfb x;
  ASSERT_TRUE(x.start());
  test::TempDir dir;
  const fs::path target = dir / "getippt.xlsx";
  fs::create_directories(dir / "appdata" / "Tabrix");
  fs::create_directories(dir / "home");
  test::write_text(dir / "appdata" / "Tabrix" / "darstellung.json", R"({"erscheinungsbild":"hell","sprache":"de"})");
  test::write_text(dir / "zenity", "#!/bin/sh\ncase \"$*\" in *--file-selection*) printf '%s\\n' \"" +
                                       target.string() + "\";; esac\nexit 0\n");
  ::chmod((dir / "zenity").c_str(), 0755);
  std::vector<std::string> env = gt::display_env(x);
  env.push_back("APPDATA=" + (dir / "appdata").string());
  env.push_back("HOME=" + (dir / "home").string());
  env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
  env.push_back("QUENLOFT_KEINE_UPDATES=1");
  env.push_back("QUENLOFT_DIALOGS=" + (dir / "zenity").string());

  gt::Program program(gt::spawn({TABRIX_PROGRAM}, env));
  ASSERT_GT(program.pid, 0);
  auto window = gt::find_window("Ohne Titel", 90, env);
  ASSERT_TRUE(window.has_value());
  // Input goes in once the program's event loop runs; an answer after the
  // click means the click was taken before the keys.
  ASSERT_TRUE(gt::wait_until_answering(x.display, std::stoul(*window)));
  const gt::WindowGeometry g = gt::window_geometry(*window, env);
  ASSERT_TRUE(gt::hand_click(g.x + g.w / 2, g.y + g.h / 2, env));
  ASSERT_TRUE(gt::wait_until_answering(x.display, std::stoul(*window)));

  std::size_t typed = 0;
  for (int round = 0; round < 5; ++round) {
    // The top of the round's own column.
    std::vector<std::string> keys{"ctrl+Home"};
    for (int c = 0; c < round; ++c) keys.push_back("Right");
    ASSERT_TRUE(gt::keys_fast(keys, env));
    std::string text;
    for (const std::string& e : round_entries(round)) text += e + "\n";
    typed += text.size();
    ASSERT_TRUE(gt::type_fast(text, env));
  }
  EXPECT_GE(typed, 5 * 300u);
  ASSERT_TRUE(gt::keys_fast({"ctrl+s"}, env));
  // The program works through the typed keys after xdotool has sent them;
  // Ctrl+S comes last, so the saved file holds all of them.
  ASSERT_TRUE(gt::wait_for_file(target, 120)) << "no workbook was saved";
  ASSERT_TRUE(program.alive());
  // The screen shows the five columns filled down to where the last round
  // ended, and the sixth empty: the cells below the column letters (the
  // title, ribbon, tabs and formula bar take 212, the letters 22) and above
  // the status bar, right of the row numbers (44).
  const tabrix_kern::Sheet blank;
  auto column = [&](std::uint32_t c) {
    const int x = g.x + 44 + int(blank.column_offset(c));
    return gt::Area{x + 3, g.y + 212 + 22 + 3, x + int(blank.column_width(c)) - 3, g.y + g.h - 24 - 3};
  };
  auto filled = [&](const gt::Picture& p) {
    for (std::uint32_t c = 0; c < 5; ++c)
      if (gt::count_ink(p, column(c)) < 300) return false;
    return gt::count_ink(p, column(5)) < 5;
  };
  const gt::Picture screen = gt::picture_until(
      [&] {
        const fs::path shot = dir / "getippt.png";
        if (!gt::run_tool({"import", "-window", "root", shot.string()}, env)) return fs::path{};
        gt::keep_artefact(shot, fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_app", "getippt.png");
        return shot;
      },
      filled);
  for (std::uint32_t c = 0; c < 5; ++c) EXPECT_GE(gt::count_ink(screen, column(c)), 300) << "column " << c;
  EXPECT_LT(gt::count_ink(screen, column(5)), 5) << "the sixth column";

  auto out = test::python(
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "for col in ws.iter_cols(min_col=1, max_col=5, min_row=1, max_row=46):\n"
      "    print(' '.join(('%g' % c.value).replace('.', ',') if isinstance(c.value, float) else str(c.value) for c in col))\n",
      {target.string()});
  ASSERT_TRUE(out.has_value());
  std::string expected;
  for (int round = 0; round < 5; ++round) {
    std::string line;
    for (const std::string& e : round_entries(round)) line += (line.empty() ? "" : " ") + e;
    expected += line + "\n";
  }
  EXPECT_EQ(*out, expected);
}

}  // namespace
}  // namespace tabrix_app
