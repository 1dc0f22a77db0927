#pragma once
// Caches that make painting fast without changing what is painted: the
// triangles of filled outlines, kept per outline and flattening tolerance.
// An entry lives while frames use it: at the first use in a new pass of the
// toolkit, whatever the previous frame did not use goes.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "shared/gui/types.hpp"

namespace lumivo_canvas {

// Triangles covering outlines with the non-zero rule, in the outlines' own
// coordinates.
struct Tessellation {
  std::vector<gui::Vec2> vertices;
  std::vector<std::uint32_t> indices;
  // The flattened outlines the triangles cover, for the soft edge.
  std::vector<std::vector<gui::Vec2>> contours;
};

class PaintCache {
 public:
  // The tessellation of `paths` (every path, whatever its fill flag) with
  // curves flattened no coarser than `tolerance`.
  std::shared_ptr<const Tessellation> tessellation(const std::vector<lumivo_model::Path>& paths, float tolerance,
                                                   std::uint64_t pass);
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

  // Tolerances are taken in quarter-octave steps at or below the one asked
  // for, so small zoom changes reuse triangles and the error never grows.
  static float tolerance_step(float tolerance);

 private:
  struct Entry {
    std::vector<lumivo_model::Path> paths;
    float tolerance = 0;
    std::shared_ptr<const Tessellation> mesh;
    std::uint64_t used = 0;
  };
  void begin_pass(std::uint64_t pass);
  std::unordered_multimap<std::uint64_t, Entry> entries_;
  std::uint64_t pass_ = 0;
};

}  // namespace lumivo_canvas
