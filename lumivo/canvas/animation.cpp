/*
 * Computes how a shape looks at a given click step and time from the slide's animation list. The
 * list is first turned into a group and start time per animation; the entries of one shape are
 * then applied in list order, each building on or replacing what the earlier ones left. The result
 * depends on the arguments alone, so a show can jump or step back without resetting anything.
 * paint_slide_with_animations passes this calculation to the painter as a callback by shape id.
 */
#include "lumivo/canvas/animation.hpp"

#include <algorithm>
#include <cmath>

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

constexpr float kPi = 3.14159265358979f;

// q grows only by numbers: a NaN sum leaves it.
void grow(float& q, float candidate) {
  if (candidate > q) q = candidate;
}

}  // namespace

ClickGroups click_groups(std::span<const lm::Anim> anims) {
  ClickGroups out;
  out.entries.reserve(anims.size());
  std::uint64_t g = 0;
  // p is the start of the latest animation and q the latest end in the group, both in seconds.
  // OnClick lasting 1, WithPrevious with delay 0.5 lasting 2, then AfterPrevious with delay 0.25
  // start at 0, 0.5 and 2.75.
  float p = 0, q = 0;
  for (const lm::Anim& a : anims) {
    switch (a.start) {
      case lm::Start::OnClick:
        ++g;
        p = a.delay;
        if (!std::isnan(p + a.duration)) q = p + a.duration;
        break;
      case lm::Start::WithPrevious:
        // Counts from the start of the animation before it, so the delays of successive
        // WithPrevious entries add up.
        p = p + a.delay;
        grow(q, p + a.duration);
        break;
      case lm::Start::AfterPrevious:
        // Waits for the longest-running animation so far, which need not be the one directly
        // before.
        p = q + a.delay;
        grow(q, p + a.duration);
        break;
    }
    out.entries.push_back({g, p});
  }
  out.count = g + 1;
  return out;
}

std::uint64_t click_steps(std::span<const lm::Anim> anims) {
  return std::uint64_t(std::count_if(anims.begin(), anims.end(), [](const lm::Anim& a) { return a.start == lm::Start::OnClick; }));
}

std::vector<AnimEntry> collect_entries_for_key(std::span<const lm::Anim> anims, const ClickGroups& groups,
                                               std::uint64_t shape_id) {
  // The entries point into anims, so they are valid only while that list stays unchanged.
  std::vector<AnimEntry> out;
  for (std::size_t i = 0; i < anims.size() && i < groups.entries.size(); ++i)
    if (anims[i].shape == shape_id) out.push_back({&anims[i], groups.entries[i].group, groups.entries[i].start});
  return out;
}

AnimState shape_animation_state(gui::Vec2 deck_size, const lm::Slide& slide, std::uint64_t shape_id,
                                std::uint64_t step, float time) {
  const ClickGroups groups = click_groups(slide.anims);
  const std::vector<AnimEntry> entries = collect_entries_for_key(slide.anims, groups, shape_id);
  AnimState st;
  st.hidden = !entries.empty() && entries.front().anim->cls == lm::AnimClass::Entrance;
  const lm::Shape* shape = slide.find_shape(shape_id);
  if (!shape) return st;
  const lm::Rect& f = shape->frame;
  for (const AnimEntry& e : entries) {
    // Group numbers never fall along the list, so nothing after this entry can apply either.
    // Entries of earlier groups keep progress 1 and count as finished.
    if (e.group > step) break;
    const lm::Anim& a = *e.anim;
    float progress = 1;
    if (e.group == step) {
      if (e.start > time) break;
      // The lower bound of 0.01 s keeps a zero duration from dividing by zero.
      progress = std::clamp((time - e.start) / std::max(a.duration, 0.01f), 0.0f, 1.0f);
    }
    // Cubic ease-out, fast at first and slow at the end: progress 0.5 gives 0.875.
    const float eased = 1 - std::pow(1 - progress, 3.0f);
    // Emphasis multiplies the scale or adds to the rotation, so several effects combine. Grow
    // stays at 1.5 times when finished, while Teeter and the default pulse return to where they
    // began.
    if (a.cls == lm::AnimClass::Emphasis) {
      st.hidden = false;
      switch (a.effect) {
        case lm::Effect::Grow: st.scale *= 1 + 0.5f * eased; break;
        case lm::Effect::Spin: st.rotation += 360 * eased; break;
        case lm::Effect::Teeter: st.rotation += 8 * (1 - progress) * std::sin(4 * kPi * progress); break;
        default: st.scale *= 1 + 0.12f * std::sin(kPi * progress); break;
      }
      continue;
    }
    const bool exit = a.cls == lm::AnimClass::Exit;
    // in runs from 0 (away) to 1 (in place), backwards for an exit. r is the part still missing,
    // so one formula below serves both directions.
    const float in = exit ? 1 - eased : eased;
    const float r = 1 - in;
    st.hidden = exit ? progress >= 1 : progress <= 0;
    // Clears what an earlier entrance or exit left behind. Scale and rotation are kept, so a
    // finished emphasis remains visible.
    st.opacity = 1;
    st.dx = st.dy = 0;
    st.reveal = 1;
    st.reveal_side = 0;
    switch (a.effect) {
      case lm::Effect::Appear:
        if (in <= 0) st.hidden = true;
        break;
      case lm::Effect::Fly:
        switch (a.dir) {
          // At r = 1 the shape lies just outside the slide: with x 100 and width 200, dx is -300
          // and the right edge sits at 0.
          case lm::Dir::Left: st.dx = -r * (f.x + f.w); break;
          case lm::Dir::Right: st.dx = r * (deck_size.x - f.x); break;
          case lm::Dir::Up: st.dy = -r * (f.y + f.h); break;
          case lm::Dir::Down: st.dy = r * (deck_size.y - f.y); break;
        }
        break;
      case lm::Effect::Float:
        st.opacity = in;
        st.dy = a.dir == lm::Dir::Up ? r * -40 : r * 40;
        break;
      case lm::Effect::Wipe:
        st.reveal = in;
        st.reveal_side = std::uint8_t(a.dir);
        break;
      case lm::Effect::Zoom:
      case lm::Effect::Grow:
        st.opacity = in;
        st.scale = 0.3f + 0.7f * in;
        break;
      case lm::Effect::Bounce:
        // Starts 120 above the resting place and touches it at progress 1/6, 1/2 and 5/6, with r
        // making each rebound lower.
        st.dy = progress < 1 ? -120 * r * std::abs(std::cos(3 * kPi * progress)) : 0;
        st.opacity = progress > 0 ? std::min(in, 1.0f) : 0;
        break;
      default: st.opacity = in; break;
    }
  }
  return st;
}

void paint_slide_with_animations(SlidePaint paint, std::size_t slide_index, std::uint64_t step, float time) {
  if (slide_index >= paint.deck.slides.size()) return;
  const lm::Slide& slide = paint.deck.slides[slide_index];
  paint.slide_number = slide_index + 1;
  paint.show_prompts = false;
  const gui::Vec2 size{paint.deck.width, paint.deck.height};
  paint_slide(paint, slide, [&](std::uint64_t id) { return shape_animation_state(size, slide, id, step, time); });
}

}  // namespace lumivo_canvas
