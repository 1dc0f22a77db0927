/*
 * Exercises the deck operations that work on an EditState: rehearsal times, backgrounds, sections,
 * transitions, animations, distribution and chart data. The tests build a small deck, call an
 * operation, then look at the deck and often at the length of the undo stack, because how many
 * steps a call leaves is part of what is promised. Setup writes straight into the deck and so adds
 * no step of its own. The pure helpers for rounding, boxes and distribution plans are checked with
 * plain numbers.
 */
#include "lumivo/edit/deck_steps.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumivo/edit/state.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

namespace lm = lumivo_model;

// Gives a deck with at least the one slide new_deck supplies, whose shapes are removed so that
// tests control the contents. The loop only adds slides, each with a fresh id and the first
// slide's layout. Nothing here goes through an edit operation, which is why later tests can expect
// exactly one undo step after one call.
EditState deck_of(std::size_t slides) {
  EditState s;
  s.doc.deck = lm::new_deck("Talvo", "", "");
  s.doc.deck.slides[0].shapes.clear();
  while (s.doc.deck.slides.size() < slides) {
    lm::Slide slide;
    slide.id = s.doc.deck.new_id();
    slide.layout = s.doc.deck.slides[0].layout;
    s.doc.deck.slides.push_back(slide);
  }
  return s;
}

// The id is the caller's choice and not drawn from the deck, so ids must be kept distinct within a
// slide for lookups to mean anything.
lm::Shape box(std::uint64_t id, lm::Rect frame) {
  lm::Shape shape;
  shape.id = id;
  shape.frame = frame;
  shape.kind.v = lm::Kind::Geom{"rect", {}};
  return shape;
}

TEST(LumivoDeckSteps, RehearsalRounding) {
  struct Case {
    double in;
    float out;
  } cases[] = {{12.34, 12.3f}, {12.36, 12.4f}, {0.05, 0.1f}, {7, 7}, {0, 0}};
  // Times are rounded to tenths, not cut off: 12.34 goes down to 12.3, 12.36 up to 12.4, and 0.05,
  // half way, up to 0.1.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(rehearsal_seconds(c.in), c.out) << c.in;
  EXPECT_EQ(rehearsal_seconds(std::numeric_limits<double>::quiet_NaN()), 0);

  EditState s = deck_of(3);
  const std::uint64_t second = s.doc.deck.slides[1].id;
  // The second entry names an id that is not among the deck's slides; it is passed over without
  // spoiling the first. The stored 12.4 shows that rounding also happens on applying, and the
  // whole list costs one step.
  const std::vector<RehearsalTiming> timings{{second, 12.36f}, {424242, 3}};
  apply_rehearsal_timings(s, timings);
  EXPECT_FLOAT_EQ(*s.doc.deck.slides[1].transition.after, 12.4f);
  EXPECT_FALSE(s.doc.deck.slides[0].transition.after) << "only the slide with that id";
  EXPECT_EQ(s.doc.undo_stack.size(), 1u);
}

TEST(LumivoDeckSteps, BackgroundForAllSlidesAndLayoutsIsOneStep) {
  EditState s = deck_of(4);
  const lm::Fill red = lm::Fill::solid(lm::Color::rgb(200, 0, 0));
  const auto layouts_before = s.doc.deck.layouts;
  set_background_all(s, std::nullopt);
  for (const auto& slide : s.doc.deck.slides) EXPECT_FALSE(slide.background);
  EXPECT_EQ(s.doc.deck.layouts, layouts_before) << "no fill leaves the layouts alone";
  set_background_all(s, red);
  for (const auto& slide : s.doc.deck.slides) EXPECT_EQ(slide.background, red);
  for (const auto& layout : s.doc.deck.layouts) EXPECT_EQ(layout.background, red);
  // A single undo has to bring back both slides and layouts, which fails if the two were recorded
  // as separate steps.
  ASSERT_TRUE(undo(s));
  for (const auto& slide : s.doc.deck.slides) EXPECT_FALSE(slide.background);
  EXPECT_EQ(s.doc.deck.layouts, layouts_before);
  set_background_all(s, red);
  clear_slide_background(s, 2);
  EXPECT_FALSE(s.doc.deck.slides[2].background);
  EXPECT_TRUE(s.doc.deck.slides[1].background);
}

TEST(LumivoDeckSteps, SectionsShowSetupVisibilityAndTransitions) {
  EditState s = deck_of(3);
  s.doc.deck.sections = {{"A", s.doc.deck.slides[0].id}, {"B", s.doc.deck.slides[1].id}};
  const std::size_t steps = s.doc.undo_stack.size();
  // Index 5 is past the two sections, so no name changes, yet a step is recorded. swap_animations
  // behaves differently and records nothing for a missing position.
  rename_section(s, "Neu", 5);
  EXPECT_EQ(s.doc.deck.sections[0].name, "A");
  EXPECT_EQ(s.doc.undo_stack.size(), steps + 1) << "a missing section still leaves the step";
  rename_section(s, "Neu", 1);
  EXPECT_EQ(s.doc.deck.sections[1].name, "Neu");

  set_show_setup(s, true, false);
  EXPECT_TRUE(s.doc.deck.show.looped);
  EXPECT_FALSE(s.doc.deck.show.kiosk);

  s.doc.deck.slides[1].shapes = {box(50, {}), box(51, {})};
  set_all_shapes_hidden(s, 1, true);
  for (const auto& shape : s.doc.deck.slides[1].shapes) EXPECT_TRUE(shape.hidden);

  lm::Transition t;
  t.kind = lm::TransitionKind::Blinds;
  t.dir = lm::Dir::Up;
  t.duration = 1.5f;
  t.after = 4;
  // One slide is hidden beforehand so that the loop below proves hidden slides receive the
  // transition too.
  s.doc.deck.slides[2].hidden = true;
  set_transition_all(s, t);
  for (const auto& slide : s.doc.deck.slides) EXPECT_EQ(slide.transition, t);
  set_slide_transition_kind(s, 0, lm::TransitionKind::Fade);
  EXPECT_EQ(s.doc.deck.slides[0].transition.kind, lm::TransitionKind::Fade);
  EXPECT_EQ(s.doc.deck.slides[0].transition.duration, 1.5f) << "the other fields stay";
}

// Up is the only direction expected to read as vertical; Down reads like Left and Right. Both
// directions written by transition_orientation_dir read back as the orientation they came from.
TEST(LumivoDeckSteps, TransitionOrientation) {
  struct Case {
    lm::Dir stored;
    bool vertical;
  } cases[] = {{lm::Dir::Left, false}, {lm::Dir::Right, false}, {lm::Dir::Up, true}, {lm::Dir::Down, false}};
  for (const auto& c : cases) EXPECT_EQ(transition_is_vertical(c.stored), c.vertical) << int(c.stored);
  EXPECT_EQ(transition_orientation_dir(true), lm::Dir::Up);
  EXPECT_EQ(transition_orientation_dir(false), lm::Dir::Left);
}

TEST(LumivoDeckSteps, AnimationEffectsRemovalAndSwaps) {
  EditState s = deck_of(1);
  s.doc.deck.slides[0].shapes = {box(1, {}), box(2, {}), box(3, {})};
  apply_animation_effect(s, {2, 1}, lm::AnimClass::Entrance, lm::Effect::Fade);
  auto& anims = s.doc.deck.slides[0].anims;
  ASSERT_EQ(anims.size(), 2u);
  EXPECT_EQ(anims[0].shape, 2u) << "selection order";
  EXPECT_EQ(anims[0].dir, lm::Dir::Down);
  EXPECT_EQ(anims[0].start, lm::Start::OnClick);
  EXPECT_FLOAT_EQ(anims[0].duration, 0.6f);
  ASSERT_TRUE(undo(s));
  // The list is read through the deck again instead of through anims, since undo may put other
  // slide storage in place and leave that reference dangling.
  EXPECT_TRUE(s.doc.deck.slides[0].anims.empty()) << "one step for both";

  // A fly from the left becomes a float from below.
  lm::Anim fly;
  fly.shape = 1;
  fly.effect = lm::Effect::Fly;
  fly.dir = lm::Dir::Left;
  lm::Anim exit = fly;
  exit.cls = lm::AnimClass::Exit;
  s.doc.deck.slides[0].anims = {fly, exit};
  // Shape 1 already has an entrance, so it is changed in place and its direction is reset from
  // Left to Down. The exit stays at position 1, as the next lines confirm.
  apply_animation_effect(s, {1}, lm::AnimClass::Entrance, lm::Effect::Float);
  EXPECT_EQ(s.doc.deck.slides[0].anims[0].effect, lm::Effect::Float);
  EXPECT_EQ(s.doc.deck.slides[0].anims[0].dir, lm::Dir::Down);
  EXPECT_EQ(selected_animations(s.doc.deck.slides[0], {1}, lm::AnimClass::Exit), std::vector<std::size_t>{1});
  remove_animations(s, {1}, lm::AnimClass::Exit);
  ASSERT_EQ(s.doc.deck.slides[0].anims.size(), 1u);
  EXPECT_EQ(s.doc.deck.slides[0].anims[0].cls, lm::AnimClass::Entrance);

  // Swaps: positions that exist only.
  apply_animation_effect(s, {2, 3}, lm::AnimClass::Emphasis, lm::Effect::Pulse);
  const auto before = s.doc.deck.slides[0].anims;
  const std::size_t steps = s.doc.undo_stack.size();
  // One entry was left and two were added, so positions run from 0 to 2 and 3 does not exist.
  swap_animations(s, 2, 3);
  EXPECT_EQ(s.doc.deck.slides[0].anims, before);
  EXPECT_EQ(s.doc.undo_stack.size(), steps) << "nothing to swap, no step";
  swap_animations(s, 0, 1);
  EXPECT_EQ(s.doc.deck.slides[0].anims[0], before[1]);
  EXPECT_EQ(s.doc.deck.slides[0].anims[1], before[0]);
  EXPECT_EQ(s.doc.undo_stack.size(), steps + 1);
}

TEST(LumivoDeckSteps, AlignmentBoxSkipsNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The edges are 50 and 360 across, 0 and 55 down; the right edge comes from 300 + 60, giving a
  // width of 310.
  EXPECT_EQ(bounding_box({{50, 10, 100, 20}, {120, 0, 40, 10}, {300, 5, 60, 50}}), (lm::Rect{50, 0, 310, 55}));
  EXPECT_EQ(bounding_box({{nan, 10, 100, 20}, {120, 0, 40, 10}}), (lm::Rect{120, 0, 40, 30}))
      << "the right edge of the first is NaN too; the second's serves";
}

TEST(LumivoDeckSteps, DistributionPlansInTotalOrder) {
  // x = 0 (w 100), 300 (w 100), 150 (w 50): gap 75, the middle one to 175.
  auto plan = plan_distribution({{1, 0, 0, 100, 10}, {2, 300, 0, 100, 10}, {3, 150, 0, 50, 10}}, true);
  ASSERT_TRUE(plan);
  EXPECT_FLOAT_EQ(plan->gap, 75);
  EXPECT_FLOAT_EQ(plan->start, 0);
  EXPECT_EQ(plan->order[1].id, 3u);
  EXPECT_FALSE(plan_distribution({{1, 0, 0, 1, 1}, {2, 5, 0, 1, 1}}, true)) << "two shapes do nothing";

  // Equal coordinates keep their order; NaNs go to the ends by sign.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The false selects y. The negative NaN sorts before the numbers and the positive one after
  // them, while shapes 1 and 3, both at 5, stay in input order.
  plan = plan_distribution({{1, 0, 5, 1, 1}, {2, 0, nan, 1, 1}, {3, 0, 5, 1, 1}, {4, 0, -nan, 1, 1}}, false);
  ASSERT_TRUE(plan);
  std::vector<std::uint64_t> ids;
  for (const auto& p : plan->order) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{4, 1, 3, 2}));
}

TEST(LumivoDeckSteps, DistributeMovesAlongOneAxisInOneStep) {
  EditState s = deck_of(1);
  s.doc.deck.slides[0].shapes = {box(1, {0, 5, 100, 10}), box(2, {300, 7, 100, 10}), box(3, {150, 9, 50, 10})};
  s.selection = {1, 2, 3};
  distribute_selected_shapes(s, true);
  const auto& shapes = s.doc.deck.slides[0].shapes;
  EXPECT_FLOAT_EQ(shapes[2].frame.x, 175);
  EXPECT_FLOAT_EQ(shapes[2].frame.y, 9) << "across the axis nothing moves";
  EXPECT_FLOAT_EQ(shapes[1].frame.x, 300);
  EXPECT_EQ(s.doc.undo_stack.size(), 1u);

  // Widths 100, 50, 80 from 40 with a gap of 20: 40, 160, 230.
  distribute_shapes(s, true, 40, 20, {{1, 0, 0, 100, 0}, {3, 0, 0, 50, 0}, {77, 0, 0, 0, 0}, {2, 0, 0, 80, 0}});
  EXPECT_FLOAT_EQ(shapes[0].frame.x, 40);
  EXPECT_FLOAT_EQ(shapes[2].frame.x, 160);
  EXPECT_FLOAT_EQ(shapes[1].frame.x, 250) << "the missing shape's gap still counts";

  s.selection = {1, 2};
  const std::size_t steps = s.doc.undo_stack.size();
  distribute_selected_shapes(s, false);
  EXPECT_EQ(s.doc.undo_stack.size(), steps) << "two shapes: no step";
}

TEST(LumivoDeckSteps, ChartDataTextOnlyForAChartOnTheSlide) {
  EditState s = deck_of(2);
  lm::Shape chart = box(9, {0, 0, 100, 100});
  chart.kind.v = lm::Chart{};
  s.doc.deck.slides[1].shapes = {chart, box(10, {})};
  // The first row begins with an empty corner cell, so the categories start at the second column.
  // The same call on shape 10, which is not a chart, must leave its kind alone.
  set_chart_data_text(s, 1, 9, "\tQ1\tQ2\nUmsatz\t3\t5", 1);
  const auto& data = std::get<lm::Chart>(s.doc.deck.slides[1].shapes[0].kind.v);
  EXPECT_EQ(data.categories, (std::vector<std::string>{"Q1", "Q2"}));
  set_chart_data_text(s, 1, 10, "\tA\nx\t1", 1);
  EXPECT_TRUE(std::holds_alternative<lm::Kind::Geom>(s.doc.deck.slides[1].shapes[1].kind.v));
}

}  // namespace
}  // namespace lumivo_edit
