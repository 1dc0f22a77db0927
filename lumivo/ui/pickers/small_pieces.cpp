#include "lumivo/ui/pickers/small_pieces.hpp"

#include <imgui.h>

#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"

#include <algorithm>
#include <cmath>

namespace lumivo_ui {
gui::Color32 toast_fill(gui::Color32 base, float opacity) { return scaled(base, 0.86f * opacity); }

gui::Color32 toast_text_color(gui::Color32 text, float opacity) { return tint(text, opacity); }

void toast_frame(lumivo_app::App& app, gui::Frame& f) {
  if (!app.toast) return;
  const double elapsed = app.toast_elapsed();
  const auto opacity = lumivo_app::toast_opacity(elapsed);
  if (!opacity) {
    app.toast.reset();
    return;
  }
  // Wake for the fade and for the end; nothing asks for frames once it is gone.
  app.ctx->request_repaint_after(elapsed < lumivo_app::kToastFadeStart ? lumivo_app::kToastFadeStart - elapsed
                                                                       : 1.0 / 30);
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const gui::TextFormat fmt = text_format(toast_text_color(app.palette.text(), *opacity), 12.5f);
  const gui::Vec2 text = text_size(f, app.toast->text, fmt);
  const gui::Vec2 size{text.x + 32, text.y + 14};
  const gui::Rect screen = f.screen_rect();
  const gui::Rect r = gui::Rect::from_min_size({screen.center().x - size.x / 2, screen.max.y - 84}, size);
  // The fill is premultiplied already; the draw list blends straight alpha.
  const gui::Color32 fill = toast_fill(app.palette.panel(), *opacity);
  dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y),
                    gui::from_premultiplied(fill.r, fill.g, fill.b, fill.a).to_imgui(), 14);
  // Over everything like its fill: after the panels no window is current, and
  // text drawn there would open ImGui's implicit "Debug" window.
  gui::draw_text(dl, gui::text_engine(f.context()), {r.min.x + 16, r.center().y}, gui::Align::Left,
                 gui::VAlign::Center, app.toast->text, fmt, f.info().pixels_per_point);
  f.access().record(gui::Role::Label, app.toast->text, true, r);
}

}  // namespace lumivo_ui
