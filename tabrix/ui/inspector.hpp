#pragma once
// The format side panel. For cells: three tabs (Tabelle, Zelle, Text) over
// the chosen tab's controls; for a chart its kind, title, data, orientation
// and legend; for a text box its size, weight and text. Chart and text-box
// changes are edited on a copy and applied as one undo step per frame in
// which the copy differs from the stored record.

#include <cstdint>
#include <optional>
#include <string_view>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

namespace tabrix_ui {

using tabrix_app::SheetApp;

// The "inspector" panel's content.
void inspector_panel(SheetApp& app, gui::Frame& frame, const gui::Rect& panel);
// The cell tabs' content: 0 Tabelle, 1 Zelle, 2 Text.
void cell_inspector_tabs(SheetApp& app, gui::Frame& frame, int tab);

// The chosen cell tab (the toolkit's memory under "inspector-tab").
int inspector_tab(gui::Context& ctx);

// ---- small controls
void inspector_heading(gui::Frame& frame, std::string_view text);
void inspector_caption(gui::Frame& frame, std::string_view text);
// "Gitternetzlinien" (grid view only); a click runs view.gridlines.
void inspector_gridlines_toggle(SheetApp& app, gui::Frame& frame);
// The label at the left, the stepper right-aligned; the new value when a
// stepper button was clicked.
std::optional<std::uint32_t> labelled_stepper(gui::Frame& frame, std::string_view label, std::uint32_t value,
                                              std::uint32_t minimum, std::uint32_t maximum);
struct ColourChoice {
  enum class Kind : std::uint8_t { Unchanged, Reset, Colour } kind = Kind::Unchanged;
  tabrix_kern::Rgb colour;
};
// The twelve swatches (the current one ringed in the accent), then a
// button with `label` that resets.
ColourChoice swatch_button(gui::Frame& frame, std::string_view id, std::optional<tabrix_kern::Rgb> current,
                           std::string_view label);
// Eight chart kinds as a wrapping row of buttons; the chosen kind.
std::optional<tabrix_kern::ChartKind> chart_kind_picker(gui::Frame& frame, tabrix_kern::ChartKind current);

// The name of a format kind (context "format").
std::string_view format_kind_name(tabrix_kern::NumberFormatKind kind);
inline constexpr std::string_view kDateStyles[] = {"DD.MM.YYYY", "DD.MM.YY", "D. MMM YYYY", "D. MMMM YYYY",
                                                   "DDDD, D. MMMM YYYY", "MMMM YYYY"};

}  // namespace tabrix_ui
