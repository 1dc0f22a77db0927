#include "tabrix/grid/theme.hpp"

#include <cmath>

namespace tabrix_grid {

std::string PaintTheme::tr_fmt(std::string_view german, std::initializer_list<std::string_view> args) const {
  std::string t = tr(german);
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '{' && i + 1 < t.size() && t[i + 1] == '}' && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}

PaintTheme default_theme(bool dark) {
  PaintTheme t;
  t.dark = dark;
  auto h = Color::hex;
  if (!dark) {
    t.palette = {h(0xF7F7F8), h(0xEFEFF2), h(0xFFFFFF), h(0xFFFFFF), h(0xE3E3E6), h(0xF4F4F6), h(0xDCEBE2),
                 h(0x1D1D1F), h(0x6E6E73), h(0xA1A1A6), h(0xD8D8DC), h(0x2F7A4F), Color{6, 14, 9, 30},
                 h(0xFFFFFF), Color{0, 0, 0, 14}, Color{0, 0, 0, 0}};
  } else {
    t.palette = {h(0x232325), h(0x2C2C2E), h(0x1C1C1E), h(0x1C1C1E), h(0x38383B), h(0x272729), h(0x2B4537),
                 h(0xF2F2F4), h(0xA8A8AD), h(0x6C6C70), h(0x3E3E42), h(0x4FB07C), Color{12, 28, 19, 40},
                 h(0x3A3A3C), Color{16, 16, 16, 16}, Color{1, 0, 0, 0}};
  }
  t.cell_font = [](float size, bool bold, bool italic) {
    return Font{bold && italic ? "bold-italic" : bold ? "bold" : italic ? "italic" : "proportional", size};
  };
  t.table_style = [](std::uint8_t style, bool dark) {
    // Header and band fills of the six table styles.
    static constexpr std::uint32_t kLight[6][3] = {{0xE8EFEA, 0xF5F8F6, 0xDFDFE3}, {0xD5E6DC, 0xEEF5F1, 0xD5E6DC},
                                                   {0xD4E0F0, 0xEEF3FA, 0xD4E0F0}, {0xF0DEC8, 0xFAF3EA, 0xF0DEC8},
                                                   {0xDDDDE0, 0xF4F4F6, 0xDDDDE0}, {0xE6E6E9, 0xF7F7F8, 0xE6E6E9}};
    static constexpr std::uint32_t kDark[6][3] = {{0x2B3A31, 0x232826, 0x3C3C40}, {0x34453B, 0x26302A, 0x34453B},
                                                  {0x343E4D, 0x262B33, 0x343E4D}, {0x483C30, 0x302A24, 0x483C30},
                                                  {0x3C3C40, 0x2A2A2D, 0x3C3C40}, {0x38383B, 0x29292B, 0x38383B}};
    const auto& row = (dark ? kDark : kLight)[style % 6];
    return TableColours{Color::hex(row[0]), Color::hex(row[1]), Color::hex(row[2]), std::nullopt};
  };
  return t;
}

double relative_luminance(tabrix_kern::Rgb c) {
  auto lin = [](std::uint8_t v) {
    double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

tabrix_kern::Rgb contrast_text_colour(tabrix_kern::Rgb fill) {
  double l = relative_luminance(fill);
  return (l + 0.05) * (l + 0.05) > 0.0525 ? tabrix_kern::Rgb{29, 29, 31} : tabrix_kern::Rgb{242, 242, 244};
}

}  // namespace tabrix_grid
