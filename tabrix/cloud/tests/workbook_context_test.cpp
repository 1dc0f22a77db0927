/*
 * Compares the text that tells the assistant about the open workbook, first for a blank one and
 * then after a selection, a table and two charts were added to the same app.
 */
#include "tabrix/cloud/workbook_context.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"

namespace tabrix_cloud {
namespace {

using namespace tabrix_kern;

TEST(TabrixCloudWorkbookContext, SummaryLines) {
  // The expected sentences are German, so the language is fixed for the whole test.
  ScopedUiLanguage de(UiLanguage::German);
  Workbook wb = Workbook::new_blank();
  wb.sheets[0].name = "Umsatz";
  tabrix_app::SheetApp app{tabrix_app::SheetDoc(wb)};
  const std::string closing =
      "Formeln deutsch eingeben (SUMME, WENN, SVERWEIS, ;, Dezimalkomma). Lies Bereiche, bevor du sie änderst.";
  EXPECT_EQ(ai_workbook_context(app), "Tabrix, Arbeitsmappe „Ohne Titel“. Aktives Blatt „Umsatz“, Auswahl A1. Ansicht Raster.\n"
                                      "Blatt „Umsatz“: benutzt nichts\n" + closing);
  // Both corners count from 0, row first. The summary has to sort them, giving A2:B5.
  app.doc.selection = {4, 1, 1, 0};  // from B5 up to A2
  app.view_mode = tabrix_app::ViewMode::Sheet;
  Workbook& w = app.doc.workbook;
  w.sheets[0].set_content(0, 0, CellContent(Value::number(1)));
  // Row index 12 and column index 3 are D13; together with A1 this makes the used range A1:D13,
  // though the cells between are empty.
  w.sheets[0].set_content(12, 3, CellContent(Value::number(1)));
  const std::size_t t = add_table(w, 0, Area{0, 0, 12, 3}, 1);
  w.sheets[0].tables[t].name = "Umsatz";
  add_chart(w, 0, ChartKind::Column, Area{0, 0, 3, 1});
  add_chart(w, 0, ChartKind::Line, Area{0, 0, 3, 1});
  EXPECT_EQ(ai_workbook_context(app), "Tabrix, Arbeitsmappe „Ohne Titel“. Aktives Blatt „Umsatz“, Auswahl A2:B5. Ansicht Blatt.\n"
                                      "Blatt „Umsatz“: benutzt A1:D13, Tabelle „Umsatz“ A1:D13, 2 Diagramm(e)\n" + closing);
}

}  // namespace
}  // namespace tabrix_cloud
