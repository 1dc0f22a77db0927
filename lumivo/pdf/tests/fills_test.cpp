// Fills and pictures: which JPEGs pass through byte for byte, that each
// picture is embedded once per adjustment set, soft masks only where needed,
// crops, tiles and gradients. The PDF's images are listed by pdfimages; the
// painting itself is checked on a cairo image and, for the gradient, on the
// PDF as mutool renders it.

#include "lumivo/pdf/fills.hpp"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "lumivo/pdf/tests/pdf_fixture.hpp"
#include "shared/platform/picture.hpp"

namespace {

using namespace pdf_test;
using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Gradient;
using lumivo_pdf::jpeg_pass_through_frame;

// A picture whose left half is red and right half blue, with the alpha given.
platform::picture::Image halves(uint32_t w, uint32_t h, uint8_t alpha = 255) {
  // Widening to size_t before multiplying keeps the byte count from wrapping at 32 bits.
  platform::picture::Image img{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[(size_t{y} * w + x) * 4];
      // The division rounds down, so an odd width gives the extra column to blue. The smallest
      // useful picture, 2 x 1, is one red and one blue pixel.
      const bool left = x < w / 2;
      // The colours are not scaled by alpha: a half-transparent red is still stored as 220, 20,
      // 20.
      p[0] = left ? 220 : 20, p[1] = 20, p[2] = left ? 20 : 220, p[3] = alpha;
    }
  return img;
}

// The encoder's result is dereferenced at once, so both helpers are for images that are known to
// encode.
std::vector<uint8_t> png(const platform::picture::Image& img) { return *platform::picture::encode_png(img); }
std::vector<uint8_t> jpeg(const platform::picture::Image& img) { return *platform::picture::encode_jpeg(img, 90); }

// Takes the deck as mutable because it draws a new id from it, but does not add the shape: the
// caller pushes it onto a slide. The fill is none so that only the picture itself paints.
lumivo_model::Shape picture_shape(lumivo_model::Deck& deck, const std::string& media, lumivo_model::Rect frame) {
  lumivo_model::Shape s;
  s.id = deck.new_id();
  s.frame = frame;
  s.kind.v = lumivo_model::Kind::Picture{media, {}};
  s.fill = Fill::none();
  return s;
}

// pdfimages -list rows: (type, encoding, object number).
struct ImageRow {
  std::string type, enc;
  int object = 0;
};
std::vector<ImageRow> images(const fs::path& pdf) {
  std::vector<ImageRow> out;
  std::istringstream in(run({"pdfimages", "-list", pdf.string()}).out);
  std::string line;
  for (int i = 0; std::getline(in, line); ++i) {
    // The first two lines are the table's heading and rule.
    if (i < 2 || line.empty()) continue;
    std::istringstream row(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp;
    int object = 0;
    // Extraction goes strictly by column, and the object number is the eleventh. Every column
    // before it must be read even though only the type and encoding are kept.
    row >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
    out.push_back({type, enc, object});
  }
  return out;
}

// An image shown on ten pages gives ten rows with one object number, so the size of this set
// counts what is really embedded. Masks are listed as rows of their own with type "smask".
std::set<int> objects(const std::vector<ImageRow>& rows, std::string_view type = "image") {
  std::set<int> s;
  for (const auto& r : rows)
    if (r.type == type) s.insert(r.object);
  return s;
}

// A JPEG header: SOI, an APP0 segment, then a frame header.
std::vector<uint8_t> jpeg_header(uint8_t sof, uint8_t precision, uint16_t h, uint16_t w, uint8_t comps) {
  // These are 20 bytes: two for SOI, two for the APP0 marker and the 16 its length field states.
  // The frame marker therefore starts at offset 20, on which the cases below rely when they edit a
  // header.
  std::vector<uint8_t> b{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  // From offset 20: marker, two length bytes, precision at 24, height at 25 and 26, width at 27
  // and 28, component count at 29. Height comes before width. The length 0x11 and the three
  // component entries stay the same for any comps; only the count byte changes.
  const std::vector<uint8_t> frame{0xFF, sof, 0x00, 0x11, precision, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8),
                                   uint8_t(w), comps, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
  b.insert(b.end(), frame.begin(), frame.end());
  return b;
}

TEST(PdfFills, JpegFramesThatMayPassThrough) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool passes;
    const char* why;
  };
  auto fill_bytes = jpeg_header(0xC0, 8, 10, 20, 3);
  // The marker then reads FF FF FF C0. JPEG allows extra FF bytes before a marker, so the parser
  // has to step over them.
  fill_bytes.insert(fill_bytes.begin() + 20, {0xFF, 0xFF});
  auto scan_first = jpeg_header(0xC0, 8, 10, 20, 3);
  // Offset 21 is the marker's second byte; DA turns the frame header into a start of scan.
  scan_first[21] = 0xDA;
  auto truncated = jpeg_header(0xC0, 8, 10, 20, 3);
  // Keeps offsets 0 to 25, so the data ends between the two bytes of the height.
  truncated.resize(26);
  // The oversized case fits the header's 16-bit fields: 40000 x 40000 is 1.6 billion pixels, so
  // only a check of the product can turn it down.
  const Case cases[] = {
      {jpeg_header(0xC0, 8, 10, 20, 3), true, "baseline colour"},
      {jpeg_header(0xC0, 8, 10, 20, 1), true, "baseline grey"},
      {jpeg_header(0xC1, 8, 10, 20, 3), true, "extended sequential"},
      {jpeg_header(0xC2, 8, 10, 20, 3), true, "progressive"},
      {fill_bytes, true, "fill bytes before a marker"},
      {jpeg_header(0xC0, 8, 10, 20, 4), false, "CMYK is decoded"},
      {jpeg_header(0xC3, 8, 10, 20, 3), false, "lossless"},
      {jpeg_header(0xC9, 8, 10, 20, 3), false, "arithmetic coding"},
      {jpeg_header(0xC0, 12, 10, 20, 3), false, "12 bits"},
      {jpeg_header(0xC0, 8, 0, 20, 3), false, "height given later in the scan"},
      {jpeg_header(0xC0, 8, 40000, 40000, 3), false, "past the platform's pixel limit"},
      {scan_first, false, "image data before the frame header"},
      {truncated, false, "cut inside the frame header"},
      {{0xFF, 0xD8}, false, "nothing but the signature"},
      {{0x89, 'P', 'N', 'G'}, false, "no JPEG"},
  };
  for (const auto& c : cases) {
    const auto f = jpeg_pass_through_frame(c.bytes);
    EXPECT_EQ(f.has_value(), c.passes) << c.why;
  }
  // Width and height differ so that reading them in the wrong order would show.
  const auto f = jpeg_pass_through_frame(jpeg_header(0xC0, 8, 10, 20, 1));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->width, 20u);
  EXPECT_EQ(f->height, 10u);
  EXPECT_EQ(f->components, 1);
}

TEST(PdfFills, JpegPassesThroughByteForByteUnlessAdjustedOrInFallback) {
  PDF_REQUIRE_TOOL("pdfimages");
  lumivo_model::Deck deck = blank_deck(3);
  const std::vector<uint8_t> bytes = jpeg(halves(64, 32));
  const std::string name = deck.add_media(bytes, "jpg");
  // The three slides share one media name. The first two use it unchanged, and the third gets an
  // adjustment that changes its pixels and so rules out the original bytes.
  for (auto& slide : deck.slides) slide.shapes.push_back(picture_shape(deck, name, {10, 10, 200, 100}));
  deck.slides[2].shapes[0].adjust.brightness = 0.2f;

  TempDir dir;
  write_file(dir / "normal.pdf", export_ok(deck));
  const auto rows = images(dir / "normal.pdf");
  // Rows come in page order with one picture to a page, so row i belongs to slide i.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].enc, "jpeg");
  EXPECT_EQ(rows[0].object, rows[1].object) << "one image for both slides";
  EXPECT_EQ(rows[2].enc, "image") << "the adjusted picture is decoded";
  // With -j, pdfimages writes a JPEG stream out as it is stored, which makes a comparison with the
  // source bytes possible. It names the first image x-000.jpg after the prefix.
  ASSERT_TRUE(run({"pdfimages", "-j", "-f", "1", "-l", "1", (dir / "normal.pdf").string(), (dir / "x").string()}).ok());
  EXPECT_EQ(read_file(dir / "x-000.jpg"), bytes);

  write_file(dir / "fallback.pdf", export_ok(deck, {}, true));
  for (const auto& r : images(dir / "fallback.pdf")) EXPECT_EQ(r.enc, "image");
}

TEST(PdfFills, EachPictureOnceSoftMasksOnlyWhenNeededCmykDecoded) {
  PDF_REQUIRE_TOOL("pdfimages");
  lumivo_model::Deck deck = blank_deck(10);
  const std::string opaque = deck.add_media(png(halves(40, 20)), "png");
  const std::string clear = deck.add_media(png(halves(40, 20, 128)), "png");
  // Ten uses of one picture must still come to one object.
  for (auto& slide : deck.slides) slide.shapes.push_back(picture_shape(deck, opaque, {10, 10, 200, 100}));
  auto brighter = picture_shape(deck, opaque, {300, 10, 200, 100});
  brighter.adjust.brightness = 0.2f;
  deck.slides[3].shapes.push_back(brighter);
  deck.slides[4].shapes.push_back(picture_shape(deck, clear, {300, 200, 200, 100}));
  // The transparent picture is used a second time, as a tiled background, and is expected to share
  // the object and the mask of the shape on the slide before.
  deck.slides[5].background = Fill::picture(clear, true);
  // CMYK JPEGs carry inverted or unusual colour too often: always decoded.
  const auto cmyk = run({"/usr/bin/python3", "-c",
                         "import sys,io\nfrom PIL import Image\nb=io.BytesIO()\n"
                         "Image.new('CMYK',(16,8),(0,255,255,0)).save(b,'JPEG')\nsys.stdout.buffer.write(b.getvalue())"});
  // Making the CMYK file needs Python with Pillow. Where that fails, the picture is left out and
  // the expected count below drops from 4 to 3.
  if (cmyk.ok()) {
    const std::string name = deck.add_media(std::vector<uint8_t>(cmyk.out.begin(), cmyk.out.end()), "jpg");
    deck.slides[6].shapes.push_back(picture_shape(deck, name, {300, 300, 100, 50}));
  }

  TempDir dir;
  write_file(dir / "out.pdf", export_ok(deck));
  const auto rows = images(dir / "out.pdf");
  EXPECT_EQ(objects(rows).size(), cmyk.ok() ? 4u : 3u) << "plain, brighter, transparent (and CMYK)";
  EXPECT_EQ(objects(rows, "smask").size(), 1u) << "only the transparent picture has a mask";
  // Holds for the CMYK picture too, although it came in as a JPEG.
  for (const auto& r : rows) EXPECT_NE(r.enc, "jpeg");
}

TEST(PdfFills, CropsFillTheFrameWithTheVisiblePart) {
  lumivo_model::Deck deck = blank_deck(1);
  // Four columns, red red blue blue: cutting a quarter from each side leaves one red and one blue
  // column, each stretched to 50 pt.
  const std::string name = deck.add_media(png(halves(4, 2)), "png");
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  {
    // Left and right quarters cut away: red | blue over the 100 pt frame at
    // x = 100, and nothing outside it.
    Canvas canvas(300, 60);
    // draw_picture paints its frame from the origin, so moving the origin places it. Pixel 110 is
    // then 10 pt into the frame and pixel 190 is 90 pt in. The tolerance of 30 allows for blending
    // where the enlarged colours meet.
    cairo_translate(canvas.cr(), 100, 5);
    lumivo_pdf::draw_picture(ctx, canvas.cr(), name, {0.25f, 0, 0.25f, 0}, 100, 50, {});
    const Pixels p = canvas.pixels();
    EXPECT_TRUE(near(p.at(110, 30), {220, 20, 20, 255}, 30));
    EXPECT_TRUE(near(p.at(190, 30), {20, 20, 220, 255}, 30));
    EXPECT_TRUE(near(p.at(60, 30), {255, 255, 255, 255}, 0)) << "clipped to the frame";
    EXPECT_TRUE(near(p.at(240, 30), {255, 255, 255, 255}, 0));
  }
  {
    Canvas canvas(100, 50);
    // The crops add up to the whole width (0.6 + 0.4), which leaves no visible part to scale.
    // Nothing may be painted then.
    lumivo_pdf::draw_picture(ctx, canvas.cr(), name, {0.6f, 0, 0.4f, 0}, 100, 50, {});
    const Pixels p = canvas.pixels();
    for (uint32_t x = 0; x < 100; x += 10) EXPECT_TRUE(near(p.at(x, 25), {255, 255, 255, 255}, 0)) << x;
  }
}

TEST(PdfFills, TilesAtThreeQuartersOfAPointPerPixelUpTo4096) {
  lumivo_model::Deck deck = blank_deck(1);
  const std::string name = deck.add_media(png(halves(32, 32)), "png");
  // At 0.75 pt per pixel this tile is only 1.5 x 0.75 pt, small enough to go past the tile limit
  // in the second block.
  const std::string pair = deck.add_media(png(halves(2, 1)), "png");
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  {
    // 24 pt tiles: red 0-12, blue 12-24, red 24-36 ...; the fifth tile is
    // cut at 100.
    Canvas canvas(120, 60);
    lumivo_pdf::paint_fill(ctx, canvas.cr(), lumivo_pdf::rect_path(0, 0, 100, 50), Fill::picture(name, true), 100, 50);
    const Pixels p = canvas.pixels();
    for (int i = 0; i < 8; ++i) {
      // Samples the middle of each 12 pt half: x = 6, 18, 30 up to 90, starting with red.
      const uint32_t x = 6 + 12 * static_cast<uint32_t>(i);
      const bool red = i % 2 == 0;
      EXPECT_TRUE(near(p.at(x, 40), red ? std::array<uint8_t, 4>{220, 20, 20, 255}
                                        : std::array<uint8_t, 4>{20, 20, 220, 255}, 40))
          << x;
    }
    // The fifth tile starts at 4 * 24 = 96, and only 4 pt of its red half fit before the box ends
    // at 100.
    EXPECT_TRUE(near(p.at(98, 10), {220, 20, 20, 255}, 40));
    EXPECT_TRUE(near(p.at(105, 10), {255, 255, 255, 255}, 0));
  }
  {
    // A 2 x 1 picture would need 640 x 720 tiles: stretched over the frame
    // instead, red left and blue right.
    Canvas canvas(96, 54, 0.1);
    // 640 * 720 makes 460800 tiles, far above 4096. The canvas is scaled by 0.1, so the 960 pt
    // frame covers its 96 pixels.
    lumivo_pdf::paint_fill(ctx, canvas.cr(), lumivo_pdf::rect_path(0, 0, 960, 540), Fill::picture(pair, true), 960, 540);
    const Pixels p = canvas.pixels();
    EXPECT_TRUE(near(p.at(20, 27), {220, 20, 20, 255}, 30));
    EXPECT_TRUE(near(p.at(76, 27), {20, 20, 220, 255}, 30));
  }
}

// Stops are stored as given, neither sorted nor checked, so that the tests can hand over disorder
// and bad positions.
Gradient gradient(std::vector<std::pair<float, Color>> stops, float angle, bool radial = false) {
  Gradient g;
  g.stops = std::move(stops);
  g.angle = angle;
  g.radial = radial;
  return g;
}

TEST(PdfFills, GradientStopsAreSortedFilteredAndRunAlongTheAngle) {
  lumivo_model::Deck deck = blank_deck(1);
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  const Color red = Color::rgb(255, 0, 0), blue = Color::rgb(0, 0, 255);
  // Each gradient gets a fresh canvas, so nothing painted by one case can show through in the
  // next.
  const auto paint = [&](const Gradient& g) {
    auto canvas = std::make_unique<Canvas>(200, 100);
    lumivo_pdf::paint_fill(ctx, canvas->cr(), lumivo_pdf::rect_path(0, 0, 200, 100), Fill::gradient(g), 200, 100);
    return canvas->pixels();
  };
  const std::array<uint8_t, 4> r{255, 0, 0, 255}, b{0, 0, 255, 255};
  {
    // The stops are listed last one first: in list order red would be at the left.
    const Pixels p = paint(gradient({{1.0f, red}, {0.0f, blue}}, 0));
    EXPECT_TRUE(near(p.at(1, 50), b, 10)) << "blue at the left";
    EXPECT_TRUE(near(p.at(198, 50), r, 10)) << "red at the right";
  }
  {
    const Pixels p = paint(gradient({{0.0f, blue}, {1.0f, red}}, 90));
    EXPECT_TRUE(near(p.at(100, 1), b, 10)) << "angle 90 runs top to bottom";
    EXPECT_TRUE(near(p.at(100, 98), r, 10));
    EXPECT_TRUE(near(p.at(1, 50), p.at(198, 50), 2));
  }
  {
    // The stop whose position is not a number is dropped. Blue at 0.3 then has no partner and
    // fills the box from corner to corner, hence the tolerance of 0.
    const Pixels p = paint(gradient({{NAN, red}, {0.3f, blue}}, 0));
    EXPECT_TRUE(near(p.at(1, 1), b, 0)) << "one usable stop paints solid";
    EXPECT_TRUE(near(p.at(199, 99), b, 0));
  }
  {
    const Pixels p = paint(gradient({{0.0f, red}, {1.0f, blue}}, 0, true));
    EXPECT_TRUE(near(p.at(100, 50), r, 10)) << "radial: first stop in the centre";
    EXPECT_TRUE(near(p.at(0, 0), b, 20)) << "the last at the corners";
  }
  {
    Gradient g = gradient({{0.0f, red}, {1.0f, blue}}, 0, true);
    // The focus is given in fractions of the box: x = 1, y = 0 with no size is the point (200, 0).
    g.focus = lumivo_model::Rect{1, 0, 0, 0};
    const Pixels p = paint(g);
    EXPECT_TRUE(near(p.at(198, 1), r, 10)) << "radial from the focus at the top right";
    EXPECT_TRUE(near(p.at(1, 98), b, 10)) << "to the corner furthest from it";
    // The box's centre lies halfway between the focus and the far corner, so it is an even mix of
    // red and blue. Were the focus ignored, it would be pure red.
    EXPECT_FALSE(near(p.at(100, 50), r, 60));
  }
  {
    const Pixels p = paint(gradient({}, 0));
    EXPECT_TRUE(near(p.at(100, 50), {255, 255, 255, 255}, 0)) << "no stops: nothing painted";
  }
}

// Tiles placed by the file, in the exported PDF: half size (12 points: red
// 6, blue 6) centred across the box, so a red half starts at 44.
TEST(PdfFills, PlacedTilesInThePdfAsMutoolRendersThem) {
  PDF_REQUIRE_TOOL("mutool");
  lumivo_model::Deck deck = blank_deck(1, 400, 200);
  const std::string name = deck.add_media(png(halves(32, 32)), "png");
  auto s = deck.new_preset_shape({0, 0, 100, 50}, "rect");
  // Without an outline the pixels near the box's edge show only the fill.
  s.line.color.reset();
  s.fill = Fill::picture(name, true);
  // Centring puts one tile at 50 - 6 = 44, and the others follow every 12 pt in both directions:
  // 32, 20, 8, -4 and 56, 68, 80, 92. The box's left edge therefore cuts into a tile, with red up
  // to 2 and blue from there.
  std::get<Fill::Picture>(s.fill.v).place = lumivo_model::TilePlace{0.5f, 0.5f, 0, 0, "ctr", "none"};
  deck.slides[0].shapes.push_back(s);
  TempDir dir;
  write_file(dir / "t.pdf", export_ok(deck));
  // 144 dpi gives two pixels per point, so x = 45.5 is read at pixel 91 and row 50 is 25 pt down.
  const auto p = mutool_render(dir / "t.pdf", 1, 144, dir / "t.png");
  ASSERT_TRUE(p);
  const std::array<uint8_t, 4> red{220, 20, 20, 255}, blue{20, 20, 220, 255};
  for (const auto& [x, want] : {std::pair{45.5f, red}, {48.5f, red}, {51.5f, blue}, {54.5f, blue}, {57.5f, red},
                                {1.5f, red}, {3.5f, blue}, {96.5f, red}})
    EXPECT_TRUE(near(p->at(static_cast<uint32_t>(x * 2), 50), want, 40)) << x;
  EXPECT_TRUE(near(p->at(210, 50), {255, 255, 255, 255}, 0)) << "nothing outside the box";
}

// A slide background picture with its own transparency: half of the red
// shows over white. Its stretch rectangle is kept but, as LibreOffice does,
// not drawn: the halves split in the middle.
TEST(PdfFills, BackgroundPictureTransparencyAsMutoolRendersIt) {
  PDF_REQUIRE_TOOL("mutool");
  lumivo_model::Deck deck = blank_deck(1, 400, 200);
  const std::string name = deck.add_media(png(halves(32, 32)), "png");
  Fill bg = Fill::picture(name, false);
  std::get<Fill::Picture>(bg.v).alpha = 0.5f;
  std::get<Fill::Picture>(bg.v).stretch = std::array<float, 4>{-0.25f, 0, 0, 0};
  deck.slides[0].background = bg;
  TempDir dir;
  write_file(dir / "bg.pdf", export_ok(deck));
  const auto p = mutool_render(dir / "bg.pdf", 1, 72, dir / "bg.png");
  ASSERT_TRUE(p);
  // Half the picture over white: (220 + 255) / 2 = 237.5 and (20 + 255) / 2 = 137.5, rounded up.
  const std::array<uint8_t, 4> pink{238, 138, 138, 255}, lilac{138, 138, 238, 255};
  // The samples lie 10 points either side of the middle at 200. Were the stretch drawn, with the
  // left edge 100 points further out, the colours would meet at 150 and this one would be lilac.
  EXPECT_TRUE(near(p->at(190, 100), pink, 12)) << int(p->at(190, 100)[0]) << "," << int(p->at(190, 100)[1]);
  EXPECT_TRUE(near(p->at(210, 100), lilac, 12)) << int(p->at(210, 100)[0]) << "," << int(p->at(210, 100)[2]);
}

TEST(PdfFills, GradientDirectionInThePdfAsMutoolRendersIt) {
  PDF_REQUIRE_TOOL("mutool");
  lumivo_model::Deck deck = blank_deck(1, 400, 200);
  auto s = deck.new_preset_shape({0, 0, 200, 100}, "rect");
  s.line.color.reset();
  s.fill = Fill::gradient(gradient({{0.0f, Color::rgb(0, 0, 255)}, {1.0f, Color::rgb(255, 0, 0)}}, 90));
  deck.slides[0].shapes.push_back(s);
  // The slide already holds its own copy of the first shape, so s can be moved and refilled to
  // make the second, to the right of it.
  s.frame.x = 200;
  s.fill = Fill::gradient(gradient({{0.0f, Color::rgb(0, 0, 255)}, {1.0f, Color::rgb(255, 0, 0)}}, 0));
  deck.slides[0].shapes.push_back(s);
  TempDir dir;
  write_file(dir / "g.pdf", export_ok(deck));
  const auto p = mutool_render(dir / "g.pdf", 1, 72, dir / "g.png");
  ASSERT_TRUE(p);
  // At 72 dpi a pixel is a point. PDF's y axis runs opposite to the slide's, so a gradient right
  // on a cairo image could still come out upside down in the file; blue near the top rules that
  // out.
  EXPECT_TRUE(near(p->at(100, 2), {0, 0, 255, 255}, 12));
  EXPECT_TRUE(near(p->at(100, 97), {255, 0, 0, 255}, 12));
  EXPECT_TRUE(near(p->at(202, 50), {0, 0, 255, 255}, 12));
  EXPECT_TRUE(near(p->at(397, 50), {255, 0, 0, 255}, 12));
}

TEST(PdfFills, PixelsGivenUpPastTheBudgetAreMadeAgainAndEmbeddedOnce) {
  PDF_REQUIRE_TOOL("pdfimages");
  lumivo_model::Deck deck = blank_deck(1);
  const std::string a = deck.add_media(png(halves(40, 20)), "png");
  const std::string b = deck.add_media(png(halves(30, 30)), "png");
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  ctx.pictures.budget = 0;  // every decoded picture but the newest gives up its pixels
  TempDir dir;
  const std::string file = (dir / "pages.pdf").string();
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 200, 100);
  // Drawing b pushes out the pixels of a, so the third page has to make a again. The new pixels
  // must still be recognised as the image already in the file.
  for (const std::string& name : {a, b, a, a}) {
    cairo_t* cr = cairo_create(surface);
    lumivo_pdf::draw_picture(ctx, cr, name, {0, 0, 0, 0}, 100, 50, {});
    cairo_show_page(cr);
    cairo_destroy(cr);
    // After each page only the picture just drawn may count towards the resident bytes.
    EXPECT_EQ(ctx.pictures.resident_bytes, ctx.pictures.entries.at(name)->pixel_bytes) << name;
  }
  EXPECT_FALSE(ctx.pictures.entries.at(b)->surface);
  // Destroying the surface finishes the PDF, so this has to come before pdfimages reads the file.
  cairo_surface_destroy(surface);
  const auto rows = images(file);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(objects(rows).size(), 2u) << "picture a was made three times and embedded once";
}

TEST(PdfFills, MissingAndDamagedPicturesDrawNothingAndAreTriedOnce) {
  lumivo_model::Deck deck = blank_deck(1);
  // Starts like a PNG but breaks off at once, so it fails in decoding, whereas the second name
  // fails because no such media exists.
  const std::string broken = deck.add_media({0x89, 'P', 'N', 'G', 1, 2, 3}, "png");
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  EXPECT_FALSE(lumivo_pdf::pdf_picture(ctx, broken, {}));
  EXPECT_FALSE(lumivo_pdf::pdf_picture(ctx, "missing.png", {}));
  // Failures are remembered as well: both names have an entry, and an entry without a value keeps
  // a later use from trying again.
  EXPECT_EQ(ctx.pictures.entries.size(), 2u);
  EXPECT_FALSE(ctx.pictures.entries.at(broken).has_value());
}

}  // namespace
