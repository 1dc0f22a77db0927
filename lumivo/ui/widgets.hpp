#pragma once
// Lumivo's own widgets on the toolkit, shared by the ribbon, the status bar,
// the inspector and the dialogs: the colour swatch button with its colour
// menu, the 30 x 24 tool buttons, the large toolbar button, the segmented
// choice, headings and captions, the primary dialog button, drop-downs
// toggled by their button, tooltips and menu entries. Every control notes
// itself in the frame's accessibility record under its translated name, so
// tests find it as a user would.
//
// Texts handed in are German source texts; the widgets translate them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/app/palette.hpp"
#include "lumivo/canvas/icons.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/text_layout.hpp"
#include "shared/gui/widgets.hpp"

namespace lumivo_ui {

using gui::WidgetResponse;
using lumivo_canvas::IconPainter;

// The thirteen colours of the window's palette under the names the panels
// use for them.
struct Colors {
  gui::Color32 window_bg, panel_bg, sunken_bg, text, text_muted, text_faint, border, control_bg, hover_bg,
      highlight, on_highlight, highlight_strong, accent;
  bool dark = false;
};
Colors colors_of(const lumivo_app::UiPalette& palette);

// All four channels times f, rounded half up and clamped: a translucent tint.
gui::Color32 scaled(gui::Color32 c, float f);
// The same tint with straight alpha, as the painter takes colours.
gui::Color32 tint(gui::Color32 c, float f);

// ---- text
gui::TextFormat text_format(gui::Color32 color, float size, bool bold = false);
gui::Vec2 text_size(gui::Frame& f, std::string_view text, const gui::TextFormat& format);
gui::Rect draw_text(gui::Frame& f, gui::Vec2 at, gui::Align h, gui::VAlign v, std::string_view text,
                    const gui::TextFormat& format);
// A label at the layout cursor in our text engine (no wrapping).
WidgetResponse text_label(gui::Frame& f, std::string_view text, const gui::TextFormat& format);

// The translated tooltip (shortcut symbols as key names) while the last item
// is hovered.
void item_tooltip(gui::Frame& f, const Colors& c, std::string_view german);

// The rectangle of the last item, in window coordinates.
gui::Rect last_rect();

// ---- buttons
// An invisible button of that size at the layout cursor; `id` is its ImGui
// label.
WidgetResponse clickable(std::string_view id, gui::Vec2 size);
// A styled glyph: text with its font size and decorations.
struct Glyph {
  std::string text;  // German source text, translated when drawn
  float size = 13;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
};

WidgetResponse icon_button(gui::Frame& f, const Colors& c, IconPainter icon, bool selected, std::string_view tooltip);
WidgetResponse icon_button_with_shape(gui::Frame& f, const Colors& c, const Glyph& glyph, bool selected,
                                      std::string_view tooltip);
WidgetResponse toolbar_button(gui::Frame& f, std::string_view label, const Colors& c, IconPainter icon, bool selected);
// The index of the segment clicked in this frame; none for the selected one.
std::optional<std::size_t> segmented_choice(gui::Frame& f, const Colors& c, const std::vector<std::string_view>& options,
                                            std::size_t selected);
void section_heading(gui::Frame& f, const Colors& c, std::string_view text);
WidgetResponse row_caption(gui::Frame& f, const Colors& c, std::string_view text);
WidgetResponse dialog_button(gui::Frame& f, const Colors& c, std::string_view label);
// One entry of a drop-down menu: the translated label on a full-width row.
WidgetResponse menu_entry(gui::Frame& f, const Colors& c, std::string_view label, bool selected = false,
                          float min_width = 180);

// ---- drop-downs
// Toggles the pop-up `id` by its button's click. A press on the button while
// the pop-up is open closes it (the toolkit does so for a press outside) and
// the release must not open it again.
void dropdown_toggle(std::string_view id, const WidgetResponse& button);
// Begins the pop-up `id` below `anchor` when it is open; true while it is
// drawn (call end_dropdown then).
bool begin_dropdown(std::string_view id, const gui::Rect& anchor);
void end_dropdown();
void close_dropdown();  // from inside the pop-up's content

// ---- colours
// What a colour control answers in one frame.
struct ColorChoice {
  bool chosen = false;                       // false: nothing picked this frame
  std::optional<lumivo_model::Color> color;  // none: "Keine" (no colour)
};
// The colour menu: theme colours with tints, standard colours, "Keine" when
// allowed and "Weitere Farben".
ColorChoice color_picker(gui::Frame& f, const Colors& c, const lumivo_model::Theme& theme,
                         std::optional<gui::Color32> current, bool allow_none);
// The 46 x 22 swatch button that opens the colour menu; `key` salts the
// pop-up's identity and is not shown.
ColorChoice theme_color_swatch(gui::Frame& f, const Colors& c, std::string_view key,
                               const std::optional<lumivo_model::Color>& current, const lumivo_model::Theme& theme,
                               bool allow_none);
// The colour as painted: a theme slot with its brightness, or the RGB value.
gui::Color32 resolve_color(const lumivo_model::Color& color, const lumivo_model::Theme& theme);

// `format` (a printf format of one floating value, "%.1f pt") applied to
// the value with the interface language's decimal mark: "54,0 pt" in
// German.
std::string localized_number_text(const char* format, double value);
// ImGui's drag field showing its number as localized_number_text does and
// rounding to the format's decimals like ImGui; a value typed in (double
// click, Ctrl+click) shows as the bare number and is read the same way
// ("54,5" in German). `flags` are ImGuiSliderFlags.
bool localized_drag_float(const char* id, float* value, float speed, float lo, float hi, const char* format,
                          int flags = 0);

}  // namespace lumivo_ui

namespace lumivo_ui {
// A combo box's closed face: the shown text on a field plate with an arrow,
// `width` wide; the pop-up `id` toggles with it. Hovering shows `tooltip`.
WidgetResponse combo_face(gui::Frame& f, const Colors& c, std::string_view id, std::string_view shown, float width,
                          std::string_view tooltip = {});
}  // namespace lumivo_ui
