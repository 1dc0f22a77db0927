#pragma once
// What a program's frames cost its interface thread, run headless (the
// program's own code and the toolkit's, without the rasterizer): the frames
// one press of the program's move brings (Page Down, or its own move), and
// a frame in which nothing changed. Counters per frame or press: its time,
// and the texts laid out and the runs shaped in it, which a frame that
// changes nothing keeps at 0.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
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
};

// Runs the frames that are due until none is, as the loop does after
// input; what they cost together.
inline FrameWork frames_until_idle(gui::Context& ctx, gui::App& app) {
  auto& work = gui::text_engine(ctx).fonts.layout_work();
  const auto before = work;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) {
    const std::uint64_t frames = ctx.frame_nr(gui::kRootViewport);
    ctx.run_once(app, false);
    if (ctx.frame_nr(gui::kRootViewport) == frames) break;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ms, double(work.layouts - before.layouts), double(work.shaped_runs - before.shaped_runs)};
}

// One frame asked for with nothing changed.
inline FrameWork idle_frame(gui::Context& ctx, gui::App& app) {
  ctx.request_repaint_of(gui::kRootViewport);
  return frames_until_idle(ctx, app);
}

// Each iteration presses `forward` (then `back` in the next, so the view
// keeps moving inside the document) and times the frames it brings; then
// times frames with no change. `settle` frames come first.
inline void measure_moves(benchmark::State& state, gui::Context& ctx, gui::App& app, gui::Key forward,
                          gui::Key back, int settle = 8) {
  gui::HeadlessBackend& hb = *ctx.headless_backend();
  for (int i = 0; i < settle; ++i) {
    hb.advance(0.1);
    idle_frame(ctx, app);
  }
  std::vector<double> move_ms, move_layouts, move_shapes;
  bool ahead = true;
  for (auto _ : state) {
    hb.press_key(gui::kRootViewport, ahead ? forward : back);
    ahead = !ahead;
    const FrameWork w = frames_until_idle(ctx, app);
    state.SetIterationTime(w.ms / 1000.0);
    move_ms.push_back(w.ms);
    move_layouts.push_back(w.layouts);
    move_shapes.push_back(w.shaped_runs);
  }
  std::vector<double> idle_ms, idle_layouts, idle_shapes;
  for (int i = 0; i < 20; ++i) {
    const FrameWork w = idle_frame(ctx, app);
    idle_ms.push_back(w.ms);
    idle_layouts.push_back(w.layouts);
    idle_shapes.push_back(w.shaped_runs);
  }
  state.counters["move_ms"] = median(move_ms);
  state.counters["move_layouts"] = median(move_layouts);
  state.counters["move_shaped"] = median(move_shapes);
  state.counters["idle_ms"] = median(idle_ms);
  state.counters["idle_layouts"] = median(idle_layouts);
  state.counters["idle_shaped"] = median(idle_shapes);
}

}  // namespace bench
