#pragma once
// Tabrix's look: the interface fonts it registers, the font chosen for cell
// text, the ImGui styles of the light and the dark theme, the two colour
// palettes its own drawing uses, the text colour for filled cells and the six
// table styles.
//
// The theme preference (dark, light, follow the system) is kept once per
// GUI context in its store, so every window of the process follows it. SDL 2
// cannot tell the system's theme; "follow the system" therefore draws light.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/gui/types.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

struct ImGuiStyle;

namespace tabrix_app {

// ---------------------------------------------------------------------------
// Theme preference

// The toolkit's theme preference; written to the settings as "dunkel",
// "hell", "system".
enum class ThemePreference : std::uint8_t { Dark = 0, Light = 1, System = 2 };

// The preference of this context (System until one is set).
ThemePreference theme_preference(gui::Context& ctx);
void set_theme_preference(gui::Context& ctx, ThemePreference preference);
// True when the preference draws dark (System draws light: SDL 2 cannot tell).
bool theme_is_dark(ThemePreference preference);

// ---------------------------------------------------------------------------
// Palette

using talvo_konto_ui::PremulColor;

// Sixteen entries of premultiplied RGBA, one record per theme. Panels,
// ribbon, grid and dialogs take their colours from it by index:
//   0 panel fill, 2 content background, 6 accent tint, 7 text,
//   8 secondary text, 10 lines, 11 accent, 12 translucent accent,
//   13 control fill, 14 shadow; 15 is 0 or 1 (the dark record), not a colour.
struct SheetPalette {
  std::array<PremulColor, 16> entries{};

  // Entry i as the painter's straight colour.
  gui::Color32 color(std::size_t i) const;
  bool dark() const { return entries[15].r != 0; }
};

const SheetPalette& light_palette();
const SheetPalette& dark_palette();
// The palette of the context's theme preference.
const SheetPalette& ui_palette(gui::Context& ctx);

// ---------------------------------------------------------------------------
// Fonts

// The interface's font families: "regular" (registered as the proportional
// family), "medium", "semibold", "bold", "italic", "bold-italic".
inline constexpr std::array<std::string_view, 6> kInterfaceFamilies = {"regular", "medium", "semibold",
                                                                       "bold", "italic", "bold-italic"};

// A font request: a pixel size and a family of the text engine.
struct FontId {
  float size = 13;
  std::string family{"proportional"};
  friend bool operator==(const FontId&, const FontId&) = default;
};

// The file of each interface face, found through fontconfig in the first
// installed family of "Segoe UI", "Inter", "Noto Sans", "DejaVu Sans";
// none for a face the family lacks (the loader then uses the regular one).
struct InterfaceFontFiles {
  std::array<std::optional<std::string>, 6> files;  // in kInterfaceFamilies order
};
const InterfaceFontFiles& interface_font_files();

// Replaces the context's font definitions with the interface families and
// the account panel's two families. A face that is missing, unreadable or
// without a font signature falls back to the regular face, so every family
// the program names resolves.
void install_interface_fonts(gui::Context& ctx);

// The font of cell text: the proportional family, or "bold", "italic",
// "bold-italic".
FontId cell_font_id(float size, bool bold, bool italic);

// ---------------------------------------------------------------------------
// ImGui styles

enum class ThemeSlot : std::uint8_t { Light, Dark };

// Installs the light and the dark style and sets the context's preference
// from the settings file.
void install_styles(gui::Context& ctx);
// Builds one theme's style into its slot.
void apply_theme_style(gui::Context& ctx, ThemeSlot slot, bool dark);
// The installed style of a slot (ImGui's default when none is installed).
const ImGuiStyle& theme_style(gui::Context& ctx, ThemeSlot slot);
// Copies the style of the context's preference into the current ImGui
// context; the frame calls it once per frame after Frame::ui().
void use_theme_style(gui::Context& ctx);

// ---------------------------------------------------------------------------
// Cell text and table styles

// #1D1D1F or #F2F2F4, whichever contrasts more with the fill.
tabrix_kern::Rgb contrast_text_color(tabrix_kern::Rgb fill);

struct TableStyle {
  std::optional<tabrix_kern::Rgb> header_text;  // white, or none for the normal text colour
  std::string_view name;
  gui::Color32 header_fill;  // fully transparent for none
  gui::Color32 band_fill;
  gui::Color32 lines;
};

// The style of a table's style index (taken modulo 6) in the light or dark theme.
TableStyle table_style(std::uint8_t index, bool dark);

}  // namespace tabrix_app
