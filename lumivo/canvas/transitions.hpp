#pragma once
// Slide transitions of the show: how the slide left gives way to the slide
// entered, for each of the 21 kinds, at a given progress. Both slides are
// painted through paint_slide_with_animations (the left one fully built,
// the entered one before any animation); this module only chooses places,
// scales, opacities, clips and the flash.
//
// The cell kinds (RandomBars to Diamond) show the entered slide through up
// to 60 clip rectangles a frame: it is painted once into a recording and
// the recording is replayed per cell, only the triangles that reach the
// cell, with the cell's clip and offset.

#include <cstdint>
#include <optional>
#include <vector>

#include "lumivo/canvas/paint.hpp"
#include "lumivo/model/deck.hpp"

struct ImDrawList;

namespace lumivo_canvas {

// The transition in progress in a show.
struct ShowTransition {
  bool active = false;
  std::uint64_t from = 0;  // index of the slide left
  double start = 0;        // input time it began
};

// One piece of the entered slide: its clip (screen pixels) and how far that
// piece of the slide is shifted.
struct TransitionCell {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float dx = 0, dy = 0;
  friend bool operator==(const TransitionCell&, const TransitionCell&) = default;
};

// Linear progress o in [0, 1] (a duration under 0.05 s counts as 0.05 s)
// and the eased progress 1 - (1 - o)^3.
float transition_progress(double now, double start, float duration);
float ease_out(float o);

std::vector<TransitionCell> random_bar_cells(lumivo_model::Dir dir, gui::Rect slide, float e);
std::vector<TransitionCell> blind_strips(lumivo_model::Dir dir, gui::Rect slide, float e);
std::vector<TransitionCell> checker_cells(gui::Rect slide, float e);
std::vector<TransitionCell> comb_teeth(lumivo_model::Dir dir, gui::Rect slide, float e);
// Circle and Diamond: 60 horizontal strips of a growing shape.
std::vector<TransitionCell> transition_strips(lumivo_model::TransitionKind kind, gui::Rect slide, float e);
// The cells of the cell kinds; empty for the others.
std::vector<TransitionCell> transition_cells(lumivo_model::TransitionKind kind, lumivo_model::Dir dir, gui::Rect slide,
                                             float e);

// Draws one frame of the transition into `paint.painter`: `from` fully
// built and `to` before its animations, at linear progress `o`, clipped to
// the slide rectangle. `paint` carries the painter, caches and deck.
void paint_transition(const SlidePaint& paint, std::size_t from, std::size_t to, gui::Rect slide, float o);

// A recording of draw commands, replayed with another clip and offset.
class DrawRecording {
 public:
  // Starts recording like `target` (its flags, the font texture).
  explicit DrawRecording(const ImDrawList* target);
  ~DrawRecording();
  DrawRecording(const DrawRecording&) = delete;
  DrawRecording& operator=(const DrawRecording&) = delete;
  ImDrawList* list() { return list_; }
  // Ends the recording; afterwards it can be replayed.
  void finish();
  // The recorded triangles that reach `clip` after moving them by
  // `offset`, drawn clipped to `clip` (within the target's current clip).
  void replay(ImDrawList* target, gui::Rect clip, gui::Vec2 offset) const;
  // Test seam: how much was recorded, which the replay does not show.
  std::size_t triangle_count() const;

 private:
  struct Piece;
  ImDrawList* list_ = nullptr;
  std::vector<Piece> pieces_;
};

}  // namespace lumivo_canvas
