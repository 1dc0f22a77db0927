#include "lumivo/canvas/paint_cache.hpp"

#include <bit>
#include <cmath>

#include "lumivo/canvas/outline.hpp"
#include "shared/gui/painter.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

// A word-at-a-time mix; equal keys are compared in full on a hit, so this
// only has to spread outlines over the buckets.
struct Fnv {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void word(std::uint32_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  void f(float v) { word(std::bit_cast<std::uint32_t>(v)); }
};

std::uint64_t key_of(const std::vector<lm::Path>& paths, float tolerance) {
  Fnv h;
  h.f(tolerance);
  for (const lm::Path& p : paths) {
    h.word(static_cast<std::uint32_t>(p.segs.size()) << 2 | (p.fill ? 1u : 0u) | (p.stroke ? 2u : 0u));
    for (const lm::Seg& s : p.segs) {
      h.word(static_cast<std::uint32_t>(s.v.index()));
      std::visit(
          [&](const auto& seg) {
            using T = std::decay_t<decltype(seg)>;
            if constexpr (std::is_same_v<T, lm::Seg::Cubic>) {
              h.f(seg.x1), h.f(seg.y1), h.f(seg.x2), h.f(seg.y2), h.f(seg.x), h.f(seg.y);
            } else if constexpr (!std::is_same_v<T, lm::Seg::Close>) {
              h.f(seg.x), h.f(seg.y);
            }
          },
          s.v);
    }
  }
  return h.h;
}

// Keeps a pathological outline from holding memory for long.
constexpr std::size_t kMaxEntries = 20000;

}  // namespace

float PaintCache::tolerance_step(float tolerance) {
  if (!(tolerance > 0) || !std::isfinite(tolerance)) return tolerance;
  const float steps = std::floor(std::log2(tolerance) * 4.0f);
  float t = std::exp2(steps / 4.0f);
  while (t > tolerance) t *= 0.8408964f;  // rounding must never give a coarser step
  return t;
}

void PaintCache::begin_pass(std::uint64_t pass) {
  if (pass == pass_) return;
  const std::uint64_t keep_from = pass_;
  std::erase_if(entries_, [&](const auto& e) { return e.second.used < keep_from; });
  pass_ = pass;
}

std::shared_ptr<const Tessellation> PaintCache::tessellation(const std::vector<lm::Path>& paths, float tolerance,
                                                             std::uint64_t pass) {
  begin_pass(pass);
  const float tol = tolerance_step(tolerance);
  const std::uint64_t key = key_of(paths, tol);
  auto [b, e] = entries_.equal_range(key);
  for (auto it = b; it != e; ++it) {
    if (it->second.tolerance == tol && it->second.paths == paths) {
      it->second.used = pass;
      return it->second.mesh;
    }
  }
  std::vector<gui::Polyline> contours;
  for (const lm::Path& p : paths)
    for (gui::Polyline& c : path_from_commands(p.segs).flatten(tol)) contours.push_back(std::move(c));
  gui::Mesh m = gui::fill_mesh(contours, gui::SolidPaint{}, gui::FillRule::NonZero);
  auto mesh = std::make_shared<Tessellation>();
  mesh->vertices.reserve(m.vertices.size());
  for (const gui::MeshVertex& v : m.vertices) mesh->vertices.push_back(v.pos);
  mesh->indices = std::move(m.indices);
  for (gui::Polyline& c : contours)
    if (c.points.size() >= 3) mesh->contours.push_back(std::move(c.points));
  if (entries_.size() >= kMaxEntries) entries_.clear();
  entries_.emplace(key, Entry{paths, tol, mesh, pass});
  return mesh;
}

}  // namespace lumivo_canvas
