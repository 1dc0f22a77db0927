#pragma once
// What the audience sees of a running show, painted into the black panel
// that covers the window: the end screen, a blank screen, or the
// letterboxed slide with its transition or animations, and over it the
// rehearsal bar, the ink, the laser dot and the control bar. It also says
// when the next frame is wanted, which keeps the frame loop running while
// something moves or an automatic advance may be due.

#include <optional>

#include "lumivo/canvas/show.hpp"

namespace lumivo_canvas {

// Paints the show into `paint.painter` over `window`; `paint` brings the
// painter, the caches and the deck. Returns the delay of the repaint the
// view wants (0: at once), none when nothing moves.
std::optional<double> paint_show_view(const SlidePaint& paint, const ShowState& show,
                                      std::optional<gui::Vec2> pointer, gui::Rect window, double now);

// The rehearsal bar's text: "Probelauf  {}  ·  {}" with the time on the
// slide and the time of the whole show.
std::string rehearsal_text(const CanvasHost& host, double on_slide, double total);

}  // namespace lumivo_canvas
