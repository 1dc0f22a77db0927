#pragma once
// The secondary windows of the Hilfe menu: "Von Excel umsteigen" with its
// two tables (where things are, keyboard shortcuts) and "Über Tabrix" with
// the icon, name and version over a faint grid. Each is its own window,
// described anew in every frame while its flag is set; closing it clears
// the flag.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>
#include <string_view>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/app/style.hpp"

struct ImDrawList;

namespace tabrix_ui {

using tabrix_app::SheetApp;
using tabrix_app::SheetPalette;

struct ComparisonRow {
  std::string_view excel;
  std::string_view tabrix;
};
struct ShortcutRow {
  std::string_view action;
  std::string_view mac;
  std::string_view windows;
  // Keys named by the character they give, which layouts place apart: the
  // labels name the keys as a German keyboard has them and are translation
  // keys, each language naming them as its keyboard does.
  bool by_layout = false;
};
// A row's key labels as shown in the interface language.
std::string shortcut_label(const ShortcutRow& row, bool mac);
extern const std::array<ComparisonRow, 17> kComparisonRows;
extern const std::array<ShortcutRow, 30> kShortcutRows;

inline constexpr std::string_view kVersionText = "1.0.0 (2026.11.28)";

// Shown while the app's help flag is set.
void help_menu_guide(SheetApp& app, gui::Frame& frame);
// Shown while `about_open` is set.
void help_menu_about(SheetApp& app, gui::Frame& frame);

// A secondary window's frame: the close request clears `open`; a panel in
// `window_bg` with the margin, then the body (`embedded`: drawn inside the
// main window, where the body offers its own close button).
void window_frame_callback(gui::Frame& frame, bool embedded, bool& open, float margin,
                           const std::function<void(const gui::Rect&, bool embedded)>& body);

// The help window's body for a tab (0 comparison, 1 shortcuts).
void help_window_body(gui::Frame& frame, const gui::Rect& area, std::uint8_t& tab, bool& open, bool embedded);
// Column widths of the help tables at width `w`: three columns 0.44, 0.27,
// 0.27 of it; two 0.38 and 0.60.
std::vector<float> help_column_widths(std::size_t columns, float w);

// The About content painted into the panel.
void about_window_content(gui::Frame& frame, const SheetPalette& palette, const gui::TextureHandle* icon,
                          const gui::Rect& panel);
// One backdrop line in pieces of about 6 points, each faded by its
// distance from `centre` (nothing at 170 and beyond).
void faded_grid_segment(ImDrawList* dl, gui::Vec2 a, gui::Vec2 b, gui::Vec2 centre, gui::Color32 base);
// The factor of a piece whose middle lies `distance` from the centre.
float grid_fade(float distance);

// The program icon as a texture (made once per window).
const gui::TextureHandle* app_icon_texture(SheetApp& app, gui::Context& ctx);

}  // namespace tabrix_ui
