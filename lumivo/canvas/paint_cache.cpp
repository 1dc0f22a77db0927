#include "lumivo/canvas/paint_cache.hpp"

#include <atomic>
#include <bit>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

#include "lumivo/canvas/geometry.hpp"
#include "lumivo/canvas/outline.hpp"
#include "lumivo/model/geom.hpp"
#include "shared/gui/painter.hpp"
#include "shared/platform/threads.hpp"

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

// Meshes of big shapes kept beyond the frames that use them.
constexpr std::size_t kKeptShapes = 4;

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
  // Big shapes' meshes outlive their last frame a little: a slide left and
  // come back to, or a deletion taken back, shows at once, not after the
  // workers have gone through every point again.
  const auto unused = std::stable_partition(shapes_.begin(), shapes_.end(),
                                            [&](const ShapeEntry& e) { return e.used >= keep_from; });
  std::sort(unused, shapes_.end(), [](const ShapeEntry& a, const ShapeEntry& b) { return a.used > b.used; });
  if (shapes_.end() - unused > std::ptrdiff_t(kKeptShapes)) shapes_.erase(unused + kKeptShapes, shapes_.end());
  pass_ = pass;
}

namespace {

std::size_t segment_count(const std::vector<lm::Path>& paths) {
  std::size_t n = 0;
  for (const lm::Path& p : paths) n += p.segs.size();
  return n;
}

std::shared_ptr<const Tessellation> tessellate(const std::vector<lm::Path>& paths, float tol) {
  std::vector<gui::Polyline> contours;
  for (const lm::Path& p : paths)
    for (gui::Polyline& c : path_from_commands(p.segs).flatten(tol)) contours.push_back(std::move(c));
  // The tolerance is 0.3 of a drawn pixel: an outline too tangled to sweep is
  // covered at that pixel's size.
  gui::Mesh m = gui::fill_mesh(contours, gui::SolidPaint{}, gui::FillRule::NonZero, tol / 0.3f);
  auto mesh = std::make_shared<Tessellation>();
  mesh->vertices.reserve(m.vertices.size());
  for (const gui::MeshVertex& v : m.vertices) mesh->vertices.push_back(v.pos);
  mesh->indices = std::move(m.indices);
  // Spans end on pixel edges and need no soft edge, which along a tangle of
  // a million points would cost more than the fill.
  if (!m.spans)
    for (gui::Polyline& c : contours)
      if (c.points.size() >= 3) mesh->contours.push_back(std::move(c.points));
  return mesh;
}

// Two at a time: zooming through several tolerances of one big outline
// should not start a thread for each.
constexpr std::size_t kMaxRunningJobs = 2;

}  // namespace

struct PaintCache::Job {
  std::mutex lock;
  std::shared_ptr<const Tessellation> mesh;
  std::shared_ptr<const ShapeMesh> shape;
  std::atomic<bool> done{false};
};

struct PaintCache::Workers {
  std::mutex lock;
  std::vector<std::pair<platform::Thread, std::shared_ptr<Job>>> running;
  // Each job's work is bounded (the fill's spans are), so waiting ends soon.
  ~Workers() {
    for (auto& [thread, job] : running)
      if (thread.joinable()) thread.join();
  }
  // Starts the job unless two are running; whether it started.
  bool start(std::shared_ptr<Job> job, std::function<void(Job&)> work, gui::Waker wake) {
    std::lock_guard guard(lock);
    std::erase_if(running, [](auto& r) {
      if (!r.second->done) return false;
      if (r.first.joinable()) r.first.join();
      return true;
    });
    if (running.size() >= kMaxRunningJobs) return false;
    auto thread = platform::start_thread({.name = "lumivo-tess"}, [job, work = std::move(work), wake] {
      work(*job);
      job->done = true;
      wake.request_repaint();
    });
    if (!thread) return false;
    running.emplace_back(std::move(*thread), std::move(job));
    return true;
  }
};

// Test seam: tests wait on it for the workers to finish.
bool PaintCache::pending() const {
  for (const auto& [key, e] : entries_)
    if (e.job && !e.job->done) return true;
  for (const ShapeEntry& e : shapes_)
    if (e.job && !e.job->done) return true;
  return false;
}

bool PaintCache::is_big(const std::vector<lm::Path>& paths) { return segment_count(paths) > kBackgroundSegments; }

namespace {

// Most pixels cover_lines marks in one grid: 64 MiB.
constexpr std::size_t kMaxCoverPixels = std::size_t(64) << 20;

// The pixels (of `pixel` units, on a grid from the origin) whose centre lies
// within half `width` of a line, as rows of runs: what the stroke covers at
// that size, however many points, crossings and overlaps it has. False, and
// nothing made, when the grid would be too large.
bool cover_lines(const std::vector<gui::Polyline>& lines, float width, float pixel, Tessellation& out) {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const gui::Polyline& l : lines)
    for (gui::Vec2 p : l.points) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  if (!(x0 <= x1) || !(y0 <= y1) || !(pixel > 0)) return true;
  const float r = std::max(width * 0.5f / pixel, 0.5f);
  const float ox = std::floor(x0 / pixel - r) - 1, oy = std::floor(y0 / pixel - r) - 1;
  const double gw = std::ceil(x1 / pixel + r) - ox + 2, gh = std::ceil(y1 / pixel + r) - oy + 2;
  if (!(gw * gh <= double(kMaxCoverPixels))) return false;
  const auto w = std::size_t(gw), h = std::size_t(gh);
  std::vector<std::uint8_t> grid(w * h, 0);
  const auto mark = [&](gui::Vec2 a, gui::Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const auto lo_x = std::size_t(std::max(0.0f, std::floor(std::min(a.x, b.x) - r)));
    const auto hi_x = std::min(w - 1, std::size_t(std::max(0.0f, std::ceil(std::max(a.x, b.x) + r))));
    const auto lo_y = std::size_t(std::max(0.0f, std::floor(std::min(a.y, b.y) - r)));
    const auto hi_y = std::min(h - 1, std::size_t(std::max(0.0f, std::ceil(std::max(a.y, b.y) + r))));
    for (std::size_t y = lo_y; y <= hi_y; ++y) {
      std::uint8_t* row = grid.data() + y * w;
      const float cy = float(y) + 0.5f;
      for (std::size_t x = lo_x; x <= hi_x; ++x) {
        const float cx = float(x) + 0.5f;
        float t = len2 > 0 ? ((cx - a.x) * dx + (cy - a.y) * dy) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = a.x + t * dx - cx, ey = a.y + t * dy - cy;
        if (ex * ex + ey * ey <= r * r) row[x] = 1;
      }
    }
  };
  for (const gui::Polyline& l : lines) {
    const std::size_t n = l.points.size();
    const auto at = [&](std::size_t i) { return gui::Vec2{l.points[i].x / pixel - ox, l.points[i].y / pixel - oy}; };
    for (std::size_t i = 0; i + 1 < n; ++i) mark(at(i), at(i + 1));
    if (l.closed && n > 2) mark(at(n - 1), at(0));
    if (n == 1) mark(at(0), at(0));
  }
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = grid.data() + y * w;
    for (std::size_t x = 0; x < w;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      std::size_t end = x;
      while (end < w && row[end]) ++end;
      const auto base = static_cast<std::uint32_t>(out.vertices.size());
      const float ax = (float(x) + ox) * pixel, bx = (float(end) + ox) * pixel;
      const float ay = (float(y) + oy) * pixel, by = (float(y) + 1 + oy) * pixel;
      out.vertices.insert(out.vertices.end(), {{ax, ay}, {bx, ay}, {bx, by}, {ax, by}});
      out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      x = end;
    }
  }
  return true;
}

// The fill as tessellate() makes it; the stroke's pixels at the drawn size
// (crossings painted once), or its outline under the non-zero rule.
std::shared_ptr<const ShapeMesh> make_shape_mesh(const std::vector<lm::Path>& unit, gui::Vec2 size, float pixel,
                                                 const ShapeMeshStyle& style) {
  const std::vector<lm::Path> paths = scale_custom_paths(unit, size);
  auto out = std::make_shared<ShapeMesh>();
  const float tol = 0.3f * pixel;
  if (style.fill) {
    std::vector<lm::Path> filled;
    for (const lm::Path& p : paths)
      if (p.fill) filled.push_back(p);
    if (!filled.empty()) out->fill = *tessellate(filled, tol);
  }
  if (!(style.line_width > 0)) return out;
  // As the frame's stroke flattens its curves.
  const float longest = std::max(size.x, size.y) / pixel / 6.0f;
  const auto steps = static_cast<unsigned>(std::clamp(std::isfinite(longest) ? longest : 6.0f, 6.0f, 32.0f));
  std::vector<gui::Polyline> lines;
  for (const lm::Path& p : paths) {
    if (!p.stroke) continue;
    for (const lm::Polyline& pl : lm::flatten_path(p, steps)) {
      gui::Polyline line{{}, pl.closed};
      line.points.reserve(pl.points.size());
      for (const lm::Point& q : pl.points) line.points.push_back({q.x, q.y});
      lines.push_back(std::move(line));
    }
  }
  for (const gui::Polyline& l : lines) {
    const std::size_t n = l.points.size();
    if (l.closed || n < 2) continue;
    out->starts.emplace_back(l.points[0], l.points[1]);
    out->ends.emplace_back(l.points[n - 1], l.points[n - 2]);
  }
  if (!style.dashes.empty()) lines = gui::dash_lines(lines, style.dashes, 0.0f);
  if (cover_lines(lines, style.line_width, pixel, out->stroke)) return out;
  // Too many pixels to mark one by one (a shape zoomed far in): the
  // toolkit's outline of the stroke, covered under the non-zero rule.
  gui::StrokeStyle stroke;
  stroke.width = style.line_width;
  // The toolkit's polylines cut their corners at ten times the half width.
  stroke.miter_limit = 10;
  gui::Mesh m = gui::fill_mesh(gui::stroke_outline(lines, stroke), gui::SolidPaint{}, gui::FillRule::NonZero, pixel);
  out->stroke.vertices.reserve(m.vertices.size());
  for (const gui::MeshVertex& v : m.vertices) out->stroke.vertices.push_back(v.pos);
  out->stroke.indices = std::move(m.indices);
  return out;
}

}  // namespace

namespace {

static_assert(std::is_trivially_copyable_v<lm::Seg>);

// Equal bytes are equal points; equal points may differ in the bytes no
// alternative of a segment uses, which only costs a comparison by value.
bool same_bytes(const std::vector<lm::Path>& a, const std::vector<lm::Path>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const lm::Path& p = a[i];
    const lm::Path& q = b[i];
    if (p.fill != q.fill || p.stroke != q.stroke || p.segs.size() != q.segs.size()) return false;
    if (!p.segs.empty() && std::memcmp(p.segs.data(), q.segs.data(), p.segs.size() * sizeof(lm::Seg)) != 0)
      return false;
  }
  return true;
}

std::shared_ptr<const std::vector<lm::Path>> byte_copy(const std::vector<lm::Path>& paths) {
  auto out = std::make_shared<std::vector<lm::Path>>();
  out->reserve(paths.size());
  for (const lm::Path& p : paths) {
    lm::Path& q = out->emplace_back();
    q.fill = p.fill;
    q.stroke = p.stroke;
    q.segs.resize(p.segs.size());
    if (!p.segs.empty()) std::memcpy(q.segs.data(), p.segs.data(), p.segs.size() * sizeof(lm::Seg));
  }
  return out;
}

}  // namespace

std::shared_ptr<const ShapeMesh> PaintCache::shape_mesh(const std::vector<lm::Path>& paths, gui::Vec2 size,
                                                        float scale, const ShapeMeshStyle& style, std::uint64_t pass,
                                                        const gui::Waker& wake) {
  static const auto empty = std::make_shared<const ShapeMesh>();
  begin_pass(pass);
  if (!(scale > 0) || !std::isfinite(scale)) return empty;
  const float pixel = tolerance_step(1.0f / scale);
  // The copy of these points: by bytes, else (a copy of the deck, an undo)
  // by value, which then takes the new bytes.
  std::shared_ptr<const std::vector<lm::Path>> source;
  std::vector<const std::vector<lm::Path>*> tried;
  for (const ShapeEntry& e : shapes_) {
    if (std::find(tried.begin(), tried.end(), e.source.get()) != tried.end()) continue;
    tried.push_back(e.source.get());
    if (same_bytes(paths, *e.source)) {
      source = e.source;
      break;
    }
  }
  if (!source) {
    tried.clear();
    for (ShapeEntry& e : shapes_) {
      if (std::find(tried.begin(), tried.end(), e.source.get()) != tried.end()) continue;
      tried.push_back(e.source.get());
      if (*e.source != paths) continue;
      const auto old = e.source;
      source = byte_copy(paths);
      for (ShapeEntry& same : shapes_)
        if (same.source == old) same.source = source;
      break;
    }
  }
  std::shared_ptr<const ShapeMesh> stand_in;
  bool started = false;
  if (source) {
    for (ShapeEntry& e : shapes_) {
      if (e.source != source || e.size != size) continue;
      if (e.job && e.job->done) {
        std::lock_guard guard(e.job->lock);
        e.mesh = std::move(e.job->shape);
        e.job.reset();
      }
      if (e.pixel == pixel && e.style == style) {
        e.used = pass;
        if (e.mesh) return e.mesh;
        started = true;
      } else if (e.mesh && e.style == style && !stand_in) {
        // Another zoom's triangles, coarser or finer, until these are made.
        stand_in = e.mesh;
        e.used = pass;
      }
    }
  }
  if (!started) {
    if (!source) source = byte_copy(paths);
    if (!workers_) workers_ = std::make_shared<Workers>();
    auto job = std::make_shared<Job>();
    auto work = [source, size, pixel, style](Job& j) {
      auto mesh = make_shape_mesh(*source, size, pixel, style);
      std::lock_guard g(j.lock);
      j.shape = std::move(mesh);
    };
    if (workers_->start(job, std::move(work), wake))
      shapes_.push_back({size, pixel, style, std::move(source), nullptr, std::move(job), pass});
    else
      wake.request_repaint_after(0.05);  // two are running: the next frame tries again
  }
  return stand_in ? stand_in : empty;
}

std::shared_ptr<const Tessellation> PaintCache::stand_in(const std::vector<lm::Path>& paths) const {
  for (const auto& [key, e] : entries_)
    if (e.mesh && e.paths == paths) return e.mesh;
  static const auto empty = std::make_shared<const Tessellation>();
  return empty;
}

std::shared_ptr<const Tessellation> PaintCache::tessellation(const std::vector<lm::Path>& paths, float tolerance,
                                                             std::uint64_t pass, const gui::Waker* wake) {
  begin_pass(pass);
  const float tol = tolerance_step(tolerance);
  const std::uint64_t key = key_of(paths, tol);
  auto [b, e] = entries_.equal_range(key);
  for (auto it = b; it != e; ++it) {
    Entry& entry = it->second;
    if (entry.tolerance != tol || entry.paths != paths) continue;
    entry.used = pass;
    if (!entry.mesh && entry.job && entry.job->done) {
      std::lock_guard guard(entry.job->lock);
      entry.mesh = std::move(entry.job->mesh);
      entry.job.reset();
    }
    return entry.mesh ? entry.mesh : stand_in(paths);
  }
  if (entries_.size() >= kMaxEntries) entries_.clear();
  if (wake && segment_count(paths) > kBackgroundSegments) {
    if (!workers_) workers_ = std::make_shared<Workers>();
    auto job = std::make_shared<Job>();
    auto work = [paths, tol](Job& j) {
      auto mesh = tessellate(paths, tol);
      std::lock_guard g(j.lock);
      j.mesh = std::move(mesh);
    };
    if (workers_->start(job, std::move(work), *wake)) {
      entries_.emplace(key, Entry{paths, tol, nullptr, std::move(job), pass});
    } else {
      wake->request_repaint_after(0.05);  // two are running: the next frame tries again
    }
    return stand_in(paths);
  }
  auto mesh = tessellate(paths, tol);
  entries_.emplace(key, Entry{paths, tol, mesh, nullptr, pass});
  return mesh;
}


}  // namespace lumivo_canvas
