// The real program on an X server of its own, driven with xdotool the way a
// new user meets it: workbooks written by another program (openpyxl), a
// frozen top row scrolled away from, the autofilter's arrow buttons, a row
// typed with Tab and Enter, Ctrl+1 on a number. Outcomes are read from the
// saved file or from the screenshot (kept under build/test/artefacts/tabrix_app/).

#include "tabrix/app/tests/user_session.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_frames.hpp"

namespace tabrix_app {
namespace {

// A workbook with its top row frozen, scrolled far down with the wheel: the
// frozen row still shows its filled cell, its text and its row number.
TEST_F(TabrixUser, FrozenRowStaysVisibleWhenScrolled) {
  const fs::path file = workbook("fixiert.xlsx",
                                 "ws['A1'] = 'Kopf'\n"
                                 "ws['A1'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                                 "for r in range(2, 400): ws.cell(r, 1, r)\n"
                                 "ws.freeze_panes = 'A2'\n");
  start({file.string()}, "fixiert.xlsx");
  const fs::path before = shot_showing("fixiert-oben.png", 255, 255, 0, 200);
  const Box head = find_colour(before, 255, 255, 0);
  ASSERT_GT(head.count, 200) << "the yellow cell A1 is not on the screen";
  ASSERT_GT(dark_pixels(before, head.x0, head.y0, head.x1, head.y1), 10);

  ASSERT_TRUE(run({"xdotool", "mousemove", std::to_string(head.x0 + 40), std::to_string(head.y1 + 200)}));
  ASSERT_TRUE(answering());
  ASSERT_TRUE(run({"xdotool", "click", "--repeat", "20", "--delay", "30", "5"}));
  ASSERT_TRUE(answering());
  const fs::path after = shot_until("fixiert-gescrollt.png", [&](const fs::path& p) {
    return changed_pixels(before, p, head.x0, head.y1 + 4, head.x1, head.y1 + 200) > 50;
  });
  // The rows below the frozen one moved...
  EXPECT_GT(changed_pixels(before, after, head.x0, head.y1 + 4, head.x1, head.y1 + 200), 50);
  // ...while the frozen row kept its fill, its text "Kopf" and its number 1.
  const Box kept = find_colour(after, 255, 255, 0);
  EXPECT_GT(kept.count, head.count * 9 / 10);
  EXPECT_EQ(kept.y0, head.y0);
  EXPECT_GT(dark_pixels(after, head.x0, head.y0, head.x1, head.y1), 10) << "no text in the frozen row";
  EXPECT_GT(dark_pixels(after, head.x0 - 40, head.y0, head.x0 - 4, head.y1), 3) << "no row number 1";
}

}  // namespace

// Ctrl+Shift+L on a list, then a click on the arrow of its header: the value
// list opens below the header (the picture changes there), and its "sort
// descending" button sorts the list, as the saved file shows. A plain list
// opens in the grid; one made a table opens in the sheet view.
void TabrixUser::filter_and_sort(const std::string& name, bool table) {
  const fs::path file = workbook(name,
                                 "from openpyxl.worksheet.table import Table\n"
                                 "ws['A1'] = 'Stadt'\n"
                                 "ws['A1'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                                 "for i, v in enumerate(['Bonn', 'Essen', 'Aachen', 'Kiel']): ws.cell(i + 2, 1, v)\n" +
                                     std::string(table ? "ws.add_table(Table(displayName='Orte', ref='A1:A5'))\n" : ""));
  start({file.string()}, name);
  const std::string stem = name.substr(0, name.find('.'));
  const fs::path plain = shot_showing(stem + "-ohne.png", 255, 255, 0, 200);
  const Box head = find_colour(plain, 255, 255, 0);
  ASSERT_GT(head.count, 200);
  click((head.x0 + head.x1) / 2 - 20, (head.y0 + head.y1) / 2);
  keys({"ctrl+shift+l"});
  // The header gets its arrow button at its right end.
  auto arrow = [&](const fs::path& p) { return changed_pixels(plain, p, head.x1 - 18, head.y0, head.x1 + 1, head.y1 + 1); };
  const fs::path on = shot_until(stem + "-an.png", [&](const fs::path& p) { return arrow(p) > 20; });
  ASSERT_GT(arrow(on), 20) << "no filter arrow on the header";
  click(head.x1 - 9, (head.y0 + head.y1) / 2);
  const fs::path open = shot_until(stem + "-liste.png", [&](const fs::path& p) {
    return changed_pixels(on, p, head.x0, head.y1 + 2, head.x0 + 170, head.y1 + 160) > 1500;
  });
  const int changed = changed_pixels(on, open, head.x0, head.y1 + 2, head.x0 + 170, head.y1 + 160);
  ASSERT_GT(changed, 1500) << "the value list did not open";
  // The list's second button sorts from Z to A.
  click(head.x0 + 60, head.y1 + 46);
  save_and_wait(file);
  EXPECT_EQ(cells(file, "A1 A2 A3 A4 A5"), "['Stadt', 'Kiel', 'Essen', 'Bonn', 'Aachen']\n");
}

namespace {

// An array formula from an older program, entered over C1:C3 with one
// total: every cell of its area shows the total, and the saved file keeps
// the formula over that area with the total in each cell.
TEST_F(TabrixUser, AnOlderArrayFormulaFillsItsArea) {
  // Yellow D1 and cyan E2 give the grid's pitch (the cell cursor on A1
  // covers that cell's edges).
  const fs::path file = workbook("feld.xlsx",
                                 "ws['D1'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                                 "ws['E2'].fill = PatternFill('solid', fgColor='00FFFF')\n"
                                 "for r in range(1, 4): ws.cell(r, 2, r)\n"
                                 "ws['C1'] = '=SUM(B1:B3)'\n"
                                 "ws.formula_attributes['C1'] = {'t': 'array', 'ref': 'C1:C3'}\n");
  start({file.string()}, "feld.xlsx");
  const fs::path opened = shot_showing("feld.png", 255, 255, 0, 200);
  const Box d1 = find_colour(opened, 255, 255, 0);
  const Box e2 = find_colour(opened, 0, 255, 255);
  ASSERT_GT(d1.count, 200) << "the yellow cell D1 is not on the screen";
  ASSERT_GT(e2.count, 200) << "the cyan cell E2 is not on the screen";
  const int w = e2.x0 - d1.x0, h = e2.y0 - d1.y0;
  ASSERT_GT(w, 20);
  ASSERT_GT(h, 10);
  // The cell (row, col), zero-based, without its borders.
  auto ink = [&](int row, int col) {
    const int x = d1.x0 + (col - 3) * w, y = d1.y0 + row * h;
    return dark_pixels(opened, x + 2, y + 2, x + w - 3, y + h - 3);
  };
  for (int row = 0; row < 3; ++row) {
    EXPECT_GT(ink(row, 1), 5) << "no number in B" << row + 1;
    EXPECT_GT(ink(row, 2), 5) << "no total in C" << row + 1;
  }
  EXPECT_LT(ink(3, 2), 3) << "C4 is outside the area";
  click(d1.x0 + w / 2, d1.y0 + 5 * h + h / 2);
  type("x");
  keys({"Return"});
  save_and_wait(file);
  auto out = test::python(
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "values = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
      "print(ws.formula_attributes.get('C1'), [values[c].value for c in ('C1', 'C2', 'C3')])\n",
      {file.string()});
  EXPECT_EQ(out.value_or(""), "{'t': 'array', 'ref': 'C1:C3'} [6, 6, 6]\n");
}

TEST_F(TabrixUser, FilterArrowOpensTheValueList) { filter_and_sort("filter.xlsx", false); }
TEST_F(TabrixUser, FilterArrowOpensTheValueListInTheSheetView) { filter_and_sort("tabelle.xlsx", true); }

// A row typed with Tab between its entries and Enter at its end: the next
// entry lands in the column where the row started.
TEST_F(TabrixUser, EnterAfterTabsReturnsToTheStartColumn) {
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home", "Right"});
  const Box first = cell_cursor(shot("tab-anfang.png"));
  ASSERT_GT(first.count, 100) << "no cell cursor on B1";
  for (const char* word : {"Name", "Ort", "PLZ"}) {
    type(word);
    keys({"Tab"});
  }
  keys({"Return"});
  type("Anna");
  keys({"Return"});
  // On the screen the cursor stands in column B again, two rows lower.
  const Box last = cell_cursor(shot("tab-zeile.png"));
  ASSERT_GT(last.count, 100) << "no cell cursor";
  EXPECT_NEAR(last.x0, first.x0, 2);
  EXPECT_NEAR(last.x1, first.x1, 2);
  EXPECT_NEAR(last.y0 - first.y0, 2 * (first.y1 - first.y0), 6) << "not on the third row";
  save_and_wait(dir / "neu.xlsx");
  EXPECT_EQ(cells(dir / "neu.xlsx", "B1 C1 D1 B2 E1"), "['Name', 'Ort', 'PLZ', 'Anna', None]\n");
}

// The program held while the hand types into A1, clicks C3 and types on:
// each key lands in the cell that was chosen when it was typed.
TEST_F(TabrixUser, KeysHeldBackWithAClickLandInTheCellsTheyWereTypedIn) {
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home"});
  const Box a1 = cell_cursor(shot("reihenfolge-a1.png"));
  ASSERT_GT(a1.count, 100) << "no cell cursor on A1";
  const int cw = a1.x1 - a1.x0, ch = a1.y1 - a1.y0;
  const std::string c3x = std::to_string(a1.x0 + 2 * cw + cw / 2), c3y = std::to_string(a1.y0 + 2 * ch + ch / 2);
  ASSERT_TRUE(gui::testing::in_one_batch(pid, [&] {
    return run({"xdotool", "type", "--delay", "1", "Abc"}) && run({"xdotool", "mousemove", c3x, c3y}) &&
           run({"xdotool", "click", "1"}) && run({"xdotool", "type", "--delay", "1", "Def"});
  }));
  ASSERT_TRUE(answering());
  keys({"Return"});
  save_and_wait(dir / "neu.xlsx");
  EXPECT_EQ(cells(dir / "neu.xlsx", "A1 C3 A2 B3"), "['Abc', 'Def', None, None]\n");
}

// 100 Page Down presses 10 ms apart while the program is held, as a busy
// machine holds it: once it runs again every press moves the cursor, and
// the sheet stands still as soon after the release as after a single
// press (the control, measured before and after in the same run).
TEST_F(TabrixUser, PageDownPressesThatWaitedAllMoveAndStopAtOnce) {
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home"});
  gui::testing::FrameWatch frames(x.display, std::stoul(window));
  if (!frames.ok()) GTEST_SKIP() << "the X server has no damage extension";
  auto held = [&](int presses) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "10"};
    for (int i = 0; i < presses; ++i) argv.push_back("Next");
    return frames.settling_after_hold(pid, [&] { return run(argv).has_value(); });
  };
  const auto before = held(1);
  const auto hundred = held(100);
  const auto after = held(1);
  ASSERT_TRUE(before && hundred && after) << "the window did not come to rest";
  const double control = std::max(*before, *after);
  EXPECT_LE(*hundred, control + 200) << "still moving " << *hundred << " ms after the release; one press: " << control
                                     << " ms";
  // 102 pages of 25 rows down from A1.
  type("Ziel");
  keys({"Return"});
  save_and_wait(dir / "neu.xlsx");
  EXPECT_EQ(cells(dir / "neu.xlsx", "A2551 A2526 A2576"), "['Ziel', None, None]\n");
}

// Frames are drawn in parts (what changed since the last one) and, to
// compare, whole (QUENLOFT_PARTIAL_FRAMES=0): after the same typing, moves,
// a selection, bold and a ribbon tab, the window shows the same pixels.
TEST_F(TabrixUser, FramesDrawnInPartsShowWhatWholeFramesShow) {
  auto drive = [&](const std::string& name) {
    start({}, "Ohne Titel");
    click(wx + ww / 2, wy + wh / 2);
    keys({"ctrl+Home"});
    type("Umsatz");
    keys({"Tab"});
    type("1234");
    keys({"Return", "Down", "Right", "shift+Right", "shift+Down", "ctrl+b"});
    type("fett");
    keys({"Return", "Up", "Left"});
    const fs::path file = shot(name);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
    window.clear();
    return file;
  };
  const fs::path parts = drive("teile.png");
  env.push_back("QUENLOFT_PARTIAL_FRAMES=0");
  const fs::path whole = drive("ganz.png");
  // The software renderer rounds a few blended edge pixels one level apart
  // in the window's own framebuffer; a part not drawn again would differ
  // by far more.
  const long differ = gui::testing::count_changed(gui::testing::read_picture(parts), gui::testing::read_picture(whole),
                                                  {wx, wy, wx + ww, wy + wh}, 2);
  EXPECT_EQ(differ, 0) << "pixels that differ";
  EXPECT_GT(dark_pixels(parts, wx + 40, wy + wh / 4, wx + ww / 2, wy + wh / 2), 100) << "nothing typed on the sheet";
}

// Alt chords that no command takes type nothing, on a German keyboard:
// Alt+0 and Alt+D on a cell leave it empty and open no editor, Alt+D in
// the editor adds no "d"; AltGr+Q still types "@".
TEST_F(TabrixUser, AltChordsTypeNothingWhileAltGrTypes) {
  if (!gui::testing::on_path("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  start({}, "Ohne Titel");
  ASSERT_TRUE(run({"setxkbmap", "de"}));
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home", "alt+0", "alt+d"});
  type("ok");
  keys({"alt+d", "Return", "alt+0", "ISO_Level3_Shift+q", "Return"});
  save_and_wait(dir / "neu.xlsx");
  EXPECT_EQ(cells(dir / "neu.xlsx", "A1 A2 A3"), "['ok', '@', None]\n");
}

// Ctrl+1 and Enter on a cell holding 1,5 in the German interface: the
// format side panel opens and the value stays 1.5, for a number from the
// file and for one the user typed as 2,5.
TEST_F(TabrixUser, CtrlOneThenEnterKeepsTheValue) {
  const fs::path file = workbook("zahl.xlsx", "ws['A1'] = 1.5\n");
  start({file.string()}, "zahl.xlsx");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home"});
  const fs::path before = shot("strg-1-vorher.png");
  const Box a1 = cell_cursor(before);
  ASSERT_GT(a1.count, 100) << "no cell cursor on A1";
  ASSERT_GT(dark_pixels(before, a1.x0 + 4, a1.y0 + 4, a1.x1 - 4, a1.y1 - 4), 10) << "no 1,5 in A1";
  keys({"ctrl+1", "Return"});
  const fs::path after = shot_until("strg-1-enter.png", [&](const fs::path& p) {
    return changed_pixels(before, p, wx + ww * 3 / 4, wy + wh / 4, wx + ww, wy + wh - 30) > 300;
  });
  // The side panel shows the cell's format now; A1 still shows 1,5.
  EXPECT_GT(changed_pixels(before, after, wx + ww * 3 / 4, wy + wh / 4, wx + ww, wy + wh - 30), 300)
      << "the format panel did not open";
  // (The corner of the cursor's fill handle may leave a few pixels; "1"
  // instead of "1,5" changes far more.)
  EXPECT_LT(changed_pixels(before, after, a1.x0 + 4, a1.y0 + 4, a1.x1 - 4, a1.y1 - 4), 15) << "A1 shows another text";
  keys({"ctrl+Home", "Down"});
  type("2,5");
  keys({"Return", "Up", "ctrl+1", "Return"});
  save_and_wait(file);
  EXPECT_EQ(cells(file, "A1 A2"), "[1.5, 2.5]\n");
}

// Lookups over whole columns on a sheet that also holds a cell far down
// (row 1048552): a number typed into the looked-up rows recalculates the
// lookups at the cost of the filled rows, not of the million rows down to
// that cell. The window answers the frames after the Return as it answers
// at rest (gui::testing::Answering), and the saved file has the result.
TEST_F(TabrixUser, WholeColumnLookupsCostTheFilledRowsWhenACellSitsFarDown) {
  const fs::path file = workbook("nachschlagen.xlsx",
                                 "for r in range(1, 301):\n"
                                 "    ws.cell(r, 2, f'P{r}')\n"
                                 "    ws.cell(r, 3, r)\n"
                                 "for r in range(1, 41):\n"
                                 "    ws.cell(r, 7, f'=VLOOKUP(\"P{r * 5}\",B:E,2,FALSE)')\n"
                                 "ws['K1048552'] = 1\n");
  start({file.string()}, "nachschlagen.xlsx");
  click(wx + ww / 2, wy + wh / 2);
  gui::testing::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  gui::testing::Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(window)));
  // C5, which G1 looks up, gets 1000.
  keys({"ctrl+Home", "Right", "Right", "Down", "Down", "Down", "Down"});
  ASSERT_TRUE(run({"xdotool", "type", "--delay", "1", "1000"}));
  ASSERT_TRUE(run({"xdotool", "key", "Return"}));
  // The first answer may come before the frame that takes the keys; the
  // ones after it wait for that frame and its recalculation.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(answering.answers(std::stoul(window), 2.0)) << answering.said();
  save_and_wait(file);
  auto out = test::python("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
                          "print(repr([ws['C5'].value, ws['G1'].value, ws['G2'].value]))\n",
                          {file.string()});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "[1000, 1000, 10]\n");
}

// The whole sheet selected on a sheet that also holds a cell far down
// (row 1048552): a copy reads the filled cells, not each of the million
// rows, and a one-cell paste over it, which would write the cell over the
// eleven million positions down to that cell, is refused and changes
// nothing. The window answers the frames after each key as it answers at
// rest (gui::testing::Answering).
TEST_F(TabrixUser, CopyAndPasteOnTheWholeSheetCostTheFilledCellsWhenACellSitsFarDown) {
  const fs::path file = workbook("weit.xlsx",
                                 "for r in range(1, 301):\n"
                                 "    ws.cell(r, 2, f'P{r}')\n"
                                 "    ws.cell(r, 3, r)\n"
                                 "ws['K1048552'] = 1\n");
  start({file.string()}, "weit.xlsx");
  click(wx + ww / 2, wy + wh / 2);
  gui::testing::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  gui::testing::Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(window)));
  const auto answers_after = [&](const std::vector<std::string>& keys, const char* what) {
    answers_after_keys(answering, keys, what, 2.0);
  };
  answers_after({"ctrl+Home", "ctrl+a", "ctrl+c"}, "the copy of the whole sheet");
  if (gui::testing::on_path("xclip")) {
    const auto copied = gui::testing::run_tool({"xclip", "-o", "-selection", "clipboard"}, env, 60);
    ASSERT_TRUE(copied.has_value());
    EXPECT_TRUE(copied->starts_with("\tP1\t1\n")) << copied->substr(0, 40);
    EXPECT_EQ(std::count(copied->begin(), copied->end(), '\n'), 1048551) << "a line for each row down to the far cell";
    EXPECT_TRUE(copied->ends_with("\t\t\t\t\t\t\t\t\t\t1") || copied->ends_with("\t\t\t\t\t\t\t\t\t\t1\n"))
        << "the far cell in K";
  }
  // B1 copied, the whole sheet pasted over: refused, the sheet as it was.
  answers_after({"Escape", "ctrl+Home", "Right", "ctrl+c", "ctrl+a", "ctrl+v"}, "the paste over the whole sheet");
  save_and_wait(file);
  EXPECT_EQ(cells(file, "A1 A2 B1 B2 C300 K1048552"), "[None, None, 'P1', 'P2', 300, 1]\n");
}

// Another program's text of two megabytes, sent in pieces, pasted into the
// cell's editor: every byte arrives (its line breaks as spaces, the editor
// holds one line), the keys typed right after Ctrl+V land behind it, and
// the window answers while the pieces come.
TEST_F(TabrixUser, TwoMegabytesInPiecesArriveWholeWhileTheWindowAnswers) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home", "F2"});
  gui::testing::check_paste_in_pieces(x.display, window, true);
  shot("stuecke-eingefuegt.png");
}

// Ctrl+V while the clipboard's owner starts sending in pieces and stops:
// the window answers all the while, as at rest.
TEST_F(TabrixUser, AClipboardOwnerThatStopsSendingDoesNotHoldTheWindow) {
  start({}, "Ohne Titel");
  gui::testing::check_owner_that_stops(x.display, window);
}

// On a German keyboard: Ctrl+; (the date) is Ctrl+Shift+comma and
// Ctrl+Shift+; (the time, Ctrl+":") is Ctrl+Shift+period; Ctrl+#, Ctrl+ß,
// Ctrl+ü and Ctrl+. type nothing into a cell, while AltGr+Q types "@".
TEST_F(TabrixUser, ShortcutsNamedByACharacterOnAGermanKeyboard) {
  if (!gui::testing::on_path("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  start({}, "Ohne Titel");
  ASSERT_TRUE(run({"setxkbmap", "de"}));
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home", "ctrl+shift+comma", "Return", "ctrl+shift+period", "Return"});
  keys({"ctrl+Home", "Right", "ctrl+numbersign", "ctrl+ssharp", "ctrl+udiaeresis", "ctrl+period"});
  type("ok");
  keys({"Return", "ctrl+Home", "Right", "Right", "ISO_Level3_Shift+q", "Return"});
  save_and_wait(dir / "neu.xlsx");
  auto out = test::python(
      "import sys, datetime, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "a1, a2 = ws['A1'].value, ws['A2'].value\n"
      "print(isinstance(a1, datetime.datetime) and a1.date() == datetime.date.today(),\n"
      "      isinstance(a2, (datetime.time, datetime.datetime)), repr(ws['B1'].value), repr(ws['C1'].value))\n",
      {(dir / "neu.xlsx").string()});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "True True 'ok' '@'\n") << "A1 today's date, A2 the time, B1 only the typed text, C1 AltGr+Q";
}

// A workbook with macros: the notice names the macros, and a save under a
// name the user gave the .xlsm extension writes an .xlsx copy and leaves
// the original as it was.
TEST_F(TabrixUser, AMacroWorkbookNamesItsLossAndSavesAnXlsxCopy) {
  const fs::path corpus = "/work/shared/corpus/poi/xlsx/spreadsheet_SimpleMacro.xlsm";
  if (!fs::exists(corpus)) GTEST_SKIP() << "no macro workbook in the corpus";
  const fs::path file = dir / "Makro.xlsm";
  fs::copy_file(corpus, file);
  const std::string original = test::read_text(file);
  start({file.string()}, "Makro.xlsm");
  const fs::path opened = shot_until("makro-hinweis.png", [&](const fs::path& p) {
    return find_colour(p, 0xD9, 0x8E, 0x04, 10).count > 20;
  });
  EXPECT_GT(find_colour(opened, 0xD9, 0x8E, 0x04, 10).count, 20) << "no notice dot";
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+End", "Down"});
  type("neu");
  keys({"Return"});
  answer(dir / "Makro (Kopie).xlsm");
  save_and_wait(dir / "Makro (Kopie).xlsx");
  EXPECT_FALSE(fs::exists(dir / "Makro (Kopie).xlsm"));
  EXPECT_EQ(test::read_text(file), original) << "the original stays unchanged";
  const std::string calls = test::read_text(dir / "aufrufe");
  EXPECT_NE(calls.find("--filename=" + (dir / "Makro (Kopie).xlsx").string()), std::string::npos) << calls;
  auto out = test::python(
      "import sys, zipfile, openpyxl\n"
      "names = zipfile.ZipFile(sys.argv[1]).namelist()\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "print(any('vbaProject' in n for n in names), len(wb.sheetnames) > 0)\n",
      {(dir / "Makro (Kopie).xlsx").string()});
  EXPECT_EQ(out.value_or(""), "False True\n");
}

// The English interface: a dollar amount typed into a cell is a number like
// a euro amount, and keeps a dollar format in the saved file.
TEST_F(TabrixUser, EnglishDollarAmountsAreNumbers) {
  test::write_text(dir / "appdata" / "Tabrix" / "darstellung.json", R"({"erscheinungsbild":"hell","sprache":"en"})");
  start({}, "Untitled");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home"});
  type("$1,234.50");
  keys({"Return"});
  type("12 EUR");
  keys({"Return"});
  save_and_wait(dir / "neu.xlsx");
  EXPECT_EQ(cells(dir / "neu.xlsx", "A1 A2"), "[1234.5, 12]\n");
  auto format = test::python("import sys, openpyxl\nprint(openpyxl.load_workbook(sys.argv[1]).active['A1'].number_format)\n",
                             {(dir / "neu.xlsx").string()});
  EXPECT_NE(format.value_or("").find('$'), std::string::npos) << format.value_or("");
}

// A workbook whose styles give the built-in General format an empty code,
// as a widely used .NET library writes it: its numbers and the formula's
// result are in the PDF and the CSV, and the save writes General again, no
// custom format of an empty code.
TEST_F(TabrixUser, AnEmptyGeneralCodeShowsTheNumbersInThePdfAndTheCsv) {
  if (!gui::testing::on_path("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  const fs::path file = workbook("leer.xlsx", "ws['A1'] = 1\nws['A2'] = 2.5\nws['A3'] = '=A1+A2'\n");
  // The one line the library writes, in place of openpyxl's number formats.
  auto edited = test::python(
      "import re, shutil, sys, zipfile\n"
      "src = sys.argv[1]\n"
      "with zipfile.ZipFile(src) as zin, zipfile.ZipFile(src + '.neu', 'w', zipfile.ZIP_DEFLATED) as zout:\n"
      "    for item in zin.infolist():\n"
      "        data = zin.read(item.filename)\n"
      "        if item.filename == 'xl/styles.xml':\n"
      "            text = re.sub(r'<numFmts[^>]*/>|<numFmts.*?</numFmts>', '', data.decode(), flags=re.S)\n"
      "            at = text.index('>', text.index('<styleSheet')) + 1\n"
      "            data = (text[:at] + '<numFmts count=\"1\"><numFmt numFmtId=\"0\" formatCode=\"\"/></numFmts>' + text[at:]).encode()\n"
      "        zout.writestr(item, data)\n"
      "shutil.move(src + '.neu', src)\n"
      "print(re.findall(r'<numFmt [^>]*>', zipfile.ZipFile(src).read('xl/styles.xml').decode()))\n",
      {file.string()});
  ASSERT_EQ(edited.value_or(""), "['<numFmt numFmtId=\"0\" formatCode=\"\"/>']\n");
  start({file.string()}, "leer.xlsx");
  click(wx + ww / 2, wy + wh / 2);

  const fs::path pdf = dir / "leer.pdf";
  const std::string bytes = export_as("pdf export", pdf);
  ASSERT_TRUE(bytes.starts_with("%PDF-")) << "no PDF";
  std::vector<std::string> words;
  std::stringstream text(pdf_text(pdf));
  for (std::string w; text >> w;) words.push_back(w);
  for (const char* n : {"1", "2,5", "3,5"})
    EXPECT_NE(std::find(words.begin(), words.end(), n), words.end()) << n << " is not in the PDF";

  EXPECT_EQ(export_as("csv export", dir / "leer.csv"), "\xEF\xBB\xBF" "1\r\n2,5\r\n3,5\r\n");

  keys({"ctrl+Home"});
  type("4");
  keys({"Return"});
  save_and_wait(file);
  auto saved = test::python(
      "import re, sys, zipfile, openpyxl\n"
      "styles = zipfile.ZipFile(sys.argv[1]).read('xl/styles.xml').decode()\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(re.findall(r'<numFmt [^>]*>', styles), [ws[c].number_format for c in ('A1', 'A2', 'A3')])\n",
      {file.string()});
  EXPECT_EQ(saved.value_or(""), "[] ['General', 'General', 'General']\n");
}

// Numbers under the Text format "@" (openpyxl writes it), a formula's result
// among them, show as they would without it, on the screen (each as much ink
// as the same text typed beside it), in the PDF and in the CSV; so does a
// number typed into a cell the user formatted as Text.
TEST_F(TabrixUser, NumbersUnderTheTextFormatShowOnScreenInThePdfAndTheCsv) {
  if (!gui::testing::on_path("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  const fs::path file = workbook("text.xlsx",
                                 "for r, v in ((1, 123.45), (2, -7), (3, '=A1*2')):\n"
                                 "    ws.cell(r, 1, v).number_format = '@'\n"
                                 "for r, v in ((1, '123,45'), (2, '-7'), (3, '246,9')):\n"
                                 "    ws.cell(r, 2, v)\n"
                                 "ws['D1'] = '42'\n");
  start({file.string()}, "text.xlsx");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home"});
  const Box a1 = cell_cursor(shot("text-a1.png"));
  ASSERT_GT(a1.count, 100) << "no cell cursor on A1";
  const int cw = a1.x1 - a1.x0, ch = a1.y1 - a1.y0;
  // C1 formatted as Text by the user (Start › Zahlenformat › Text), then 42
  // typed into it.
  keys({"Right", "Right"});
  number_format_menu_entry(5);
  type("42");
  keys({"Return", "Down", "Down", "Down", "Down"});
  auto ink = [&](const fs::path& png, int row, int col) {
    const int x = a1.x0 + col * cw, y = a1.y0 + row * ch;
    return dark_pixels(png, x + 4, y + 4, x + cw - 4, y + ch - 4);
  };
  auto alike = [&](long shown, long control) { return control > 10 && std::abs(shown - control) * 5 < control; };
  const fs::path screen = shot_until("text-zahlen.png", [&](const fs::path& p) { return alike(ink(p, 0, 2), ink(p, 0, 3)); });
  for (int row = 0; row < 3; ++row)
    EXPECT_TRUE(alike(ink(screen, row, 0), ink(screen, row, 1)))
        << "A" << row + 1 << " shows " << ink(screen, row, 0) << " dark pixels, its text beside it " << ink(screen, row, 1);
  EXPECT_TRUE(alike(ink(screen, 0, 2), ink(screen, 0, 3)))
      << "the typed 42 shows " << ink(screen, 0, 2) << " dark pixels, the text 42 " << ink(screen, 0, 3);

  const fs::path pdf = dir / "text.pdf";
  ASSERT_TRUE(export_as("pdf export", pdf).starts_with("%PDF-")) << "no PDF";
  std::vector<std::string> words;
  std::stringstream text(pdf_text(pdf));
  for (std::string w; text >> w;) words.push_back(w);
  for (const char* n : {"123,45", "-7", "246,9", "42"})
    EXPECT_EQ(std::count(words.begin(), words.end(), n), 2) << n << " is not twice in the PDF: " << text.str();

  EXPECT_EQ(export_as("csv export", dir / "text.csv"),
            "\xEF\xBB\xBF" "123,45;123,45;42;42\r\n-7;-7;;\r\n246,9;246,9;;\r\n");
  save_and_wait(file);
  auto saved = test::python("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                            "print(repr([ws['C1'].value, ws['C1'].number_format, ws['A1'].number_format]))\n",
                            {file.string()});
  EXPECT_EQ(saved.value_or(""), "['42', '@', '@']\n") << "typed under the Text format: kept as text";
}

// Bold over a whole row (its number clicked, Ctrl+B) above a small table:
// the PDF shows the table in text of its size, where the row's 16,384 bold
// cells once widened the page until its text shrank to nothing.
TEST_F(TabrixUser, ABoldRowKeepsThePdfReadable) {
  if (!gui::testing::on_path("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  const fs::path file = workbook("fett.xlsx",
                                 "ws['A1'] = 'Monat'\nws['B1'] = 'Umsatz'\n"
                                 "ws['A1'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                                 "for r in range(2, 8):\n    ws.cell(r, 1, 'M' + str(r))\n    ws.cell(r, 2, r * 100)\n");
  start({file.string()}, "fett.xlsx");
  const fs::path opened = shot_showing("fett.png", 255, 255, 0, 200);
  const Box a1 = find_colour(opened, 255, 255, 0);
  ASSERT_GT(a1.count, 200) << "the yellow cell A1 is not on the screen";
  click(a1.x0 - 18, (a1.y0 + a1.y1) / 2);  // the number of row 1
  keys({"ctrl+b"});
  const fs::path pdf = dir / "fett.pdf";
  const std::string bytes = export_as("pdf export", pdf);
  ASSERT_TRUE(bytes.starts_with("%PDF-")) << "no PDF";
  // Every text of the page in a size one can read.
  std::size_t texts = 0;
  for (std::size_t at = bytes.find("BT /F"); at != std::string::npos; at = bytes.find("BT /F", at + 1)) {
    std::stringstream op(bytes.substr(at + 5, 40));
    int font = 0;
    double size = 0;
    op >> font >> size;
    EXPECT_GE(size, 6) << "a text of size " << size << ": " << bytes.substr(at, 40);
    ++texts;
  }
  EXPECT_GE(texts, 14u) << "the table's texts";
  const std::string text = pdf_text(pdf);
  for (const char* w : {"Monat", "Umsatz", "M7", "700"}) EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
  save_and_wait(file);
  // The row's own format: other programs read it for the row's empty cells.
  auto bold = test::python("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                           "print(ws['A1'].font.b, ws.row_dimensions[1].font.b, ws['A2'].font.b)\n",
                           {file.string()});
  EXPECT_EQ(bold.value_or(""), "True True False\n") << "the whole row is bold";
}

// A workbook in a file whose name is no UTF-8 (an "ä" from an older system):
// the window is titled by the name, the byte shown as a replacement
// character, and Ctrl+S writes into that file.
TEST_F(TabrixUser, AFileNameThatIsNoUtf8TitlesTheWindow) {
  const fs::path made = workbook("alt.xlsx", "ws['A1'] = 1\n");
  const fs::path file = dir / "Bericht-\xE4.xlsx";
  fs::rename(made, file);
  start({file.string()}, "Bericht-.*\\.xlsx");
  auto name = run({"xdotool", "getwindowname", window});
  EXPECT_EQ(name.value_or(""), "Bericht-\xEF\xBF\xBD.xlsx\n");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home"});
  type("2");
  keys({"Return"});
  save_and_wait(file);
  EXPECT_EQ(cells(file, "A1"), "[2]\n");
  int workbooks = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) workbooks += e.path().extension() == ".xlsx";
  EXPECT_EQ(workbooks, 1) << "Save wrote another file";
}

// A workbook with a hidden sheet: the program shows it and saves it hidden
// again, so nothing is named as lost and Ctrl+S writes into the file itself.
TEST_F(TabrixUser, AHiddenSheetIsKeptWithoutANotice) {
  const fs::path file = workbook("versteckt.xlsx",
                                 "ws['A1'] = 1\nws['A1'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                                 "h = wb.create_sheet('Geheim')\nh['A1'] = 'x'\nh.sheet_state = 'hidden'\n");
  start({file.string()}, "versteckt.xlsx");
  const fs::path opened = shot_showing("versteckt.png", 255, 255, 0, 200);
  EXPECT_LT(find_colour(opened, 0xD9, 0x8E, 0x04, 10).count, 5) << "a notice names a loss";
  const Box a1 = find_colour(opened, 255, 255, 0);
  click((a1.x0 + a1.x1) / 2, (a1.y0 + a1.y1) / 2);
  keys({"Down"});
  type("5");
  keys({"Return"});
  save_and_wait(file);
  auto out = test::python("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                          "print(wb.sheetnames, wb['Geheim'].sheet_state, wb['Sheet']['A2'].value)\n",
                          {file.string()});
  EXPECT_EQ(out.value_or(""), "['Sheet', 'Geheim'] hidden 5\n");
  const std::string calls = fs::exists(dir / "aufrufe") ? test::read_text(dir / "aufrufe") : "";
  EXPECT_EQ(calls.find("--file-selection"), std::string::npos) << "Save asked for another file: " << calls;
}

// The value list of a column of numbers lists them by value, 2 before 10:
// with "(Alle auswählen)" cleared and the second value ticked, the saved
// file shows only the row of 2.
TEST_F(TabrixUser, TheFilterListSortsNumbersByValue) {
  const fs::path file = workbook("zahlen.xlsx",
                                 "ws['A1'] = 'Zahl'\nws['A1'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                                 "for i, v in enumerate([10, 2, 1]): ws.cell(i + 2, 1, v)\n");
  start({file.string()}, "zahlen.xlsx");
  const fs::path plain = shot_showing("zahlen-ohne.png", 255, 255, 0, 200);
  const Box head = find_colour(plain, 255, 255, 0);
  ASSERT_GT(head.count, 200);
  click((head.x0 + head.x1) / 2 - 20, (head.y0 + head.y1) / 2);
  keys({"ctrl+shift+l"});
  auto arrow = [&](const fs::path& p) { return changed_pixels(plain, p, head.x1 - 18, head.y0, head.x1 + 1, head.y1 + 1); };
  const fs::path on = shot_until("zahlen-an.png", [&](const fs::path& p) { return arrow(p) > 20; });
  ASSERT_GT(arrow(on), 20) << "no filter arrow on the header";
  click(head.x1 - 9, (head.y0 + head.y1) / 2);
  // Two sort buttons, "(Alle auswählen)", the three values and OK.
  std::vector<Box> lines;
  shot_until("zahlen-liste.png", [&](const fs::path& p) {
    lines = text_lines(p, head.x0 + 2, head.y1 + 3, head.x0 + 168, head.y1 + 320);
    return lines.size() >= 7;
  });
  ASSERT_GE(lines.size(), 7u) << "the value list did not open";
  click((lines[2].x0 + lines[2].x1) / 2, (lines[2].y0 + lines[2].y1) / 2);  // (Alle auswählen): none
  click((lines[4].x0 + lines[4].x1) / 2, (lines[4].y0 + lines[4].y1) / 2);  // the second value
  click((lines[6].x0 + lines[6].x1) / 2, (lines[6].y0 + lines[6].y1) / 2);  // OK
  save_and_wait(file);
  auto hidden = test::python("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print([ws.row_dimensions[r].hidden for r in (2, 3, 4)])\n",
                             {file.string()});
  EXPECT_EQ(hidden.value_or(""), "[True, False, True]\n") << "the row of 2 alone stays shown";
}

// A file named on the command line that is not there: the window opens
// empty, and the open error says why.
TEST_F(TabrixUser, AFileThatIsNotThereGivesTheOpenError) {
  start({(dir / "fehlt.xlsx").string()}, "Ohne Titel");
  const auto deadline = gui::testing::deadline_in(60);
  std::string calls;
  while (Clock::now() < deadline && calls.find("--warning") == std::string::npos) {
    if (fs::exists(dir / "aufrufe")) calls = test::read_text(dir / "aufrufe");
    pause_ms(50);
  }
  EXPECT_NE(calls.find("--title=Die Datei lässt sich nicht öffnen."), std::string::npos) << "no open error: " << calls;
  EXPECT_NE(calls.find("fehlt.xlsx"), std::string::npos) << "the error does not name the file: " << calls;
  EXPECT_TRUE(answering());
}

// The settings window switched to English is titled in English.
TEST_F(TabrixUser, TheSettingsWindowIsTitledInTheLanguagePickedInIt) {
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  command("einstellungen");
  auto settings_window = [&](const std::string& title) {
    const auto deadline = gui::testing::deadline_in(60);
    while (Clock::now() < deadline) {
      if (auto out = run({"xdotool", "search", "--name", "^" + title + "$"}); out && !out->empty())
        return out->substr(0, out->find('\n'));
      pause_ms(50);
    }
    return std::string();
  };
  const std::string id = settings_window("Einstellungen");
  ASSERT_FALSE(id.empty()) << "no settings window";
  ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(id)));
  // The language's four segments fill a track 28 points in from the sides,
  // 210 to 238 points from the top; English is the second.
  const gui::testing::WindowGeometry g = gui::testing::window_geometry(id, env);
  click(g.x + 28 + (g.w - 56) * 3 / 8, g.y + 224);
  EXPECT_FALSE(settings_window("Settings").empty()) << "the settings window keeps its German title";
}

// A clipboard holding only HTML, a table copied from a web page: Ctrl+V
// pastes its cells. One holding neither text nor HTML (a picture) says that
// there is no text to paste.
TEST_F(TabrixUser, AClipboardOfHtmlAlonePastesItsTable) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  offer("text/html",
        "<meta charset='utf-8'><table><tr><th>Stadt</th><th>Einwohner</th></tr>"
        "<tr><td>K&ouml;ln</td><td>1.084.831</td></tr><tr><td colspan=2>Stand 2023</td></tr></table>",
        "Stadt");
  keys({"ctrl+Home", "ctrl+v"});
  save_and_wait(dir / "neu.xlsx");
  EXPECT_EQ(cells(dir / "neu.xlsx", "A1 B1 A2 B2 A3 B3"), "['Stadt', 'Einwohner', 'Köln', 1084831, 'Stand 2023', None]\n");

  const fs::path before = shot("html-vorher.png");
  ASSERT_LT(find_colour(before, 0xD9, 0x8E, 0x04, 10).count, 5) << "a notice before the paste";
  offer("image/png", "\x89PNG\r\n\x1a\nBild", "PNG");
  keys({"ctrl+End", "Down", "ctrl+v"});
  const fs::path told = shot_until("html-kein-text.png", [&](const fs::path& p) {
    return find_colour(p, 0xD9, 0x8E, 0x04, 10).count > 20;
  });
  EXPECT_GT(find_colour(told, 0xD9, 0x8E, 0x04, 10).count, 20) << "no notice that there is nothing to paste";
}

// A menu of the menu bar opened by a click: Escape closes it, and so does
// F10, and the click after Escape lands on what lies under the menu: where
// the Datei menu's "Schließen" stood, it closes no window.
TEST_F(TabrixUser, EscapeAndF10CloseAMenuOfTheMenuBar) {
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  const fs::path closed = shot("menue-zu.png");
  // The menu bar's titles are the first text of the title row; "Datei" first.
  const std::vector<Box> titles = text_lines(closed, wx + 4, wy + 4, wx + ww / 3, wy + 38);
  ASSERT_FALSE(titles.empty()) << "no menu bar";
  const int datei_x = titles[0].x0 + 10, datei_y = (titles[0].y0 + titles[0].y1) / 2;
  const int x0 = titles[0].x0 - 8, y0 = titles[0].y1 + 8, x1 = titles[0].x0 + 260, y1 = titles[0].y1 + 200;
  auto menu_shown = [&](const fs::path& p) { return changed_pixels(closed, p, x0, y0, x1, y1) > 1500; };
  auto open_menu = [&](const std::string& name) {
    click(datei_x, datei_y);
    const fs::path open = shot_until(name, menu_shown);
    EXPECT_TRUE(menu_shown(open)) << "the Datei menu did not open";
    return open;
  };
  for (const std::string key : {"Escape", "F10"}) {
    open_menu("menue-" + key + ".png");
    keys({key});
    const fs::path after = shot_until("menue-nach-" + key + ".png", [&](const fs::path& p) { return !menu_shown(p); });
    EXPECT_FALSE(menu_shown(after)) << key << " left the menu open";
  }
  const std::vector<Box> entries = text_lines(open_menu("menue-eintraege.png"), x0, y0, x1, y1);
  ASSERT_GE(entries.size(), 3u) << "Neu, Öffnen, Schließen";
  keys({"Escape"});
  shot_until("menue-wieder-zu.png", [&](const fs::path& p) { return !menu_shown(p); });
  click(entries[2].x0 + 10, (entries[2].y0 + entries[2].y1) / 2);
  auto windows = run({"xdotool", "search", "--name", "^Ohne Titel$"});
  EXPECT_TRUE(windows && !windows->empty()) << "the click closed the window through the menu";
}

// A text of 700 KB pasted into the cell editor, the caret moved through it
// and a key typed at its end, the cell committed with Return and copied:
// the window answers each step as it answers at rest (the editor lays out
// what it shows, not the whole text), and the copy holds the whole text.
TEST_F(TabrixUser, ALongTextInTheCellEditorAnswersAsAShortOneDoes) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  static constexpr const char* kWords[] = {"Haus", "Garten", "Strasse", "Baum", "Wasser", "Himmel", "Licht"};
  std::string text;
  for (int i = 0; text.size() < 700000; ++i) text += (i ? " " : "") + std::string(kWords[i % 7]) + std::to_string(i % 97);
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  gui::testing::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  gui::testing::Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(window)));
  offer("UTF8_STRING", text, "Haus0 Garten1");
  const auto answers_after = [&](const std::vector<std::string>& keys, const char* what) {
    answers_after_keys(answering, keys, what, 0.5);
  };
  answers_after({"ctrl+Home", "F2", "ctrl+v"}, "the paste into the editor");
  answers_after({"Home", "ctrl+Right", "End"}, "the caret's moves through the text");
  answers_after({"x"}, "a key typed at the end");
  answers_after({"Return"}, "the commit");
  answers_after({"Up", "ctrl+c"}, "the copy of the cell");
  const auto copied = gui::testing::run_tool({"xclip", "-o", "-selection", "clipboard"}, env, 60);
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->size(), text.size() + 1) << "the copy holds the whole text and the typed key";
  EXPECT_TRUE(copied->starts_with("Haus0 Garten1 ")) << copied->substr(0, 40);
  EXPECT_TRUE(copied->ends_with(text.substr(text.size() - 20) + "x")) << copied->substr(copied->size() - 40);
}

// Whole-sheet actions on a workbook whose only cells are its first and its
// last, A1 and XFD1048576: copy, cut, the CSV export, a chart of the
// selection shown in the presentation view, and duplicate removal, each
// answered about as soon as on a workbook of A1 alone in the same run, by a
// program whose allocations past 256 MB fail (as under ulimit -v). They
// once walked the area's 17 billion positions: memory grew without end,
// the process ended on an uncaught bad_alloc or froze. The chart of the
// corners shows a column for each of them.
TEST_F(TabrixUser, WholeSheetActionsOnTheCornerCellsAnswerAsOnOneCell) {
  for (auto& e : env) {
    // A program that runs away with memory is stopped before the machine is.
    if (e.rfind("ASAN_OPTIONS=", 0) == 0) e += ":hard_rss_limit_mb=3000:verify_asan_link_order=0";
  }
  env.push_back(std::string("LD_PRELOAD=") + NEW_CAP_LIBRARY);
  env.push_back("QUENLOFT_NEW_CAP_MB=256");
  struct Action {
    const char* what;
    std::vector<std::string> keys;  // after a click in the grid and Ctrl+A
    const char* command = nullptr;  // then typed into the command search
  };
  const Action actions[] = {
      {"copy", {"ctrl+c"}},
      {"cut", {"ctrl+x", "Escape"}},
      {"CSV export", {}, "csv export"},
      {"F11, then Ctrl+Alt+P", {"F11", "ctrl+alt+p"}},
      {"remove duplicates", {}, "Duplikate entfernen"},
  };
  struct Run {
    std::vector<double> seconds;
    std::string csv;
    fs::path presented;
  };
  auto run_all = [&](const std::string& name, const std::string& body) {
    Run out;
    const fs::path file = workbook(name, body);
    start({file.string()}, name);
    if (window.empty()) return out;
    click(wx + ww / 2, wy + wh / 2);
    for (const Action& a : actions) {
      const fs::path csv = dir / (name + ".csv");
      if (a.command) answer(csv);
      const auto t0 = Clock::now();
      std::vector<std::string> argv{"xdotool", "key", "--delay", "250", "ctrl+a"};
      argv.insert(argv.end(), a.keys.begin(), a.keys.end());
      EXPECT_TRUE(run(argv)) << a.what;
      if (a.command) {
        // As command() does: each key once the one before was taken.
        EXPECT_TRUE(answering());
        EXPECT_TRUE(run({"xdotool", "key", "alt+q"}));
        EXPECT_TRUE(answering());
        EXPECT_TRUE(run({"xdotool", "type", "--delay", "1", a.command}));
        EXPECT_TRUE(answering());
        EXPECT_TRUE(run({"xdotool", "key", "Return"}));
      }
      if (std::string_view(a.what) == "CSV export") {
        EXPECT_TRUE(gui::testing::wait_for_file(csv, 120)) << "nothing was written";
        out.csv = test::read_text(csv);
      }
      const bool answered = answering();
      out.seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
      int status = 0;
      const bool alive = ::waitpid(pid, &status, WNOHANG) == 0;
      EXPECT_TRUE(alive && answered) << name << ": " << a.what << " ended or froze the program";
      if (!alive || !answered) return out;
      if (std::string_view(a.what).starts_with("F11")) {
        // The chart's series colours: a column for each value.
        const bool two = out.csv.size() > 16;
        out.presented = shot_until(name + "-praesentation.png", [&](const fs::path& p) {
          return find_colour(p, 0x2f, 0x7a, 0x4f).count > 400 && (!two || find_colour(p, 0x2a, 0x5f, 0x9e).count > 400);
        });
        keys({"Escape"});
      }
    }
    return out;
  };

  const Run control = run_all("eine.xlsx", "ws['A1'] = 1\n");
  ASSERT_EQ(control.seconds.size(), std::size(actions)) << "the control does not answer";
  EXPECT_EQ(control.csv, "\xEF\xBB\xBF" "1\r\n");
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
  window.clear();

  const Run corners = run_all("ecken.xlsx", "ws['A1'] = 1\nws['XFD1048576'] = 2\n");
  ASSERT_EQ(corners.seconds.size(), std::size(actions));
  for (std::size_t i = 0; i < std::size(actions); ++i) {
    std::printf("%s: %.2f s, control %.2f s\n", actions[i].what, corners.seconds[i], control.seconds[i]);
    // Against the same action on one cell: a loaded machine slows both alike.
    EXPECT_LT(corners.seconds[i], 5 * control.seconds[i]) << actions[i].what;
  }
  // The CSV: a line per row, the first with A1's field, the last ending in
  // XFD1048576's after 16,383 empty ones; the lines between are empty.
  std::size_t lines = 0, last_fields = 0;
  for (std::size_t at = 3; at < corners.csv.size();) {
    const std::size_t end = corners.csv.find("\r\n", at);
    if (end == std::string::npos) break;
    ++lines;
    last_fields = std::size_t(std::count(corners.csv.begin() + std::ptrdiff_t(at), corners.csv.begin() + std::ptrdiff_t(end), ';')) + 1;
    at = end + 2;
  }
  EXPECT_TRUE(corners.csv.starts_with("\xEF\xBB\xBF" "1\r\n\r\n"));
  EXPECT_EQ(lines, 1'048'576u);
  EXPECT_EQ(last_fields, 16'384u);
  EXPECT_TRUE(corners.csv.ends_with(";2\r\n"));
  EXPECT_GT(find_colour(corners.presented, 0x2f, 0x7a, 0x4f).count, 400) << "the column of A1";
  EXPECT_GT(find_colour(corners.presented, 0x2a, 0x5f, 0x9e).count, 400) << "the column of XFD1048576";
  // Duplicate removal said what it did: all empty rows but the first went.
  const std::string calls = test::read_text(dir / "aufrufe");
  EXPECT_NE(calls.find("0 doppelte Zeilen entfernt."), std::string::npos) << calls;
  EXPECT_NE(calls.find("1048573 doppelte Zeilen entfernt."), std::string::npos) << calls;
}

// Closing the window ends the process at once.
TEST_F(TabrixUser, TheProcessEndsWithItsWindow) {
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  ASSERT_TRUE(run({"xdotool", "key", "ctrl+w"}));
  const auto deadline = gui::testing::deadline_in(30);
  std::optional<Clock::time_point> gone;
  int status = 0;
  while (Clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      break;
    }
    if (!gone) {
      auto out = run({"xdotool", "search", "--name", "^Ohne Titel$"});
      if (!out || out->empty()) gone = Clock::now();
    }
    pause_ms(10);
  }
  ASSERT_EQ(pid, -1) << "the process did not end";
  ASSERT_TRUE(gone) << "the window never went away";
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *gone).count();
  std::printf("the process ended %lld ms after its window\n", static_cast<long long>(after));
  EXPECT_LT(after, 1000) << "the process lived on after its window";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tabrix_app
