/*
 * Computes eased fractions for fades from the context's clock, and paints the mark from a geometry
 * worked out apart from the drawing. An entrance lives in the context's store under the caller's
 * id, so a widget has to ask for its fraction in each frame it is shown. modal_card passes its
 * fraction through opacity_of before fading colours with it.
 */
#include "orbisk/ui/motion.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "orbisk/ui/fonts.hpp"
#include "shared/gui/animation.hpp"

namespace orbisk_ui {

namespace {

struct Entrance {
  double start = 0;
  std::uint64_t frame = 0;
};

float ease_out(float t) {
  float u = 1 - t;
  return 1 - u * u * u;
}

}  // namespace

float appear_fraction(gui::Context& ctx, gui::Id id, float duration) {
  double now = ctx.input_time();
  std::uint64_t frame = ctx.current_frame_nr();
  gui::Id key = id.with("appear");
  Entrance* e = ctx.store().get<Entrance>(key);
  // Last asked for in frame 41, an entrance goes on in frame 42 but starts over in frame 43. A
  // second call in the same frame keeps the start too.
  double start = (e && e->frame + 1 >= frame) ? e->start : now;
  ctx.store().insert(key, Entrance{start, frame});
  double t64 = (now - start) / std::max(double(duration), 0.01);
  float t = float(std::clamp(t64, 0.0, 1.0));
  if (t < 1) ctx.request_repaint();
  return ease_out(t);
}

float hover_fraction(gui::Context& ctx, gui::Id id, bool on) {
  float x = std::clamp(gui::animate_bool(ctx, id, on, 0.12f), 0.f, 1.f);
  return ease_out(x);
}

float smooth_value(gui::Context& ctx, gui::Id id, float target) { return gui::animate_value(ctx, id, target, 0.22f); }

// std::clamp would hand a NaN through, hence the test before it.
float opacity_of(float fraction) { return std::isfinite(fraction) ? std::clamp(fraction, 0.f, 1.f) : 1.f; }

LogoGeometry logo_geometry(gui::Rect s) {
  float w = s.width(), h = s.height();
  LogoGeometry g;
  g.corner_radius = std::clamp(std::round(0.22f * w), 0.f, 255.f);
  g.letter_size = 0.62f * h;
  g.letter_centre = {(s.min.x + s.max.x) / 2, (s.min.y + s.max.y) / 2 + 0.02f * h};
  // In a 100 px square at the origin the bar runs from (70, 78) to (86, 86).
  g.bar = {{s.max.x - 0.30f * w, s.max.y - 0.22f * h}, {s.max.x - 0.14f * w, s.max.y - 0.14f * h}};
  return g;
}

void paint_logo(ImDrawList* dl, gui::Context& ctx, gui::Rect square, bool light) {
  if (!dl) return;
  LogoGeometry g = logo_geometry(square);
  Color fill = light ? palette::kPaper : palette::kInk;
  dl->AddRectFilled(ImVec2(square.min.x, square.min.y), ImVec2(square.max.x, square.max.y),
                    straight(scoped(fill)).to_imgui(), g.corner_radius);
  paint_text(dl, ctx, g.letter_centre, gui::Align::Center, gui::VAlign::Center, "O", extrabold_font(g.letter_size),
             light ? palette::kInk : palette::kWhite);
  dl->AddRectFilled(ImVec2(g.bar.min.x, g.bar.min.y), ImVec2(g.bar.max.x, g.bar.max.y),
                    straight(scoped(palette::kAmber)).to_imgui(), 1);
}

}  // namespace orbisk_ui
