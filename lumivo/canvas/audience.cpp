/*
 * Paints one frame of a running show from its state and tells how soon the next frame is wanted.
 * The end screen comes before a blank screen and both before the slide; the first two return
 * early, so no ink or bars cover them. On a slide, the transition or the animations come first,
 * then the rehearsal bar, ink, laser dot and control bar, each over the last. Every part that
 * needs another frame lowers one shared delay through keep_soonest. The show state is only read,
 * and its times must come from the same clock as now.
 */
#include "lumivo/canvas/audience.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "lumivo/canvas/animation.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

ImVec2 im(gui::Vec2 v) { return {v.x, v.y}; }

gui::TextFormat show_text(float size, gui::Color32 colour) {
  gui::TextFormat f;
  f.family = "sans";
  f.size = size;
  f.color = colour;
  return f;
}

// Each "{}" of the translated template takes the next value.
std::string fill_in(std::string text, std::initializer_list<std::string> values) {
  std::size_t at = 0;
  for (const std::string& v : values) {
    at = text.find("{}", at);
    if (at == std::string::npos) break;
    text.replace(at, 2, v);
    // Moves past the inserted value, so a "{}" inside it is not taken for the next placeholder.
    // Surplus values are dropped and surplus placeholders stay in the text.
    at += v.size();
  }
  return text;
}

// Whether an animation of the current step still runs.
bool animating(const lm::Slide& slide, std::uint64_t step, double elapsed) {
  const ClickGroups groups = click_groups(slide.anims);
  // click_groups gives one entry per animation, so one index serves both lists. An animation still
  // waiting for its start counts as running, which keeps frames coming through its delay; the
  // extra 0.05 s leaves time for a frame that shows the final state.
  for (std::size_t i = 0; i < slide.anims.size(); ++i)
    if (groups.entries[i].group == step && elapsed < groups.entries[i].start + slide.anims[i].duration + 0.05)
      return true;
  return false;
}

void keep_soonest(std::optional<double>& repaint, double after) {
  // An empty value means no frame is wanted yet; otherwise the smaller delay wins, so 0 beats
  // everything.
  if (!repaint || after < *repaint) repaint = after;
}

void paint_ink(ImDrawList* dl, const ShowState& show, const Letterbox& lb) {
  // The channels are already multiplied by alpha 110/255; the full colour is a yellow of about
  // 255, 230, 0.
  const std::uint32_t highlighter = gui::from_premultiplied(110, 99, 0, 110).to_imgui();
  for (const InkStroke& stroke : show.strokes) {
    if (stroke.slide != show.current || stroke.points.empty()) continue;
    std::vector<ImVec2> pts;
    pts.reserve(stroke.points.size());
    // Ink is stored in slide points and mapped anew each frame, so it stays in place on the slide
    // when the window changes size.
    for (gui::Vec2 p : stroke.points) pts.push_back(im(lb.origin + p * lb.scale));
    // A line needs two points, so a single tap gets a second one a hair to the right and shows as
    // a dot.
    if (pts.size() == 1) pts.push_back({pts[0].x + 0.01f, pts[0].y});
    // The marker's width follows the slide's scale throughout, while the pen stops thinning below
    // scale 0.6, at 1.56 pixels.
    if (stroke.highlighter)
      dl->AddPolyline(pts.data(), int(pts.size()), highlighter, ImDrawFlags_None, 14 * lb.scale);
    else
      dl->AddPolyline(pts.data(), int(pts.size()), IM_COL32(0xDC, 0x1E, 0x28, 255), ImDrawFlags_None,
                      std::max(lb.scale, 0.6f) * 2.6f);
  }
}

void paint_control_bar(ImDrawList* dl, gui::TextEngine& te, const ShowState& show, gui::Rect window, float ppp) {
  const gui::Rect bar = control_bar_rect(window);
  dl->AddRectFilled(im(bar.min), {bar.min.x + 190, bar.min.y + 36}, IM_COL32(0, 0, 0, 110), 18);
  const float mid = bar.min.y + 18;
  const gui::Color32 light{0xE1, 0xE1, 0xE1, 255}, accent{0xD9, 0x82, 0x2B, 255};
  // Five slots of 38 fill the bar's width of 190. Slot 0 is centred at 19 and slot 4 at 171, each
  // 19 from its end.
  const auto centre = [&](int slot) { return bar.min.x + 19 + 38 * float(slot); };
  gui::draw_text(dl, te, {centre(0), mid}, gui::Align::Center, gui::VAlign::Center, "◀", show_text(17, light), ppp);
  gui::draw_text(dl, te, {centre(1), mid}, gui::Align::Center, gui::VAlign::Center, "▶", show_text(17, light), ppp);
  const float pen = centre(2);
  const std::uint32_t pen_colour = (show.tool == ShowTool::Pen ? accent : light).to_imgui();
  dl->AddLine({pen - 6, mid + 6}, {pen + 5, mid - 5}, pen_colour, 2.4f);
  dl->AddCircleFilled({pen - 6.5f, mid + 6.5f}, 1.6f, pen_colour, 12);
  const float marker = centre(3);
  // These are the accent and light colours from above in decimal; a change there has to be
  // repeated here.
  const gui::Color32 m = show.tool == ShowTool::Highlighter ? gui::Color32{217, 130, 43, 255} : gui::Color32{225, 225, 225, 255};
  // Premultiplies a channel by 0.8 to match the alpha of 204 (0.8 * 255): 217 becomes 174.
  const auto c = [](std::uint8_t v) { return std::uint8_t(std::clamp(v * 0.8f + 0.5f, 0.0f, 255.0f)); };
  dl->AddLine({marker - 5, mid}, {marker + 5, mid}, gui::from_premultiplied(c(m.r), c(m.g), c(m.b), 204).to_imgui(), 6.5f);
  gui::draw_text(dl, te, {centre(4), mid}, gui::Align::Center, gui::VAlign::Center, "●",
                 show_text(17, show.tool == ShowTool::Laser ? accent : light), ppp);
}

}  // namespace

std::string rehearsal_text(const CanvasHost& host, double on_slide, double total) {
  // Values are filled in by position, so a translation has to name the time on the slide before
  // the total.
  return fill_in(host.translate(host.language(), "Probelauf  {}  ·  {}"),
                 {minutes_seconds(on_slide), minutes_seconds(total)});
}

std::optional<double> paint_show_view(const SlidePaint& paint, const ShowState& show, std::optional<gui::Vec2> pointer,
                                      gui::Rect window, double now) {
  ImDrawList* dl = paint.painter;
  const lm::Deck& deck = paint.deck;
  gui::TextEngine& te = gui::text_engine(paint.ctx);
  const float ppp = paint.pixels_per_point;
  std::optional<double> repaint;
  // Without a painter there is nothing to draw and no further frame is requested.
  if (!dl) return repaint;

  if (show.ended) {
    const std::string text =
        paint.host.translate(paint.host.language(), "Ende der Präsentation. Klicken Sie, um sie zu beenden.");
    gui::draw_text(dl, te, window.center(), gui::Align::Center, gui::VAlign::Center, text,
                   show_text(18, {0x96, 0x96, 0x96, 255}), ppp);
    return repaint;
  }
  if (show.blank) {
    dl->AddRectFilled(im(window.min), im(window.max), show.blank_color.to_imgui());
    return repaint;
  }
  if (show.current >= deck.slides.size()) return repaint;

  const Letterbox lb = letterbox(window, {deck.width, deck.height});
  SlidePaint base = paint;
  base.origin = lb.origin;
  base.scale = lb.scale;
  base.opacity = 1;
  const lm::Slide& slide = deck.slides[show.current];
  // Without an active transition the progress counts as complete. A finished one falls through to
  // the animations even while its active flag is still set.
  const float o = show.transition.active ? transition_progress(now, show.transition.start, slide.transition.duration) : 1;
  if (show.transition.active && o < 1) {
    paint_transition(base, show.transition.from, show.current, lb.rect, o);
    keep_soonest(repaint, 0);
  } else {
    const double elapsed = now - show.step_time;
    // Flying shapes start beyond the slide's edge, so drawing is clipped to the slide. The clip
    // must be popped before the overlays, since the control bar is placed by the window and not by
    // the slide.
    dl->PushClipRect(im(lb.rect.min), im(lb.rect.max), true);
    paint_slide_with_animations(base, show.current, show.step, float(elapsed));
    dl->PopClipRect();
    // A slide with a timed advance, or a kiosk show, keeps asking for frames even when nothing on
    // it moves.
    if (animating(slide, show.step, elapsed) || slide.transition.after || deck.show.kiosk) keep_soonest(repaint, 0);
  }

  if (show.timings) {
    const gui::Rect bar = gui::Rect::from_min_size(lb.rect.min + gui::Vec2{16, 16}, {190, 34});
    dl->AddRectFilled(im(bar.min), im(bar.max), IM_COL32(0, 0, 0, 170), 8);
    gui::draw_text(dl, te, bar.center(), gui::Align::Center, gui::VAlign::Center,
                   rehearsal_text(paint.host, now - show.slide_start, now - show.show_start),
                   show_text(15, {0xEB, 0xEB, 0xEB, 255}), ppp);
    // Four updates a second keep the clock current. A request for an immediate frame made above
    // still wins.
    keep_soonest(repaint, 0.25);
  }
  // Ink is chosen by show.current, so during a transition the strokes of the incoming slide are
  // already visible.
  paint_ink(dl, show, lb);
  // The dot is drawn from the faint outer disc inwards, in window coordinates, so its size does
  // not follow the slide's scale.
  if (show.tool == ShowTool::Laser && pointer) {
    dl->AddCircleFilled(im(*pointer), 14, IM_COL32(255, 30, 30, 40), 32);
    dl->AddCircleFilled(im(*pointer), 9, IM_COL32(255, 30, 30, 90), 32);
    dl->AddCircleFilled(im(*pointer), 5.5f, IM_COL32(0xFF, 0x1E, 0x1E, 255), 24);
  }
  if (now - show.last_pointer_move < kControlBarLinger) {
    paint_control_bar(dl, te, show, window, ppp);
    // With the pointer at rest nothing else may ask for a frame; this one lets the bar vanish
    // within about half a second of its time running out.
    keep_soonest(repaint, 0.5);
  }
  return repaint;
}

}  // namespace lumivo_canvas
