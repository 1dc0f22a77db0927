// The real program driven as a new user enters data: typing, the clipboard
// and format keys in the sheet view after a click on blank canvas, a Text column that keeps leading
// zeros, the name box and Strg+G, the copy of a filtered list, and charts
// made with F11 from a household budget, printed to PDF; entries typed with
// Tab, Return and the arrows at any pace. Outcomes are read
// from the saved file (openpyxl, the file's XML), the clipboard, the PDF's
// text and the screen (build/test/artefacts/tabrix_app/).

#include "tabrix/kern/workbook/model.hpp"
// Last: it ends with Xlib, whose names such as None would meet the program's own.
#include "tabrix/app/tests/user_session.hpp"

namespace tabrix_app {
namespace {

// The lines of an openpyxl script that fill the rows of `rows` (a Python
// list of tuples) from A1 on.
std::string filled_rows(const std::string& rows) {
  return "rows = " + rows + "\nfor r, row in enumerate(rows, 1):\n    for c, v in enumerate(row, 1): ws.cell(r, c, v)\n";
}

// The values of every filled cell of the saved sheet, by address.
std::string all_cells(const fs::path& file) {
  auto out = test::python(
      "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(repr({c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}))\n",
      {file.string()});
  return out.value_or("");
}

// A workbook with a table opens in the sheet (canvas) view. Letters typed
// after a click on blank canvas, or with the cursor moved out of the table,
// go into no cell; typed into a table cell, every letter arrives there.
TEST_F(TabrixUser, TypingAfterAClickOnBlankCanvasChangesNoCell) {
  const fs::path file = workbook("vorrat.xlsx",
                                 "from openpyxl.worksheet.table import Table\n" +
                                     filled_rows("[('Item', 'Menge', 'Preis'), ('Brot', 2, 3), ('Milch', 1, 1), "
                                                 "('Salz', 5, 1), ('Reis', 3, 2)]") +
                                     "ws['B3'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                                     "ws.add_table(Table(displayName='Vorrat', ref='A1:C5'))\n");
  start({file.string()}, "vorrat.xlsx");
  const fs::path opened = shot_showing("leinwand.png", 255, 255, 0, 100);
  const Box b3 = find_colour(opened, 255, 255, 0);
  ASSERT_GT(b3.count, 100) << "the yellow cell B3 is not on the canvas";
  const int cell_h = b3.y1 - b3.y0, cell_w = b3.x1 - b3.x0;
  // Blank canvas right of the table (two more columns), at the height of B3.
  const int blank_x = b3.x1 + 2 * cell_w + 120, row_y = (b3.y0 + b3.y1) / 2;
  ASSERT_LT(blank_x, wx + ww - 300) << "no blank canvas between the table and the side panel";

  click(blank_x, row_y);
  type("edit");
  keys({"Return"});
  click(b3.x0 + cell_w / 2, row_y);
  type("neu");
  keys({"Return"});
  const fs::path typed = shot_until("leinwand-neu.png", [&](const fs::path& p) {
    return changed_pixels(opened, p, b3.x0 + 3, b3.y0 + 3, b3.x1 - 3, b3.y1 - 3) > 20;
  });
  EXPECT_GT(changed_pixels(opened, typed, b3.x0 + 3, b3.y0 + 3, b3.x1 - 3, b3.y1 - 3), 20) << "B3 shows no new text";
  // B4, B5, then Return out of the table to B6, which the canvas does not show.
  keys({"Down", "Return"});
  type("frei");
  keys({"Return"});
  click(blank_x, row_y + 2 * cell_h);
  type("frei");
  keys({"Return"});
  // B3 still shows "neu", and nothing new stands on the canvas.
  const fs::path after = shot("leinwand-frei.png");
  EXPECT_LT(changed_pixels(typed, after, b3.x0 + 3, b3.y0 + 3, b3.x1 - 3, b3.y1 - 3), 20) << "B3 changed";
  EXPECT_LT(dark_pixels(after, blank_x - 60, b3.y0 - 2 * cell_h, blank_x + 60, b3.y1 + 6 * cell_h), 5)
      << "something stands on the blank canvas";
  save_and_wait(file);
  EXPECT_EQ(all_cells(file),
            "{'A1': 'Item', 'B1': 'Menge', 'C1': 'Preis', 'A2': 'Brot', 'B2': 2, 'C2': 3, 'A3': 'Milch', 'B3': 'neu', "
            "'C3': 1, 'A4': 'Salz', 'B4': 5, 'C4': 1, 'A5': 'Reis', 'B5': 3, 'C5': 2}\n");
}

// After a click on blank canvas no cell is the target of the clipboard and
// format keys either: Strg+V with another program's text, Strg+X, then
// Strg+Pos1 and Strg+V again, and Strg+I change no cell, on the canvas and
// in the file.
TEST_F(TabrixUser, ClipboardAndFormatKeysAfterAClickOnBlankCanvasChangeNoCell) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  const std::string rows = "[('Item', 'Menge', 'Preis'), ('Brot', 2, 3), ('Milch', 1, 1), ('Salz', 5, 1), ('Reis', 3, 2)]";
  const fs::path file = workbook("vorrat.xlsx", "from openpyxl.worksheet.table import Table\n" + filled_rows(rows) +
                                                    "ws['B3'].fill = PatternFill('solid', fgColor='FFFF00')\n"
                                                    "ws.add_table(Table(displayName='Vorrat', ref='A1:C5'))\n");
  const std::string before = all_cells(file);
  start({file.string()}, "vorrat.xlsx");
  const fs::path opened = shot_showing("leinwand-tasten.png", 255, 255, 0, 100);
  const Box b3 = find_colour(opened, 255, 255, 0);
  ASSERT_GT(b3.count, 100) << "the yellow cell B3 is not on the canvas";
  const int cell_h = b3.y1 - b3.y0, cell_w = b3.x1 - b3.x0;
  const int blank_x = b3.x1 + 2 * cell_w + 120, row_y = (b3.y0 + b3.y1) / 2;
  ASSERT_LT(blank_x, wx + ww - 300) << "no blank canvas between the table and the side panel";
  // The table's cells: A1 to C5, B3 the third row's middle one.
  const int t_x0 = b3.x0 - cell_w + 3, t_y0 = b3.y0 - 2 * cell_h + 3, t_x1 = b3.x1 + cell_w - 3, t_y1 = b3.y1 + 2 * cell_h - 3;

  click(b3.x0 + cell_w / 2, row_y);
  offer("UTF8_STRING", "fremd", "fremd");
  click(blank_x, row_y);
  const fs::path blank = shot("leinwand-leer.png");
  keys({"ctrl+v"});
  keys({"ctrl+x"});
  keys({"ctrl+Home"});
  click(blank_x, row_y + cell_h);
  keys({"ctrl+v"});
  click(blank_x, row_y + 2 * cell_h);
  keys({"ctrl+i"});
  // Control: typed into B3 the cell changes on the canvas; nothing did before.
  const fs::path after_keys = shot("leinwand-tasten-danach.png");
  EXPECT_LT(changed_pixels(blank, after_keys, t_x0, t_y0, t_x1, t_y1), 20) << "a cell of the table changed";
  click(b3.x0 + cell_w / 2, row_y);
  type("neu");
  keys({"Return"});
  const fs::path typed = shot_until("leinwand-tasten-neu.png", [&](const fs::path& p) {
    return changed_pixels(blank, p, b3.x0 + 3, b3.y0 + 3, b3.x1 - 3, b3.y1 - 3) > 20;
  });
  EXPECT_GT(changed_pixels(blank, typed, b3.x0 + 3, b3.y0 + 3, b3.x1 - 3, b3.y1 - 3), 20) << "B3 shows no new text";
  save_and_wait(file);
  std::string expected = before;
  const std::string b3_value = "'B3': 1";
  ASSERT_NE(expected.find(b3_value), std::string::npos) << expected;
  expected.replace(expected.find(b3_value), b3_value.size(), "'B3': 'neu'");
  EXPECT_EQ(all_cells(file), expected);
  auto italic = test::python("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print([c.coordinate for row in ws.iter_rows() for c in row if c.font.i])\n",
                             {file.string()});
  EXPECT_EQ(italic.value_or(""), "[]\n");
}

// Start › Zahlenformat › Text on D1:D2, then 01067 typed into D1 and 007
// pasted from another program into D2: both stay text with their leading
// zeros, on the screen (as much ink as the same text typed with a leading
// "'" beside it) and in the file.
TEST_F(TabrixUser, ATextColumnKeepsTheLeadingZerosTypedAndPasted) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home"});
  const Box a1 = cell_cursor(shot("plz-a1.png"));
  ASSERT_GT(a1.count, 100) << "no cell cursor on A1";
  const int cw = a1.x1 - a1.x0, ch = a1.y1 - a1.y0;
  keys({"Right", "Right", "Right", "shift+Down"});
  number_format_menu_entry(5);
  keys({"Up"});
  type("01067");
  keys({"Return"});
  offer("UTF8_STRING", "007", "007");
  keys({"ctrl+v", "Up", "Right"});
  type("'01067");
  keys({"Return"});
  auto ink = [&](const fs::path& png, int row, int col) {
    const int x = a1.x0 + col * cw, y = a1.y0 + row * ch;
    return dark_pixels(png, x + 4, y + 4, x + cw - 4, y + ch - 4);
  };
  auto alike = [&](long shown, long control) { return control > 10 && std::abs(shown - control) * 10 < control; };
  const fs::path screen = shot_until("plz.png", [&](const fs::path& p) { return alike(ink(p, 0, 3), ink(p, 0, 4)); });
  EXPECT_TRUE(alike(ink(screen, 0, 3), ink(screen, 0, 4)))
      << "D1 shows " << ink(screen, 0, 3) << " dark pixels, 01067 typed as text beside it " << ink(screen, 0, 4);
  save_and_wait(dir / "neu.xlsx");
  auto saved = test::python("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                            "print(repr([(ws[c].value, ws[c].number_format) for c in ('D1', 'D2', 'E1')]))\n",
                            {(dir / "neu.xlsx").string()});
  EXPECT_EQ(saved.value_or(""), "[('01067', '@'), ('007', '@'), ('01067', 'General')]\n");
}

// The name box clicked, or Strg+G: what is typed replaces the address shown,
// Return goes there; an address that cannot be read says so.
TEST_F(TabrixUser, TheNameBoxAndGoToTakeTheAddressTyped) {
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  keys({"ctrl+Home"});
  const Box a1 = cell_cursor(shot("adresse-a1.png"));
  ASSERT_GT(a1.count, 100) << "no cell cursor on A1";
  // The cursor's bottom right corner moves by whole cells of the default size.
  const int cw = int(tabrix_kern::kDefaultColumnWidth), ch = int(tabrix_kern::kDefaultRowHeight);
  // The name box is the field at the left of the formula bar, below the
  // title (42), the ribbon (104) and the sheet tabs (32).
  click(wx + 60, wy + 195);
  type("D5");
  keys({"Return"});
  const Box d5 = cell_cursor(shot_until("adresse-d5.png", [&](const fs::path& p) {
    const Box b = cell_cursor(p);
    return std::abs(b.x1 - (a1.x1 + 3 * cw)) <= 2 && std::abs(b.y1 - (a1.y1 + 4 * ch)) <= 2;
  }));
  EXPECT_NEAR(d5.x1, a1.x1 + 3 * cw, 2) << "the cursor is not in column D";
  EXPECT_NEAR(d5.y1, a1.y1 + 4 * ch, 2) << "the cursor is not in row 5";
  type("x");
  keys({"Return", "ctrl+g"});
  type("B3");
  keys({"Return"});
  type("y");
  keys({"Return"});

  const fs::path before = shot("adresse-vorher.png");
  ASSERT_LT(find_colour(before, 0xD9, 0x8E, 0x04, 10).count, 5) << "a notice before the wrong address";
  keys({"ctrl+g"});
  type("A1:B");
  keys({"Return"});
  const fs::path told = shot_until("adresse-falsch.png", [&](const fs::path& p) {
    return find_colour(p, 0xD9, 0x8E, 0x04, 10).count > 20;
  });
  EXPECT_GT(find_colour(told, 0xD9, 0x8E, 0x04, 10).count, 20) << "no notice that the address cannot be read";
  save_and_wait(dir / "neu.xlsx");
  EXPECT_EQ(all_cells(dir / "neu.xlsx"), "{'B3': 'y', 'D5': 'x'}\n");
}

// A sales list filtered to hide "Öl": A1:F5 copied holds the rows the list
// shows, as another program reads the clipboard; pasted below the list they
// stand together, and the status bar says over them what it says over the
// filtered A1:F5 (the same pixels).
TEST_F(TabrixUser, ACopyOfAFilteredListHoldsTheRowsItShows) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  const fs::path file = workbook("umsatz.xlsx",
                                 filled_rows("[('Ware', 'Region', 'Menge', 'Preis', 'Umsatz', 'Monat'),"
                                             " ('Brot', 'Nord', 2, 3, 6, 'Jan'), ('Öl', 'Süd', 7, 9, 63, 'Jan'),"
                                             " ('Salz', 'Ost', 5, 1, 5, 'Feb'), ('Reis', 'West', 3, 2, 6, 'Mär'),"
                                             " ('Öl', 'Nord', 4, 9, 36, 'Mär'), ('Mehl', 'Süd', 1, 2, 2, 'Apr')]") +
                                     "ws.auto_filter.ref = 'A1:F7'\n"
                                     "ws.auto_filter.add_filter_column(0, ['Brot', 'Salz', 'Reis', 'Mehl'])\n"
                                     "for r in (3, 6): ws.row_dimensions[r].hidden = True\n");
  start({file.string()}, "umsatz.xlsx");
  click(wx + ww / 2, wy + wh / 2);
  // The figures at the right of the status bar, in its grey text.
  const gui::testing::Area figures{wx + ww / 2, wy + wh - 22, wx + ww - 4, wy + wh - 2};
  auto status = [&](const std::string& name) {
    return shot_until(name, [&](const fs::path& p) {
      return gui::testing::count_marks(gui::testing::read_picture(p), figures) > 50;
    });
  };
  keys({"ctrl+g"});
  type("A1:F5");
  keys({"Return"});
  const fs::path filtered = status("filter-status.png");
  keys({"ctrl+c"});
  std::optional<std::string> copied;
  const auto deadline = gui::testing::deadline_in(30);
  while (Clock::now() < deadline) {
    copied = gui::testing::run_tool({"xclip", "-o", "-selection", "clipboard"}, env, 10);
    if (copied && copied->starts_with("Ware")) break;
    pause_ms(50);
  }
  EXPECT_EQ(copied.value_or(""),
            "Ware\tRegion\tMenge\tPreis\tUmsatz\tMonat\nBrot\tNord\t2\t3\t6\tJan\nSalz\tOst\t5\t1\t5\tFeb\n"
            "Reis\tWest\t3\t2\t6\tMär");
  keys({"ctrl+g"});
  type("A10");
  keys({"Return", "ctrl+v", "ctrl+g"});
  type("A10:F13");
  keys({"Return"});
  const fs::path pasted = status("filter-kopie-status.png");
  EXPECT_GT(gui::testing::count_marks(gui::testing::read_picture(filtered), figures), 50) << "no figures";
  EXPECT_LT(changed_pixels(filtered, pasted, figures.x0, figures.y0, figures.x1, figures.y1), 5)
      << "the status bar says other figures over the visible rows than over the filtered list";
  save_and_wait(file);
  EXPECT_EQ(cells(file, "A10 A11 A12 A13 A14 E13"), "['Ware', 'Brot', 'Salz', 'Reis', None, 6]\n");
}

// A household budget: month ends (a date, then formulas) and amounts in
// euros, savings in column F. F11 on A1:B13 and on F1:F13 makes two charts
// that stand beside the list; the PDF labels the months as the cells show
// them and the value axis in euros, and names the one-column chart after its
// header. A Strg+click before F11 is told that one area is charted.
TEST_F(TabrixUser, ChartsFromTheSelectionPrintAsTheSheetShowsThem) {
  if (!gui::testing::on_path("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  const fs::path file = workbook("haushalt.xlsx",
                                 "import datetime\n"
                                 "ws['A1'], ws['B1'], ws['F1'] = 'Monat', 'Ausgaben', 'Sparen'\n"
                                 "ws['A2'] = datetime.date(2025, 1, 31)\n"
                                 "ws['A2'].number_format = 'DD.MM.YYYY'\n"
                                 "for r in range(2, 14):\n"
                                 "    if r > 2: ws.cell(r, 1, '=EOMONTH(A%d,1)' % (r - 1))\n"
                                 "    ws.cell(r, 2, 1500 + 100 * r).number_format = '#,##0 €'\n"
                                 "    ws.cell(r, 3, 'x'); ws.cell(r, 4, r); ws.cell(r, 5, 2 * r)\n"
                                 "    ws.cell(r, 6, 50 * r).number_format = '#,##0 €'\n");
  start({file.string()}, "haushalt.xlsx");
  click(wx + ww / 2, wy + wh / 2);
  for (const char* data : {"A1:B13", "F1:F13"}) {
    keys({"ctrl+g"});
    type(data);
    keys({"Return", "F11"});
  }
  const std::string bytes = export_as("pdf export", dir / "haushalt.pdf");
  ASSERT_TRUE(bytes.starts_with("%PDF-")) << "no PDF";
  const std::string text = pdf_text(dir / "haushalt.pdf");
  for (const char* shown : {"31.01.2025", "28.02.2025", "31.03.2025", "2.000 €", "Ausgaben", "Sparen"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " is not in the PDF:\n" << text;
  for (const char* serial : {"45716", "45747", "Reihe 1"})
    EXPECT_EQ(text.find(serial), std::string::npos) << serial << " is in the PDF:\n" << text;

  save_and_wait(file);
  auto charts = test::python(
      "import re, sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
      "drawing = [n for n in z.namelist() if n.startswith('xl/drawings/drawing')][0]\n"
      "print(re.findall(r'<xdr:from><xdr:col>(\\d+)</xdr:col>', z.read(drawing).decode()))\n"
      "for n in sorted(n for n in z.namelist() if re.match(r'xl/charts/chart\\d+\\.xml$', n)):\n"
      "    print(re.findall(r'<c:(tx|cat|val)>.*?<c:f>([^<]*)</c:f>', z.read(n).decode()))\n",
      {file.string()});
  EXPECT_EQ(charts.value_or(""),
            "['7', '13']\n"
            "[('tx', 'Sheet!$B$1'), ('cat', 'Sheet!$A$2:$A$13'), ('val', 'Sheet!$B$2:$B$13')]\n"
            "[('tx', 'Sheet!$F$1'), ('val', 'Sheet!$F$2:$F$13')]\n")
      << "one empty column right of the list (H), the second beside the first; the one-column chart named by F1";

  keys({"ctrl+Home"});
  const fs::path before = shot("strg-klick-vorher.png");
  ASSERT_LT(find_colour(before, 0xD9, 0x8E, 0x04, 10).count, 5) << "a notice before the Strg+click";
  // F1, right of the row numbers (44) and below the column letters (22).
  const tabrix_kern::Sheet blank;
  ASSERT_TRUE(run({"xdotool", "keydown", "ctrl"}));
  click(wx + 44 + int(blank.column_offset(5)) + 30, wy + 212 + 22 + 11);
  ASSERT_TRUE(run({"xdotool", "keyup", "ctrl"}));
  keys({"F11"});
  const fs::path told = shot_until("strg-klick.png", [&](const fs::path& p) {
    return find_colour(p, 0xD9, 0x8E, 0x04, 10).count > 20;
  });
  EXPECT_GT(find_colour(told, 0xD9, 0x8E, 0x04, 10).count, 20) << "no notice that the chart shows one area";
}

// Entries typed with Tab, Return and the arrows land in the same cells
// whether the keys come 30 ms apart, all at once (as an auto-type tool or a
// scanner sends them) or held back behind a stopped program: each pace
// fills twelve rows of its own, and the saved rows agree.
TEST_F(TabrixUser, EntriesTypedAtAnyPaceLandInTheSameCells) {
  static const char* const scripts[] = {
      "=SUMME(1;2)\t=SUMME(3;4)\t=SUMME(5;6)\t=\"a\"\t=\"b\"\tx\n=SUMME(1;2)\t=SUMME(3;4)\t=SUMME(5;6)\t=\"a\"\t=\"b\"\tx\n",
      "1.250,00\tMiete\t=SUMME(1250;-50)\n",
      "abc{Right}def{Down}ghi{Left}jkl{Return}",
  };
  constexpr int kRows = 12;
  const auto& paces = gui::testing::kKeyPaces;
  start({}, "Ohne Titel");
  click(wx + ww / 2, wy + wh / 2);
  for (std::size_t p = 0; p < std::size(paces); ++p) {
    SCOPED_TRACE(paces[p].name);
    std::vector<std::string> to_start{"ctrl+Home"};
    to_start.insert(to_start.end(), kRows * p, "Down");
    ASSERT_TRUE(gui::testing::send_keys(to_start, paces[0], pid, env));
    ASSERT_TRUE(answering());
    for (const char* script : scripts) {
      ASSERT_TRUE(gui::testing::send_keys(gui::testing::script_keys(script), paces[p], pid, env)) << script;
      ASSERT_TRUE(answering());
    }
  }
  shot("tempo.png");
  save_and_wait(dir / "neu.xlsx");
  // Each pace's cells, by their row within its own rows.
  const auto out = test::python(
      "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\nn = int(sys.argv[2])\n"
      "for p in range(int(sys.argv[3])):\n"
      "    print(sorted((c.row - n * p, c.column_letter, c.value) for row in ws.iter_rows() for c in row\n"
      "                 if c.value is not None and n * p < c.row <= n * (p + 1)))\n",
      {(dir / "neu.xlsx").string(), std::to_string(kRows), std::to_string(std::size(paces))});
  ASSERT_TRUE(out.has_value());
  std::vector<std::string> rows;
  for (std::size_t at = 0, end; (end = out->find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(out->substr(at, end - at));
  ASSERT_EQ(rows.size(), std::size(paces));
  EXPECT_EQ(rows[0],
            "[(1, 'A', '=SUM(1,2)'), (1, 'B', '=SUM(3,4)'), (1, 'C', '=SUM(5,6)'), (1, 'D', '=\"a\"'), "
            "(1, 'E', '=\"b\"'), (1, 'F', 'x'), (2, 'A', '=SUM(1,2)'), (2, 'B', '=SUM(3,4)'), (2, 'C', '=SUM(5,6)'), "
            "(2, 'D', '=\"a\"'), (2, 'E', '=\"b\"'), (2, 'F', 'x'), (3, 'A', 1250), (3, 'B', 'Miete'), "
            "(3, 'C', '=SUM(1250,-50)'), (4, 'A', 'abc'), (4, 'B', 'def'), (5, 'A', 'jkl'), (5, 'B', 'ghi')]");
  for (std::size_t p = 1; p < rows.size(); ++p) EXPECT_EQ(rows[p], rows[0]) << paces[p].name;
}

}  // namespace
}  // namespace tabrix_app
