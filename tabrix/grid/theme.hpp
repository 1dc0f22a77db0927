#pragma once
// The grid paints with the shell's look: its light or dark palette (entries
// numbered as the shell numbers them), the cell font and the six table
// styles, turned into the painter's premultiplied colours here.

#include <cstdint>
#include <optional>

#include "tabrix/app/style.hpp"
#include "tabrix/grid/draw_list.hpp"

namespace tabrix_grid {

using tabrix_app::SheetPalette;

// Palette entries by number.
enum PaletteEntry : std::uint8_t {
  kCard = 2,
  kCellBackground = 3,
  kGridLines = 4,
  kHeaderStrip = 5,
  kHeaderSelected = 6,
  kText = 7,
  kSecondaryText = 8,
  kTertiaryText = 9,
  kBorder = 10,
  kAccent = 11,
  kSelectionFill = 12,
  kInputField = 13,
  kShadow = 14,
};

// Entry `i` of the palette as the painter's colour (already premultiplied).
inline Color pal(const SheetPalette& palette, std::size_t i) {
  const auto& e = palette.entries[i < palette.entries.size() ? i : 0];
  return {e.r, e.g, e.b, e.a};
}

// A table style in the painter's colours; none where the style fills nothing.
struct TableColours {
  std::optional<Color> header_fill;
  std::optional<Color> band_fill;
  Color rule;
  std::optional<Color> header_text;
};
TableColours table_colours(std::uint8_t style, bool dark);

// The font of cell text at a (zoomed) size.
inline Font cell_font(float size, bool bold, bool italic) { return tabrix_app::cell_font_id(size, bold, italic); }

}  // namespace tabrix_grid
