// The editing records' operations: ink shapes and the format painter, each
// one undo step that undo takes back whole.

#include <gtest/gtest.h>

#include "lumivo/canvas/tests/fake_editor.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

TEST(PenStyles, FourPensTheLastForLargerIndices) {
  EXPECT_EQ(pen_style(0).name, "Stift");
  EXPECT_EQ(pen_style(1).color, lm::Color::rgb(220, 30, 40));
  EXPECT_EQ(pen_style(3).width, 14.0f);
  // An index past the end falls back to the last pen, so 99 gives the pen at index 3.
  EXPECT_EQ(pen_style(99).name, "Textmarker");
}

TEST(InkShapes, TopmostWithTheNextIdAndOneStep) {
  FakeEditor host;
  host.deck_ = blank_deck();
  add_rect(host.deck_, {0, 0, 10, 10});
  const lm::Deck before = host.deck_;
  // Read before the call, since adding the shape moves the counter. next_id holds the last id
  // handed out, so the new shape must get one more.
  const std::uint64_t next = host.deck_.next_id;
  const std::uint64_t id = add_ink_shape(host, {{lm::Seg::Move{0, 0}}, {lm::Seg::Line{1, 1}}}, "Blau", 5, 6, 7, 8,
                                         pen_style(2).color, 2, 0);
  EXPECT_EQ(id, next + 1);
  const lm::Shape& s = host.deck_.slides[0].shapes.back();
  EXPECT_EQ(s.id, id);
  EXPECT_EQ(s.name, "Freihand");
  EXPECT_EQ(s.frame, (lm::Rect{5, 6, 7, 8}));
  EXPECT_TRUE(s.fill.is_none());
  EXPECT_EQ(s.line.dash, lm::Dash::Solid);
  EXPECT_EQ(host.steps(), 1u);
  // The fake's snapshot copies the deck as it stands at that moment, so the two are equal only if
  // the snapshot is taken before the shape is appended.
  EXPECT_TRUE(host.undo.back() == before) << "undo brings the slide back as it was";
}

TEST(FormatPainter, AppliesShapeFormatAndRunStyleEachOneStep) {
  FakeEditor host;
  host.deck_ = blank_deck();
  const std::uint64_t plain = add_rect(host.deck_, {0, 0, 10, 10}).id;
  const std::uint64_t text = add_text_box(host.deck_, {0, 20, 100, 30}, "Hallo").id;
  lm::RunStyle bold;
  bold.bold = true;
  // Neither part can take hold here: there is no shape format, and the rectangle has no text for
  // the run style. The snapshot is taken all the same.
  apply_painter_style(host, 0, plain, std::nullopt, bold);
  EXPECT_EQ(host.deck_.slides[0].shapes[0], host.undo.back().slides[0].shapes[0]) << "a run style on a shape without text";
  EXPECT_EQ(host.steps(), 1u) << "still one step";

  const ShapeFormat look{lm::Line{lm::Color::rgb(9, 9, 9), 3}, lm::Fill::solid(lm::Color::rgb(1, 2, 3)),
                         lm::Shadow{lm::Color::rgb(0, 0, 0), 4, 2, 45}, 0.25f};
  apply_painter_style(host, 0, text, look, bold);
  const lm::Shape& t = host.deck_.slides[0].shapes[1];
  EXPECT_EQ(t.fill, look.fill);
  EXPECT_EQ(t.opacity, 0.25f);
  ASSERT_TRUE(t.shadow);
  EXPECT_EQ(t.text->paras[0].runs[0].style.bold, true);
  // The 18 comes from add_text_box. The painter's style sets only bold, so size has to survive the
  // merge.
  EXPECT_EQ(t.text->paras[0].runs[0].style.size, 18.0f) << "unset fields leave the run";
  // A paragraph's end has a style of its own, which must change along with the runs.
  EXPECT_EQ(t.text->paras[0].end.bold, true);

  // No shape has the id 999, so nothing is formatted, yet the count goes from 2 to 3.
  apply_painter_style(host, 0, 999, look, bold);
  EXPECT_EQ(host.steps(), 3u) << "a missing shape still took its snapshot";
}

}  // namespace
}  // namespace lumivo_canvas::testing
