#pragma once
// The presenter view: a second native window during a full-screen show with
// the slide number, the elapsed time, the current slide as the audience
// sees it once its step has played, the next visible slide and the notes.
// It takes no input of its own; closing it turns the setting off.

#include "lumivo/canvas/show.hpp"

struct ImDrawList;

namespace lumivo_canvas {

inline constexpr float kPresenterWidth = 1000, kPresenterHeight = 640;

// Shows (or keeps) the presenter window for this frame of the show.
// Returns the keys and clicks its window was given: they drive the show
// as the show's own window does. It comes to the front when it opens, so
// with one screen it is not hidden behind the full-screen show.
ShowInput presenter_view(gui::Frame& frame, EditorHost& host, const ShowState& show, double now);

// The first visible slide after `current`, if any.
std::optional<std::size_t> next_visible_slide(const std::vector<lumivo_model::Slide>& slides, std::uint64_t current);

}  // namespace lumivo_canvas
