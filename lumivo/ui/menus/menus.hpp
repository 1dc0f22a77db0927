#pragma once
// The window's small menus as values: each menu is a function from the
// state it reads to its rows (label, enabled, selected, the commands a click
// queues), so what a menu offers is tested without drawing it; `menu_rows`
// draws any of them in the open pop-up. Labels are German source texts,
// translated when drawn, unless a row carries its final text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/edit/command.hpp"
#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/gui/context.hpp"

namespace lumivo_ui {

using lumivo_edit::Command;

struct MenuRow {
  std::string_view label;          // German source text
  std::string text;                // the final text instead, when not empty
  bool separator = false;
  bool enabled = true;
  bool selected = false;           // drawn as the chosen entry
  std::vector<Command> commands;   // queued in this order on a click
  std::string tooltip;             // shown while hovered, in both states
  std::uint8_t action = 0;         // a direct action of the menu's own (0: none)
};

// Draws the rows as entries of the open pop-up, at least `min_width` wide;
// the clicked row's index (the pop-up is closed then), or none.
std::optional<std::size_t> menu_rows(gui::Frame& f, const Colors& c, std::span<const MenuRow> rows,
                                     float min_width = 180);
// menu_rows, then every command of the clicked row appended to `pending`.
std::optional<std::size_t> menu_rows_queued(gui::Frame& f, const Colors& c, std::span<const MenuRow> rows,
                                            std::vector<Command>& pending, float min_width = 180);

// ---- app menu and context menus

// "Über Lumivo", "Einstellungen …", a separator and "Beenden" (action
// kQuitAction: the caller asks quit_route).
inline constexpr std::uint8_t kQuitAction = 1;
std::vector<MenuRow> app_menu_rows();
// Where "Beenden" goes: with a recorded active window every window of the
// process is asked to close (each asks first when it holds changes);
// without one, this window's own quit command.
enum class QuitRoute : std::uint8_t { CloseAllWindows, QuitCommand };
QuitRoute quit_route(bool window_recorded);

// The slide canvas's menu for `selected` shapes.
std::vector<MenuRow> canvas_menu_rows(std::size_t selected);
// The menu of a slide in the navigator or sorter: every entry first makes
// the clicked slide the current one, then acts.
std::vector<MenuRow> slide_menu_rows(std::size_t slide, bool hidden);
std::vector<MenuRow> section_menu_rows(std::size_t section);
// "Drehen": the action is the index 1..4 (right, left, vertical, horizontal).
std::vector<MenuRow> rotate_flip_rows();

// ---- file backstage and recent files

struct ShareState {
  std::string label;    // the shared account panels' "Share…"
  bool enabled = true;
  std::string hint;
};
// The "Datei" column for a window's host mode (2: the desktop program).
std::vector<MenuRow> backstage_rows(std::uint8_t host_mode, const ShareState& share);
// One row per recent path: its file name, the whole path as tooltip.
std::vector<MenuRow> recent_rows(std::span<const std::string> recent);
// The last component of a path text, or the whole text without one.
std::string recent_label(std::string_view path);

// ---- galleries and drop-down lists

// The slide sizes the inspector offers, in list order (points); the
// ribbon's drop-down leaves out the square.
struct SlideSizePreset {
  std::string_view label;
  lumivo_edit::SlideSize size;
  bool in_ribbon = true;
};
std::span<const SlideSizePreset> slide_size_presets();
std::vector<MenuRow> slide_size_rows();
std::vector<MenuRow> layout_rows(std::span<const std::pair<std::uint64_t, std::string>> layouts);
// The factors 1, 1.15, 1.5, 2, 2.5, 3 (actions 1..6; line_spacing_factor).
std::vector<MenuRow> line_spacing_rows();
float line_spacing_factor(std::uint8_t action);
// The ribbon's chart list, or the compact toolbar's (its own labels).
std::vector<MenuRow> chart_rows(bool toolbar);
std::vector<MenuRow> arrange_rows();
// Crop to shape: actions 1..8 name crop_preset's presets.
std::vector<MenuRow> crop_shape_rows();
std::string_view crop_preset(std::uint8_t action);
std::vector<MenuRow> media_rows();

// The transition kinds as the ribbon's gallery orders them, and the label
// of a kind.
std::span<const std::uint8_t> ribbon_transition_order();
std::string_view transition_label(std::uint8_t kind);

// ---- view and zoom

struct ViewState {
  bool navigator = true;
  bool sorter = false;  // the light table
  bool notes = false;
  bool guides = true;
  lumivo_edit::Appearance appearance = lumivo_edit::Appearance::System;
  friend bool operator==(const ViewState&, const ViewState&) = default;
};
// The compact toolbar's "Ansicht"; actions 1..4 change `ViewState` directly
// (apply_view_action), the others queue.
std::vector<MenuRow> view_menu_rows(const ViewState& state);
void apply_view_action(std::uint8_t action, ViewState& state);
// "Einpassen" (the fit command), a separator and the fixed factors 50 ..
// 400 % (action n: the factor zoom_factor(n)).
std::vector<MenuRow> zoom_menu_rows();
std::optional<float> zoom_factor(std::uint8_t action);
// The zoom as the toolbar's button shows it, in whole percent.
int zoom_percent(std::optional<float> fixed, float fitted);

}  // namespace lumivo_ui
