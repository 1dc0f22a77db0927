#pragma once
// Character-format edits over the selection: one property change (font,
// size, size step, the four toggles, colour, highlight, superscript,
// subscript, spacing, all caps, clear) and `set_run_property`, which decides
// which text it reaches:
//   - text edited, characters selected: those characters, after one undo
//     step, through the property's range setter;
//   - text edited, caret only: the typing style (the existing one, else the
//     style at the caret, else all unset), without an undo step;
//   - no text edited: every run and paragraph mark of each selected shape's
//     own text and, for a table, of every cell; group members only when
//     their own id is selected. One undo step, also when no id is found.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "lumivo/edit/text_format.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_edit {
struct EditState;
}

namespace lumivo_app {

namespace run_property {
struct Font { std::string name; };        // a family or "+mj-lt" / "+mn-lt"
struct Size { float points = 18; };
struct SizeStep { bool grow = true; };
// The toggles carry the state as currently shown and store its opposite.
struct Bold { bool shown = false; };
struct Italic { bool shown = false; };
struct Underline { bool shown = false; };
struct Strike { bool shown = false; };
struct TextColor { lumivo_model::Color color; };
struct Highlight { std::optional<lumivo_model::Color> color; };  // none removes it
struct Superscript { std::int16_t shown = 0; };  // baseline shown, 0 when unset
struct Subscript { std::int16_t shown = 0; };
struct Spacing { float points = 0; };            // 0 unsets
struct Caps { bool on = false; };                // the new state
struct Clear {};
}  // namespace run_property

using RunProperty =
    std::variant<run_property::Font, run_property::Size, run_property::SizeStep, run_property::Bold,
                 run_property::Italic, run_property::Underline, run_property::Strike, run_property::TextColor,
                 run_property::Highlight, run_property::Superscript, run_property::Subscript, run_property::Spacing,
                 run_property::Caps, run_property::Clear>;

// The style rule of a property: how it turns one old RunStyle into the new.
lumivo_edit::RunChange style_rule(const RunProperty& property);
// The property's range setter on [a, b).
void apply_in_range(lumivo_model::TextBody& body, std::size_t a, std::size_t b, const RunProperty& property);

void set_run_property(lumivo_edit::EditState& s, const RunProperty& property);

}  // namespace lumivo_app
