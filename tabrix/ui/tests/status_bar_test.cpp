/*
 * Checks the statistics of a selection and the notice shown for a document. Most tests write
 * cells, selection or import codes straight into a UiWindow's document and call the text function
 * without drawing a frame. Frames are run only where a notice is closed by its button or its drawn
 * height is measured. The expected strings depend on the process-wide interface language, so a
 * Language object has to be alive when the text is built.
 */
#include "tabrix/ui/status_bar.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;
using test::UiWindow;

TEST(StatusBar, Statistics) {
  Language german(0);
  struct Case {
    std::vector<std::pair<const char*, const char*>> cells;
    tabrix_app::SheetSelection selection;
    std::string expected;
    const char* why;
  };
  // A selection is written as row, column, row, column, counted from 0. Texts raise only the
  // count: with "1" and "x" the mean is 1 / 1 = 1, while Anzahl is 2. In the whole-column case the
  // 7 in B5 lies outside column A, so the sum stays 1 + 2 = 3.
  const Case cases[] = {
      {{{"A1", "5"}}, {0, 0, 0, 0}, "", "one cell shows nothing"},
      {{{"A1", "a"}, {"A2", "b"}}, {0, 0, 1, 0}, "Anzahl 2", "two texts: the count"},
      {{{"A1", "1"}, {"A2", "x"}}, {0, 0, 1, 0}, "Summe 1     Mittelwert 1     Min 1     Max 1     Anzahl 2", "one number and a text"},
      {{{"A1", "1"}, {"A2", "2"}}, {0, 0, 1, 0}, "Summe 3     Mittelwert 1,5     Min 1     Max 2     Anzahl 2", "two numbers"},
      {{{"A1", "1"}, {"A10", "2"}, {"B5", "7"}}, {0, 0, tabrix_app::kLastRow, 0},
       "Summe 3     Mittelwert 1,5     Min 1     Max 2     Anzahl 2", "a whole column is clamped to the used area"},
  };
  for (const Case& c : cases) {
    UiWindow w;
    for (const auto& [ref, text] : c.cells) w.put(ref, text);
    w.app->doc.selection = c.selection;
    EXPECT_EQ(selection_statistics(*w.app), c.expected) << c.why;
  }
  // 500 × 1,000 cells in a sheet whose used area is larger: nothing.
  UiWindow w;
  w.put("A1", "1");
  // ZZ2000 is column 702, row 2000, so clamping to the used area cannot shrink the selection below
  // its 500,000 cells.
  w.put("ZZ2000", "2");
  w.app->doc.selection = {0, 0, 999, 499};
  EXPECT_EQ(selection_statistics(*w.app), "");
}

// Cells filled by a spilled array count like any other, in a small
// selection and in one large enough to be walked by its stored cells.
TEST(StatusBar, StatisticsCountSpilledCells) {
  Language german(0);
  UiWindow w;
  // The formula spills 1, 2, 3 into A1 to A3, which gives sum 6 and mean 2.
  w.put("A1", "=SEQUENZ(3)");
  w.put("A5000", "4");
  w.app->doc.selection = {0, 0, 2, 0};
  EXPECT_EQ(selection_statistics(*w.app), "Summe 6     Mittelwert 2     Min 1     Max 3     Anzahl 3");
  // Row index 4999 is A5000, so its 4 joins the spilled values: 10 / 4 = 2,5.
  w.app->doc.selection = {0, 0, 4999, 0};
  EXPECT_EQ(selection_statistics(*w.app), "Summe 10     Mittelwert 2,5     Min 1     Max 4     Anzahl 4");
}

// The figures show as the numbers do, wherever the cursor stands: in the
// euros of the values below a header, plainly where the values' kinds
// differ, and a sum of dates as the number it is, its other figures dates.
TEST(StatusBar, StatisticsFollowTheValuesFormat) {
  Language german(0);
  struct Cell {
    const char* ref;
    const char* text;
    const char* code;
  };
  struct Case {
    std::vector<Cell> cells;
    std::string expected;
    const char* why;
  };
  // The figures are rounded by the format they borrow: the mean of 1 and 2 is 1,5, but "#,##0 €"
  // shows it as 2 €. The header is text, so it adds to the count alone. The dates sum to 45658 +
  // 45659 + 45660 = 136977, and their mean 45659 is 02.01.2025.
  const Case cases[] = {
      {{{"A1", "Betrag", "#,##0 €"}, {"A2", "1", "#,##0 €"}, {"A3", "2", "#,##0 €"}},
       "Summe 3 €     Mittelwert 2 €     Min 1 €     Max 2 €     Anzahl 3", "euros, the cursor on the header"},
      {{{"A1", "1", "#,##0.00 €"}, {"A2", "2", nullptr}, {"A3", "3", nullptr}},
       "Summe 6     Mittelwert 2     Min 1     Max 3     Anzahl 3", "euros beside plain numbers"},
      {{{"A1", "45658", "DD.MM.YYYY"}, {"A2", "45659", "DD.MM.YYYY"}, {"A3", "45660", "DD.MM.YYYY"}},
       "Summe 136977     Mittelwert 02.01.2025     Min 01.01.2025     Max 03.01.2025     Anzahl 3", "dates"},
  };
  for (const Case& c : cases) {
    UiWindow w;
    for (const Cell& cell : c.cells) {
      w.put(cell.ref, cell.text);
      tabrix_kern::CellStyle style;
      // A null code leaves the style at its default, which stands for a plain number.
      if (cell.code) style.number_format = tabrix_kern::SharedText(cell.code);
      const auto pos = tabrix_kern::parse_pos(cell.ref);
      w.app->doc.workbook.sheets[0].set_style(pos->row, pos->col, style);
    }
    // The corners are given in reverse, from row 2 up to row 0, which puts the cursor on the first
    // row.
    w.app->doc.selection = {2, 0, 0, 0};
    EXPECT_EQ(selection_statistics(*w.app), c.expected) << c.why;
  }
}

// Rows a filter hides count as little as they show; a row hidden by hand
// outside the filter still counts.
TEST(StatusBar, StatisticsLeaveOutTheRowsAFilterHides) {
  Language german(0);
  UiWindow w;
  const char* goods[] = {"Ware", "Brot", "Öl", "Salz"};
  // Row 0 is the header and gets no number; B2, B3 and B4 become 10, 20 and 30.
  for (int r = 0; r < 4; ++r) {
    w.put(("A" + std::to_string(r + 1)).c_str(), goods[r]);
    if (r > 0) w.put(("B" + std::to_string(r + 1)).c_str(), std::to_string(r * 10).c_str());
  }
  w.put("B6", "100");
  auto& sheet = w.app->doc.workbook.sheets[0];
  // The filter covers rows 0 to 3 and names "Öl" in its first column, the value of the row hidden
  // below.
  sheet.filter = tabrix_kern::AutoFilter{{tabrix_kern::FilterColumn{0, {"Öl"}}}, tabrix_kern::Area{0, 0, 3, 1}};
  // Both rows are in the same set, so only the filter's area tells them apart. Row 2 drops out
  // with its 20, row 5 keeps its 100: 10 + 30 + 100 = 140 over three numbers, and six filled cells
  // remain.
  sheet.hidden_rows.insert(2);
  sheet.hidden_rows.insert(5);
  w.app->doc.selection = {0, 0, 5, 1};
  EXPECT_EQ(selection_statistics(*w.app), "Summe 140     Mittelwert 46,66666667     Min 10     Max 100     Anzahl 6");
}

// Three sources compete for the one strip: an explicit message comes before the shared owner, and
// that before the import losses. Each step adds a stronger source without removing the weaker
// ones.
TEST(Notice, OrderAndTexts) {
  Language german(0);
  UiWindow w;
  EXPECT_FALSE(current_notice(*w.app));
  w.app->doc.workbook.import_codes = {0, 1, 2, 3, 4};
  auto n = current_notice(*w.app);
  ASSERT_TRUE(n);
  EXPECT_NE(n->text.find("und mehr"), std::string::npos);
  EXPECT_EQ(n->details.size(), 5u) << "the tooltip names all";
  w.app->doc.shared_owner = tabrix_app::SharedOwner{"Ada", false};
  n = current_notice(*w.app);
  EXPECT_EQ(n->text, "Diese Datei gehört Ada. Sie können sie ansehen, aber nicht ändern. Was Sie hier ändern, speichern Sie als "
                     "eigene Kopie.");
  w.app->notice = "Gesichert.";
  EXPECT_EQ(current_notice(*w.app)->text, "Gesichert.");
  // Closing the explicit message reveals the file notice beneath.
  w.frames(3);
  ASSERT_TRUE(w.click(gui::Role::Button, "notice-close"));
  EXPECT_FALSE(w.app->notice);
  ASSERT_TRUE(current_notice(*w.app));
  w.frames(2);
  // The second close dismisses the file's notice as a whole: the owner and the import codes are
  // still set, yet nothing is shown afterwards.
  ASSERT_TRUE(w.click(gui::Role::Button, "notice-close"));
  EXPECT_FALSE(current_notice(*w.app));
}

// Dropped formulas are named by their cells, the first three in the text.
TEST(Notice, UnreadFormulasNameTheirCells) {
  Language german(0);
  UiWindow w;
  w.app->doc.workbook.import_codes = {0};
  w.app->doc.workbook.unread_formula_cells = {"Tabelle1!B3", "Tabelle1!C7"};
  auto n = current_notice(*w.app);
  ASSERT_TRUE(n);
  EXPECT_NE(n->text.find("Formeln, die Tabrix nicht lesen kann (Tabelle1!B3, Tabelle1!C7)"), std::string::npos) << n->text;
  // Four cells are one more than the text names, so B!B9 is replaced by "und mehr".
  w.app->doc.workbook.unread_formula_cells = {"A!A1", "A!A2", "A!A3", "B!B9"};
  n = current_notice(*w.app);
  EXPECT_NE(n->text.find("(A!A1, A!A2, A!A3 und mehr)"), std::string::npos) << n->text;
  // Nested inside `german`; the two are destroyed in reverse order, so each puts back the language
  // it found.
  Language english(1);
  n = current_notice(*w.app);
  EXPECT_NE(n->text.find("formulas Tabrix cannot read (A!A1, A!A2, A!A3 and more)"), std::string::npos) << n->text;
}

// After "mit" the losses take the case the sentence asks for; the list
// items of the other notice stay as they are.
TEST(Notice, TheOriginalWithPictures) {
  const std::tuple<std::uint8_t, std::vector<std::uint8_t>, std::string_view> cases[] = {
      {0, {3}, "Das Original mit Bildern bleibt unverändert."},
      {0, {2, 16}, "Das Original mit Diagrammen, die Tabrix nicht kennt, ausgeblendeten Blättern bleibt unverändert."},
      {1, {3}, "The original with pictures stays unchanged."},
      {3, {3}, "Oryginał z obrazami pozostaje bez zmian."},
  };
  // One window serves each language, so the text must follow the language at the time of the call.
  UiWindow w;
  for (const auto& [byte, codes, text] : cases) {
    Language l(byte);
    w.app->doc.workbook.import_codes = codes;
    // This flag picks the sentence: false gives the one about the unchanged original, true the
    // list of what cannot be saved.
    w.app->doc.save_as_copy = false;
    auto n = current_notice(*w.app);
    ASSERT_TRUE(n);
    EXPECT_NE(n->text.find(text), std::string::npos) << n->text;
  }
  Language german(0);
  w.app->doc.workbook.import_codes = {3};
  w.app->doc.save_as_copy = true;
  EXPECT_NE(current_notice(*w.app)->text.find("sichern kann: Bilder."), std::string::npos);
}

TEST(Notice, SharedFileTextsInFourLanguages) {
  const std::pair<std::uint8_t, std::string_view> cases[] = {
      {0, "Diese Datei gehört Ada. Speichern schreibt eine neue Fassung in diese Datei; automatisch gespeichert wird hier nicht."},
      {1, "This file belongs to Ada. Saving writes a new version into their file; AutoSave is off here."},
      {2, "Bu dosya Ada adlı kişiye ait. Kaydetmek o dosyaya yeni bir sürüm yazar; burada otomatik kaydetme kapalıdır."},
      {3, "Ten plik należy do użytkownika Ada. Zapis tworzy nową wersję w tym pliku; autozapis jest tu wyłączony."},
  };
  UiWindow w;
  // The flag true means that saving writes into the owner's file; with false, as in the order
  // test, the notice offers a copy of one's own.
  w.app->doc.shared_owner = tabrix_app::SharedOwner{"Ada", true};
  for (const auto& [byte, text] : cases) {
    Language l(byte);
    EXPECT_EQ(current_notice(*w.app)->text, text) << int(byte);
  }
}

// Heights grow with the lines up to three and then stay at 60, so seven lines get no more room.
TEST(Notice, Heights) {
  EXPECT_EQ(notice_height_for_lines(1), 30);
  EXPECT_EQ(notice_height_for_lines(2), 44);
  EXPECT_EQ(notice_height_for_lines(3), 60);
  EXPECT_EQ(notice_height_for_lines(7), 60);
  Language german(0);
  UiWindow narrow(tabrix_kern::Workbook::new_blank(), {700, 600});
  narrow.app->doc.workbook.import_codes = {0, 1, 2, 3, 4};
  narrow.frames(2);
  UiWindow wide(tabrix_kern::Workbook::new_blank(), {2400, 600});
  wide.app->doc.workbook.import_codes = {0};
  wide.frames(2);
  // The label is looked up by the full notice text, and the five losses at width 700 must stand
  // taller than the single one at 2400.
  EXPECT_GT(narrow.node(gui::Role::Label, current_notice(*narrow.app)->text)->rect->height(),
            wide.node(gui::Role::Label, current_notice(*wide.app)->text)->rect->height());
}

}  // namespace
}  // namespace tabrix_ui
