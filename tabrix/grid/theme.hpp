#pragma once
// What the grid's painters take from the program's look: the light or dark
// palette (entries numbered as the shell numbers them), the cell font, the
// table styles and the interface translation. The shell builds one per
// frame from its own records; tests and the demo use `default_theme`.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tabrix/grid/draw_list.hpp"

namespace tabrix_grid {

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

struct TableColours {
  std::optional<Color> header_fill;  // none: no fill
  std::optional<Color> band_fill;
  Color rule;
  std::optional<Color> header_text;
};

struct PaintTheme {
  std::array<Color, 16> palette{};
  bool dark = false;
  // The font of cell text (size already zoomed).
  std::function<Font(float size, bool bold, bool italic)> cell_font;
  std::function<TableColours(std::uint8_t style, bool dark)> table_style;
  // German interface text to the interface language.
  std::function<std::string(std::string_view)> translate;

  Color operator[](std::size_t i) const { return palette[i]; }
  std::string tr(std::string_view german) const { return translate ? translate(german) : std::string(german); }
  // translate, then each "{}" replaced by the next argument.
  std::string tr_fmt(std::string_view german, std::initializer_list<std::string_view> args) const;
};

// The palettes and table styles as the shell defines them, with the cell
// font families "proportional", "bold", "italic", "bold-italic" and German
// texts, for tests, the demo and a shell that does not give its own.
PaintTheme default_theme(bool dark);

// RGB 29, 29, 31 on light fills, RGB 242, 242, 244 on dark ones: dark when
// (L + 0.05)² > 0.0525 for the fill's relative luminance L.
tabrix_kern::Rgb contrast_text_colour(tabrix_kern::Rgb fill);
double relative_luminance(tabrix_kern::Rgb c);

}  // namespace tabrix_grid
