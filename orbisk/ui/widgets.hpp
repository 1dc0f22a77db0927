#pragma once
// Orbisk's widget kit: push buttons in six colour schemes, square icon
// buttons, context-menu entries, the check box (this file), text inputs
// (inputs.hpp) and labels, badges, avatars and the segmented control
// (labels.hpp). Every screen builds its controls from them.
//
// Each widget adds itself at ImGui's cursor in the current window, keeps no
// state beyond eased fades in the context's store (keyed by its ImGui id
// with a short salt: "h" hover, "d" held down, "on" a check box's value),
// paints at the scope's opacity, and notes itself for accessibility. In a
// disabled scope (ImGui::BeginDisabled) a widget keeps its place, fades and
// does not react.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/icons.hpp"
#include "orbisk/ui/theme.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_ui {

// What a widget reports for the frame.
struct Response {
  bool clicked = false;            // primary click
  bool secondary_clicked = false;  // context click
  bool hovered = false;
  bool held = false;               // pointer down on it
  bool changed = false;
  gui::Rect rect;
  gui::Id id;                      // the widget's ImGui id, widened
};

enum class ButtonKind : std::uint8_t { primary = 0, selected = 1, create = 2, secondary = 3, danger = 4, quiet = 5 };

// A button's fill, border and text colour at hover and press fractions.
struct ButtonColors {
  Color fill, border, text;
};
ButtonColors button_colors(ButtonKind kind, float hover, float press);

// A push button `height` high, as wide as its label (never wrapped) plus
// padding and icon room. `icon` is an icon number or kNoIcon.
Response button(gui::Frame& ui, ButtonKind kind, std::uint8_t icon, std::string_view label, float height);
// The width `button` takes for a label.
float button_width(gui::Context& ctx, ButtonKind kind, std::uint8_t icon, std::string_view label);

// An icon-only square button; `tooltip` is shown on hover and is its name.
Response square_icon_button(gui::Frame& ui, std::uint8_t icon, std::string_view tooltip, Color colour, float side);

// One entry of a context menu or drop-down: at least 190 px wide, 30 high.
Response menu_item(gui::Frame& ui, std::uint8_t icon, std::string_view label, bool ticked, Color text_colour);
Response plain_menu_item(gui::Frame& ui, std::uint8_t icon, std::string_view label);
void menu_separator(gui::Frame& ui);

// Toggles `value` when clicked; the response is then marked changed.
Response checkbox(gui::Frame& ui, bool& value, std::string_view label);

// The paper card with the pop-up shadow and a hairline border behind the
// current window (menus and suggestion lists); the window draws no
// background of its own.
void popup_card(gui::Frame& ui);

// A context menu for the last item: opened by a secondary click on it, drawn
// as a paper card with the pop-up shadow; `body` adds the entries. Returns
// true while it is open. A chosen entry should call close_menu().
bool context_menu(gui::Frame& ui, const std::function<void()>& body);
void close_menu();
// A menu below a widget: opened when `open_now` is set, at `anchor` (the
// widget's bottom-left corner), drawn like the context menu; true while open.
bool popup_menu(gui::Frame& ui, std::string_view id, bool open_now, gui::Vec2 anchor,
                const std::function<void()>& body);

// A flat button of an icon and a label (none when empty) in one colour, with
// a light fill while hovered.
Response icon_text_button(gui::Frame& ui, std::uint8_t icon, std::string_view label, Color colour, float height);
float icon_text_button_width(gui::Context& ctx, std::string_view label);

// Text shown beside the pointer while the last item is hovered.
void item_tooltip(gui::Frame& ui, std::string_view text);

// The toolkit-style busy spinner, `size` points across, at the cursor.
void spinner(gui::Frame& ui, float size = 18);

namespace detail {
// An item of `size` at the cursor that takes clicks (primary and secondary)
// under the ImGui id of `label`. With `overlap`, items added later on top of
// it (a row's own buttons) take the pointer from it.
Response add_item(gui::Frame& ui, std::string_view label, gui::Vec2 size, bool clickable = true,
                  bool overlap = false);
// True when the rectangle can be seen at all (painting may be skipped).
bool visible(gui::Rect r);
}  // namespace detail

}  // namespace orbisk_ui
