#pragma once
// Two grid bodies the ribbon places inside its drop-downs: the symbol grid
// (62 special characters, ten per row, a click inserts one at the caret)
// and the colour swatch grid (the caller's colours, a click picks one).

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "shared/gui/context.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/editor/editor.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

inline constexpr std::size_t kSymbolsPerRow = 10;
// Test seam: the 62 symbols, in grid order, for tests of the set.
std::span<const std::string_view> symbol_set();

void symbol_grid(gui::Frame& frame, const ChromePalette& pal, vantrel_editor::Editor& editor);
void colour_swatch_grid(gui::Frame& frame, std::span<const vantrel_doc::Rgb> colours, std::size_t columns,
                        std::optional<vantrel_doc::Rgb>& picked);

}  // namespace vantrel_ui
