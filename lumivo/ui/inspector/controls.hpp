#pragma once
// The inspector's small controls over the toolkit: captioned rows, drag
// fields and sliders with clamping, combo boxes of translated labels,
// selectable buttons, check boxes and text fields, each noted in the
// accessibility record under its translated name. A drag field's plain
// steps merge into one per gesture, so a long drag never floods the undo
// history.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui::inspector {

struct Ctx {
  lumivo_app::App& app;
  gui::Frame& f;
  Colors c;
};

// The percent sign the interface language's way: "%25", "25 %", "25%".
std::string percent_text(double value);

// The caption cell, then the control on the same line.
void caption(Ctx& x, std::string_view text);

// A drag field named `name` (German, recorded translated); the value stays
// within [lo, hi] when lo < hi; true when it changed to a finite value.
bool drag(Ctx& x, std::string_view name, float& value, float speed, float lo, float hi, const char* format,
          float width = 0);
// A slider with the shown text given whole (percent signs are escaped).
bool slider(Ctx& x, std::string_view name, float& value, float lo, float hi, const std::string& shown,
            float width = 0);
// Runs an edit made by the drag field drawn last: the first change of a
// gesture keeps its undo step, later changes while the field is held join
// it.
void one_step_per_gesture(Ctx& x, const std::function<void()>& edit);

// A combo box `id` `width` wide showing `shown`, listing the translated
// labels (texts without a translation show as they are); the index chosen
// this frame.
std::optional<std::size_t> combo(Ctx& x, std::string_view id, std::string_view shown, float width,
                                 std::span<const std::string_view> labels, std::optional<std::size_t> selected);

// A selectable button at least `min` large; true on a click.
bool selectable(Ctx& x, std::string_view text, bool selected, gui::Vec2 min);
// A plain button with the translated label.
bool button(Ctx& x, std::string_view german, bool enabled = true);
bool checkbox(Ctx& x, std::string_view german, bool& value);
// Wrapping rows: before each item after the first, stay on the line when
// `width` still fits.
void flow(bool first, float width, float spacing = 4);

// A one-line (rows 1) or multi-line text field over the available width.
bool text_field(Ctx& x, std::string_view id, std::string& text, int rows, std::string_view hint,
                std::string_view label, float width = 0);

}  // namespace lumivo_ui::inspector
