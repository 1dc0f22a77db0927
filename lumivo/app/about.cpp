// The about and settings windows.

#include "lumivo/app/about.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/app/app.hpp"
#include "lumivo/app/start.hpp"
#include "lumivo/app/theme.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/platform/picture.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;

gui::TextFormat ui_text(std::string_view family, gui::Color32 color, float size) {
  gui::TextFormat f;
  f.family = std::string(family);
  f.size = size;
  f.color = color;
  return f;
}

// Scales the alpha alone. The product is held to 0..255 before the cast, because converting a
// float outside the range of the byte is undefined; 255 at factor 0.5 gives 127.5 and is cut to
// 127.
gui::Color32 faded(gui::Color32 c, float factor) {
  c.a = std::uint8_t(std::clamp(float(c.a) * factor, 0.f, 255.f));
  return c;
}

const gui::Id kAboutWindow = gui::Id::from_text("lumivo-about");

// Lays the box out downwards at fixed distances from the top of `area`. The fades change alpha,
// and for the icon also size and height, so the texts stand still while they appear. Each text
// goes straight to the draw list, which is why it is also recorded as a label with the rectangle
// it was drawn in.
void about_box(App& app, gui::Frame& f, const gui::Rect& area, double t) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  gui::TextEngine& te = gui::text_engine(f.context());
  const float ppp = f.info().pixels_per_point;
  const UiPalette& p = app.palette;
  const AboutFades a = about_fades(t);
  const float cx = area.center().x, top = area.min.y;
  const gui::Color32 glow = p.accent();
  // Forty discs lie over one another, with radii from 46 to 147.4 (46 + 2.6 * 39) and alpha
  // factors falling from 0.064 to 0.0016. The centre is covered by all of them and the rim by one,
  // which makes a soft glow without a gradient.
  for (int k = 0; k < 40; ++k)
    dl->AddCircleFilled(ImVec2(cx, top + 104), 46 + 2.6f * float(k),
                        faded(glow, float(40 - k) * 0.0016f * a.glow).to_imgui(), 48);
  const float s = a.icon_size;
  const ImVec2 c(cx, top + 104 + a.icon_drop);
  if (const gui::TextureHandle& icon = app.about_icon; icon.valid()) {
    dl->AddImage(icon.imgui_id(), ImVec2(c.x - s / 2, c.y - s / 2), ImVec2(c.x + s / 2, c.y + s / 2), ImVec2(0, 0),
                 ImVec2(1, 1), IM_COL32(255, 255, 255, int(255 * a.icon)));
  } else {
    // Without the icon: an accent rounded square with the initial.
    dl->AddRectFilled(ImVec2(c.x - s / 2, c.y - s / 2), ImVec2(c.x + s / 2, c.y + s / 2),
                      faded(p.accent(), a.icon).to_imgui(), s * 0.22f);
    gui::draw_text(dl, te, {c.x, c.y}, gui::Align::Center, gui::VAlign::Center, "L",
                   ui_text("ui-bold", faded({255, 255, 255, 255}, a.icon), s * 0.55f), ppp);
  }
  const gui::Rect name = gui::draw_text(dl, te, {cx, top + 176}, gui::Align::Center, gui::VAlign::Center,
                                        kProgramName, ui_text("ui-bold", faded(p.text(), a.name), 24), ppp);
  f.access().record(gui::Role::Label, std::string(kProgramName), true, name);
  const std::string version =
      translate_fill("Version {} ({})", {std::string(kProgramVersion), std::string(kBuildDate)});
  const float version_y = top + 176 + 34;
  const gui::Rect v = gui::draw_text(dl, te, {cx, version_y}, gui::Align::Center, gui::VAlign::Center, version,
                                     ui_text(gui::FontDefinitions::kProportional, faded(p.secondary(), a.version), 12.5f),
                                     ppp);
  f.access().record(gui::Role::Label, version, true, v);
  const std::string tagline(translate("Präsentationen für Kelid Talvo"));
  const float tagline_y = version_y + 22;
  const gui::Rect tl = gui::draw_text(dl, te, {cx, tagline_y}, gui::Align::Center, gui::VAlign::Center, tagline,
                                      ui_text(gui::FontDefinitions::kProportional, faded(p.secondary(), a.tagline), 12.5f),
                                      ppp);
  f.access().record(gui::Role::Label, tagline, true, tl);
  const float rule_y = tagline_y + 30;
  dl->AddLine(ImVec2(cx - 60, rule_y), ImVec2(cx + 60, rule_y), faded(p.outline(), a.rule).to_imgui(), 0.7f);
  // The credits row and, while shown, their list, from the interface library.
  const gui::Rect credits{{area.min.x + 16, rule_y + 22}, {area.max.x - 16, area.max.y - 16}};
  // The hook may be unset, and a small window can leave no room below the rule. The rule lies 262
  // below the top, so the credits begin at 284: in a height of 340 they get 40 points, in one of
  // 520 they get 220.
  if (panel_hooks().about_credits && credits.is_positive()) panel_hooks().about_credits(app, f, credits);
}

}  // namespace

// A picture that does not decode, one without width or height, and a failed upload all give
// nullopt. Callers need a single fallback and cannot tell the cases apart.
std::optional<gui::TextureHandle> icon_texture_of(gui::Context& ctx, std::span<const std::uint8_t> png) {
  auto image = platform::picture::decode(png);
  if (!image || image->width == 0 || image->height == 0) return std::nullopt;
  auto tex = ctx.load_texture("app-icon", image->rgba, int(image->width), int(image->height));
  if (!tex) return std::nullopt;
  return *tex;
}

std::optional<gui::TextureHandle> icon_texture(gui::Context& ctx) { return icon_texture_of(ctx, icon_png()); }

float ease_out_cubic(float t) {
  const float p = std::clamp(t, 0.f, 1.f);
  return 1 - (1 - p) * (1 - p) * (1 - p);
}

// The fades are staggered by shifting the time before it is scaled: the name starts at 0.1 s and,
// at factor 2, ends at 0.6 s; the rule runs from 0.3 to 0.8 s. Before its start a value is
// negative, which the easing holds at 0. The icon grows from 99.36 to 108 points while it rises by
// 6. The glow ends last, at 0.9 s.
AboutFades about_fades(double t) {
  const float s = float(t);
  AboutFades a;
  a.glow = ease_out_cubic(s / 0.9f);
  a.icon = ease_out_cubic(s / 0.55f);
  a.icon_size = (0.92f + 0.08f * a.icon) * 108;
  a.icon_drop = (1 - a.icon) * 6;
  a.name = ease_out_cubic((s - 0.1f) * 2);
  a.version = ease_out_cubic((s - 0.18f) * 2);
  a.tagline = ease_out_cubic((s - 0.22f) * 2);
  a.rule = ease_out_cubic((s - 0.3f) * 2);
  return a;
}

// The limit must lie beyond the end of the longest fade, now 0.9 s. If a fade is made longer,
// raise this too, or repaints stop before it is complete.
bool about_animating(double t) { return t < 1.0; }

float about_inner_height(bool credits) { return credits ? 520 : 340; }

bool window_close_requested(gui::Frame& w, bool keys) {
  bool close = w.info().close_requested;
  if (keys) {
    // Both presses are taken, so neither reaches the document window.
    const bool escape = w.input().consume_key(gui::Modifiers::none(), gui::Key::Escape);
    const bool ctrl_w = w.input().consume_key(gui::Modifiers::cmd(), gui::Key::W);
    // Joined only after both calls. In a single chain of || a system request or Escape would skip
    // the later consume_key and leave that key press in the input.
    close = close || escape || ctrl_w;
  }
  return close;
}

// The comparison keeps an unchanged title from sending a window command in every frame.
void follow_window_title(gui::Frame& w, const std::string& title) {
  if (w.info().title != title) w.send(gui::cmd::Title{title});
}

// Runs in each frame, open or not. `about_open` is the wish to show the window, and
// `about_opened_at` tells whether this opening has already been set up. Clearing the time on
// closing makes the next opening load the icon again and start its fades from zero.
void about_window(App& app, gui::Frame& f) {
  if (!app.about_open) {
    app.about_opened_at.reset();
    app.about_icon = {};  // the texture goes with the window
    return;
  }
  if (!app.about_opened_at) {
    // Each opening registers the icon anew; the window keeps the handle.
    app.about_opened_at = f.time();
    // An icon that cannot be loaded leaves an invalid handle, for which the box draws the letter
    // instead. There is no new attempt until the next opening.
    app.about_icon = icon_texture(f.context()).value_or(gui::TextureHandle{});
  }
  gui::ViewportBuilder b;
  // Translated anew in each frame, so that a change of language while the window is open reaches
  // the title comparison below.
  b.title = std::string(translate("Über Lumivo"));
  b.inner_size = gui::Vec2{kAboutWidth, about_inner_height(app.credits_open)};
  b.resizable = false;
  bool close = false;
  // The function captures locals by reference and `close` is read right after the call, so it has
  // to run within this call and must not be kept for later.
  f.context().show_viewport_immediate(kAboutWindow, b, [&](gui::Frame& w) {
    close = window_close_requested(w, true);
    follow_window_title(w, b.title);
    // The credits make the window taller; hiding them, shorter again.
    const float want = about_inner_height(app.credits_open);
    // The half point of tolerance keeps a slightly rounded window size from causing a resize and a
    // repaint in every frame. The two wanted heights are 180 apart, so a real change always passes
    // it. Without a known rectangle nothing is sent.
    if (const auto r = w.info().inner_rect; r && std::abs(r->height() - want) > 0.5f) {
      w.send(gui::cmd::InnerSize{{kAboutWidth, want}});
      w.context().request_repaint_of(w.viewport_id());
    }
    const double t = w.time() - *app.about_opened_at;
    if (about_animating(t)) w.context().request_repaint_of(w.viewport_id());
    w.ui();
    use_theme(w.context(), app.palette.dark);
    gui::CentralPanel().fill(app.palette.window()).inner_margin(gui::Margin::same(0)).show(
        w, [&](const gui::Rect& area) { about_box(app, w, area, t); });
  });
  // Acted on only after the window has been drawn, because the function above still reads
  // `about_opened_at` after it has noted the close request. Resetting it there would dereference
  // an empty optional.
  if (close) {
    app.about_open = false;
    app.about_opened_at.reset();
    // The icon's texture goes with the window.
    app.about_icon = {};
  }
}

}  // namespace lumivo_app
