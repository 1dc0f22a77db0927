#pragma once
// The steps of reading a worksheet after its cells, each on the small tree of
// what lies outside sheetData (see worksheet.hpp). Private to the worksheet
// reader, whose read_worksheet calls them in this order.

#include <optional>
#include <vector>

#include "tabrix/kern/xlsx/worksheet.hpp"

namespace tabrix_kern::xlsx::detail {

// worksheet_layout.cpp: column widths, hidden columns and the columns' own
// formats (later col elements win), the sheet's view and the look kept to
// be written back, merged areas; what the model does not hold (protection,
// other validations, extended conditional formats, sparklines, page setup)
// is named as lost.
void read_columns(const XmlElement& root, const SheetReadContext& context, Sheet& sheet, LossList& losses);
void check_losses(const XmlElement& root, LossList& losses);
void read_sheet_view(const XmlElement& root, const SheetReadContext& context, Sheet& sheet);
void read_merges(const XmlElement& root, Sheet& sheet);

// worksheet_rules.cpp: list validations, conditional formats in priority
// order, and the auto filter with the rows its hidden texts hide (by the
// cells' display texts, formula cells by their stored results).
void read_validations(const XmlElement& root, Sheet& sheet, LossList& losses);
void read_conditional_formats(const XmlElement& root, const SheetReadContext& context, Sheet& sheet,
                              LossList& losses);
void read_auto_filter(const XmlElement& root, Sheet& sheet, const FormulaReadState& state);
// The sort state of an autoFilter element, the sheet's or a table's, as read.
std::optional<KeptElement> read_sort_state(const XmlElement& auto_filter);

// worksheet_objects.cpp: hyperlinks, tables, notes (threaded comments become
// plain notes), and whether the VML drawings hold controls.
void read_hyperlinks(const XmlElement& root, const std::vector<Relationship>& rels, Sheet& sheet);
Read<void> read_tables(Package& package, const XmlElement& root, const std::vector<Relationship>& rels,
                       Sheet& sheet);
Read<void> read_notes(Package& package, const std::vector<Relationship>& rels, const SheetReadContext& context,
                      Sheet& sheet, LossList& losses);
bool holds_controls(Package& package, const std::vector<Relationship>& rels);

}  // namespace tabrix_kern::xlsx::detail
