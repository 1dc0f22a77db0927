/*
 * Moves values linearly on the input clock, with one Anim per id in the context's store; both
 * public functions go through `step`.
 */
#include "shared/gui/animation.hpp"

#include <algorithm>

namespace gui {

namespace {

struct Anim {
  float from = 0;
  float to = 0;
  double start = 0;
};

float step(Context& ctx, Id id, float target, float seconds) {
  double now = ctx.input_time();
  Anim& a = ctx.store().get_or_insert_with<Anim>(id.with("animation"), [&] { return Anim{target, target, now}; });
  auto value_at = [&](const Anim& x) {
    if (seconds <= 0) return x.to;
    double t = std::clamp((now - x.start) / double(seconds), 0.0, 1.0);
    return float(double(x.from) + (double(x.to) - double(x.from)) * t);
  };
  if (a.to != target) {
    // Taken before `to` and `start` change, since value_at reads them. Turned back half way from 0
    // to 1, the value runs from 0.5 to 0 over the full time.
    a.from = value_at(a);
    a.to = target;
    a.start = now;
  }
  float v = value_at(a);
  if (v != a.to) ctx.request_repaint();
  return v;
}

}  // namespace

float animate_bool(Context& ctx, Id id, bool on, float seconds) {
  return step(ctx, id, on ? 1.f : 0.f, seconds);
}

float animate_value(Context& ctx, Id id, float target, float seconds) {
  return step(ctx, id, target, seconds);
}

}  // namespace gui
