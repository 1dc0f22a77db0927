/*
 * Draws the presenter's window beside a running show and hands the input that window received back
 * to the caller. presenter_view opens or keeps the viewport, decides when to raise it, strips the
 * pointer from its input and then paints. layout_presenter places the headings and both slide
 * pictures from the top down and returns the rectangle left for the notes, which presenter_view
 * fills with a scrolling child window. A small record in the context's store carries the window's
 * state from frame to frame.
 */
#include "lumivo/canvas/presenter.hpp"

#include <algorithm>

#include <imgui.h>

#include "lumivo/canvas/animation.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/widgets.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

ImVec2 im(gui::Vec2 v) { return {v.x, v.y}; }

gui::TextFormat text_format(float size, gui::Color32 colour) {
  gui::TextFormat f;
  f.family = "sans";
  f.size = size;
  f.color = colour;
  return f;
}

std::string tr(const CanvasHost& host, std::string_view german) { return host.translate(host.language(), german); }

// Fills the two placeholders in order: the first pass replaces the first "{}", so the second finds
// the next one, as in "Folie 3 von 12". A translation with fewer placeholders just drops the
// surplus number.
std::string slide_of_count(const CanvasHost& host, std::uint64_t n, std::size_t count) {
  std::string text = tr(host, "Folie {} von {}");
  for (const std::string& v : {std::to_string(n), std::to_string(count)})
    if (const std::size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, v);
  return text;
}

constexpr gui::Color32 kDim{0x96, 0x96, 0x96, 255};

// The slide painted into a rectangle of its proportions.
void slide_in(const SlidePaint& paint, std::size_t index, gui::Rect r, std::uint64_t step, float time) {
  // Works on a copy, so the placement, scale and opacity set here do not reach the caller's paint.
  // The scale follows from the width alone; the rectangle must already have the deck's
  // proportions.
  SlidePaint p = paint;
  p.origin = r.min;
  p.scale = r.width() / std::max(paint.deck.width, 1.0f);
  p.opacity = 1;
  paint.painter->PushClipRect(im(r.min), im(r.max), true);
  paint_slide_with_animations(p, index, step, time);
  paint.painter->PopClipRect();
}

// Lays out and paints everything but the notes' scroll area, whose
// rectangle it returns.
gui::Rect layout_presenter(const SlidePaint& paint, const ShowState& show, gui::Rect area, double now) {
  ImDrawList* dl = paint.painter;
  const lm::Deck& deck = paint.deck;
  gui::TextEngine& te = gui::text_engine(paint.ctx);
  const float ppp = paint.pixels_per_point;
  const gui::Rect number = gui::draw_text(dl, te, area.min, gui::Align::Left, gui::VAlign::Top,
                                          slide_of_count(paint.host, show.current + 1, deck.slides.size()),
                                          text_format(15, {0xC8, 0xC8, 0xC8, 255}), ppp);
  const gui::Rect timer = gui::draw_text(dl, te, {area.max.x, area.min.y}, gui::Align::Right, gui::VAlign::Top,
                                         minutes_seconds(now - show.show_start),
                                         text_format(22, {0xD9, 0x82, 0x2B, 255}), ppp);
  const float top = std::max(number.max.y, timer.max.y) + 10;
  const float w = area.width(), ratio = deck.height / std::max(deck.width, 1.0f);

  // In the initial window, 1000 wide with margins of 20, w is 960: this slide gets 576, and the
  // right column gets 360, starting 16 further on. Heights follow from the deck's ratio.
  const gui::Rect current = gui::Rect::from_min_size({area.min.x, top}, {0.6f * w, 0.6f * w * ratio});
  if (show.current < deck.slides.size()) slide_in(paint, show.current, current, show.step, kFullyBuilt);

  const float x = current.max.x + 16, w2 = w - 0.6f * w - 24;
  const gui::Rect heading =
      gui::draw_text(dl, te, {x, top}, gui::Align::Left, gui::VAlign::Top, tr(paint.host, "Nächste Folie"),
                     text_format(15, kDim), ppp);
  const gui::Rect next = gui::Rect::from_min_size({x, heading.max.y + 6}, {w2, w2 * ratio});
  if (const auto index = next_visible_slide(deck.slides, show.current)) {
    slide_in(paint, *index, next, 0, -1);
  } else {
    dl->AddRectFilled(im(next.min), im(next.max), IM_COL32(0x28, 0x28, 0x28, 255), 2);
    gui::draw_text(dl, te, next.center(), gui::Align::Center, gui::VAlign::Center, tr(paint.host, "Ende|Präsentation"),
                   text_format(14, {0x8C, 0x8C, 0x8C, 255}), ppp);
  }
  const gui::Rect notes_heading = gui::draw_text(dl, te, {x, next.max.y + 12}, gui::Align::Left, gui::VAlign::Top,
                                                 tr(paint.host, "Notizen"), text_format(15, kDim), ppp);
  // The bottom never rises above the top, so in a low window the rectangle becomes empty and not
  // inverted; the caller then skips the notes.
  return {{x, notes_heading.max.y + 6}, {x + w2, std::max(area.max.y, notes_heading.max.y + 6)}};
}

}  // namespace

std::optional<std::size_t> next_visible_slide(const std::vector<lm::Slide>& slides, std::uint64_t current) {
  for (std::size_t i = std::size_t(current) + 1; i < slides.size(); ++i)
    if (!slides[i].hidden) return i;
  return std::nullopt;
}

ShowInput presenter_view(gui::Frame& frame, EditorHost& host, const ShowState& show, double now) {
  gui::ViewportBuilder builder;
  builder.title = tr(host, "Moderatoransicht");
  builder.inner_size = gui::Vec2{kPresenterWidth, kPresenterHeight};
  ShowInput given;
  // The frame of the show in which the window was last drawn (a gap means
  // it opens anew), and whether it was raised once the show's window was full
  // screen: a window manager focuses a window that turns full screen, so a
  // presenter window raised before that ends up behind the show.
  struct Shown {
    std::uint64_t frame = 0;
    bool raised_over_full_screen = false;
  };
  Shown& shown = frame.context().store().get_or_default<Shown>(gui::Id::from_text("presenter-shown"));
  // Last drawn in frame 41 and now in 42, the window is merely kept; now in 50, it opens anew. The
  // comparison has to precede the update of shown.frame.
  const bool opens = shown.frame + 1 != frame.frame_nr();
  shown.frame = frame.frame_nr();
  if (opens) shown.raised_over_full_screen = false;
  const bool show_full_screen = frame.info().fullscreen.value_or(false);
  // The body captures locals by reference and fills `given`, so it has to run before this call
  // returns.
  frame.context().show_viewport_immediate(gui::Id::from_text("presenter"), builder, [&](gui::Frame& pf) {
    if (pf.info().close_requested) host.turn_presenter_view_off();
    // Focus is requested on opening and once when the show is first found full screen; asking in
    // every frame would keep pulling the focus to this window.
    if (opens || (show_full_screen && !shown.raised_over_full_screen)) pf.send(gui::cmd::Focus{});
    if (show_full_screen) shown.raised_over_full_screen = true;
    // Its keys and clicks step the show; no pointer, so a click neither
    // draws nor follows a link.
    given = show_input(pf.input());
    given.pointer.reset();
    given.primary_pressed = given.primary_held = false;
    // Taken out only after show_input has copied them, so nothing drawn later in this window
    // reacts to the same keys.
    pf.input().consume_if([](const gui::Event& e) {
      return std::holds_alternative<gui::KeyEvent>(e) || std::holds_alternative<gui::TextEvent>(e);
    });
    pf.ui();
    gui::CentralPanel().fill(gui::Color32{0x18, 0x18, 0x18, 255}).inner_margin(gui::Margin::same(20)).show(
        pf, [&](const gui::Rect& area) {
          SlidePaint paint{.painter = ImGui::GetWindowDrawList(),
                           .ctx = pf.context(),
                           .deck = host.deck(),
                           .host = host,
                           .pictures = host.pictures(),
                           .pixels_per_point = pf.info().pixels_per_point};
          const gui::Rect notes = layout_presenter(paint, show, area, now);
          if (show.current >= host.deck().slides.size() || !notes.is_positive()) return;
          ImGui::SetCursorScreenPos(im(notes.min));
          if (ImGui::BeginChild("##notizen", im(notes.size()), false, ImGuiWindowFlags_NoBackground))
            gui::label(pf, host.deck().slides[show.current].notes, text_format(18, {0xEB, 0xEB, 0xEB, 255}),
                       notes.width() - 12);
          // ImGui wants EndChild called even when BeginChild returned false, so it stays outside
          // the condition.
          ImGui::EndChild();
        });
  });
  return given;
}

}  // namespace lumivo_canvas
