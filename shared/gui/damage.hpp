#pragma once
// What changed in a window between two of its frames, read from their draw
// data, so that the renderer draws only that part again. The window is cut
// into square tiles; each keeps a print of the triangles that reach into it
// (their vertices, texture and clip, in drawing order), and the tiles whose
// print differs from the last frame's are what changed. A texture whose
// pixels change under the same name counts through its version.

#include <cstdint>
#include <functional>
#include <vector>

#include "shared/gui/types.hpp"

struct ImDrawData;

namespace gui {

struct FramePrint {
  Vec2 origin;  // the draw data's display position
  Vec2 size;    // its display size in points
  float tile = 32;
  int cols = 0, rows = 0;
  std::vector<std::uint64_t> tiles;  // row by row
};

// A texture's version by its id: bumped each time its pixels change.
using TextureVersion = std::function<std::uint64_t(std::uintptr_t texture)>;

// The print of a frame.
FramePrint frame_print(const ImDrawData& data, const TextureVersion& version, float tile = 32);

// The areas (points, like the draw data's clip rectangles) that cover the
// tiles whose print differs: at most `most` rectangles, the whole display
// when the two prints are not of the same size; none when nothing changed.
std::vector<Rect> changed_areas(const FramePrint& before, const FramePrint& after, std::size_t most = 4);

}  // namespace gui
