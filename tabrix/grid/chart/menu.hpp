#pragma once
// Small chrome of the sheet views: the menu of chart kinds the ribbon opens,
// the 16 × 16 vector icons of the quick toolbar, sheet tabs and view switch,
// and the command ids of the conditional-formatting rule entries.

#include <array>
#include <cstdint>
#include <string_view>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/draw_list.hpp"

namespace tabrix_grid {

struct ChartTypeEntry {
  std::string_view command;
  std::string_view label;  // German; shown translated
  tabrix_kern::ChartKind kind;
};
inline constexpr std::array<ChartTypeEntry, 8> kChartTypes = {{
    {"chart.column", "Säulen", tabrix_kern::ChartKind::Column},
    {"chart.stacked", "Gestapelte Säulen", tabrix_kern::ChartKind::StackedColumn},
    {"chart.bar", "Balken", tabrix_kern::ChartKind::Bar},
    {"chart.line", "Linie", tabrix_kern::ChartKind::Line},
    {"chart.area", "Fläche", tabrix_kern::ChartKind::Area},
    {"chart.pie", "Kreis", tabrix_kern::ChartKind::Pie},
    {"chart.donut", "Ring", tabrix_kern::ChartKind::Donut},
    {"chart.scatter", "Punkte", tabrix_kern::ChartKind::Scatter},
}};

// "rule.dialog.0" … "rule.dialog.6", paired in order with the rule entries' labels.
inline constexpr std::array<std::string_view, 7> kRuleEntryIds = {
    "rule.dialog.0", "rule.dialog.1", "rule.dialog.2", "rule.dialog.3",
    "rule.dialog.4", "rule.dialog.5", "rule.dialog.6"};

// One button per chart kind inside an open menu; a click runs its command
// and closes the nearest enclosing pop-up. Returns the command run, if any.
std::optional<std::string_view> chart_type_menu(tabrix_app::SheetApp& app, gui::Frame& frame);

enum class ViewIcon : std::uint8_t {
  Table = 0, Chart = 1, TextBox = 2, Sum = 3, Present = 4, FormatPanel = 5, GridView = 6, TwoSheets = 7, Add = 8
};

// The icon in a 16 × 16 box centred in `rect`; lines and outlines in `colour`.
void paint_view_icon(DrawList& out, ViewIcon kind, gui::Rect rect, Color colour);

}  // namespace tabrix_grid
