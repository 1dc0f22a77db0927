// The slide show (see show.hpp).
//
// [SECTION] stepping: advance, back, jump
// [SECTION] tools and helpers
// [SECTION] one frame of logic: step_show
// [SECTION] the window's show: start, finish, slide_show

#include "lumivo/canvas/show.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "lumivo/canvas/animation.hpp"
#include "lumivo/canvas/audience.hpp"
#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/presenter.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

std::uint64_t steps_of(const lm::Deck& deck, std::uint64_t index) {
  return index < deck.slides.size() ? click_steps(deck.slides[index].anims) : 0;
}

// Must run before `current` and `slide_start` are overwritten, since it books the elapsed time on
// the slide being left. Does nothing unless the show collects timings.
void record_time(ShowState& s, double now) {
  if (s.timings) s.timings->emplace_back(s.current, now - s.slide_start);
}

}  // namespace

// ============================================================================
// [SECTION] stepping
// ============================================================================

void ShowState::advance(const lm::Deck& deck, double now) {
  if (ended) return;
  // Click steps of the slide come first: a slide with three steps takes three calls to build and
  // is left on the fourth.
  if (step < steps_of(deck, current)) {
    ++step;
    step_time = now;
    return;
  }
  auto next = find_visible_slide(deck.slides, std::size_t(current) + 1, true);
  // A looped or kiosk show searches again from the first slide; with a single visible slide it
  // finds that same slide and restarts it.
  if (!next && (deck.show.looped || deck.show.kiosk)) next = find_visible_slide(deck.slides, 0, true);
  if (!next) {
    ended = true;
    return;
  }
  record_time(*this, now);
  slide_start = now;
  // Uses the old `current` as the slide to come from, so it has to precede the next assignment.
  // The kind is that of the slide being entered.
  transition = {deck.slides[*next].transition.kind != lm::TransitionKind::None, current, now};
  current = *next;
  step = 0;
  step_time = slide_shown_at = now;
  ended = false;
}

void ShowState::back(const std::vector<lm::Slide>& slides, double now) {
  // From the ended state, going back only lifts that state and shows the last slide as it was
  // left.
  if (ended) {
    ended = false;
    return;
  }
  if (step > 0) {
    --step;
    // Backdated by 100 seconds, so the step counts as begun long ago.
    step_time = now - 100;
    return;
  }
  if (current == 0) return;
  const auto previous = find_visible_slide(slides, std::size_t(current) - 1, false);
  if (!previous) return;
  record_time(*this, now);
  slide_start = now;
  transition = {false, current, now};
  current = *previous;
  slide_shown_at = now;
  ended = false;
  // Enters the earlier slide with all its click steps given, so repeated calls undo them one by
  // one.
  step = click_steps(slides[*previous].anims);
  step_time = now - 100;
}

// The index is used unchecked; step_show passes only slides that exist. Unlike advance it starts
// no transition, and it may land on a hidden slide, as with a typed number.
void ShowState::jump(std::size_t index, double now) {
  record_time(*this, now);
  slide_start = now;
  transition = {false, current, now};
  current = index;
  step = 0;
  step_time = slide_shown_at = now;
  ended = false;
}

// ============================================================================
// [SECTION] tools and helpers
// ============================================================================

std::optional<std::size_t> find_visible_slide(const std::vector<lm::Slide>& slides, std::size_t index, bool forward) {
  if (slides.empty()) return std::nullopt;
  if (forward) {
    for (std::size_t i = index; i < slides.size(); ++i)
      if (!slides[i].hidden) return i;
    return std::nullopt;
  }
  // Clamps an index past the end to the last slide: with five slides, index 9 starts at 4.
  // Starting one above and testing `i-- > 0` lets the unsigned counter visit 0 without wrapping.
  for (std::size_t i = std::min(index, slides.size() - 1) + 1; i-- > 0;)
    if (!slides[i].hidden) return i;
  return std::nullopt;
}

// Returns whether the key is still to be handled by step_show; false means it was used up here.
// Plain letters and command combinations differ: P passes through and goes back, command P picks
// the pen.
bool show_key_filter(ShowTool& tool, std::vector<InkStroke>& strokes, std::uint64_t current, gui::Key key,
                     bool command) {
  if (key == gui::Key::Escape) {
    // Escape first puts a tool away, and only with the arrow active does it reach step_show, which
    // then ends the show.
    if (tool == ShowTool::Arrow) return true;
    tool = ShowTool::Arrow;
    return false;
  }
  if (key == gui::Key::E && !command) {
    std::erase_if(strokes, [&](const InkStroke& s) { return s.slide == current; });
    return false;
  }
  if (!command) return true;
  ShowTool chosen;
  switch (key) {
    case gui::Key::A: chosen = ShowTool::Arrow; break;
    case gui::Key::P: chosen = ShowTool::Pen; break;
    case gui::Key::I: chosen = ShowTool::Highlighter; break;
    case gui::Key::E: chosen = ShowTool::Eraser; break;
    case gui::Key::L: chosen = ShowTool::Laser; break;
    default: return true;
  }
  tool = tool == chosen ? ShowTool::Arrow : chosen;
  return false;
}

// Removes whole strokes: one recorded point within kEraserReach of `point` is enough. The point
// must be in deck units, as the strokes are.
void erase_ink_strokes_at(std::vector<InkStroke>& strokes, std::uint64_t current, gui::Vec2 point) {
  std::erase_if(strokes, [&](const InkStroke& s) {
    if (s.slide != current) return false;
    return std::any_of(s.points.begin(), s.points.end(), [&](gui::Vec2 p) {
      const gui::Vec2 d = p - point;
      return std::sqrt(d.x * d.x + d.y * d.y) < kEraserReach;
    });
  });
}

Letterbox letterbox(gui::Rect window, gui::Vec2 deck) {
  // The smaller ratio makes the whole deck fit: a 1600 by 1000 window and an 800 by 400 deck give
  // scale 2, a picture of 1600 by 800 and bars of 100 above and below.
  const float s = std::min(window.width() / deck.x, window.height() / deck.y);
  const gui::Vec2 size = deck * s;
  const gui::Vec2 origin = window.center() - size * 0.5f;
  return {origin, s, {origin, origin + size}};
}

gui::Rect control_bar_rect(gui::Rect window) {
  // The bar is 190 wide, which step_show splits into five slots of 38; both have to change
  // together.
  return {{window.min.x + 24, window.max.y - 58}, {window.min.x + 214, window.max.y - 22}};
}

ShowInput show_input(const gui::Input& input) {
  ShowInput out;
  for (const gui::Event& e : input.events)
    if (const auto* k = std::get_if<gui::KeyEvent>(&e); k && k->pressed) out.keys.push_back({k->key, k->modifiers.command});
  out.pointer = input.pointer;
  out.primary_click = input.pointer_released(gui::PointerButton::Primary);
  out.secondary_click = input.pointer_released(gui::PointerButton::Secondary);
  out.primary_pressed = input.pointer_pressed(gui::PointerButton::Primary);
  out.primary_held = input.pointer_down(gui::PointerButton::Primary);
  return out;
}

std::optional<ShowState> new_show(const lm::Deck& deck, std::uint64_t start, bool windowed, double now) {
  const std::size_t from = std::size_t(std::min<std::uint64_t>(start, deck.slides.size()));
  auto target = find_visible_slide(deck.slides, from, true);
  // With nothing visible from the start slide on, the nearest visible one before it is taken;
  // there is no show only when every slide is hidden or the deck is empty.
  if (!target) target = find_visible_slide(deck.slides, from, false);
  if (!target) return std::nullopt;
  ShowState s;
  s.current = *target;
  s.transition.start = now;
  s.slide_start = s.step_time = s.slide_shown_at = s.show_start = s.last_pointer_move = now;
  s.windowed = windowed;
  return s;
}

std::string minutes_seconds(double seconds) {
  // Written as a negation so that NaN also becomes zero.
  if (!(seconds > 0)) seconds = 0;
  // Keeps the cast in range: 1.8e19 is just below 2 to the 64th. Minutes are not split into hours,
  // so 3725.9 gives 62:05.
  const double capped = std::min(std::floor(seconds), 1.8e19);
  const auto total = static_cast<unsigned long long>(capped);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu", total / 60, total % 60);
  return buf;
}

// ============================================================================
// [SECTION] one frame of logic
// ============================================================================

namespace {

int digit_of(gui::Key key) {
  if (key >= gui::Key::Num0 && key <= gui::Key::Num9) return int(key) - int(gui::Key::Num0);
  return -1;
}

// A click on the slide: a web or mail link of the shape under the pointer
// opens; anything else goes on.
void click_on_slide(ShowState& s, const lm::Deck& deck, const std::optional<gui::Vec2>& pointer, const Letterbox& lb,
                    double now, ShowOutcome& out) {
  if (pointer && s.current < deck.slides.size()) {
    const gui::Vec2 p = (*pointer - lb.origin) * (1.0f / lb.scale);
    const auto& shapes = deck.slides[s.current].shapes;
    // Later shapes are tested first. Shapes without a link are passed over, so a link beneath one
    // still answers; the first linked shape hit ends the search even if its text is no address.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
      if (!it->link || it->hidden || !shape_hit_test(*it, p.x, p.y, kLinkTolerance)) continue;
      // Only a well-formed web or mail address leaves the program; other
      // link texts (a slide target, "httpd.conf") advance like a click.
      if (platform::check_web_address(*it->link)) {
        out.link = *it->link;
        return;
      }
      break;
    }
  }
  s.advance(deck, now);
}

}  // namespace

ShowOutcome step_show(ShowState& s, const lm::Deck& deck, const ShowInput& in, gui::Rect window, double now) {
  ShowOutcome out;
  const bool kiosk = deck.show.kiosk;

  // 1, 2. Tool keys; a kiosk takes only Escape and no clicks.
  std::vector<ShowKey> keys;
  for (const ShowKey& k : in.keys)
    if (show_key_filter(s.tool, s.strokes, s.current, k.key, k.command) && (!kiosk || k.key == gui::Key::Escape))
      keys.push_back(k);
  const bool primary_click = in.primary_click && !kiosk;
  const bool secondary_click = in.secondary_click && !kiosk;

  // 3. The control bar takes clicks while it shows.
  bool consumed = false;
  // Measured against the pointer's movement in earlier frames, since last_pointer_move is updated
  // only below.
  if (primary_click && in.pointer && now - s.last_pointer_move < kControlBarLinger &&
      control_bar_rect(window).contains(*in.pointer)) {
    consumed = true;
    // A click 100 to the right of the window's left edge gives (100 - 24) / 38 = 2, the pen. The
    // default case takes the last slot and the bar's right edge.
    const int slot = int(std::floor((in.pointer->x - (window.min.x + 24)) / 38));
    const auto toggle = [&](ShowTool t) { s.tool = s.tool == t ? ShowTool::Arrow : t; };
    switch (slot) {
      case 0: s.back(deck.slides, now); break;
      case 1: s.advance(deck, now); break;
      case 2: toggle(ShowTool::Pen); break;
      case 3: toggle(ShowTool::Highlighter); break;
      default: toggle(ShowTool::Laser); break;
    }
  }

  // 4. The pointer's rest.
  if (in.pointer && *in.pointer != s.last_pointer_pos) {
    s.last_pointer_pos = *in.pointer;
    s.last_pointer_move = now;
  }

  // 5, 6. Pointer tools and clicks.
  const Letterbox lb = letterbox(window, {deck.width, deck.height});
  const bool drawing = s.tool == ShowTool::Pen || s.tool == ShowTool::Highlighter;
  // While a pen is active this branch takes the primary button, so a click does not advance. Input
  // without a pointer, as from the presenter view, falls through to the last branch and still
  // steps the show.
  if (drawing && in.pointer) {
    // Points are stored in deck units, so ink keeps its place on the slide when the window changes
    // size.
    const gui::Vec2 p = (*in.pointer - lb.origin) * (1.0f / lb.scale);
    if (in.primary_pressed)
      s.strokes.push_back({{p}, s.current, s.tool == ShowTool::Highlighter});
    else if (in.primary_held && !s.strokes.empty())
      s.strokes.back().points.push_back(p);
  } else if (s.tool == ShowTool::Eraser && in.pointer) {
    if (primary_click && !consumed) erase_ink_strokes_at(s.strokes, s.current, (*in.pointer - lb.origin) * (1.0f / lb.scale));
  } else if (primary_click && !consumed) {
    // One click undoes one state: a blank screen is lifted first, an ended show closes, and
    // otherwise the slide gets the click.
    if (s.blank)
      s.blank = false;
    else if (s.ended)
      out.end = true;
    else
      click_on_slide(s, deck, in.pointer, lb, now, out);
  }

  // 7. The secondary click goes back.
  if (secondary_click && !out.end) s.back(deck.slides, now);

  // 8. Keys.
  for (const ShowKey& k : keys) {
    if (out.end) break;
    if (const int d = digit_of(k.key); d >= 0) {
      // Digits gather until Enter: 1, 2, Enter jumps to index 11 if the deck has at least 12
      // slides. Another key drops them, and a number out of range does nothing.
      if (s.goto_digits.size() < kMaxGotoDigits) s.goto_digits += char('0' + d);
      continue;
    }
    if (k.key != gui::Key::Enter) s.goto_digits.clear();
    const auto forward = [&] {
      if (s.blank)
        s.blank = false;
      else if (s.ended)
        out.end = true;
      else
        s.advance(deck, now);
    };
    switch (k.key) {
      case gui::Key::Enter:
        if (!s.goto_digits.empty()) {
          std::uint64_t n = 0;
          const char* first = s.goto_digits.data();
          const char* last = first + s.goto_digits.size();
          const auto [end, ec] = std::from_chars(first, last, n);
          if (ec == std::errc() && end == last && n > 0 && n <= deck.slides.size()) s.jump(std::size_t(n - 1), now);
          s.goto_digits.clear();
        } else if (!s.blank) {
          // Enter without digits leaves a blank screen alone, unlike the other forward keys.
          forward();
        }
        break;
      case gui::Key::ArrowRight: case gui::Key::ArrowDown: case gui::Key::Space: case gui::Key::PageDown:
      case gui::Key::N:
        forward();
        break;
      case gui::Key::ArrowLeft: case gui::Key::ArrowUp: case gui::Key::Backspace: case gui::Key::PageUp:
      case gui::Key::P:
        if (s.blank)
          s.blank = false;
        else
          s.back(deck.slides, now);
        break;
      case gui::Key::Home:
        if (auto first = find_visible_slide(deck.slides, 0, true)) s.jump(*first, now);
        break;
      case gui::Key::End:
        if (auto last = find_visible_slide(deck.slides, deck.slides.size(), false)) s.jump(*last, now);
        break;
      case gui::Key::B: case gui::Key::Period:
        // Either pair of keys lifts a blank screen, whatever its colour: W on a black screen
        // returns to the slide and does not turn it white.
        s.blank = !s.blank;
        s.blank_color = {0, 0, 0, 255};
        break;
      case gui::Key::W: case gui::Key::Comma:
        s.blank = !s.blank;
        s.blank_color = {255, 255, 255, 255};
        break;
      case gui::Key::Escape: out.end = true; break;
      case gui::Key::Q:
        if (k.command) out.end = true;
        break;
      default: break;
    }
  }

  // 9. Automatic advance once every click of the slide has been given.
  if (!out.end && !s.ended && s.current < deck.slides.size()) {
    std::optional<float> after = deck.slides[s.current].transition.after;
    if (!after && kiosk) after = float(kKioskAdvance);
    // With `after` at 5, the slide changes once more than 6 seconds have passed since step_time.
    // The step test keeps a timed slide from leaving before its click steps are given.
    if (after && s.step >= steps_of(deck, s.current) && now - s.step_time > double(*after) + 1.0) s.advance(deck, now);
  }
  return out;
}

// ============================================================================
// [SECTION] the window's show
// ============================================================================

bool start_slide_show(EditorHost& host, std::optional<ShowState>& show, std::uint64_t start, bool windowed,
                      double now) {
  // The state is built first, so a deck without a visible slide leaves `show` and the text edit
  // untouched.
  auto fresh = new_show(host.deck(), start, windowed, now);
  if (!fresh) return false;
  host.set_text_edit(std::nullopt);
  show = std::move(fresh);
  return true;
}

bool finish_slide_show(EditorHost& host, std::optional<ShowState>& show, double now) {
  if (!show) return false;
  // Moved out and reset at once, so the show is already over when the host is called below.
  ShowState s = std::move(*show);
  show.reset();
  const lm::Deck& deck = host.deck();
  if (!deck.slides.empty()) host.set_current_slide(std::min<std::size_t>(s.current, deck.slides.size() - 1));
  if (s.timings) {
    s.timings->emplace_back(s.current, now - s.slide_start);
    std::vector<std::pair<std::uint64_t, float>> per_slide;
    for (const auto& [index, seconds] : *s.timings) {
      if (index >= deck.slides.size()) continue;
      const std::uint64_t id = deck.slides[index].id;
      // Sums repeated visits by slide id: 4 and 6 seconds on one slide give a single entry of 10,
      // kept in order of first visit.
      auto it = std::find_if(per_slide.begin(), per_slide.end(), [&](const auto& e) { return e.first == id; });
      if (it == per_slide.end())
        per_slide.emplace_back(id, float(seconds));
      else
        it->second += float(seconds);
    }
    host.rehearsal_finished(std::move(per_slide));
  }
  return !s.windowed;
}

namespace {

// Leaves full screen and gives a window that was maximised before the show
// its maximised size back.
void end_show(gui::Frame& frame, EditorHost& host, std::optional<ShowState>& show, double now) {
  // Read before finish_slide_show, which empties `show`.
  const bool maximize = show && show->was_maximized;
  if (finish_slide_show(host, show, now)) {
    frame.send(gui::cmd::Fullscreen{false});
    if (maximize) frame.send(gui::cmd::Maximized{true});
  }
  frame.context().request_repaint();
}

}  // namespace

void slide_show(gui::Frame& frame, EditorHost& host, std::optional<ShowState>& show) {
  if (!show) return;
  gui::Context& ctx = frame.context();
  gui::Input& input = frame.input();
  const double now = input.time;
  const gui::Rect window = frame.screen_rect();
  const ShowInput in = show_input(input);
  // The show takes the window's whole input.
  input.consume_if([](const gui::Event& e) { return std::holds_alternative<gui::KeyEvent>(e) || std::holds_alternative<gui::TextEvent>(e); });

  const ShowOutcome outcome = step_show(*show, host.deck(), in, window, now);
  if (outcome.link) host.open_link(*outcome.link);
  if (outcome.end) {
    // `show` is empty after this, so nothing below may run.
    end_show(frame, host, show, now);
    return;
  }

  const ShowState& s = *show;
  if (s.tool == ShowTool::Pen || s.tool == ShowTool::Highlighter)
    frame.set_cursor(gui::CursorIcon::Crosshair);
  else if (s.tool == ShowTool::Laser || (s.tool == ShowTool::Arrow && now - s.last_pointer_move > kCursorRest))
    frame.set_cursor(gui::CursorIcon::None);

  std::optional<double> repaint;
  gui::CentralPanel().fill(gui::Color32{0, 0, 0, 255}).inner_margin({}).show(frame, [&](const gui::Rect& area) {
    SlidePaint paint{.painter = ImGui::GetWindowDrawList(),
                     .ctx = ctx,
                     .deck = host.deck(),
                     .host = host,
                     .pictures = host.pictures(),
                     .slide_number = s.current + 1,
                     .pixels_per_point = frame.info().pixels_per_point};
    repaint = paint_show_view(paint, s, in.pointer, area, now);
  });
  if (repaint) {
    if (*repaint <= 0)
      ctx.request_repaint();
    else
      ctx.request_repaint_after(*repaint);
  }
  if (host.settings().presenter_view && !s.windowed) {
    const ShowInput from_presenter = presenter_view(frame, host, s, now);
    if (!from_presenter.keys.empty() || from_presenter.primary_click || from_presenter.secondary_click) {
      // This second step runs after the slide was painted, hence the repaint request. Its link
      // need not be read: without a pointer, step_show never sets one.
      if (step_show(*show, host.deck(), from_presenter, window, now).end)
        end_show(frame, host, show, now);
      else
        ctx.request_repaint();
    }
  }
}

}  // namespace lumivo_canvas
