#pragma once
// The ribbon's drop-downs by menu name: borders, fill, color, numbers,
// rules, styles, insert, delete, format, autosum, sort, freeze, and the
// functions by category. Entries run a command id or (the colour rows)
// apply a colour to the selection as one undo step; then the drop-down
// closes. An unknown name gives an empty drop-down.

#include <array>
#include <cstdint>
#include <string_view>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

namespace tabrix_ui {

using tabrix_app::SheetApp;

inline constexpr std::array<std::uint32_t, 12> kSwatchColours = {0x1D1D1F, 0x6E6E73, 0xC0453E, 0xC4721A,
                                                                 0xC99A00, 0x2F7A4F, 0x2A8C8C, 0x2A5F9E,
                                                                 0x8E4B8E, 0xF9E7E5, 0xE6F2EA, 0xE6EEF8};
tabrix_kern::Rgb swatch_rgb(std::size_t index);

// The entries of one drop-down, inside the open pop-up or menu.
void ribbon_menu(SheetApp& app, gui::Frame& frame, std::string_view name);

// The functions of category c (0-10) in the help table's order, each a
// menu entry with its help as tooltip; a click starts a formula with it.
void function_category_list(SheetApp& app, gui::Frame& frame, std::uint8_t category);
// A function's entry label: its German name in a German interface.
std::string function_menu_label(std::string_view english);

}  // namespace tabrix_ui
