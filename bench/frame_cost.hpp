#pragma once
// What a program's frames cost its interface thread, run headless (the
// program's own code and the toolkit's, without the rasterizer): the frames
// one press of the program's move brings (Page Down, or its own move), and
// a frame in which nothing changed. Counters per press or idle frame: the
// time, the frames run, and the texts laid out and the runs shaped, which
// a frame that changes nothing keeps at 0.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/median.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/headless.hpp"
#include "shared/gui/text_draw.hpp"

namespace bench {

struct FrameWork {
  double ms = 0;
  double layouts = 0;
  double shaped_runs = 0;
  double frames = 0;
};

// Runs the frames that are due until none is, as the loop does after
// input, the clock moving on a sixtieth of a second a frame (an animation
// the input started runs to its end); what they cost together.
inline FrameWork frames_until_idle(gui::Context& ctx, gui::App& app) {
  auto& work = gui::text_engine(ctx).fonts.layout_work();
  const auto before = work;
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t first = ctx.frame_nr(gui::kRootViewport);
  for (int i = 0; i < 200; ++i) {
    const std::uint64_t frames = ctx.frame_nr(gui::kRootViewport);
    if (i > 0) ctx.headless_backend()->advance(1.0 / 60);
    ctx.run_once(app, false);
    if (ctx.frame_nr(gui::kRootViewport) == frames) break;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ms, double(work.layouts - before.layouts), double(work.shaped_runs - before.shaped_runs),
          double(ctx.frame_nr(gui::kRootViewport) - first)};
}

// One frame asked for with nothing changed.
inline FrameWork idle_frame(gui::Context& ctx, gui::App& app) {
  ctx.request_repaint_of(gui::kRootViewport);
  return frames_until_idle(ctx, app);
}

// Each iteration presses `forward` (then `back` in the next, so the view
// keeps moving inside the document) and times the frames it brings; then
// times frames with no change. First frames run, the clock moving on,
// until one lays out nothing and asks for no other (a long document is laid
// out a part a frame; a toast fades), at least `settle`.
// `where` tells where the program stands (its cursor, slide, caret): a
// press that leaves it as it was moved nothing, and the run is refused.
inline void measure_moves(benchmark::State& state, gui::Context& ctx, gui::App& app, gui::Key forward,
                          gui::Key back, const std::function<std::uint64_t()>& where, int settle = 8) {
  gui::HeadlessBackend& hb = *ctx.headless_backend();
  for (int i = 0; i < 5000; ++i) {
    hb.advance(0.1);
    const FrameWork w = idle_frame(ctx, app);
    if (w.layouts == 0 && w.frames <= 1 && i >= settle) break;
  }
  std::vector<double> move_ms, move_layouts, move_shapes, move_frames;
  bool ahead = true;
  for (auto _ : state) {
    const std::uint64_t before = where();
    hb.press_key(gui::kRootViewport, ahead ? forward : back);
    ahead = !ahead;
    if (move_ms.empty()) {
      frames_until_idle(ctx, app);
      if (where() == before) {
        state.SkipWithError("the press moved nothing");
        return;
      }
      hb.press_key(gui::kRootViewport, ahead ? forward : back);
      ahead = !ahead;
    }
    const FrameWork w = frames_until_idle(ctx, app);
    state.SetIterationTime(w.ms / 1000.0);
    move_ms.push_back(w.ms);
    move_layouts.push_back(w.layouts);
    move_shapes.push_back(w.shaped_runs);
    move_frames.push_back(w.frames);
  }
  std::vector<double> idle_ms, idle_layouts, idle_shapes, idle_frames;
  for (int i = 0; i < 20; ++i) {
    const FrameWork w = idle_frame(ctx, app);
    idle_ms.push_back(w.ms);
    idle_layouts.push_back(w.layouts);
    idle_shapes.push_back(w.shaped_runs);
    idle_frames.push_back(w.frames);
  }
  state.counters["move_ms"] = median(move_ms);
  state.counters["move_layouts"] = median(move_layouts);
  state.counters["move_shaped"] = median(move_shapes);
  state.counters["move_frames"] = median(move_frames);
  state.counters["idle_ms"] = median(idle_ms);
  state.counters["idle_layouts"] = median(idle_layouts);
  state.counters["idle_shaped"] = median(idle_shapes);
  state.counters["idle_frames"] = median(idle_frames);
}

}  // namespace bench
