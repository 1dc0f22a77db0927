/*
 * Paints shapes and slides into a real draw list and then inspects what is left there: vertex
 * colours, vertex positions and the clip rectangles of the draw commands. Each test builds its
 * shapes with rect, runs the painter inside the fixture's frame, and reads the list that frame
 * returns. The text editing and slide fitting checks work on returned geometry instead.
 */
#include "lumivo/canvas/paint.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/canvas/tests/canvas_fixture.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

lm::Shape rect(lm::Rect frame, lm::Color fill) {
  lm::Shape s;
  s.frame = frame;
  s.kind.v = lm::Kind::Geom{"rect", {}};
  s.fill = lm::Fill::solid(fill);
  return s;
}

// Compares the packed colour exactly, alpha included, so a faded or blended version of the same
// colour does not count.
bool has_colour(ImDrawList* dl, ImU32 col) {
  for (const ImDrawVert& v : dl->VtxBuffer)
    if (v.col == col) return true;
  return false;
}

class CanvasPaint : public CanvasTest {};


TEST_F(CanvasPaint, NothingAtZeroOpacity) {
  lm::Shape s = rect({10, 10, 50, 50}, lm::Color::rgb(200, 0, 0));
  // Shadow and text are set so that each layer would leave vertices if it ignored the opacity.
  s.shadow = lm::Shadow{lm::Color::rgb(0, 0, 0), 0, 5, 45};
  s.text = lm::TextBody::from_plain_text("Text", {});
  // The first pass fades the shape itself, the second only the animation state; either one at zero
  // must suppress everything.
  for (int which = 0; which < 2; ++which) {
    ImDrawList* dl = frame([&](ImDrawList* d) {
      lm::Shape t = s;
      AnimState st;
      if (which == 0) t.opacity = 0;
      else st.opacity = 0;
      paint_shape(paint(d), t, st);
    });
    ASSERT_NE(dl, nullptr);
    EXPECT_EQ(dl->VtxBuffer.Size, 0) << "not even the shadow or the text";
  }
}

TEST_F(CanvasPaint, TransparentBackgroundsShowOverWhite) {
  lm::Slide slide;
  lm::Gradient g;
  // Neither stop is opaque, so the background alone cannot cover what lies beneath it and the
  // white base is needed.
  g.stops = {{0.0f, lm::Color::rgb(0, 0, 255, 0)}, {1.0f, lm::Color::rgb(0, 0, 255, 128)}};
  slide.background = lm::Fill::gradient(g);
  ImDrawList* dl = frame([&](ImDrawList* d) { paint_slide(paint(d), slide); });
  ASSERT_GT(dl->VtxBuffer.Size, 0);
  EXPECT_EQ(dl->VtxBuffer[0].col, IM_COL32(255, 255, 255, 255)) << "white first";
  slide.background = lm::Fill::solid(lm::Color::rgb(10, 20, 30));
  dl = frame([&](ImDrawList* d) { paint_slide(paint(d), slide); });
  EXPECT_FALSE(has_colour(dl, IM_COL32(255, 255, 255, 255))) << "no white under an opaque colour";
}

TEST_F(CanvasPaint, CallbackSeesVisibleTopLevelShapesInOrder) {
  lm::Slide slide;
  slide.layout = deck.layouts[1].id;  // a layout with placeholders and a decoration
  for (std::uint64_t id : {5, 6, 7}) {
    lm::Shape s = rect({0, 0, 10, 10}, lm::Color::rgb(1, 2, 3));
    s.id = id;
    // Shape 6 is hidden in the model and never reaches the callback; shape 7 is hidden only by the
    // state the callback returns, so it still has to be asked about.
    s.hidden = id == 6;
    slide.shapes.push_back(s);
  }
  std::vector<std::uint64_t> asked;
  frame([&](ImDrawList* d) {
    paint_slide(paint(d), slide, [&](std::uint64_t id) {
      asked.push_back(id);
      AnimState st;
      st.hidden = id == 7;
      return st;
    });
  });
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{5, 7})) << "layout shapes are never animated; hidden are skipped";
}

TEST_F(CanvasPaint, RevealKeepsAFractionFromItsSide) {
  lm::Shape s = rect({100, 0, 200, 100}, lm::Color::rgb(200, 0, 0));
  s.rot = 30;  // the clip ignores the turn
  ImDrawList* dl = frame([&](ImDrawList* d) {
    AnimState st;
    st.reveal = 0.5f;
    st.reveal_side = 1;
    paint_shape(paint(d), s, st);
  });
  bool found = false;
  // The frame spans x 100..300; with the margin it is 98..302, 204 wide. Half of that, kept from
  // the right, starts at 302 - 102 = 200. Commands without elements draw nothing and are skipped,
  // and found makes sure that at least one command was really checked.
  for (const ImDrawCmd& c : dl->CmdBuffer) {
    if (c.ElemCount == 0) continue;
    EXPECT_FLOAT_EQ(c.ClipRect.x, 302 - 0.5f * 204) << "the right half plus the 2 px margin";
    EXPECT_FLOAT_EQ(c.ClipRect.z, 302);
    found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(CanvasPaint, EmptyPlaceholdersShowPromptsOnlyOnTheCanvas) {
  lm::Shape title = rect({10, 10, 300, 60}, lm::Color::rgb(255, 255, 255));
  // Without a fill, the dashed frame and the prompt are all this shape can draw, so an empty
  // vertex buffer proves that both are gone.
  title.fill = lm::Fill::none();
  title.placeholder = lm::Placeholder{lm::PhKind::Title, 0};
  title.text = lm::TextBody::from_plain_text("", {});
  const ImU32 dash = IM_COL32(160, 160, 160, 204);
  for (bool prompts : {true, false}) {
    ImDrawList* dl = frame([&](ImDrawList* d) {
      SlidePaint p = paint(d);
      p.show_prompts = prompts;
      paint_shape(p, title, {});
    });
    EXPECT_EQ(has_colour(dl, dash), prompts);
    EXPECT_EQ(dl->VtxBuffer.Size > 0, prompts) << "no prompt text in thumbnails and the show";
  }
  EXPECT_EQ(placeholder_prompt(host, lm::PhKind::CenterTitle), "Klicken Sie, um Titel hinzuzuf\xC3\xBCgen");
  EXPECT_EQ(placeholder_prompt(host, lm::PhKind::Footer), "Klicken Sie, um Text hinzuzuf\xC3\xBCgen");
  // No draw list is needed here: the layout is computed apart from painting.
  const auto l = text_edit_layout(paint(), title, std::nullopt);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->text->paras[0].text->text, "Klicken Sie, um Titel hinzuzuf\xC3\xBCgen") << "the editor always sees it";
}

TEST_F(CanvasPaint, MissingPicturesAndMediaPlaceholders) {
  lm::Shape pic = rect({0, 0, 40, 30}, lm::Color::rgb(0, 0, 0));
  pic.kind.v = lm::Kind::Picture{"fehlt.png", {}};
  ImDrawList* dl = frame([&](ImDrawList* d) { paint_shape(paint(d), pic, {}); });
  EXPECT_TRUE(has_colour(dl, IM_COL32(0xDC, 0xDE, 0xE2, 255)));

  lm::Shape video = rect({100, 100, 100, 60}, lm::Color::rgb(0, 0, 0));
  video.kind.v = lm::Kind::Media{"v.mp4", "video/mp4", std::nullopt};
  std::vector<float> widths;
  for (float rot : {0.0f, 50.0f}) {
    // The turn changes the video's box but must leave the play mark upright, hence the comparison
    // of the two widths.
    video.rot = rot;
    dl = frame([&](ImDrawList* d) { paint_shape(paint(d), video, {}); });
    EXPECT_TRUE(has_colour(dl, IM_COL32(0x1E, 0x1E, 0x22, 255)));
    float lo = 1e9f, hi = -1e9f;
    // The mask drops alpha, so white vertices of any transparency count, including those of soft
    // edges. This is one reason the width of 1.4 * 60 * 0.12 = 10.08 is checked with a tolerance
    // of 2.
    for (const ImDrawVert& v : dl->VtxBuffer)
      if ((v.col & 0x00FFFFFF) == 0x00FFFFFF) lo = std::min(lo, v.pos.x), hi = std::max(hi, v.pos.x);
    widths.push_back(hi - lo);
  }
  EXPECT_NEAR(widths[0], 1.4f * 60 * 0.12f, 2) << "the play mark: 1.4 r wide, r = 12 % of the smaller side";
  EXPECT_NEAR(widths[0], widths[1], 0.01) << "and unturned";
}

TEST_F(CanvasPaint, GroupsPassOpacityAndStopAtTheModelsDepth) {
  const ImU32 red = IM_COL32(200, 0, 0, 255);
  // Wraps the red rectangle in the given number of groups, from the inside out; its colour
  // therefore appears only if painting gets through every level.
  const auto nested = [&](std::size_t depth) {
    lm::Shape s = rect({0, 0, 20, 20}, lm::Color::rgb(200, 0, 0));
    for (std::size_t i = 0; i < depth; ++i) {
      lm::Shape g = rect({0, 0, 20, 20}, lm::Color::rgb(0, 0, 0));
      g.kind.v = lm::Kind::Group{{std::move(s)}};
      s = std::move(g);
    }
    return s;
  };
  ImDrawList* dl = frame([&](ImDrawList* d) { paint_shape(paint(d), nested(3), {}); });
  EXPECT_TRUE(has_colour(dl, red));
  dl = frame([&](ImDrawList* d) { paint_shape(paint(d), nested(lm::kMaxGroupDepth + 4), {}); });
  EXPECT_FALSE(has_colour(dl, red)) << "members deeper than the model allows are not painted";
  lm::Shape half = nested(1);
  // Only the outer group is faded, so the member must inherit the opacity. Premultiplying 200 by
  // 128 / 255 gives 100 in whole numbers, and dividing back gives 100 * 255 / 128 = 199, not 200.
  half.opacity = 0.5f;
  dl = frame([&](ImDrawList* d) { paint_shape(paint(d), half, {}); });
  EXPECT_TRUE(has_colour(dl, IM_COL32(199, 0, 0, 128))) << "premultiplied (100, 0, 0, 128)";
}

TEST_F(CanvasPaint, EditedTextMapsBothWays) {
  lm::Shape s = rect({100, 50, 200, 80}, lm::Color::rgb(0, 0, 0));
  s.rot = 30;
  s.text = lm::TextBody::from_plain_text("Hallo", {});
  // At scale 2 the text insets of 7.2 and 3.6 become 14.4 and 7.2. The paint origin (5, 7) does
  // not appear in text_origin.
  const auto l = text_edit_layout(paint(nullptr, 2, {5, 7}), s, std::nullopt);
  ASSERT_TRUE(l);
  EXPECT_FLOAT_EQ(l->rotation, 30);
  EXPECT_EQ(l->text_origin, (gui::Vec2{7.2f * 2, 3.6f * 2}));
  // The quad's corners run around the rectangle: 0 to 1 is the top edge, used below for the angle,
  // and 2 is the corner opposite the first, (10, 20), which must survive the way to the screen and
  // back.
  const auto quad = text_edit_quad(*l, {{0, 0}, {10, 20}});
  const gui::Vec2 back = l->point_from_screen(quad[2]);
  EXPECT_NEAR(back.x, 10, 1e-3);
  EXPECT_NEAR(back.y, 20, 1e-3);
  const gui::Vec2 a = quad[1] - quad[0];
  EXPECT_NEAR(std::atan2(a.y, a.x), 30 * 0.017453292f, 1e-4) << "turned with the shape";
  lm::Shape plain = rect({0, 0, 10, 10}, lm::Color::rgb(0, 0, 0));
  EXPECT_FALSE(text_edit_layout(paint(), plain, std::nullopt)) << "no text body";
}

TEST_F(CanvasPaint, ThumbnailsFitTheSlide) {
  // A 16:9 slide is limited by the width here: 300 * 9 / 16 = 168.75, leaving 65.625 above and
  // below.
  const gui::Rect r = fit_slide(deck, {{0, 0}, {300, 300}});
  EXPECT_FLOAT_EQ(r.width(), 300);
  EXPECT_FLOAT_EQ(r.height(), 168.75f);
  EXPECT_FLOAT_EQ(r.min.y, (300 - 168.75f) / 2);
  ImDrawList* dl = frame([&](ImDrawList* d) {
    paint_slide_thumbnail(d, *ctx, host, pictures, deck, 0, {{0, 0}, {300, 300}});
    // Index 99 lies past the last slide; the call must cope with that rather than read a slide
    // that does not exist.
    paint_slide_thumbnail(d, *ctx, host, pictures, deck, 99, {{0, 0}, {300, 300}});
  });
  EXPECT_GT(dl->VtxBuffer.Size, 0);
  for (const ImDrawCmd& c : dl->CmdBuffer)
    if (c.ElemCount) { EXPECT_GE(c.ClipRect.y, r.min.y - 0.01f) << "clipped to the slide"; }
}

}  // namespace
}  // namespace lumivo_canvas::testing
