#pragma once
// The font files Orbisk brings along, built into the program as constant
// data (the build generates the arrays from orbisk/ui/fonts).

#include <cstdint>
#include <span>
#include <string_view>

namespace orbisk_ui {

struct EmbeddedFont {
  std::string_view name;  // the font-data name, e.g. "hanken-latin"
  std::span<const std::uint8_t> bytes;
};

// The nine files, in registration order.
std::span<const EmbeddedFont> embedded_fonts();

}  // namespace orbisk_ui
