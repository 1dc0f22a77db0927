/*
 * Checks how a converted body is measured and drawn: text sizes, link ranges, picture and table
 * geometry, then whole bodies in a headless window. The first tests call the pure helpers with
 * plain numbers. The later ones go through a scene that converts HTML once and draws the resulting
 * blocks again in each frame, with pictures found by their accessible text and opened links
 * collected in a list. The last one compares the height of a text drawn whole with that of the
 * same text cut into pieces.
 */
#include "orbisk/html/render.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "../../ui/tests/harness.hpp"
#include "orbisk/html/dom.hpp"
#include "orbisk/html/pieces.hpp"
#include "orbisk/html/plain.hpp"

namespace orbisk_html {
namespace {

// An empty size or link means that the run has none of its own, which is different from a size of
// 0 or an empty address.
InlineRun run(std::string text, std::optional<float> size = {}, std::optional<std::string> link = {}) {
  InlineRun r;
  r.text = std::move(text);
  r.size = size;
  r.link = std::move(link);
  return r;
}

// In body text 28 comes out as 29, while 40 stops at 30 and 6 is lifted to 11. In a heading the
// run's small size does not pull it below the heading's own 14.5 * 1.5 = 21.75.
TEST(BodyRendering, RunSizes) {
  EXPECT_FLOAT_EQ(run_pixel_size(run("a", 28), 14.5f, false), 29);
  EXPECT_FLOAT_EQ(run_pixel_size(run("a", 40), 14.5f, false), 30);
  EXPECT_FLOAT_EQ(run_pixel_size(run("a", 6), 14.5f, false), 11);
  EXPECT_FLOAT_EQ(run_pixel_size(run("a", 6), 14.5f * 1.5f, true), 21.75f) << "a level 1 heading";
  EXPECT_FLOAT_EQ(run_pixel_size(run("a"), 14.5f, false), 14.5f);
}

TEST(BodyRendering, NeighbouringRunsOfOneTargetFormOneLink) {
  std::vector<LinkRange> links;
  InlineRun bold = run("ab", {}, "https://x.example");
  // A change of style splits the text into runs but must not split the link.
  bold.bold = true;
  paragraph_job({run("go "), run("hé", {}, "https://x.example"), bold, run(" and "), run("y", {}, "https://y.example")},
                14.5f, false, BlockAlign::Left, 400, &links);
  ASSERT_EQ(links.size(), 2u);
  // Positions count characters, not bytes: "go " takes 0 to 2, "hé" and "ab" take 3 to 6, and the
  // end is 7. Counted in UTF-8 bytes the end would be 8.
  EXPECT_EQ(links[0], (LinkRange{"https://x.example", 3, 7, "héab"}));
  EXPECT_EQ(link_at(links, 7), 0u) << "just after the last character still hits";
  EXPECT_EQ(link_at(links, 3), 0u);
  EXPECT_FALSE(link_at(links, 2));
  // " and " fills 7 to 11, so the second link starts at 12.
  EXPECT_EQ(link_at(links, 12), 1u);
}

TEST(BodyRendering, Geometry) {
  // A picture too wide for the space shrinks with its proportions kept, here by half. If only one
  // side is given, the other follows from the ratio of 2 to 1.
  EXPECT_EQ(image_display_size({1200, 600}, {}, {}, 600), (gui::Vec2{600, 300}));
  EXPECT_EQ(image_display_size({1200, 600}, 100.f, {}, 600), (gui::Vec2{100, 50}));
  EXPECT_EQ(image_display_size({100, 50}, {}, 100.f, 600), (gui::Vec2{200, 100}));
  EXPECT_EQ(placeholder_size({}, {}, 600), (gui::Vec2{220, 56}));
  EXPECT_EQ(placeholder_size({}, {}, 150), (gui::Vec2{150, 56}));
  // A width of 5 is raised to 60 even though only 40 is available, and a height of 500 is held at
  // 160.
  EXPECT_EQ(placeholder_size(5.f, 500.f, 40), (gui::Vec2{60, 160}));
  EXPECT_FLOAT_EQ(list_indent(0), 6);
  // 6 + 9 * 12 = 114.
  EXPECT_FLOAT_EQ(list_indent(9), 114);
  BodyBlock::Table t;
  t.rows = {std::vector<TableCell>(20), {TableCell{{}, {}, 0, false}}};
  // The longest row decides the number of columns; the second row has a single cell.
  EXPECT_EQ(table_columns(t), 20u);
  // 700 / 20 would be 35, so the minimum of 60 applies and the table grows wider than its space.
  // Two columns share 700 less 2, which gives 349 each.
  EXPECT_FLOAT_EQ(table_column_width(20, 700), 60);
  EXPECT_FLOAT_EQ(table_column_width(2, 700), 349);
}

// A body drawn in a headless window, with the pointer scripted.
struct Scene {
  orbisk_ui::test::Harness h{{900, 700}};
  BodyModel model;
  std::vector<std::pair<std::string, std::string>> opened;
  // An empty optional stands for a picture that may not be shown; an empty ImageLookup inside it
  // stands for one still loading. It is read anew in each frame, so a test can swap it midway and
  // draw again.
  std::function<std::optional<ImageLookup>(const ImageSource&)> resolve = [](const ImageSource&) {
    return std::optional<ImageLookup>{};
  };
  explicit Scene(std::string html) : model(html_to_body(html)) {
    // Captures this, so a scene must stay where it was constructed.
    h.body = [this](gui::Frame& f) {
      BodyRenderContext ctx;
      ctx.id = gui::Id::from_text("scene");
      ctx.resolve_image = resolve;
      ctx.open_link = [this](const std::string& t, const std::string& x) { opened.push_back({t, x}); };
      render_body(f, ctx, model.blocks, 14.5f, 600);
    };
    h.frames(2);
  }
  std::optional<gui::Rect> picture(std::string_view text) const {
    auto n = h.find(gui::Role::Image, text);
    return n ? n->rect : std::nullopt;
  }
};

TEST(BodyRendering, QuotesIndentByDepthUpToFour) {
  // Seven nested quotes, with one picture outside and one in the innermost, so the difference of
  // their left edges is the whole indent: 48, or four steps of 12.
  Scene s("<img src='cid:a' alt='flat'><blockquote><blockquote><blockquote><blockquote><blockquote><blockquote>"
          "<blockquote><img src='cid:b' alt='deep'></blockquote></blockquote></blockquote></blockquote></blockquote>"
          "</blockquote></blockquote>");
  auto flat = s.picture("flat"), deep = s.picture("deep");
  ASSERT_TRUE(flat && deep);
  EXPECT_FLOAT_EQ(deep->min.x - flat->min.x, 48) << "depth 7 looks like depth 4";
}

TEST(BodyRendering, PicturesShowPlaceholdersUntilReady) {
  Scene s("<img src='https://x.example/a.png'><img src='cid:p' alt='Plan'>");
  // Without an alt text the picture goes by the general word "Bild".
  auto blocked = s.picture("Bild");
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->size(), (gui::Vec2{220, 56}));
  EXPECT_TRUE(s.picture("Plan"));
  s.resolve = [](const ImageSource&) { return std::optional<ImageLookup>{ImageLookup{}}; };
  s.h.frames(2);
  EXPECT_TRUE(s.picture("\u2026")) << "loading";
}

TEST(BodyRendering, AClickOnALinkReportsItsJoinedText) {
  Scene s("<p><a href='https://x.example/a'>Hello <b>world</b></a></p>");
  // The pointer is moved there first, so the link is already hovered when the button goes down.
  s.h.move({10 + 30, 10 + 10});
  s.h.click({10 + 30, 10 + 10});
  ASSERT_EQ(s.opened.size(), 1u);
  EXPECT_EQ(s.opened[0], (std::pair<std::string, std::string>{"https://x.example/a", "Hello world"}));
}

TEST(BodyRendering, ADragSelectsTextThatCopies) {
  Scene s("<p><a href='https://x.example/a'>Hello</a> world and more</p>");
  auto* hb = s.h.hb;
  const gui::ViewportId w = gui::kRootViewport;
  // Each event gets frames of its own, so that press, movement and release are seen one after the
  // other, as in a real drag.
  hb->push(w, gui::PointerMovedEvent{{11, 20}});
  s.h.frames(2);
  hb->push(w, gui::PointerButtonEvent{{11, 20}, gui::PointerButton::Primary, true});
  s.h.frames(2);
  hb->push(w, gui::PointerMovedEvent{{200, 20}});
  s.h.frames(2);
  hb->push(w, gui::PointerButtonEvent{{200, 20}, gui::PointerButton::Primary, false});
  s.h.frames(2);
  EXPECT_TRUE(s.opened.empty()) << "a drag over a link does not open it";
  // The selection has to outlast the release, since copying comes only afterwards.
  hb->push(w, gui::CopyEvent{});
  s.h.frames(2);
  const std::string copied = s.h.ctx->clipboard_text();
  EXPECT_TRUE(copied.starts_with("Hello world")) << copied;
}

TEST(BodyRendering, LongBodiesSkipWhatCannotBeSeen) {
  std::string html;
  // The picture in each paragraph serves as a probe: it has an accessibility node only if its
  // paragraph was laid out.
  for (int i = 0; i < 3000; ++i) html += "<p>Paragraph " + std::to_string(i) + " <img src='cid:x' alt='p" + std::to_string(i) + "'></p>";
  Scene s(html);
  EXPECT_TRUE(s.picture("p0"));
  EXPECT_FALSE(s.picture("p2999")) << "far below the window, not laid out";
}

// A long paragraph and a long preformatted text cut into pieces (the body
// job's) take the room they took whole: one below the other, no space
// between the pieces, one box around the preformatted ones.
TEST(BodyRendering, PiecesOfALongTextLieAsTheTextDid) {
  std::string lines;
  for (int i = 0; i < 1500; ++i) lines += "Zeile " + std::to_string(i) + " eines langen Protokolls\n";
  for (BodyModel whole : {plain_text_to_body(lines), html_to_body("<p>davor</p><pre>" + lines + "</pre><p>danach</p>")}) {
    BodyModel cut = whole;
    cut_long_blocks(cut);
    // Makes sure that the text really was cut into several pieces; otherwise both heights would
    // agree without proving anything.
    ASSERT_GT(cut.blocks.size(), whole.blocks.size() + 5);
    float height[2] = {};
    for (int k = 0; k < 2; ++k) {
      // A new window for each variant, so nothing remembered from drawing the first can affect the
      // second.
      orbisk_ui::test::Harness h{{900, 700}};
      h.body = [&](gui::Frame& f) {
        const float top = ImGui::GetCursorPosY();
        render_body(f, BodyRenderContext{}, (k == 0 ? whole : cut).blocks, 14.5f, 600);
        // The cursor's way down is the room the body takes, including parts below the window that
        // are skipped in drawing. The second frame overwrites the value of the first.
        height[k] = ImGui::GetCursorPosY() - top;
      };
      h.frames(2);
    }
    EXPECT_GT(height[0], 1500 * 14.f);
    // Each item starts on a whole pixel: at most one less per piece.
    EXPECT_NEAR(height[1], height[0], float(cut.blocks.size() - whole.blocks.size()));
  }
}

}  // namespace
}  // namespace orbisk_html
