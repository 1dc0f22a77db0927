#pragma once
// One calendar event painted into a rectangle: the month grid's and the
// all-day strip's chips (compact) and the hour grid's blocks. Only paints;
// the caller owns the rectangle, the widget, the hover text and the clicks.

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/calendar_layout.hpp"
#include "shared/gui/context.hpp"

struct ImDrawList;

namespace orbisk_ui {

// The palette index of an event with the client's categories and calendars.
std::uint32_t event_palette_index(const orbisk_app::ClientState& client, const CalendarEvent& event);

void paint_event_chip(const orbisk_app::ClientState& client, gui::Frame& ui, const gui::Rect& rect,
                      const CalendarEvent& event, bool compact);
// Paints a prepared plan (the benchmark and the tests draw plans directly).
void paint_chip_plan(ImDrawList* dl, gui::Context& ctx, const gui::Rect& rect, const ChipPlan& plan);

}  // namespace orbisk_ui
