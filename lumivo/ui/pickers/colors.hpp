#pragma once
// The colour drop-down of the colour buttons: the deck's ten theme colours
// with five tint and shade rows, ten standard colours, the free colour
// editor and, where allowed, no colour. A theme swatch answers a theme
// reference (slot and factor), so the colour follows a later theme change.
// Also the table style gallery of the inspector.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "lumivo/edit/command.hpp"
#include "lumivo/model/deck.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {

// The theme columns, left to right.
inline constexpr lumivo_model::Slot kPickerColumns[] = {
    lumivo_model::Slot::Lt1,     lumivo_model::Slot::Dk1,     lumivo_model::Slot::Lt2,     lumivo_model::Slot::Dk2,
    lumivo_model::Slot::Accent1, lumivo_model::Slot::Accent2, lumivo_model::Slot::Accent3, lumivo_model::Slot::Accent4,
    lumivo_model::Slot::Accent5, lumivo_model::Slot::Accent6};

// The factor of row 0..5 for a slot colour: a very dark colour only gets
// lighter and a very light one only darker.
float swatch_factor(const std::array<std::uint8_t, 3>& rgb, int row);
// One channel tinted (b >= 0) or shaded (b < 0), rounded and clamped.
std::uint8_t tint_channel(std::uint8_t c, float b);
gui::Color32 tinted(const std::array<std::uint8_t, 3>& rgb, float b);

// The free editor's colour as stored. The toolkit's editor hands straight
// alpha; only a colour that arrives premultiplied is divided by its alpha
// (dividing a straight colour again would brighten every translucent one).
std::array<std::uint8_t, 4> editor_color(const std::array<std::uint8_t, 4>& rgba, bool premultiplied);

// Table style n's theme slot (Accent1 .. Accent6, Dk2, repeating).
lumivo_model::Slot table_style_slot(std::size_t n);

// What the drop-down answered this frame.
struct PickedColor {
  bool chosen = false;                       // false: nothing this frame
  std::optional<lumivo_model::Color> color;  // none: "Keine"
  bool close = false;                        // a swatch or "Keine" closes the drop-down
};
PickedColor theme_color_picker(gui::Frame& f, const Colors& c, const lumivo_model::Theme& theme,
                               std::optional<gui::Color32> current, bool allow_none);

// Two rows of seven table styles; a click queues the table style command.
void table_style_swatches(gui::Frame& f, const Colors& c, const lumivo_model::Theme& theme, gui::Color32 highlight,
                          std::vector<lumivo_edit::Command>& pending);

}  // namespace lumivo_ui
