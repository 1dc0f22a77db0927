#pragma once
// The inspector: the fixed-width panel at the window's right edge with the
// tabs Format, Animieren and Dokument. The Format tab chooses its pages by
// what is selected (a picture, a table, a chart, a shape with or without
// text, or nothing: the slide) and remembers the chosen page per kind in
// the toolkit's memory. No control writes into the deck: each goes through
// the App's edit operations or a queued Command.

#include <string_view>
#include <vector>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {

// The kind key ("pic", "tbl", "chart", "line", "shape") and page labels
// (German) the Format tab offers for the first selected shape.
struct FormatPages {
  std::string_view key;
  std::vector<std::string_view> pages;
};
FormatPages format_pages(const lumivo_model::Shape& first);


// The right-hand panel "inspector", 268 points wide.
void inspector_panel(lumivo_app::App& app, gui::Frame& f);
void inspector_tab_content(lumivo_edit::InspectorTab tab, lumivo_app::App& app, gui::Frame& f);

}  // namespace lumivo_ui
