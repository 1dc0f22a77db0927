/*
 * Reads the app without changing it and joins one head line, one line per sheet in workbook order
 * and a closing instruction into a single text.
 */
#include "tabrix/cloud/workbook_context.hpp"

#include <algorithm>

#include "tabrix/kern/base/address.hpp"

namespace tabrix_cloud {

std::string ai_workbook_context(const tabrix_app::SheetApp& app) {
  const tabrix_app::SheetDoc& doc = app.doc;
  const auto& s = doc.selection;
  // The anchor may lie below or right of the cursor, so the corners are sorted: anchor D5 with
  // cursor B2 gives B2:D5.
  const tabrix_kern::Area selection{std::min(s.anchor_row, s.cursor_row), std::min(s.anchor_col, s.cursor_col),
                                    std::max(s.anchor_row, s.cursor_row), std::max(s.anchor_col, s.cursor_col)};
  const auto& sheets = doc.workbook.sheets;
  // An index past the last sheet yields an empty name instead of an out-of-range access.
  const std::string active = doc.active_sheet < sheets.size() ? sheets[doc.active_sheet].name : std::string();
  std::string out = "Tabrix, Arbeitsmappe „" + app.document_title() + "“. Aktives Blatt „" + active + "“, Auswahl " +
                    tabrix_kern::area_text(selection) + ". Ansicht " +
                    (app.view_mode == tabrix_app::ViewMode::Grid ? "Raster" : "Blatt") + ".\n";
  for (const auto& sheet : sheets) {
    // No used area is reported as "nichts"; tables and charts are still listed after it.
    const auto used = sheet.used_area();
    out += "Blatt „" + sheet.name + "“: benutzt " + (used ? tabrix_kern::area_text(*used) : std::string("nichts"));
    for (const auto& table : sheet.tables) out += ", Tabelle „" + table.name + "“ " + tabrix_kern::area_text(table.area);
    if (!sheet.charts.empty()) out += ", " + std::to_string(sheet.charts.size()) + " Diagramm(e)";
    out += "\n";
  }
  out += "Formeln deutsch eingeben (SUMME, WENN, SVERWEIS, ;, Dezimalkomma). Lies Bereiche, bevor du sie änderst.";
  return out;
}

}  // namespace tabrix_cloud
