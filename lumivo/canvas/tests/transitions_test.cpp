// Slide transitions: progress and easing, the cells of the cell kinds, and
// what a frame paints (a red slide left, a blue slide entered), read back
// from the draw list; the recording that replays the entered slide per cell.

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/canvas/tests/canvas_fixture.hpp"
#include "lumivo/canvas/transitions.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;
using K = lm::TransitionKind;

// Many expected numbers below are fractions of this size: 540 / 40 = 13.5 for a horizontal bar,
// 960 / 40 = 24 for a vertical one, 960 / 10 = 96 for a checker column.
const gui::Rect kSlide{{0, 0}, {960, 540}};

TEST(TransitionTiming, ProgressEasingAndTheShortestDuration) {
  // 0.025 s into the 0.05 s that stand in for a zero duration is 0.5, so nothing is divided by
  // zero.
  EXPECT_FLOAT_EQ(transition_progress(10.025, 10, 0), 0.5f) << "a duration of 0 counts as 0.05 s";
  EXPECT_FLOAT_EQ(transition_progress(11, 10, 2), 0.5f);
  // Progress is clamped at both ends: a time before the start gives 0, and one long after the end
  // gives 1.
  EXPECT_EQ(transition_progress(9, 10, 2), 0.0f);
  EXPECT_EQ(transition_progress(20, 10, 2), 1.0f);
  // The curve is 1 - (1 - x)^3, so 0.5 gives 1 - 0.125 = 0.875.
  EXPECT_FLOAT_EQ(ease_out(0.5f), 0.875f);
}

TEST(TransitionCells, RandomBarsShowBarsWhoseThresholdIsPassed) {
  // The empty() test comes first because front() may not be called on an empty list. Bar 0's
  // threshold is 13 / 97 = 0.13402, just above 0.134 and just below the 0.1341 used further down.
  EXPECT_TRUE(random_bar_cells(lm::Dir::Left, kSlide, 0.134f).empty() ||
              random_bar_cells(lm::Dir::Left, kSlide, 0.134f).front().y0 != 0)
      << "bar 0 (13/97) not yet at 0.134";
  const auto cells = random_bar_cells(lm::Dir::Left, kSlide, 0.2f);
  std::size_t expected = 0;
  // The thresholds are worked out here a second time, in float with the same strict comparison, so
  // rounding cannot make the two counts differ. Bar 1, for example, has (7919 + 13) % 97 = 75, so
  // it waits until 75 / 97 = 0.773.
  for (int i = 0; i < 40; ++i) expected += float((i * 7919 + 13) % 97) / 97.0f < 0.2f;
  EXPECT_EQ(cells.size(), expected);
  const auto with_zero = random_bar_cells(lm::Dir::Left, kSlide, 0.1341f);
  ASSERT_FALSE(with_zero.empty());
  EXPECT_EQ(with_zero.front(), (TransitionCell{0, 0, 960, 13.5f, 0, 0})) << "horizontal bars, 1/40 of the height";
  const auto up = random_bar_cells(lm::Dir::Up, kSlide, 1.0f);
  // The largest possible threshold is 96 / 97, so at progress 1 all 40 bars are present and up[1]
  // can be read.
  ASSERT_EQ(up.size(), 40u);
  EXPECT_EQ(up[1], (TransitionCell{24, 0, 48, 540, 0, 0})) << "Up: vertical bars";
}

TEST(TransitionCells, CheckerColumnsFillInTurnOddRowsLater) {
  const auto width = [](float e, int row, int col) {
    // Cells are stored row by row, ten to a row, so row 1, column 9 is index 19. The index is
    // valid only because empty cells stay in the list.
    const TransitionCell c = checker_cells(kSlide, e)[std::size_t(row * 10 + col)];
    return c.x1 - c.x0;
  };
  EXPECT_EQ(checker_cells(kSlide, 0).size(), 60u) << "every cell is there, some empty";
  EXPECT_NEAR(width(0.36875f, 1, 9), 0, 1e-3) << "column 9 of an odd row still empty";
  EXPECT_GT(width(0.37f, 1, 9), 0);
  // The cell opens at 0.36875 and is full at 0.99375, a span of 0.625. Growing evenly, it is
  // 0.62125 / 0.625 * 96 = 95.4 wide at 0.99, clearly short of 96.
  EXPECT_LT(width(0.99f, 1, 9), 96 - 0.1f);
  EXPECT_NEAR(width(0.99375f, 1, 9), 96, 1e-3) << "full from 0.99375 on";
  EXPECT_NEAR(width(0.625f, 0, 0), 96, 1e-3);
}

TEST(TransitionCells, BlindsCombCircleAndDiamond) {
  const auto blinds = blind_strips(lm::Dir::Down, kSlide, 0.5f);
  ASSERT_EQ(blinds.size(), 8u);
  // Eight strips of 67.5 put strip 2 at 135, and at progress 0.5 half of it, 33.75, is open.
  EXPECT_EQ(blinds[2], (TransitionCell{0, 135, 960, 135 + 33.75f, 0, 0}));
  const auto comb = comb_teeth(lm::Dir::Left, kSlide, 0.75f);
  ASSERT_EQ(comb.size(), 10u);
  // A quarter of the way is still to go at 0.75, and 960 * 0.25 = 240.
  EXPECT_EQ(comb[0].dx, 240) << "even teeth come from the right";
  EXPECT_EQ(comb[1].dx, -240);
  EXPECT_EQ(comb[1].x0, -240) << "the cell moves with its tooth";
  EXPECT_TRUE(transition_strips(K::Circle, kSlide, 0).empty());
  EXPECT_EQ(transition_strips(K::Circle, kSlide, 1).size(), 60u) << "half the diagonal covers every strip";
  const auto diamond = transition_strips(K::Diamond, kSlide, 0.3f);
  ASSERT_FALSE(diamond.empty());
  for (const auto& c : diamond) EXPECT_NEAR(c.x0 + c.x1, 960, 1e-2) << "centred";
  EXPECT_TRUE(transition_cells(K::Push, lm::Dir::Left, kSlide, 0.5f).empty());
}

// ---- painted frames

class TransitionPaint : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    deck.slides.resize(2);
    deck.slides[0].shapes.clear();
    deck.slides[1].shapes.clear();
    // With the shapes gone, the backgrounds are the source of colour. 220 and 20 lie well inside
    // the limits of 200 and 40 that paint_frame sorts by.
    deck.slides[0].background = lm::Fill::solid(lm::Color::rgb(220, 20, 20));
    deck.slides[1].background = lm::Fill::solid(lm::Color::rgb(20, 20, 220));
  }

  struct Seen {
    std::vector<float> red_x, blue_x;
    bool white = false;
  };
  // The transition is set on slide 1, the one being entered, and a single frame from slide 0 to
  // slide 1 is painted at progress o. The result describes vertices, not pixels.
  Seen paint_frame(K kind, lm::Dir dir, float o) {
    deck.slides[1].transition.kind = kind;
    deck.slides[1].transition.dir = dir;
    ImDrawList* dl = frame([&](ImDrawList* list) { paint_transition(paint(list), 0, 1, kSlide, o); });
    Seen seen;
    for (const ImDrawVert& v : dl->VtxBuffer) {
      // ImGui's default packing keeps red in the lowest byte, blue from bit 16 and alpha from bit
      // 24. Any alpha above 0 counts, so half-faded slides are still seen.
      const std::uint8_t r = v.col & 0xFF, b = (v.col >> 16) & 0xFF, a = v.col >> 24;
      if (a > 0 && r > 200 && b < 40) seen.red_x.push_back(v.pos.x);
      if (a > 0 && b > 200 && r < 40) seen.blue_x.push_back(v.pos.x);
      if (v.col == IM_COL32(255, 255, 255, 255)) seen.white = true;
    }
    return seen;
  }
};

TEST_F(TransitionPaint, FlipShowsNothingOfTheNewSlideBeforeHalfway) {
  // The switch is expected at 0.5 of o itself. An eased 0.49 would already be 1 - 0.51^3 = 0.867.
  auto s = paint_frame(K::Flip, lm::Dir::Left, 0.49f);
  EXPECT_FALSE(s.red_x.empty());
  EXPECT_TRUE(s.blue_x.empty());
  s = paint_frame(K::Flip, lm::Dir::Left, 0.51f);
  EXPECT_TRUE(s.red_x.empty());
  EXPECT_FALSE(s.blue_x.empty());
}

TEST_F(TransitionPaint, FlashIsWhiteOnlyAtItsPeak) {
  EXPECT_TRUE(paint_frame(K::Flash, lm::Dir::Left, 0.5f).white);
  EXPECT_FALSE(paint_frame(K::Flash, lm::Dir::Left, 0.0f).white);
  EXPECT_FALSE(paint_frame(K::Flash, lm::Dir::Left, 1.0f).white);
}

TEST_F(TransitionPaint, PushLeftHalfwayShowsTheNewSlidesLeftHalfOnTheRight) {
  // o with an eased progress of 0.5: 1 - (1 - o)^3 = 0.5.
  const float o = 1 - std::cbrt(0.5f);
  const auto s = paint_frame(K::Push, lm::Dir::Left, o);
  // min_element and max_element return the end of an empty range, which must not be dereferenced.
  ASSERT_FALSE(s.blue_x.empty());
  ASSERT_FALSE(s.red_x.empty());
  EXPECT_NEAR(*std::min_element(s.blue_x.begin(), s.blue_x.end()), 480, 1);
  EXPECT_NEAR(*std::max_element(s.red_x.begin(), s.red_x.end()), 480, 1);
}

TEST_F(TransitionPaint, EveryKindPaintsBothSlidesOrOneAsItShould) {
  // The loop runs through the enumerator values up to Gallery; a kind added after it would not be
  // painted here.
  for (int k = 0; k <= int(K::Gallery); ++k) {
    const auto s = paint_frame(K(k), lm::Dir::Left, 0.6f);
    // For these three the old slide is simply not checked; red vertices would not fail the test.
    const bool only_new = K(k) == K::Cut || K(k) == K::Flip || K(k) == K::Flash;
    EXPECT_FALSE(s.blue_x.empty()) << "kind " << k << " shows the new slide past halfway";
    if (!only_new) { EXPECT_FALSE(s.red_x.empty()) << "kind " << k << " still shows the old one"; }
  }
}

TEST_F(TransitionPaint, ARecordingReplaysWhatWasPaintedWithinTheClip) {
  deck.slides[1].shapes.push_back(lm::Shape{});
  lm::Shape& s = deck.slides[1].shapes.back();
  s.id = deck.new_id();
  s.frame = {100, 100, 200, 100};
  s.fill = lm::Fill::solid(lm::Color::rgb(0, 200, 0));
  int direct = 0, whole = 0, half = 0;
  std::size_t triangles = 0;
  frame([&](ImDrawList* dl) {
    // Index counts stand for the amount drawn, three to a triangle, and each step is measured as
    // the growth of the same buffer.
    const int before = dl->IdxBuffer.Size;
    SlidePaint p = paint(dl);
    p.slide_number = 2;
    paint_slide(p, deck.slides[1]);
    direct = dl->IdxBuffer.Size - before;
    DrawRecording rec(dl);
    SlidePaint into = paint(rec.list());
    paint_slide(into, deck.slides[1]);
    // The recording is finished before its triangles are counted or replayed.
    rec.finish();
    triangles = rec.triangle_count();
    int at = dl->IdxBuffer.Size;
    rec.replay(dl, {{-1000, -1000}, {3000, 3000}}, {0, 0});
    whole = dl->IdxBuffer.Size - at;
    at = dl->IdxBuffer.Size;
    // This clip ends at x = 90, left of the shape that starts at 100, so only background pieces
    // can reach it.
    rec.replay(dl, {{0, 0}, {90, 540}}, {0, 0});
    half = dl->IdxBuffer.Size - at;
  });
  // Pieces drawn under an empty clip never show and are not replayed.
  EXPECT_LE(whole, direct) << "the whole slide: its visible triangles again";
  EXPECT_GE(whole, direct * 3 / 4);
  EXPECT_LE(std::size_t(whole), triangles * 3);
  EXPECT_LT(half, whole) << "the shape lies outside the clip and is left out";
  EXPECT_GT(half, 0) << "the background reaches it";
}

}  // namespace
}  // namespace lumivo_canvas::testing
