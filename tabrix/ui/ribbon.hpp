#pragma once
// The ribbon: five tabs and, under them, the groups of the selected tab.
// As many groups as fit the width are expanded (two rows of buttons over
// their caption), counted from the left; the rest collapse into a button
// that opens the same rows. Buttons run their command ids; "menu." ids
// open the drop-downs of ribbon_menus.hpp.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_ui {

using tabrix_app::SheetApp;

struct RibbonItem {
  std::string_view id;     // a command id, or "menu." and a menu name
  std::string_view label;  // German source text
};
struct RibbonGroup {
  std::string_view name;  // looked up in the context "group"
  std::vector<RibbonItem> items;
};
struct RibbonTab {
  std::string_view name;  // looked up in the context "tab"
  std::vector<RibbonGroup> groups;
};

// Start, Einfügen, Formeln, Daten, Ansicht.
const std::vector<RibbonTab>& ribbon_tabs();

// The width of a label at 11.5 points; tests hand in their own.
using RibbonMeasure = std::function<float(std::string_view translated)>;

// The translated label of an item (edit.paste in the context "paste",
// edit.clear_all in "clear").
std::string_view ribbon_item_label(const RibbonItem& item);
// The items side by side: max(2 pad + label, 24) + 3 each.
float ribbon_row_width(std::span<const RibbonItem> items, float pad, const RibbonMeasure& measure);
float ribbon_group_width(const RibbonGroup& group, bool expanded, float pad, const RibbonMeasure& measure);
// Whether the groups fit `strip_width` with the first k expanded.
bool ribbon_groups_fit(std::span<const RibbonGroup> groups, float strip_width, std::size_t k, float pad,
                       const RibbonMeasure& measure);
// The largest k that fits, from all down to 1; 0 when none does.
std::size_t ribbon_expanded_count(std::span<const RibbonGroup> groups, float strip_width, float pad,
                                  const RibbonMeasure& measure);

// The "ribbon" panel's content.
void ribbon_panel(SheetApp& app, gui::Frame& frame, const gui::Rect& panel);

}  // namespace tabrix_ui
