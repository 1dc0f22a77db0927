/*
 * Checks where inserted objects land, how large they become and which style they get, and how bad
 * pictures are refused. The expected numbers follow from a slide of 960 x 540: a new object is
 * centred, then moved down past others that stand at the same x. Inserting selects the new shape
 * and makes an undo step, so selection and stack are checked along with the geometry. Pictures
 * also add their bytes to the deck's media, where equal content is kept once.
 */
#include "lumivo/edit/inserts.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Kind;
using lumivo_model::Shape;

// State and host for one test, with the template's shapes removed so that indices and counts
// include just what the test inserts.
struct Window {
  EditState s;
  test::FakeHost host;
  Window() {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    s.doc.deck.slides[0].shapes.clear();
  }
  // Gives the live vector. An insert can move its elements, so a reference to a shape is good
  // until the next insert.
  std::vector<Shape>& shapes() { return s.doc.deck.slides[0].shapes; }
};

std::vector<std::uint8_t> png(std::uint32_t w, std::uint32_t h) {
  // Four bytes per pixel, all with the same value. The product is computed as size_t: 4000 x 3000
  // already needs 48 million bytes.
  platform::picture::Image img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200)};
  return *platform::picture::encode_png(img);
}

TEST(LumivoInsertCentered, CascadesDownwardsForTheSameX) {
  Window w;
  // A box 200 wide is centred at x (960 - 200) / 2 = 380 and y (540 - 40) / 2 = 250. The second
  // and third find boxes at that x and go 12 lower apiece: 262 and 274.
  for (int i = 0; i < 3; ++i) insert_shape_centered(w.s, w.host, w.s.doc.deck.new_text_box({0, 0, 200, 40}, "x"), false);
  // Half a point more width gives x 379.75, which matches none of the earlier boxes, so the
  // cascade starts again at 250.
  insert_shape_centered(w.s, w.host, w.s.doc.deck.new_text_box({0, 0, 200.5f, 40}, "x"), false);
  ASSERT_EQ(w.shapes().size(), 4u);
  EXPECT_EQ(w.shapes()[0].frame.x, 380);
  EXPECT_EQ(w.shapes()[0].frame.y, 250);
  EXPECT_EQ(w.shapes()[1].frame.y, 262);
  EXPECT_EQ(w.shapes()[2].frame.y, 274);
  EXPECT_EQ(w.shapes()[3].frame.y, 250) << "another width is not counted";
  EXPECT_EQ(w.s.selection, std::vector<std::uint64_t>{w.shapes()[3].id});
  EXPECT_EQ(w.s.doc.undo_stack.size(), 4u);
  // The bottom edge stops the cascade; a shape taller than the slide starts above it.
  for (int i = 0; i < 30; ++i) insert_shape_centered(w.s, w.host, w.s.doc.deck.new_text_box({0, 0, 200, 40}, "x"), false);
  // The last box would be at 250 + 32 * 12 = 634. It is held at 540 - 40 = 500, where its bottom
  // edge meets that of the slide.
  EXPECT_EQ(w.shapes().back().frame.y, 500);
  insert_shape_centered(w.s, w.host, w.s.doc.deck.new_text_box({0, 0, 10, 600}, "x"), false);
  // Centring gives (540 - 600) / 2 = -30, but the limit for the bottom edge, 540 - 600 = -60, is
  // lower and wins.
  EXPECT_EQ(w.shapes().back().frame.y, -60);
}

// A picture is scaled down to at most 60 percent of the slide, 576 x 324, with its proportions
// kept. For 3000 x 2250 the height decides: 324 / 2250 = 0.144, which gives 432 x 324. For 2000 x
// 100 the width does: 0.288 gives 576 x 28.8.
TEST(LumivoInsertPicture, FitsTheSlideOrFillsAnEmptyPlaceholder) {
  struct Row {
    float w, h;
    float fw, fh;
    const char* why;
  } rows[] = {
      {3000, 2250, 432, 324, "a 4000 x 3000 px photo at 96 dpi"},
      {75, 37.5f, 75, 37.5f, "a small icon is never enlarged"},
      {2000, 100, 576, 28.8f, "limited by the width"},
  };
  for (const auto& r : rows) {
    Window w;
    insert_picture_shape(w.s, w.host, "a.png", r.w, r.h);
    ASSERT_EQ(w.shapes().size(), 1u) << r.why;
    EXPECT_NEAR(w.shapes()[0].frame.w, r.fw, 1e-3) << r.why;
    EXPECT_NEAR(w.shapes()[0].frame.h, r.fh, 1e-3) << r.why;
    EXPECT_NEAR(w.shapes()[0].frame.x, (960 - r.fw) / 2, 1e-3) << r.why;
    EXPECT_EQ(w.shapes()[0].name, "Bild " + std::to_string(w.shapes()[0].id));
  }

  Window w;
  Shape ph = new_shape("Bild", 5, {100, 100, 400, 300}, Kind{Kind::Geom{"rect", {}}});
  ph.placeholder = lumivo_model::Placeholder{lumivo_model::PhKind::Picture, 13};
  // A text body without characters still counts as empty, so the placeholder can be filled even
  // though text is set.
  ph.text = lumivo_model::TextBody::from_plain_text("", {});  // prompt text of empty runs
  // The shape in front shows that the picture takes the placeholder's position in the stacking
  // order and is not added at the end.
  w.shapes() = {new_shape("davor", 4, {}, Kind{}), ph};
  insert_picture_shape(w.s, w.host, "a.png", 720, 405);  // fitted to 432 x 243
  ASSERT_EQ(w.shapes().size(), 2u);
  const Shape& pic = w.shapes()[1];
  EXPECT_EQ(pic.frame, ph.frame);
  EXPECT_EQ(pic.placeholder, ph.placeholder);
  const auto& crop = std::get<Kind::Picture>(pic.kind.v).crop;
  // The frame is 4:3 and the picture 16:9, so it fills the height and is too wide. Of its width
  // (4/3) / (16/9) = 0.75 is visible; the other 0.25 is cut in halves, 0.125 on the left and on
  // the right.
  EXPECT_NEAR(crop[0], 0.125, 1e-3);
  EXPECT_NEAR(crop[2], 0.125, 1e-3);
  EXPECT_EQ(crop[1], 0);
  EXPECT_EQ(w.s.selection, std::vector<std::uint64_t>{pic.id});
}

TEST(LumivoInsertPicture, FilesByContentAndRefusals) {
  Window w;
  const auto bytes = png(4000, 3000);
  // The path gives just the name here, as the bytes are passed along. At 96 dpi 4000 x 3000 pixels
  // are 3000 x 2250 points, which fit as 432 x 324.
  insert_picture_file(w.s, w.host, "/tmp/Foto.JPG", bytes);
  ASSERT_EQ(w.shapes().size(), 1u);
  EXPECT_NEAR(w.shapes()[0].frame.w, 432, 1e-3);
  EXPECT_NEAR(w.shapes()[0].frame.h, 324, 1e-3);
  const auto& media = std::get<Kind::Picture>(w.shapes()[0].kind.v).media;
  EXPECT_TRUE(media.ends_with(".png")) << "the extension follows the content: " << media;

  auto damaged = bytes;
  // Breaks the PNG signature, so the content is no longer recognised, whatever the extension says.
  damaged[1] = 'X';
  insert_picture_file(w.s, w.host, "/tmp/kaputt.png", damaged);
  ASSERT_TRUE(w.s.dialog);
  auto* m = std::get_if<AppDialog::Message>(&w.s.dialog->v);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->title, "Das Bild lässt sich nicht einfügen.");
  EXPECT_EQ(m->text, "„kaputt.png“ ist beschädigt oder kein Bild.");
  EXPECT_EQ(w.shapes().size(), 1u);

  w.s.dialog.reset();
  // True means that the path was dealt with, here by a message. The type is refused by its
  // extension, before the file is needed, while false for the .pptx leaves that path to other
  // handling.
  EXPECT_TRUE(open_picture_path(w.s, w.host, "/nirgends/Foto.HEIC"));
  m = std::get_if<AppDialog::Message>(&w.s.dialog->v);
  ASSERT_TRUE(m);
  EXPECT_NE(m->text.find("„Foto.HEIC“"), std::string::npos);
  EXPECT_FALSE(open_picture_path(w.s, w.host, "/nirgends/Folien.pptx"));
}

TEST(LumivoInsertPicture, FileTypes) {
  for (const char* p : {"a.svg", "b.SVGZ", "c.heic", "d.avif", "e.emf"}) EXPECT_TRUE(is_unsupported_picture_path(p)) << p;
  // A name that is nothing but a dot and letters has no extension, so ".svg" is not a picture
  // type. The table below holds the same for ".png", and an extension in capitals counts like a
  // small one.
  for (const char* p : {"a.png", "b.pptx", "svg", ".svg", "c"}) EXPECT_FALSE(is_unsupported_picture_path(p)) << p;
  const struct {
    const char* path;
    bool ok;
  } pictures[] = {{"photo.JPG", true},    {"/a/b/c.TiFf", true}, {"x.webp", true},    {"a.b.png", true},
                  {"b.jpeg", true},       {"c.gif", true},       {"d.BMP", true},     {".png", false},
                  {"png", false},         {"file.svg", false},   {"dir/..", false},   {"/home/user/", false},
                  {"", false},            {"bild.", false},      {"a.pptx", false}};
  for (const auto& c : pictures) EXPECT_EQ(is_picture_path(c.path), c.ok) << c.path;
}

TEST(LumivoInsertPicture, ChooserTargets) {
  Window w;
  platform::TempFolder dir = std::move(*platform::make_temp_folder("lumivo-pic-"));
  const auto path = dir.path() / "bild.png";
  const auto bytes = png(8, 8);
  // The chooser hands back a path, not bytes, so a real file has to be there to read.
  ASSERT_TRUE(platform::replace_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  w.shapes() = {new_shape("Rechteck", 1, {0, 0, 10, 10}, Kind{Kind::Geom{"rect", {}}})};
  w.s.selection = {1};

  // A call takes its answer out of the queue, so the path is put in again before the next one.
  w.host.picture_answers = {path};
  // The number picks the target: 4 replaces the picture of selected shapes, 2 fills the selected
  // shapes, and 3 sets the slide's background. The file is stored in the media even where, as
  // here, no shape takes it.
  choose_picture_for_selection(w.s, w.host, 4);
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u) << "a step even when no selected shape is a picture";
  EXPECT_EQ(w.s.doc.deck.media.size(), 1u);
  EXPECT_EQ(w.host.picture_reloads, 1);

  w.host.picture_answers = {path};
  choose_picture_for_selection(w.s, w.host, 2);
  EXPECT_TRUE(std::holds_alternative<lumivo_model::Fill::Picture>(w.shapes()[0].fill.v));
  w.host.picture_answers = {path};
  choose_picture_for_selection(w.s, w.host, 3);
  ASSERT_TRUE(w.s.doc.deck.slides[0].background);
  EXPECT_EQ(w.s.doc.deck.media.size(), 1u) << "equal bytes share one entry";
}

TEST(LumivoInsertCommands, TablesChartsAndBoxes) {
  Window w;
  insert_table(w.s, w.host, 3, 10);
  const Shape& t = w.shapes().back();
  const auto& table = std::get<lumivo_model::Table>(t.kind.v);
  EXPECT_EQ(t.name, "Tabelle " + std::to_string(t.id));
  EXPECT_EQ(table.cols.size(), 10u);
  // Ten columns of 72 make the table 720 wide, and three rows of 34 give the height of 102.
  EXPECT_FLOAT_EQ(table.cols[0], 72);
  EXPECT_FLOAT_EQ(t.frame.h, 102);
  EXPECT_TRUE(table.header && table.banded && !table.first_col);

  insert_chart(w.s, w.host, 4);
  const Shape& c = w.shapes().back();
  const auto& chart = std::get<lumivo_model::Chart>(c.kind.v);
  EXPECT_EQ(chart.kind, lumivo_model::ChartKind::Pie);
  ASSERT_EQ(chart.series.size(), 3u);
  EXPECT_EQ(chart.series[2].name, "Reihe 3");
  // Centred like other inserts: (960 - 480) / 2 = 240 and (540 - 300) / 2 = 120.
  EXPECT_EQ(c.frame, (lumivo_model::Rect{240, 120, 480, 300}));

  insert_text_box(w.s, w.host);
  ASSERT_TRUE(w.s.text_edit);
  EXPECT_EQ(w.s.text_edit->anchor, 0u) << "the whole text is selected";
  EXPECT_EQ(w.s.text_edit->caret, 4u);
  // With text editing open the character goes into the text and replaces the four selected ones.
  // The test ends editing before the next insert.
  insert_character(w.s, w.host, U'\u00A9');
  EXPECT_EQ(w.shapes().back().text->plain_text(), "\u00A9") << "typed over the selection while editing";

  w.s.text_edit.reset();
  insert_preset_shape(w.s, w.host, "line");
  EXPECT_EQ(w.shapes().back().frame.w, 200);
  // A line has no height of its own, so the frame is flat and a zero height must be accepted as
  // valid.
  EXPECT_EQ(w.shapes().back().frame.h, 0);
}

TEST(LumivoInsertCommands, NewTableRowsAreBanded) {
  lumivo_model::RunStyle head, body;
  head.bold = true;
  const auto rows = new_table_rows(0, 4, 3, head, body);
  ASSERT_EQ(rows.size(), 4u);
  // Row 0 is the header in the plain accent colour. Below it odd rows get 0.85 and even rows 0.93,
  // so neighbouring rows differ.
  const float tints[] = {0.0f, 0.85f, 0.93f, 0.85f};
  for (std::size_t r = 0; r < 4; ++r) {
    EXPECT_FLOAT_EQ(rows[r].height, 34);
    ASSERT_EQ(rows[r].cells.size(), 3u);
    const lumivo_model::Cell& c = rows[r].cells[0];
    EXPECT_EQ(c.fill, lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Accent1, tints[r], 255)))
        << "row " << r;
    EXPECT_EQ(c.row_span, 1);
    EXPECT_EQ(c.text.plain_text(), "");
    // Body cells leave bold unset instead of storing false, as the style passed in does.
    EXPECT_EQ(c.text.style_at(0).bold, r == 0 ? std::optional(true) : std::nullopt);
  }
  // Starting at row 2 gives 0.93, the tint of an even row. Rows added to an existing table
  // therefore continue its bands.
  EXPECT_EQ(new_table_rows(2, 3, 1, head, body)[0].cells[0].fill,
            lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Accent1, 0.93f, 255)))
      << "the tint follows the row index, not the position in the result";

  // Rows are brought to three columns: the fourth text of the first row is dropped, and the second
  // row is filled up with empty cells.
  const auto texts = table_rows_from_texts({{"Jahr", "Umsatz", "2024", "zu viel"}, {"2023"}}, 3, head, body);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].cells.size(), 3u);
  EXPECT_EQ(texts[0].cells[2].text.plain_text(), "2024");
  EXPECT_EQ(texts[1].cells[1].text.plain_text(), "");
}

// In every design a new table's texts read on their rows, at least 4.5:1.
TEST(LumivoInsertCommands, NewTableTextsReadInEveryDesign) {
  for (const auto& design : lumivo_model::theme_templates()) {
    SCOPED_TRACE(design.name);
    Window w;
    w.s.doc.deck = lumivo_model::new_deck(design.name, "", "");
    // Three rows cover the header and both band tints, and the first cell stands for its row.
    insert_table(w.s, w.host, 3, 2);
    const auto& deck = w.s.doc.deck;
    const auto& table = std::get<lumivo_model::Table>(deck.slides[0].shapes.back().kind.v);
    for (const auto& row : table.rows) {
      const auto& cell = row.cells[0];
      // Fill and text colour may be theme slots with a tint, so both are resolved against the
      // deck's theme before the contrast is taken. The text needs a colour of its own in the cell,
      // since the optional is read without a check.
      const auto fill = std::get<lumivo_model::Fill::Solid>(cell.fill.v).color.resolve(deck.theme);
      const auto text = cell.text.style_at(0).color->resolve(deck.theme);
      EXPECT_GE(lumivo_model::contrast_ratio(fill, text), 4.5);
    }
  }
}

}  // namespace
}  // namespace lumivo_edit
