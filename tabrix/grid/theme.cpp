/*
 * Turns a shell table style into painter colours: a fill with zero alpha becomes no fill, while
 * other fills and the rule colour are made fully opaque.
 */
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

TableColours table_colours(std::uint8_t style, bool dark) {
  const tabrix_app::TableStyle s = tabrix_app::table_style(style, dark);
  auto opt = [](gui::Color32 c) -> std::optional<Color> {
    if (c.a == 0) return std::nullopt;
    return Color{c.r, c.g, c.b, 255};
  };
  TableColours out;
  out.header_fill = opt(s.header_fill);
  out.band_fill = opt(s.band_fill);
  out.rule = Color{s.lines.r, s.lines.g, s.lines.b, 255};
  if (s.header_text) out.header_text = Color::rgb(*s.header_text);
  return out;
}

}  // namespace tabrix_grid
