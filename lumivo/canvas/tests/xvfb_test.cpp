// Paints decks on a real X server (Xvfb, Mesa's software GL) through the
// window program in tools/, keeps the screenshots under
// build/<config>/artefacts/lumivo_canvas/ for a person to look at, and holds
// presets, gradients and dashes against rsvg-convert's drawing of the same
// geometry written as SVG.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/model/geom.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace fs = std::filesystem;
using gui::testing::on_path;
using gui::testing::Xvfb;

// Creates the folder on each call, which does nothing when it already exists, so callers can build
// paths from the result directly.
fs::path artefacts() {
  const fs::path out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_canvas";
  fs::create_directories(out);
  return out;
}

// Starts the window program on the test's own X display and waits for it with a limit of 240. An
// empty result means there is no exit code to read, so callers assert the optional before they
// look at the code.
std::optional<int> run_tool(const Xvfb& x, const std::string& mode, const fs::path& out) {
  pid_t pid = gui::testing::spawn({LUMIVO_CANVAS_XVFB, mode, out.string()}, gui::testing::display_env(x));
  if (pid <= 0) return std::nullopt;
  return gui::testing::wait_for(pid, 240);
}

// Four bytes per pixel, row after row without padding. In a picture 1200 wide, at(3, 2) starts at
// byte (2 * 1200 + 3) * 4 = 9612. Nothing checks the coordinates, so callers must stay inside w
// and h.
struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
  bool dark(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    // Weighted brightness against the middle of the range: pure red gives 0.299 * 255 = 76 and is
    // dark, pure green gives 150 and is not. Alpha plays no part.
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 128;
  }
};

std::optional<Picture> read_png(const fs::path& path) {
  // Reads at most 64 MiB. A file that cannot be read and one that cannot be decoded both come back
  // as nullopt, which the tests report as a missing screenshot.
  auto bytes = platform::read_file(path, std::size_t(64) << 20);
  if (!bytes) return std::nullopt;
  auto img = platform::picture::decode(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!img) return std::nullopt;
  return Picture{int(img->width), int(img->height), std::move(img->rgba)};
}

// rsvg-convert's drawing of `svg`, kept beside the screenshots.
std::optional<Picture> rsvg(const std::string& svg, const std::string& name) {
  const fs::path src = artefacts() / (name + ".svg"), png = artefacts() / (name + ".png");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // rsvg-convert opens the file.
  std::ofstream(src, std::ios::binary | std::ios::trunc) << svg;
  // Without this, a run that wrote nothing could be judged by the picture of an earlier run.
  fs::remove(png);
  platform::RunOptions o;
  o.time_limit = platform::testing::patient(60);
  auto run = platform::run_program({"rsvg-convert", "-o", png.string(), src.string()}, o);
  if (!run || run->exit_code != 0) return std::nullopt;
  return read_png(png);
}

// Intersection over union of the dark pixels of two pictures in a rectangle
// (b's rectangle starts dy rows further down).
double iou(const Picture& a, const Picture& b, int x0, int y0, int w, int h, int dy) {
  // The rectangle must lie inside both pictures, shifted by dy in b. With 10 dark pixels in each
  // and 8 of them shared, the result is 8 / 12 = 0.67.
  long inter = 0, uni = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const bool p = a.dark(x, y), q = b.dark(x, y + dy);
      inter += p && q;
      uni += p || q;
    }
  // Two rectangles without a dark pixel count as equal, which also avoids dividing by zero.
  return uni == 0 ? 1.0 : double(inter) / double(uni);
}

// Gives the colour as text, so a failed comparison prints both colours in readable form. Alpha is
// left out.
std::string rgb(const Picture& p, int x, int y) {
  const std::uint8_t* c = p.at(x, y);
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// A macro and not a function, because GTEST_SKIP and ASSERT_TRUE return from the function they
// stand in, which has to be the test. It also declares x in the test's scope, so the server object
// lives until the test ends.
#define NEED_XVFB()                                                                        \
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped"; \
  if (!on_path("import")) GTEST_SKIP() << "ImageMagick's import is not installed; no screenshots"; \
  Xvfb x;                                                                                  \
  ASSERT_TRUE(x.start()) << "Xvfb did not start"

TEST(CanvasXvfb, EveryLayoutOfTheEightDesigns) {
  NEED_XVFB();
  // Old screenshots go first, so a design that is not painted in this run fails at read_png
  // instead of passing on an earlier file.
  for (const auto& t : lumivo_model::theme_templates()) fs::remove(artefacts() / ("design_" + std::string(t.name) + ".png"));
  auto rc = run_tool(x, "--designs", artefacts());
  ASSERT_TRUE(rc) << "the window program did not finish";
  ASSERT_EQ(*rc, 0);
  // Splits six hex digits into channels: "161B26" becomes 22, 27, 38.
  const auto colour = [](std::string_view hex) {
    const unsigned long v = std::stoul(std::string(hex), nullptr, 16);
    return std::array<int, 3>{int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255};
  };
  for (const auto& t : lumivo_model::theme_templates()) {
    auto shot = read_png(artefacts() / ("design_" + std::string(t.name) + ".png"));
    ASSERT_TRUE(shot) << t.name;
    if (std::string(t.name) == "Nacht") EXPECT_EQ(rgb(*shot, 300, 200), "22,27,38") << "the dark design's Dk2";
    if (std::string(t.name) == "Talvo") EXPECT_EQ(rgb(*shot, 300, 200), "255,255,255");
    // Every design's layouts stand on its own ground (Dk2, or between Lt1
    // and Lt2 where it runs a gradient) with its accent's bars and lines.
    const gui::testing::Picture p = gui::testing::read_picture(artefacts() / ("design_" + std::string(t.name) + ".png"));
    ASSERT_FALSE(p.empty()) << t.name;
    // The ground is sampled at one point, (300, 200). In the colour table, index 1 is Lt1, 2 is
    // Dk2, 3 is Lt2 and 4 is the accent counted below.
    const auto ground = p.at(300, 200), dk2 = colour(t.colors[2]), lt1 = colour(t.colors[1]), lt2 = colour(t.colors[3]);
    bool on_dk2 = true, on_light = true;
    // Both guesses start true and one channel out of range rules a guess out. The light range is
    // taken per channel with min and max, because either end of the gradient may be the brighter
    // one; 3 allows for rounding.
    for (int c = 0; c < 3; ++c) {
      on_dk2 = on_dk2 && std::abs(ground[std::size_t(c)] - dk2[std::size_t(c)]) <= 3;
      on_light = on_light && ground[std::size_t(c)] >= std::min(lt1[std::size_t(c)], lt2[std::size_t(c)]) - 3 &&
                 ground[std::size_t(c)] <= std::max(lt1[std::size_t(c)], lt2[std::size_t(c)]) + 3;
    }
    EXPECT_TRUE(on_dk2 || on_light) << t.name << ": ground " << rgb(*shot, 300, 200);
    // More than 50 pixels within 12 of the accent are asked for, enough to rule out a few stray
    // blended pixels.
    EXPECT_GT(gui::testing::count_colour(p, {0, 0, p.width, p.height}, colour(t.colors[4]), 12), 50)
        << t.name << ": no accent";
  }
}

TEST(CanvasXvfb, ShowcaseDeckSlideBySlide) {
  NEED_XVFB();
  // The deck is built here only to know how many pictures to expect; the painting happens in the
  // other process.
  const std::size_t slides = showcase_deck().slides.size();
  auto rc = run_tool(x, "--showcase", artefacts());
  ASSERT_TRUE(rc) << "the window program did not finish";
  ASSERT_EQ(*rc, 0);
  // Each slide is drawn (its texts, shapes or hints stand out from its
  // ground), and each is another than the one before.
  gui::testing::Picture before;
  for (std::size_t i = 1; i <= slides; ++i) {
    const auto p = gui::testing::read_picture(artefacts() / ("showcase_" + std::to_string(i) + ".png"));
    ASSERT_FALSE(p.empty()) << i;
    const gui::testing::Area all{0, 0, p.width, p.height};
    EXPECT_GT(gui::testing::count_marks(p, all), 2000) << "slide " << i << " is blank";
    // The first slide has no predecessor, so the comparison starts with the second.
    if (!before.empty()) EXPECT_GT(gui::testing::count_changed(before, p, all), 5000) << "slide " << i << " repeats";
    before = p;
  }
  auto table = read_png(artefacts() / "showcase_2.png");
  ASSERT_TRUE(table);
  // The sheet has a margin of 20 and a scale of 1.25, so slide point (400, 150) is read at pixel
  // (520, 207).
  EXPECT_EQ(rgb(*table, 20 + int(400 * 1.25f), 20 + int(150 * 1.25f)), "217,130,43") << "the merged header cell";
  const auto thumbnails = gui::testing::read_picture(artefacts() / "showcase_thumbnails.png");
  EXPECT_GT(gui::testing::count_marks(thumbnails, {0, 0, thumbnails.width, thumbnails.height}), 20000)
      << "the thumbnails are blank";
}

TEST(CanvasXvfb, TheIconGallery) {
  NEED_XVFB();
  // This mode is given the file to write, where the showcase and design modes are given a folder.
  const fs::path png = artefacts() / "icons.png";
  fs::remove(png);
  auto rc = run_tool(x, "--icons", png);
  ASSERT_TRUE(rc);
  ASSERT_EQ(*rc, 0);
  auto shot = read_png(png);
  ASSERT_TRUE(shot);
  // The play icon's triangle, 40 px version: row 6, column 2.
  EXPECT_TRUE(shot->dark(10 + 2 * 305 + 56 + 14, 8 + 5 * 66 + 20));
}

TEST(CanvasXvfb, PresetsCoverWhatRsvgDraws) {
  NEED_XVFB();
  if (!on_path("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  // The reference is one tall sheet holding all the presets, while the window program splits the
  // same grid into pages of six rows.
  auto reference = rsvg(preset_sheet_fills_svg(), "presets_rsvg");
  ASSERT_TRUE(reference) << "rsvg-convert failed";
  auto rc = run_tool(x, "--presets", artefacts());
  ASSERT_TRUE(rc);
  ASSERT_EQ(*rc, 0);
  const auto names = lumivo_model::preset_names();
  const int page_rows = 6;
  std::vector<std::optional<Picture>> pages;
  std::string worst;
  double lowest = 1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The page follows from the row: row 13 is on page 2, where it is the row with index 13 - 12 =
    // 1. In the reference the same cell lies 12 cell heights further down, which is the dy handed
    // to iou.
    const int row = int(i) / kSheetColumns, col = int(i) % kSheetColumns, page = row / page_rows;
    while (int(pages.size()) <= page) pages.push_back(read_png(artefacts() / ("presets_" + std::to_string(pages.size()) + ".png")));
    // A page is read once, when its first preset comes up, and a missing one ends the test here
    // before it is dereferenced.
    ASSERT_TRUE(pages[page]) << "page " << page;
    const int x0 = int(col * kSheetCellW), y0 = int((row - page * page_rows) * kSheetCellH);
    const double v = iou(*pages[page], *reference, x0, y0, int(kSheetCellW), int(kSheetCellH), page * page_rows * int(kSheetCellH));
    EXPECT_GE(v, 0.97) << names[i];
    // Keeps the worst match for the line printed at the end, which shows how much room is left
    // even when all presets pass.
    if (v < lowest) lowest = v, worst = std::string(names[i]);
  }
  std::printf("lowest preset IoU %.4f (%s)\n", lowest, worst.c_str());
}

TEST(CanvasXvfb, GradientsAndDashesMatchRsvg) {
  NEED_XVFB();
  if (!on_path("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  auto reference = rsvg(gradient_dash_svg(), "gradients_rsvg");
  ASSERT_TRUE(reference);
  const fs::path png = artefacts() / "gradients.png";
  fs::remove(png);
  auto rc = run_tool(x, "--gradients", png);
  ASSERT_TRUE(rc);
  ASSERT_EQ(*rc, 0);
  auto shot = read_png(png);
  ASSERT_TRUE(shot);
  const char* what[] = {"0 degrees", "45 degrees", "90 degrees", "radial"};
  // The four squares stand 230 pixels apart. Each is sampled over 192 x 192 pixels, the first from
  // 44 to 235 and the second from 274 to 465.
  for (int i = 0; i < 4; ++i) {
    double sum = 0, worst = 0;
    int n = 0;
    for (int y = 44; y < 236; ++y)
      for (int x0 = 44 + i * 230; x0 < 236 + i * 230; ++x0) {
        for (int k = 0; k < 3; ++k) {
          const double d = std::abs(int(shot->at(x0, y)[k]) - int(reference->at(x0, y)[k]));
          sum += d;
          worst = std::max(worst, d);
        }
        ++n;
      }
    EXPECT_LE(sum / (3.0 * n), 4.0) << what[i] << ": mean channel difference";
    // The mean alone would hide a small wrong patch: 100 pixels off by 200 in all channels add
    // only 60000 / 110592 = 0.54 to it. The largest difference catches that.
    EXPECT_LE(worst, 24) << what[i] << ": largest channel difference";
  }
  const struct {
    const char* what;
    int x, y, w, h;
  } bands[] = {{"Dot", 50, 290, 580, 20},     {"Dash", 50, 340, 580, 20}, {"DashDot", 50, 390, 580, 20},
               {"LongDash", 50, 440, 580, 20}, {"closed DashDot", 690, 290, 220, 170}};
  // Both pictures share one layout here, so dy is 0. Comparing dark pixels by overlap makes a dash
  // of the wrong length or phase lower the score.
  for (const auto& b : bands) EXPECT_GE(iou(*shot, *reference, b.x, b.y, b.w, b.h, 0), 0.97) << b.what;
}

// Tiles and a radial gradient where the file places them, in the window.
TEST(CanvasXvfb, TilesAndARadialGradientWhereTheFilePlacesThem) {
  NEED_XVFB();
  const fs::path png = artefacts() / "placed_fills.png";
  fs::remove(png);
  auto rc = run_tool(x, "--fills", png);
  ASSERT_TRUE(rc);
  ASSERT_EQ(*rc, 0);
  auto shot = read_png(png);
  ASSERT_TRUE(shot);
  // The tolerance of 50 forgives blended edges without mixing up the tile colours: a channel of 20
  // matches up to 69, one of 220 from 171.
  const auto near = [&](int px, int py, int r, int g, int b) {
    const auto c = shot->at(px, py);
    return std::abs(int(c[0]) - r) < 50 && std::abs(int(c[1]) - g) < 50 && std::abs(int(c[2]) - b) < 50;
  };
  // Red halves from 474 every 12 points, so also at -6, 6 and 18.
  for (int px : {477, 489, 9, 21, 453})
    EXPECT_TRUE(near(px, 100, 220, 20, 20)) << "red at " << px << ": " << rgb(*shot, px, 100);
  // Blue is the second 6 of each 12, so 483 = 474 + 6 + 3 is the middle of a blue half. 459 lies
  // two repeats to the left of it and 3 lies forty, which shows that the pattern continues both
  // ways from where it is anchored.
  for (int px : {483, 495, 3, 15, 459})
    EXPECT_TRUE(near(px, 100, 20, 20, 220)) << "blue at " << px << ": " << rgb(*shot, px, 100);
  EXPECT_TRUE(near(896, 304, 255, 0, 0)) << "the gradient starts at the top right: " << rgb(*shot, 896, 304);
  EXPECT_TRUE(near(604, 496, 0, 0, 255)) << "and ends at the bottom left: " << rgb(*shot, 604, 496);
}

TEST(CanvasXvfb, CanvasOverlaysAndACaretInARotatedTextBox) {
  NEED_XVFB();
  // All three pictures come from a single run, so all three are removed before it.
  for (const char* f : {"canvas_overlays.png", "canvas_caret_rotated.png", "canvas_text_selection.png"})
    fs::remove(artefacts() / f);
  auto rc = run_tool(x, "--canvas", artefacts());
  ASSERT_TRUE(rc) << "the window program did not finish";
  ASSERT_EQ(*rc, 0);
  auto overlays = read_png(artefacts() / "canvas_overlays.png");
  ASSERT_TRUE(overlays);
  // The vertical guide at x = 230 runs past the slide's top edge (zoom 1.1
  // from (60, 50)).
  EXPECT_EQ(rgb(*overlays, 60 + 253, 30), "217,130,43") << "the guide line";
  // The rotated box's selection is drawn in the selection's tint; with the
  // caret alone there is none.
  const auto caret = gui::testing::read_picture(artefacts() / "canvas_caret_rotated.png");
  const auto selection = gui::testing::read_picture(artefacts() / "canvas_text_selection.png");
  ASSERT_FALSE(caret.empty() || selection.empty());
  const std::array<int, 3> tint{0xF3, 0xD9, 0xBF};
  // The same area, tint and tolerance are used on both pictures. The one with the caret alone is
  // the control: anything else of that colour in the box would be counted there too.
  const gui::testing::Area box{500, 200, 840, 400};
  EXPECT_GT(gui::testing::count_colour(selection, box, tint, 4), 1500) << "no selected text";
  EXPECT_LT(gui::testing::count_colour(caret, box, tint, 4), 20) << "a selection with the caret alone";
}

TEST(CanvasXvfb, TheTwentyOneTransitionsAtThreeProgresses) {
  NEED_XVFB();
  auto rc = run_tool(x, "--transitions", artefacts());
  ASSERT_TRUE(rc) << "the window program did not finish";
  ASSERT_EQ(*rc, 0);
  // One sheet is written per percentage. The cell looked at is in the third row, so its pixel is
  // (20 + 10, 24 + 280 + 10) = (30, 314), ten pixels in from the cell's corner.
  for (int percent : {25, 50, 75}) {
    auto shot = read_png(artefacts() / ("transitions_" + std::to_string(percent) + ".png"));
    ASSERT_TRUE(shot) << percent;
    // Cut (cell 10: column 0, row 2) shows only the new, dark blue slide.
    EXPECT_EQ(rgb(*shot, 20 + 10, 24 + 2 * 140 + 10), "30,50,110") << percent;
  }
}

TEST(CanvasXvfb, EndScreenBlankScreenInkLaserAndBars) {
  NEED_XVFB();
  auto rc = run_tool(x, "--show", artefacts());
  ASSERT_TRUE(rc) << "the window program did not finish";
  ASSERT_EQ(*rc, 0);
  auto end = read_png(artefacts() / "show_end.png");
  auto blank = read_png(artefacts() / "show_blank.png");
  auto tools = read_png(artefacts() / "show_ink_laser_bars.png");
  // All three must have been read before any is dereferenced below.
  ASSERT_TRUE(end && blank && tools);
  EXPECT_EQ(rgb(*end, 100, 100), "0,0,0");
  EXPECT_EQ(rgb(*blank, 5, 5), "255,255,255") << "a blank screen covers the bars too";
  EXPECT_EQ(rgb(*tools, 930, 420), "255,30,30") << "the laser's core";
}

// The showcase saved as PowerPoint and drawn by LibreOffice: a reference
// drawn by another program. Fonts, antialiasing and text layout differ, so
// the slides are compared as averages over 24 x 24 pixel blocks. Two slides
// get more room: the charts (each program lays out its own axes, labels and
// legends) and the gradients (LibreOffice 7.4 draws a gradient with its
// first two colours only and without transparency).
TEST(CanvasXvfb, ShowcaseLooksLikeLibreOfficesDrawingOfItsPowerPointFile) {
  NEED_XVFB();
  if (!on_path("soffice")) GTEST_SKIP() << "LibreOffice (libreoffice-impress-nogui) is not installed";
  if (!on_path("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  const lumivo_model::Deck deck = showcase_deck();
  auto bytes = lumivo_pptx::export_pptx(deck);
  ASSERT_TRUE(bytes) << bytes.error().detail;
  auto folder = platform::make_temp_folder("lumivo-canvas-pptx-");
  ASSERT_TRUE(folder);
  const fs::path dir = folder->path(), pptx = dir / "showcase.pptx";
  // Closed at the end of the statement like the SVG above, so soffice finds the complete file. The
  // binary mode keeps the bytes of the package unchanged.
  std::ofstream(pptx, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
  platform::RunOptions o;
  o.time_limit = platform::testing::patient(300);
  // A profile inside the temporary folder keeps the run apart from the user's settings and from a
  // LibreOffice that is already open, which would otherwise take over the request.
  auto converted = platform::run_program({"soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                          "--headless", "--convert-to", "pdf", "--outdir", dir.string(), pptx.string()},
                                         o);
  ASSERT_TRUE(converted && converted->exit_code == 0) << "LibreOffice did not convert the file";
  // 90 dpi: a 960 x 540 pt slide is 1200 x 675 pixels, as the canvas paints it at 1.25.
  // A folder of its own: the slide-by-slide test writes the same names.
  const fs::path shots = artefacts() / "pptx_reference";
  fs::create_directories(shots);
  auto pages = platform::run_program(
      {"pdftoppm", "-r", "90", "-png", (dir / "showcase.pdf").string(), (shots / "showcase_libreoffice").string()}, o);
  ASSERT_TRUE(pages && pages->exit_code == 0);
  // The showcase is painted once more, into the same folder as the reference pages, so both sets
  // lie side by side.
  auto rc = run_tool(x, "--showcase", shots);
  ASSERT_TRUE(rc) << "the window program did not finish";
  ASSERT_EQ(*rc, 0);

  // 1200 / 24 = 50 columns and 672 / 24 = 28 rows, 1400 blocks in all. The last 3 of the 675 pixel
  // rows do not fill a block and are left out.
  const int block = 24, cols = 1200 / block, rows = 672 / block;
  for (std::size_t i = 1; i <= deck.slides.size(); ++i) {
    char name[64];
    // pdftoppm pads page numbers to the width of the last one, so two digits fit a deck of 10 to
    // 99 slides.
    std::snprintf(name, sizeof name, "showcase_libreoffice-%02zu.png", i);
    auto theirs = read_png(shots / name);
    auto ours = read_png(shots / ("showcase_" + std::to_string(i) + ".png"));
    ASSERT_TRUE(theirs && ours) << "slide " << i;
    // at() does not check its coordinates, so the reference must be at least as large as the area
    // the blocks cover.
    ASSERT_GE(theirs->w, 1200);
    ASSERT_GE(theirs->h, 672);
    double sum = 0;
    int far = 0;
    for (int by = 0; by < rows; ++by)
      for (int bx = 0; bx < cols; ++bx) {
        double diff = 0;
        for (int k = 0; k < 3; ++k) {
          double a = 0, b = 0;
          for (int y = 0; y < block; ++y)
            for (int x0 = 0; x0 < block; ++x0) {
              a += theirs->at(bx * block + x0, by * block + y)[k];
              // The canvas paints the slide 20 pixels in from the left and the top, while the PDF
              // page starts at the corner.
              b += ours->at(20 + bx * block + x0, 20 + by * block + y)[k];
            }
          // The sums are subtracted before the absolute value is taken, so glyph edges that differ
          // by a pixel mostly cancel within a block. Averages of 200 and 180 over 576 pixels give
          // 11520 / 576 = 20.
          diff += std::abs(a - b) / (block * block);
        }
        diff /= 3;
        sum += diff;
        // Counts blocks whose average over the three channels is off by more than 48. A misplaced
        // object shows up here even when the mean over the slide stays low.
        far += diff > 48;
      }
    const double mean = sum / (cols * rows);
    std::printf("slide %zu: mean block difference %.2f, %d of %d blocks far apart\n", i, mean, far, cols * rows);
    // Slide 5 must still exist in both sets and its figures are printed, but no limit is applied
    // to it.
    if (i == 5) continue;  // the gradients
    const bool charts = i == 3;
    EXPECT_LE(mean, charts ? 25.0 : 8.0) << "slide " << i;
    // Of 1400 blocks, 280 may be far apart on the charts slide and 56 on the others.
    EXPECT_LE(far, cols * rows / (charts ? 5 : 25)) << "slide " << i;
  }
}

}  // namespace
}  // namespace lumivo_canvas::testing
