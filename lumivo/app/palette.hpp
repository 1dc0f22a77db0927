#pragma once
// The program's own interface colours: thirteen opaque colours in a fixed
// order and a dark flag, in a light and a dark set. Every frame copies the
// set of the current theme into the window's palette.

#include <array>
#include <cstdint>

#include "shared/gui/types.hpp"

namespace lumivo_app {

struct UiPalette {
  std::array<gui::Color32, 13> colors{};
  bool dark = false;

  // Positions as the interface uses them (1-based in the table of colours).
  gui::Color32 window() const { return colors[0]; }
  gui::Color32 panel() const { return colors[1]; }
  gui::Color32 canvas() const { return colors[2]; }     // behind the slide
  gui::Color32 text() const { return colors[3]; }
  gui::Color32 secondary() const { return colors[4]; }
  gui::Color32 outline() const { return colors[6]; }
  gui::Color32 field() const { return colors[7]; }
  gui::Color32 hover() const { return colors[8]; }
  gui::Color32 accent() const { return colors[9]; }
  gui::Color32 red() const { return colors[12]; }

  friend bool operator==(const UiPalette&, const UiPalette&) = default;
};

inline constexpr gui::Color32 rgb(std::uint32_t hex) {
  return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), 255};
}

inline constexpr UiPalette kLightPalette{
    {rgb(0xFFFFFF), rgb(0xF7F7F8), rgb(0xE6E6E9), rgb(0x1D1D1F), rgb(0x6E6E73), rgb(0xA1A1A6), rgb(0xDADADE),
     rgb(0xFFFFFF), rgb(0xE8E8EC), rgb(0xD9822B), rgb(0xFFFFFF), rgb(0xC86E14), rgb(0xC42B1C)},
    false};

inline constexpr UiPalette kDarkPalette{
    {rgb(0x2A2A2D), rgb(0x242427), rgb(0x1A1A1C), rgb(0xF2F2F4), rgb(0xA1A1A8), rgb(0x6E6E74), rgb(0x3A3A3E),
     rgb(0x323236), rgb(0x38383C), rgb(0xF09A40), rgb(0x1D1408), rgb(0xF09A40), rgb(0xFF8A80)},
    true};

}  // namespace lumivo_app
