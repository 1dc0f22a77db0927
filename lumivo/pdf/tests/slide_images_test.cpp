// Slide pictures: sizes, the white picture of an empty selection, decks
// without a usable width, and that the pictures show what the PDF shows
// (compared with pdftoppm's rendering of the same PDF). The pictures are kept
// under artefacts/lumivo_pdf/ for a person to look at.

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/pdf/export.hpp"
#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using namespace pdf_test;
using lumivo_pdf::PdfExportOptions;
using lumivo_pdf::render_slide_images;
using lumivo_pdf::SlideSelection;

// Scores two pictures from 0 (same) to 255, pixel by pixel over red, green and blue; alpha is left
// out. Pictures of different sizes get 255, the largest score there is, so a wrong size fails the
// caller's limit and the loop below can index both buffers with one `i`.
double mean_difference(const Pixels& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
  // Four bytes a pixel, three of them counted: 1920 x 1080 gives 8,294,400 bytes and so 6,220,800
  // differences to average.
  return sum / (a.rgba.size() / 4 * 3);
}

TEST(PdfSlideImages, ShowcaseAt1920PixelsMatchesThePdf) {
  PDF_REQUIRE_TOOL("pdftoppm");
  const lumivo_model::Deck deck = lumivo_canvas::testing::showcase_deck();
  const auto pngs = render_slide_images(deck, fonts(), {}, 1920);
  size_t visible = 0;
  for (const auto& s : deck.slides) visible += s.hidden ? 0 : 1;
  // Hidden slides take no place in the list, so picture `i` is compared with PDF page `i + 1`, not
  // with `deck.slides[i]`.
  ASSERT_EQ(pngs.size(), visible);
  TempDir dir;
  write_file(dir / "s.pdf", export_ok(deck));
  for (size_t i = 0; i < pngs.size(); ++i) {
    const std::string name = "showcase-" + std::to_string(i + 1) + ".png";
    // Written before the checks, so a picture that fails them can still be looked at.
    write_file(artefacts() / name, pngs[i]);
    const auto mine = decode_png(pngs[i]);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->width, 1920u);
    EXPECT_EQ(mine->height, 1080u);
    // pdftoppm at 144 dpi is the same scale (2 pixels per point).
    const std::string prefix = (dir / ("p" + std::to_string(i))).string();
    ASSERT_TRUE(run({"pdftoppm", "-r", "144", "-png", "-singlefile", "-f", std::to_string(i + 1), "-l",
                     std::to_string(i + 1), (dir / "s.pdf").string(), prefix})
                    .ok());
    const auto theirs = decode_png(read_file(prefix + ".png"));
    ASSERT_TRUE(theirs);
    EXPECT_LT(mean_difference(*mine, *theirs), 2.0) << name;
  }
}

TEST(PdfSlideImages, SizesAndEmptySelections) {
  lumivo_model::Deck deck = blank_deck(3);
  // The copies made below inherit the hidden slide, hence 2 pictures from 3 slides in their cases
  // too.
  deck.slides[1].hidden = true;
  deck.slides[0].background = lumivo_model::Fill::solid(lumivo_model::Color::rgb(0, 0, 0));
  struct Case {
    lumivo_model::Deck deck;
    PdfExportOptions options;
    uint32_t width;
    size_t count;
    uint32_t w, h;
    const char* why;
  };
  lumivo_model::Deck no_width = deck;
  no_width.width = 0;
  lumivo_model::Deck four_three = blank_deck(1, 720, 540);
  // Heights follow from width times page height over page width: 800 x 540 / 720 = 600. Without a
  // page width the scale is 1920 / 960 = 2 pixels per point. `range(1, 2)` excludes its end, so it
  // selects only the hidden slide.
  const Case cases[] = {
      {deck, {}, 1920, 2, 1920, 1080, "one picture per visible slide"},
      {deck, {SlideSelection::range(1, 2), false, false}, 1920, 1, 1920, 1080,
       "a hidden slide alone: one white picture"},
      {deck, {SlideSelection::all(), true, false}, 960, 2, 960, 540, "notes are never pictured"},
      {no_width, {}, 1920, 2, 1920, 1080, "no width: the scale of a 960 pt page"},
      {four_three, {}, 800, 1, 800, 600, "the page's proportions"},
  };
  for (const auto& c : cases) {
    const auto pngs = render_slide_images(c.deck, fonts(), c.options, c.width);
    ASSERT_EQ(pngs.size(), c.count) << c.why;
    for (const auto& png : pngs) {
      const auto p = decode_png(png);
      ASSERT_TRUE(p) << c.why;
      EXPECT_EQ(p->width, c.w) << c.why;
      EXPECT_EQ(p->height, c.h) << c.why;
    }
  }
  const auto white = render_slide_images(deck, fonts(), {SlideSelection::range(1, 2), false, false}, 1920);
  write_file(artefacts() / "hidden-range-white.png", white.at(0));
  const auto p = decode_png(white[0]);
  // The steps sample 30 rows of 47 points instead of testing two million pixels.
  for (uint32_t y = 0; y < p->height; y += 37)
    for (uint32_t x = 0; x < p->width; x += 41) ASSERT_TRUE(near(p->at(x, y), {255, 255, 255, 255}, 0));
  const auto black = decode_png(render_slide_images(deck, fonts(), {SlideSelection::range(0, 1), false, false}, 96).at(0));
  EXPECT_TRUE(near(black->at(48, 27), {0, 0, 0, 255}, 0));
}

// An oversized page yields an empty entry instead of being dropped, so later pictures keep their
// index; whoever decodes the list has to expect empty entries.
TEST(PdfSlideImages, PagesTooLargeForAPictureKeepTheirPlace) {
  // 960 x 20000 pt at 1920 pixels would be 40000 pixels high.
  const lumivo_model::Deck tall = blank_deck(2, 960, 20000);
  const auto pngs = render_slide_images(tall, fonts(), {}, 1920);
  ASSERT_EQ(pngs.size(), 2u);
  EXPECT_TRUE(pngs[0].empty());
  EXPECT_TRUE(pngs[1].empty());
}

}  // namespace
