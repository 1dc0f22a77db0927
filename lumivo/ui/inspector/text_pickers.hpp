#pragma once
// The font and character-spacing pickers of the text controls, shared by
// the inspector's text page and the ribbon's font group. Each applies a
// choice itself through the App's run-property edit (one undo step).

#include <optional>
#include <string>
#include <string_view>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {

// The character spacing presets, in the list's order.
struct SpacingPreset {
  std::string_view label;  // German
  float points;
};
inline constexpr SpacingPreset kSpacingPresets[] = {
    {"Sehr eng", -3}, {"Eng", -1.5f}, {"Normal|Abstand", 0}, {"Weit", 3}, {"Sehr weit", 6}};

// The name shown for a spacing: the first preset within 0.01, else the value
// with one decimal and " pt" (translated, decimal comma outside English).
std::string spacing_text(std::optional<float> spacing);

// The text shown for a font: theme tokens as "{} (Überschriften)" and
// "{} (Text)" with the theme's fonts, any other text unchanged.
std::string font_display_text(const std::optional<std::string>& font, const lumivo_model::Theme& theme);

void font_picker(gui::Frame& f, lumivo_app::App& app, float width, const std::optional<std::string>& font);
void character_spacing_picker(gui::Frame& f, lumivo_app::App& app, std::optional<float> spacing,
                              std::string_view prefix);

}  // namespace lumivo_ui
