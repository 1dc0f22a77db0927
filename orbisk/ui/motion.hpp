#pragma once
// The small motion helpers the whole mail window shares — the entrance fade
// of cards, pages, dialogs and the toast stack, eased hover fades, a gliding
// value — and the program's mark.

#include "orbisk/ui/theme.hpp"
#include "shared/gui/context.hpp"

struct ImDrawList;

namespace orbisk_ui {

// How far the entrance of `id` has come, 0..1, eased 1 − (1 − t)³ over
// `duration` seconds (at least 0.01 s). A widget not shown for a whole frame
// starts again; while it runs another frame is asked for.
float appear_fraction(gui::Context& ctx, gui::Id id, float duration);
// The eased 0.12 s fade of a boolean, 0..1.
float hover_fraction(gui::Context& ctx, gui::Id id, bool on);
// `target`, reached linearly over 0.22 s from where the value was.
float smooth_value(gui::Context& ctx, gui::Id id, float target);

// An opacity factor from a fraction: clamped to 0..1, 1 when not finite.
float opacity_of(float fraction);

// The mark: a rounded square with the program's initial and an amber bar;
// light on the navy column, dark on the cream cards.
void paint_logo(ImDrawList* dl, gui::Context& ctx, gui::Rect square, bool light);

// The parts of the mark for a square, for tests.
struct LogoGeometry {
  float corner_radius = 0;
  float letter_size = 0;
  gui::Vec2 letter_centre;
  gui::Rect bar;
};
LogoGeometry logo_geometry(gui::Rect square);

}  // namespace orbisk_ui
