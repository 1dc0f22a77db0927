// The real program on an X server of its own, on workbooks written by
// openpyxl: negatives under a number format with [Red] are drawn red in the
// grid, as in the program's PDF and in other spreadsheets; two quick clicks
// on cells one above the other select the second cell without opening its
// editor; a message box opens modal to the window it belongs to.
// Screenshots under build/test/artefacts/tabrix_app/.

#include "tabrix/app/tests/user_session.hpp"

namespace tabrix_app {
namespace {

// Red as the number formats give it (#D1242F), kept apart from the black of
// the text and the grey of the grid lines.
bool reddish(const std::array<int, 3>& c) { return c[0] > 150 && c[1] < 110 && c[2] < 110 && c[0] - c[1] > 90; }

long red_pixels(const fs::path& png, const Box& area) {
  const gui::testing::Picture p = gui::testing::read_picture(png);
  return gui::testing::count_pixels(p, {area.x0, area.y0, area.x1, area.y1},
                                    [](int r, int g, int b) { return reddish({r, g, b}); });
}

TEST_F(TabrixUser, RedNegativesAreDrawnRed) {
  // Column A: -5 under three codes with [Red] and, as the control, 5 under
  // the first; column B is filled yellow to find the rows on the screen.
  const fs::path file = workbook("rot.xlsx",
                                 "codes = ['#,##0.00;[Red]-#,##0.00',\n"
                                 "         '[$€-413]\\\\ #,##0.00;[Red][$€-413]\\\\ \\\\-#,##0.00',\n"
                                 "         '[Red][$€-407]#,##0.00']\n"
                                 "for i, code in enumerate(codes):\n"
                                 "    ws.cell(i + 1, 1, -5).number_format = code\n"
                                 "ws.cell(4, 1, 5).number_format = codes[0]\n"
                                 "for r in range(1, 5): ws.cell(r, 2).fill = PatternFill('solid', fgColor='FFFF00')\n");
  start({file.string()}, "rot.xlsx");
  const fs::path png = shot_showing("rot.png", 255, 255, 0, 400);
  const Box yellow = find_colour(png, 255, 255, 0);
  ASSERT_GT(yellow.count, 400) << "the yellow cells are not on the screen";
  // Column A lies left of the yellow column, one row a quarter of its height.
  const int row_h = (yellow.y1 - yellow.y0 + 1) / 4;
  const int a_left = yellow.x0 - (yellow.x1 - yellow.x0 + 1);
  for (int row = 0; row < 4; ++row) {
    const Box cell{a_left + 2, yellow.y0 + row * row_h + 2, yellow.x0 - 2, yellow.y0 + (row + 1) * row_h - 2};
    const long ink = dark_pixels(png, cell.x0, cell.y0, cell.x1, cell.y1);
    const long red = red_pixels(png, cell);
    if (row < 3) {
      EXPECT_GT(red, 15) << "row " << row + 1 << ": the negative is not red";
    } else {
      EXPECT_GT(ink, 15) << "the positive control shows no text";
      EXPECT_EQ(red, 0) << "the positive control is red";
    }
  }
}

TEST_F(TabrixUser, TwoQuickClicksOnTwoCellsDoNotOpenTheEditor) {
  const fs::path file = workbook("klicks.xlsx",
                                 "ws['A1'] = 'oben'\nws['A2'] = 'unten'\n"
                                 "for r in (1, 2): ws.cell(r, 1).fill = PatternFill('solid', fgColor='FFFF00')\n");
  start({file.string()}, "klicks.xlsx");
  const fs::path png = shot_showing("klicks.png", 255, 255, 0, 400);
  const Box yellow = find_colour(png, 255, 255, 0);
  ASSERT_GT(yellow.count, 400);
  const int x = (yellow.x0 + yellow.x1) / 2;
  const int y1 = yellow.y0 + (yellow.y1 - yellow.y0) / 4;
  const int y2 = yellow.y0 + (yellow.y1 - yellow.y0) * 3 / 4;
  // A first click gives the window the keyboard; then, past the
  // double-click time, both clicks in one run of xdotool, well inside it.
  click(x, y1);
  pause_ms(800);
  ASSERT_TRUE(run({"xdotool", "mousemove", std::to_string(x), std::to_string(y1), "click", "1", "mousemove",
                   std::to_string(x), std::to_string(y2), "click", "1"}));
  ASSERT_TRUE(answering());
  shot("klicks-zweiter.png");
  // Right then moves the cell cursor to B2, where the typed text goes; in
  // an open editor it would end the selected word and add the text to it.
  keys({"Right"});
  type("neu");
  keys({"Return"});
  shot("klicks-getippt.png");
  save_and_wait(file);
  EXPECT_EQ(cells(file, "A1 A2 B2"), "['oben', 'unten', 'neu']\n");
}

// A formula the program cannot read, committed with Return: its message box
// is the desktop's, opened modal to the program's window (so it stays above
// it and a click on the window cannot add another box beside it).
TEST_F(TabrixUser, AMessageBoxHoldsItsWindow) {
  const fs::path file = workbook("meldung.xlsx", "ws['A1'].fill = PatternFill('solid', fgColor='FFFF00')\n");
  start({file.string()}, "meldung.xlsx");
  const fs::path png = shot_showing("meldung.png", 255, 255, 0, 200);
  const Box yellow = find_colour(png, 255, 255, 0);
  ASSERT_GT(yellow.count, 200);
  click((yellow.x0 + yellow.x1) / 2, (yellow.y0 + yellow.y1) / 2);
  type("=1+");
  keys({"Return"});
  const auto deadline = gui::testing::deadline_in(60);
  std::string calls;
  while (Clock::now() < deadline && calls.find("--text=") == std::string::npos) {
    pause_ms(100);
    calls = test::read_text(dir / "aufrufe");
  }
  ASSERT_NE(calls.find("--text="), std::string::npos) << "no message box was shown";
  EXPECT_NE(calls.find("--modal"), std::string::npos) << calls;
  EXPECT_NE(calls.find("--attach=" + window), std::string::npos) << calls << " (window " << window << ")";
}

}  // namespace
}  // namespace tabrix_app
