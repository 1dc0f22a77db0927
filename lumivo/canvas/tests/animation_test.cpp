// Animation timing: click groups and start offsets, and the per-shape state
// at a step and a time (entrances hidden until they start, Fly from outside
// the slide, Grow's lasting 1.5, the step shown finished after going back).

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/canvas/animation.hpp"

namespace lumivo_canvas {
namespace {

namespace lm = lumivo_model;

// `shape` must be one of the ids 1 to 3 that `slide_with` gives its shapes for the animation to
// act on anything there.
lm::Anim anim(std::uint64_t shape, lm::AnimClass cls, lm::Effect effect, lm::Start start, float duration,
              float delay = 0, lm::Dir dir = lm::Dir::Left) {
  lm::Anim a;
  a.shape = shape;
  a.cls = cls;
  a.effect = effect;
  a.start = start;
  a.duration = duration;
  a.delay = delay;
  a.dir = dir;
  return a;
}

// Three shapes share one frame, and the distances expected of Fly below are worked out from it and
// `kDeck`: changing either changes those numbers.
lm::Slide slide_with(std::vector<lm::Anim> anims) {
  lm::Slide s;
  for (std::uint64_t id : {1, 2, 3}) {
    lm::Shape shape;
    shape.id = id;
    shape.frame = {100, 100, 200, 100};
    s.shapes.push_back(shape);
  }
  s.anims = std::move(anims);
  return s;
}

const gui::Vec2 kDeck{960, 540};
using C = lm::AnimClass;
using E = lm::Effect;
using S = lm::Start;

TEST(ClickGroups, WithAndAfterPreviousFollowTheirClick) {
  const std::vector<lm::Anim> anims = {anim(1, C::Entrance, E::Fade, S::OnClick, 1),
                                       anim(2, C::Entrance, E::Fade, S::WithPrevious, 1, 0.5f),
                                       anim(3, C::Entrance, E::Fade, S::AfterPrevious, 2)};
  const ClickGroups g = click_groups(anims);
  // Entries are pairs of group and start offset. The click opens group 1 at 0 and ends at 1; the
  // second starts with it, plus its delay of 0.5, and ends at 1.5; the third waits for the later
  // of the two ends, so it starts at 1.5. The count of 2 takes in group 0, which needs no click.
  EXPECT_EQ(g.entries, (std::vector<ClickGroup>{{1, 0}, {1, 0.5f}, {1, 1.5f}}));
  EXPECT_EQ(g.count, 2u);
  EXPECT_EQ(click_steps(anims), 1u) << "one step";

  const ClickGroups first_after = click_groups(std::vector<lm::Anim>{anim(1, C::Entrance, E::Fade, S::AfterPrevious, 1, 2)});
  EXPECT_EQ(first_after.entries, (std::vector<ClickGroup>{{0, 2}})) << "before any click: group 0, after its delay";

  const ClickGroups nan = click_groups(std::vector<lm::Anim>{anim(1, C::Entrance, E::Fade, S::OnClick, 1),
                                                             anim(2, C::Entrance, E::Fade, S::WithPrevious, NAN),
                                                             anim(3, C::Entrance, E::Fade, S::AfterPrevious, 1)});
  // The first animation ends at 1 and the second has no usable end, so the third still starts at 1
  // instead of becoming NaN itself.
  EXPECT_EQ(nan.entries[2].start, 1.0f) << "a NaN duration does not move the group's end";
}

TEST(ShapeAnimation, AnEntranceHidesTheShapeUntilItStarts) {
  const lm::Slide s = slide_with({anim(1, C::Entrance, E::Fade, S::OnClick, 1, 0.5f)});
  // The time of 100 s is far past the offset and the duration, yet has no effect while the step is
  // still 0.
  EXPECT_TRUE(shape_animation_state(kDeck, s, 1, 0, 100).hidden) << "step 0: waiting for its click";
  EXPECT_TRUE(shape_animation_state(kDeck, s, 1, 1, 0.4f).hidden) << "its step, before its start offset";
  const AnimState half = shape_animation_state(kDeck, s, 1, 1, 1.0f);
  EXPECT_FALSE(half.hidden);
  // At 1.0 s, 0.5 s of the 1 s duration has run after the offset of 0.5. The easing is 1 - (1 -
  // 0.5)^3, so the opacity is 0.875 and not 0.5.
  EXPECT_NEAR(half.opacity, 1 - std::pow(0.5f, 3.0f), 1e-5) << "eased";
  EXPECT_EQ(shape_animation_state(kDeck, s, 1, 1, kFullyBuilt).opacity, 1);
  EXPECT_FALSE(shape_animation_state(kDeck, s, 2, 0, 0).hidden) << "a shape without animations";
}

// Each row plays one animation on shape 1, at step 1 and the given time. Fly moves the frame just
// past the slide's edge: 960 - 100 = 860 to the right, 100 + 200 = 300 to the left, 540 - 100 =
// 440 downwards. An entrance at time 0 already has its starting offset but is still hidden. The
// Wipe at half its time reveals 0.875, the same easing as the fade above.
TEST(ShapeAnimation, EffectsAtTheirStartMiddleAndEnd) {
  const struct {
    const char* why;
    lm::Anim a;
    float time;
    AnimState want;
  } rows[] = {
      {"Fly from the right starts 860 points right", anim(1, C::Entrance, E::Fly, S::OnClick, 1, 0, lm::Dir::Right), 0,
       {.dx = 860, .hidden = true}},
      {"Fly from the left starts left of the slide", anim(1, C::Entrance, E::Fly, S::OnClick, 1, 0, lm::Dir::Left), 0,
       {.dx = -300, .hidden = true}},
      {"Fly from below", anim(1, C::Entrance, E::Fly, S::OnClick, 1, 0, lm::Dir::Down), 0, {.dy = 440, .hidden = true}},
      {"Float up rises from 40 points below", anim(1, C::Entrance, E::Float, S::OnClick, 1, 0, lm::Dir::Up), 0,
       {.opacity = 0, .dy = -40, .hidden = true}},
      {"Wipe from the bottom", anim(1, C::Entrance, E::Wipe, S::OnClick, 1, 0, lm::Dir::Down), 0.5f,
       {.reveal = 0.875f, .reveal_side = 3}},
      {"Zoom at the start", anim(1, C::Entrance, E::Zoom, S::OnClick, 1), 0, {.opacity = 0, .scale = 0.3f, .hidden = true}},
      {"Grow emphasis ends at 1.5", anim(1, C::Emphasis, E::Grow, S::OnClick, 1), kFullyBuilt, {.scale = 1.5f}},
      {"Pulse returns to 1", anim(1, C::Emphasis, E::Pulse, S::OnClick, 1), kFullyBuilt, {}},
      {"Pulse at its middle", anim(1, C::Emphasis, E::Pulse, S::OnClick, 2), 1, {.scale = 1.12f}},
      {"Teeter returns to 0", anim(1, C::Emphasis, E::Teeter, S::OnClick, 1), kFullyBuilt, {}},
      {"Spin at the end", anim(1, C::Emphasis, E::Spin, S::OnClick, 1), kFullyBuilt, {.rotation = 360}},
      {"an exit played hides", anim(1, C::Exit, E::Fade, S::OnClick, 1), kFullyBuilt, {.opacity = 0, .hidden = true}},
      {"an exit not begun", anim(1, C::Exit, E::Fly, S::OnClick, 1, 0, lm::Dir::Up), 0, {.dy = 0}},
      {"a zero duration counts as 0.01 s", anim(1, C::Entrance, E::Fade, S::OnClick, 0), 0.01f, {}},
      {"Bounce lands", anim(1, C::Entrance, E::Bounce, S::OnClick, 1), kFullyBuilt, {}},
  };
  for (const auto& r : rows) {
    // The slide holds nothing but the row's animation, so fields that `want` leaves out are
    // compared with the defaults of `AnimState`.
    const AnimState got = shape_animation_state(kDeck, slide_with({r.a}), 1, 1, r.time);
    EXPECT_NEAR(got.opacity, r.want.opacity, 1e-4) << r.why;
    EXPECT_NEAR(got.dx, r.want.dx, 1e-3) << r.why;
    EXPECT_NEAR(got.dy, r.want.dy, 1e-3) << r.why;
    EXPECT_NEAR(got.scale, r.want.scale, 1e-4) << r.why;
    EXPECT_NEAR(got.rotation, r.want.rotation, 1e-3) << r.why;
    EXPECT_NEAR(got.reveal, r.want.reveal, 1e-4) << r.why;
    // The side and the hidden flag are discrete, so they must match exactly, while the computed
    // values get a tolerance.
    EXPECT_EQ(got.reveal_side, r.want.reveal_side) << r.why;
    EXPECT_EQ(got.hidden, r.want.hidden) << r.why;
  }
}

TEST(ShapeAnimation, GoingBackShowsEarlierStepsFinishedAndTheCurrentAtItsEnd) {
  // Going back one step counts the step's time from 100 s before.
  const lm::Slide s = slide_with({anim(1, C::Entrance, E::Fly, S::OnClick, 1, 0, lm::Dir::Left),
                                  anim(2, C::Entrance, E::Fade, S::OnClick, 3, 1),
                                  anim(1, C::Exit, E::Fade, S::OnClick, 1)});
  // Shape 1 has two animations. At step 2 its Fly from step 1 counts as finished, whatever the
  // step's time, and its exit waits for step 3, so it stands in place and visible.
  const AnimState one = shape_animation_state(kDeck, s, 1, 2, 100);
  EXPECT_EQ(one.dx, 0) << "step 1 finished";
  EXPECT_FALSE(one.hidden);
  // The fade has a delay of 1 s and lasts 3 s, so it is over after 4 s; a step time of 100 lies
  // well beyond that.
  const AnimState two = shape_animation_state(kDeck, s, 2, 2, 100);
  EXPECT_EQ(two.opacity, 1) << "the current step at its end";
  // The third click starts the exit, which lasts 1 s. The later animation of the shape decides:
  // the finished entrance no longer keeps it visible.
  EXPECT_TRUE(shape_animation_state(kDeck, s, 1, 3, 100).hidden) << "the exit fully played";
}

}  // namespace
}  // namespace lumivo_canvas
