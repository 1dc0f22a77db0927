#pragma once
// Presenting a workbook sheet by sheet: the window goes full screen and
// shows one sheet's canvas objects scaled to fit, with a footer naming the
// sheet and its number; keys and clicks step through the sheets.

#include <cstddef>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

inline constexpr float kPresentMargin = 160;
inline constexpr float kPresentMinScale = 0.3f, kPresentMaxScale = 2.2f;

// The whole frame while the app presents.
void present_sheet(tabrix_app::SheetApp& app, gui::Frame& frame);

// One page; true when it was clicked (the caller steps on).
bool presentation_page(const tabrix_app::SheetApp& app, gui::Frame& frame, std::size_t shown,
                       const SheetPalette& palette, const gui::Rect& page);

// The scale of objects whose bounding box is `box` on a page: the page less
// 160 each way, clamped to 0.3–2.2.
float presentation_scale(gui::Vec2 box, gui::Vec2 page);

// "{}  ·  {} / {}": name, number (from 1) and count.
std::string presentation_footer(const std::string& name, std::size_t index, std::size_t count);

}  // namespace tabrix_grid
