/*
 * Checks what layouts, slide size, header and footer, and designs do to the shapes of a deck,
 * mostly on a small deck built in memory. deck_with_layout supplies one slide on a layout with
 * three placeholders, and placeholder builds the shapes for both. The commands under test change
 * the deck in place, and the tests then read back ids, frames and text styles. The last test goes
 * through EditState and the fake host, because it looks at the dialog, the undo steps and the
 * picture reloads.
 */
#include "lumivo/edit/layouts.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Kind;
using lumivo_model::PhKind;
using lumivo_model::Shape;

// Kind and idx together tie a slide's shape to its counterpart on the layout. The text body is set
// even for an empty text, so the shape has a text with nothing in it rather than none.
Shape placeholder(std::uint64_t id, PhKind kind, std::uint32_t idx, lumivo_model::Rect frame, std::string_view text) {
  Shape s = new_shape("P", id, frame, Kind{Kind::Geom{"rect", {}}});
  s.placeholder = lumivo_model::Placeholder{kind, idx};
  s.text = lumivo_model::TextBody::from_plain_text(text, {});
  return s;
}

lumivo_model::Deck deck_with_layout() {
  lumivo_model::Deck d;
  // Lies above the ids the tests give out themselves, so a shape added by a command can be told by
  // its id.
  d.next_id = 100;
  lumivo_model::Layout title;
  // This layout has no shapes. The header and footer test puts a slide on it to have a title
  // slide.
  title.id = 1;
  lumivo_model::Layout layout;
  layout.id = 2;
  layout.shapes = {placeholder(3, PhKind::Title, 0, {50, 20, 860, 80}, "Titel"),
                   placeholder(4, PhKind::Body, 1, {50, 120, 860, 380}, ""),
                   placeholder(5, PhKind::Picture, 2, {500, 120, 400, 300}, "")};
  d.layouts = {title, layout};
  d.slides.push_back({});
  // A slide names its layout by id, not by position: 2 is the second entry of the list.
  d.slides[0].layout = 2;
  return d;
}

TEST(LumivoApplyLayout, KeepsContentDropsEmptyAddsMissing) {
  auto d = deck_with_layout();
  Shape table = new_shape("Tabelle", 20, {0, 0, 10, 10}, Kind{lumivo_model::Table{}});
  table.placeholder = lumivo_model::Placeholder{PhKind::Body, 1};
  Shape picture = new_shape("Bild", 21, {0, 0, 10, 10}, Kind{Kind::Picture{"a.png", {}}});
  picture.placeholder = lumivo_model::Placeholder{PhKind::Picture, 2};
  // Five shapes go in and four remain. The placeholders for title, body and picture are all taken
  // by shapes with content, so nothing is added; the empty subtitle, whose idx 9 the layout does
  // not have, is dropped.
  d.slides[0].shapes = {placeholder(10, PhKind::Title, 0, {1, 1, 1, 1}, " "), table, picture,
                        placeholder(11, PhKind::Subtitle, 9, {}, ""), new_shape("frei", 12, {7, 7, 7, 7}, Kind{})};
  apply_layout(d, 0, 2);
  const auto& shapes = d.slides[0].shapes;
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_EQ(shapes[0].id, 10u) << "one space is content";
  EXPECT_EQ(shapes[0].frame, (lumivo_model::Rect{50, 20, 860, 80})) << "moved to the layout's title";
  EXPECT_EQ(shapes[1].id, 20u) << "a table in a placeholder is content";
  EXPECT_EQ(shapes[2].id, 21u);
  EXPECT_EQ(shapes[2].frame, (lumivo_model::Rect{500, 120, 400, 300}));
  EXPECT_EQ(shapes[3].id, 12u) << "the empty subtitle went, the free shape stays";

  // On an empty slide all three placeholders are added in the layout's order. That their ids run
  // from 101 to 103 also shows that the first call used up none.
  d.slides[0].shapes.clear();
  apply_layout(d, 0, 2);
  ASSERT_EQ(d.slides[0].shapes.size(), 3u);
  EXPECT_EQ(d.slides[0].shapes[0].id, 101u);
  EXPECT_EQ(d.slides[0].shapes[2].id, 103u);
  EXPECT_EQ(d.slides[0].shapes[0].text->plain_text(), "Titel");
}

TEST(LumivoSlideSize, ScalesAndCentres) {
  auto d = deck_with_layout();
  Shape box = new_shape("T", 9, {100, 100, 200, 100}, Kind{Kind::Geom{"rect", {}}});
  lumivo_model::RunStyle style;
  style.size = 18;
  box.text = lumivo_model::TextBody::from_plain_text("x", style);
  d.slides[0].shapes = {box};
  // From 960 by 540 to 720 by 540 the smaller factor counts: 720 / 960 = 0.75. The old content is
  // then 405 high, and half of the remaining 135, 67.5, is put above it, so y is 100 * 0.75 + 67.5
  // = 142.5.
  set_slide_size(d, 720, 540);
  const Shape& s = d.slides[0].shapes[0];
  EXPECT_FLOAT_EQ(s.frame.x, 75);
  EXPECT_FLOAT_EQ(s.frame.y, 75 + 67.5f);
  EXPECT_FLOAT_EQ(s.frame.w, 150);
  EXPECT_FLOAT_EQ(*s.text->paras[0].runs[0].style.size, 13.5f);
  // Here the width stays and the factor is 1, so the text keeps its size. The extra height of 180
  // is shared, which moves the box down by 90.
  set_slide_size(d, 720, 720);
  EXPECT_FLOAT_EQ(d.slides[0].shapes[0].frame.y, 75 + 67.5f + 90);
  EXPECT_FLOAT_EQ(*d.slides[0].shapes[0].text->paras[0].runs[0].style.size, 13.5f);
}

TEST(LumivoHeaderFooter, FollowsTheSlideWidth) {
  // The second row is the first times 720 / 960 = 0.75, apart from y, where the distance to the
  // lower edge is scaled: 540 - 504 = 36 becomes 27, and 540 - 27 = 513.
  struct Row {
    float width, height;
    float date_x, footer_x, number_x, y, h, size;
  } rows[] = {
      {960, 540, 60, 280, 720, 504, 24, 12},
      {720, 540, 45, 210, 540, 513, 18, 9},
  };
  for (const auto& r : rows) {
    auto d = deck_with_layout();
    d.width = r.width;
    d.height = r.height;
    d.slides.push_back({});
    d.slides[1].layout = 1;  // the title layout
    d.slides[1].shapes = {placeholder(50, PhKind::Footer, 16, {}, "alt")};
    // Run twice on purpose: the second run has to replace the items of the first, not add to them.
    apply_header_footer(d, true, true, true, "Fuß\nzweite", true, "16.12.2026");
    apply_header_footer(d, true, true, true, "Fuß\nzweite", true, "16.12.2026");
    const auto& shapes = d.slides[0].shapes;
    ASSERT_EQ(shapes.size(), 3u) << "one set of items after two runs";
    EXPECT_FLOAT_EQ(shapes[0].frame.x, r.date_x);
    EXPECT_FLOAT_EQ(shapes[1].frame.x, r.footer_x);
    EXPECT_FLOAT_EQ(shapes[2].frame.x, r.number_x);
    EXPECT_FLOAT_EQ(shapes[2].frame.x + shapes[2].frame.w, r.width - 60 * r.width / 960) << "right margin as at 960";
    EXPECT_FLOAT_EQ(shapes[1].frame.x * 2 + shapes[1].frame.w, r.width) << "the footer is centred";
    EXPECT_FLOAT_EQ(shapes[0].frame.y, r.y);
    EXPECT_FLOAT_EQ(shapes[0].frame.h, r.h);
    EXPECT_FLOAT_EQ(*shapes[0].text->paras[0].runs[0].style.size, r.size);
    EXPECT_EQ(shapes[1].text->paras.size(), 2u);
    EXPECT_EQ(shapes[1].text->paras[0].align, lumivo_model::Align::Center);
    EXPECT_EQ(shapes[1].text->paras[1].align, lumivo_model::Align::Left) << "only the first paragraph is centred";
    EXPECT_EQ(shapes[2].placeholder, (lumivo_model::Placeholder{PhKind::Number, 17}));
    EXPECT_TRUE(d.slides[1].shapes.empty()) << "title slides lose their old items and get none";
  }
}

TEST(LumivoHeaderFooter, DialogStateAndDesign) {
  EditState s;
  test::FakeHost host;
  s.doc.deck = deck_with_layout();
  s.doc.deck.slides[0].shapes = {placeholder(50, PhKind::Footer, 16, {}, "Firma")};
  // The dialog starts from what the slides hold: the footer placeholder gives the text and its
  // tick, and with no date item the date is off.
  header_footer_dialog(s);
  auto* d = std::get_if<AppDialog::HeaderFooter>(&s.dialog->v);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->footer_text, "Firma");
  EXPECT_TRUE(d->footer);
  EXPECT_FALSE(d->date);
  EXPECT_TRUE(d->skip_title);

  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  // Applying the design already in use still makes one undo step and reloads the pictures once.
  apply_design(s, host, s.doc.deck.theme.name);
  EXPECT_EQ(s.doc.undo_stack.size(), 1u);
  EXPECT_EQ(host.picture_reloads, 1);
}

}  // namespace
}  // namespace lumivo_edit
