// Formulas whose results show as dates, typed into the real program and
// saved: the workbook carries the date format with those cells, so an
// independent reader (openpyxl) finds dates there, while a sum of numbers
// stays a plain number. A General number of eleven digits shows rounded to
// ten, as LibreOffice shows it: its copied text says so.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"
#include "tabrix/app/tests/test_support.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
namespace gt = gui::testing;

TEST(TabrixDateResults, SavedFormulaDatesReadAsDatesElsewhereAndLongNumbersRound) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!gt::on_path(tool)) GTEST_SKIP() << tool << " is missing";
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  gt::Xvfb x;
  ASSERT_TRUE(x.start());
  test::TempDir dir;
  const fs::path target = dir / "Daten.xlsx";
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
  ASSERT_TRUE(gt::keys_fast({"ctrl+Home"}, env));
  // A1: a typed date; A2 to A6 formulas, one per row; A7 a long number.
  ASSERT_TRUE(gt::type_fast("15.05.2024\n=DATUM(2024;2;29)+1\n=MONATSENDE(DATUM(2024;1;15);1)\n=A1+7\n"
                            "=JETZT()\n=2+3\n1234567890,5\n",
                            env));
  ASSERT_TRUE(gt::keys_fast({"Up", "ctrl+c"}, env));
  if (gt::on_path("xclip")) {
    std::optional<std::string> copied;
    const auto deadline = gt::deadline_in(10);
    while (!(copied && copied->starts_with("12345")) && std::chrono::steady_clock::now() < deadline) {
      copied = gt::run_tool({"xclip", "-o", "-selection", "clipboard"}, env, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->substr(0, copied->find_first_of("\r\n")), "1234567891") << "rounded, not cut";
  }
  ASSERT_TRUE(gt::keys_fast({"ctrl+s"}, env));
  ASSERT_TRUE(gt::wait_for_file(target, 120)) << "no workbook was saved";
  ASSERT_TRUE(program.alive());

  auto out = test::python(
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
      "for r in range(1, 7):\n"
      "    c = ws.cell(row=r, column=1)\n"
      "    shown = c.value.strftime('%Y-%m-%d') if c.is_date else repr(c.value)\n"
      "    print(r, c.is_date, shown if r != 5 else c.is_date)\n",
      {target.string()});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out,
            "1 True 2024-05-15\n"
            "2 True 2024-03-01\n"
            "3 True 2024-02-29\n"
            "4 True 2024-05-22\n"
            "5 True True\n"
            "6 False 5\n");
}

}  // namespace
}  // namespace tabrix_app
