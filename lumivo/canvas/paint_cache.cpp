#include "lumivo/canvas/paint_cache.hpp"

#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>

#include "lumivo/canvas/outline.hpp"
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
  bool start(std::shared_ptr<Job> job, std::vector<lm::Path> paths, float tol, gui::Waker wake) {
    std::lock_guard guard(lock);
    std::erase_if(running, [](auto& r) {
      if (!r.second->done) return false;
      if (r.first.joinable()) r.first.join();
      return true;
    });
    if (running.size() >= kMaxRunningJobs) return false;
    auto thread = platform::start_thread({.name = "lumivo-tess"}, [job, paths = std::move(paths), tol, wake] {
      auto mesh = tessellate(paths, tol);
      {
        std::lock_guard g(job->lock);
        job->mesh = std::move(mesh);
      }
      job->done = true;
      wake.request_repaint();
    });
    if (!thread) return false;
    running.emplace_back(std::move(*thread), std::move(job));
    return true;
  }
};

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
    if (workers_->start(job, paths, tol, *wake)) {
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
