#pragma once
// Caches that make painting fast without changing what is painted: the
// triangles of filled outlines, kept per outline and flattening tolerance.
// An entry lives while frames use it: at the first use in a new pass of the
// toolkit, whatever the previous frame did not use goes.
//
// An outline of very many segments (a free-form scribble of a million
// points) is tessellated on a worker, so no frame waits for it: until it is
// done, the same outline's triangles at another tolerance stand in, or
// nothing is filled, and the worker asks for the frame that shows it. Such a
// free-form shape is also stroked from a mesh the worker makes once per size,
// so a frame costs the pixels it covers, not its points.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/types.hpp"

namespace lumivo_canvas {

// Triangles covering outlines with the non-zero rule, in the outlines' own
// coordinates.
struct Tessellation {
  std::vector<gui::Vec2> vertices;
  std::vector<std::uint32_t> indices;
  // The flattened outlines the triangles cover, for the soft edge; none when
  // rows of pixel spans cover them (an outline too tangled to sweep).
  std::vector<std::vector<gui::Vec2>> contours;
};

// A free-form shape of very many segments as drawn at one size, in frame
// units: its fill's triangles and its stroke's, the stroke covered row by row
// at the drawn pixel's size (a tangle that dense shows no line on its own).
struct ShapeMesh {
  Tessellation fill;
  Tessellation stroke;
  // Each open line's first and last step (its tip, then the point before),
  // where arrow heads go.
  std::vector<std::pair<gui::Vec2, gui::Vec2>> starts, ends;
};

// What a big free-form shape is drawn with, besides its points.
struct ShapeMeshStyle {
  bool fill = true;
  float line_width = 0;       // frame units; 0: no stroke
  std::vector<float> dashes;  // on, off, ... in frame units; empty: solid
  bool operator==(const ShapeMeshStyle&) const = default;
};

class PaintCache {
 public:
  // The tessellation of `paths` (every path, whatever its fill flag) with
  // curves flattened no coarser than `tolerance`. With `wake`, outlines of
  // more than kBackgroundSegments segments are made on a worker (above);
  // without, always here and now.
  std::shared_ptr<const Tessellation> tessellation(const std::vector<lumivo_model::Path>& paths, float tolerance,
                                                   std::uint64_t pass, const gui::Waker* wake = nullptr);
  static constexpr std::size_t kBackgroundSegments = 20000;
  // The meshes of a free-form shape of more than kBackgroundSegments
  // segments (`paths` in frame fractions, as the model keeps them, for a
  // frame of `size`) drawn at `scale` pixels a unit, always made on a worker;
  // until done, the same shape's meshes at another scale stand in, or none.
  // A frame compares the points' bytes with the cache's copy and copies none.
  std::shared_ptr<const ShapeMesh> shape_mesh(const std::vector<lumivo_model::Path>& paths, gui::Vec2 size,
                                              float scale, const ShapeMeshStyle& style, std::uint64_t pass,
                                              const gui::Waker& wake);
  static bool is_big(const std::vector<lumivo_model::Path>& paths);
  std::size_t size() const { return entries_.size() + shapes_.size(); }
  // Whether a worker is still making an outline's triangles.
  bool pending() const;
  void clear() {
    entries_.clear();
    shapes_.clear();
  }

  // Tolerances are taken in quarter-octave steps at or below the one asked
  // for, so small zoom changes reuse triangles and the error never grows.
  static float tolerance_step(float tolerance);

 private:
  struct Job;      // a tessellation a worker makes
  struct Workers;  // the threads making them, shared by copies of the cache
  struct Entry {
    std::vector<lumivo_model::Path> paths;
    float tolerance = 0;
    std::shared_ptr<const Tessellation> mesh;  // none while its job runs
    std::shared_ptr<Job> job;
    std::uint64_t used = 0;
  };
  struct ShapeEntry {
    gui::Vec2 size;
    float pixel = 0;  // frame units a pixel, in tolerance steps
    ShapeMeshStyle style;
    // A byte-for-byte copy of the points, one for all sizes: a frame finds
    // its entries by comparing bytes, which is what makes a frame cheap.
    std::shared_ptr<const std::vector<lumivo_model::Path>> source;
    std::shared_ptr<const ShapeMesh> mesh;
    std::shared_ptr<Job> job;
    std::uint64_t used = 0;
  };
  void begin_pass(std::uint64_t pass);
  // The finished tessellation of the same outline at any tolerance, or an empty one.
  std::shared_ptr<const Tessellation> stand_in(const std::vector<lumivo_model::Path>& paths) const;
  std::unordered_multimap<std::uint64_t, Entry> entries_;
  std::vector<ShapeEntry> shapes_;
  std::uint64_t pass_ = 0;
  std::shared_ptr<Workers> workers_;
};

}  // namespace lumivo_canvas
