/*
 * Builds fixture objects in memory from literal values. Small helpers make a run style, a text
 * body, a bare shape and a table, and the two exported functions combine them into nested groups
 * or a whole deck. Shape ids are drawn from a deck, so it has to exist before its shapes, and
 * animations and sections then refer to finished shapes and slides by id.
 */
#include "lumivo/model/tests/file/sample_deck.hpp"

#include "lumivo/model/templates.hpp"

namespace lumivo_model::samples {
namespace {

RunStyle full_style() {
  RunStyle s;
  s.font = "+mj-lt";
  s.size = 18.5f;
  s.bold = true;
  s.italic = false;
  s.underline = true;
  s.strike = false;
  s.color = Color::theme(Slot::Accent3, -0.25f, 200);
  s.highlight = Color::rgb(255, 255, 0, 128);
  s.baseline = -25;
  s.spacing = 1.5f;
  s.caps = true;
  s.link = "https://example.com/a?b=c";
  s.lang = "en-GB";
  s.alt_lang = "he-IL";
  s.kern = 12;
  return s;
}

TextBody rich_body() {
  TextBody t;
  t.paras.clear();
  Para p1;
  // The first text mixes quotes, a tab and a backslash with UTF-8 sequences of two, three and four
  // bytes (é, € and the emoji).
  p1.runs = {Run{"Erste \"Zeile\"\t\\ é€😀", full_style()}, Run{"plain", RunStyle{}}, Run{"3.5.2024", {}, "datetime1"}};
  p1.align = Align::Justify;
  p1.level = 2;
  p1.bullet.v = BulletChar{U'\u2022'};
  p1.margin = 18;
  p1.indent = -18;
  p1.space_before = 6;
  p1.space_after = 3.25f;
  p1.line_spacing = 1.2f;
  p1.end = full_style();
  Para p2;
  p2.bullet.v = BulletNumber{"arabicPeriod"};
  p2.align = Align::Center;
  p2.rtl = true;
  p2.number_start = 3;
  p2.bullet_color = Color::theme(Slot::Accent2);
  p2.bullet_size = 1.25f;
  Para p3;  // no runs at all
  p3.align = Align::Right;
  t.paras = {p1, p2, p3};
  t.anchor = Anchor::Middle;
  t.inset = {1, 2, 3, 4.5f};
  t.wrap = false;
  t.autofit = Autofit::Shrink;
  t.scale = 0.75f;
  t.vertical = true;
  t.columns = 2;
  return t;
}

// Draws an id from the deck but does not add the shape to it; the caller has to insert the result.
Shape base_shape(Deck& deck, std::string name, Kind kind) {
  Shape s;
  s.id = deck.new_id();
  s.name = std::move(name);
  // Unlike 10.5f, 0.1f has no exact binary form, so a trip through text gives back an equal float
  // only if enough digits are written.
  s.frame = Rect{10.5f, 20, 300, 0.1f};
  s.kind = std::move(kind);
  return s;
}

Table sample_table() {
  Table t;
  t.cols = {100, 120.25f};
  t.border.color = std::nullopt;
  t.border.width = 0.5f;
  t.header = true;
  t.banded = true;
  t.first_col = true;
  Row r;
  r.height = 30;
  Cell a;
  a.text = rich_body();
  a.fill = Fill::gradient(Gradient{{{0.0f, Color::rgb(0, 0, 0)}, {1.0f, Color::theme(Slot::Lt1, 0.5f)}}, 90, false});
  a.row_span = 2;
  a.col_span = 1;
  Cell b;
  b.fill = Fill::picture("cell.png", true);
  // std::get throws unless the variant holds a Picture, so the fill has to be set first.
  std::get<Fill::Picture>(b.fill.v).place = TilePlace{0.5f, 0.4f, 3, -2, "ctr", "xy"};
  r.cells = {a, b};
  // The second row has no cells of its own, while the first cell's row_span of 2 reaches down into
  // it.
  t.rows = {r, Row{12, {}}};
  return t;
}

}  // namespace

Shape deepest_content_shape(Deck& deck, size_t depth) {
  Table t;
  t.cols = {10};
  Cell c;
  c.text.paras[0].runs = {Run{"x", full_style()}};
  Row r;
  r.height = 5;
  r.cells = {c};
  t.rows = {r};
  Shape s = base_shape(deck, "tief", Kind{t});
  // Wraps from the inside out, so s must go into the new group before it is replaced. A depth of 2
  // gives Gruppe, Gruppe, tief from the outside in.
  for (size_t i = 0; i < depth; ++i) {
    Shape g = base_shape(deck, "Gruppe", Kind{KindGroup{{s}}});
    s = std::move(g);
  }
  return s;
}

Deck every_record_deck() {
  Deck deck = new_deck("Talvo", "Ada Autorin", "2025-03-07T14:05:09Z");
  deck.props.title = "Alles";
  deck.props.modified = "2025-03-08T00:00:00Z";
  deck.show = ShowSetup{true, true};
  deck.layouts[0].background = Fill::gradient(Gradient{{}, 45, true, Rect{0.65f, 0, 0.35f, 0.02f}});
  deck.layouts[1].background = Fill::picture("back.jpg", false);
  std::get<Fill::Picture>(deck.layouts[1].background.v).alpha = 0.45f;
  std::get<Fill::Picture>(deck.layouts[1].background.v).stretch = std::array<float, 4>{-0.05f, 0.1f, 0.02f, 0};
  deck.table_styles = {R"(<a:tblStyle styleId="{A1B2C3D4-0000-4000-8000-00000000CAFE}" styleName="Eigene"/>)"};

  Slide& s0 = deck.slides[0];
  s0.background = Fill::none();
  s0.notes = "Notizen\nzweite Zeile";
  s0.hidden = true;
  s0.transition = Transition{TransitionKind::RandomBars, Dir::Up, 1.25f, false, 0.0f};

  deck.insert_slide(deck.layouts[1].id, 1);
  // Taken after the insertion, and s0 is not used past it, since adding a slide may move the
  // stored ones and leave older references dangling.
  Slide& s1 = deck.slides[1];
  s1.background = Fill::solid(Color::rgb(1, 2, 3, 4));
  s1.transition.after = std::nullopt;

  Shape geom = base_shape(deck, "Form", Kind{KindGeom{"roundRect", {16667, -5.5f}}});
  geom.rot = 33.3f;
  geom.flip_h = true;
  geom.fill = Fill::solid(Color::theme(Slot::FollowedLink, 1.0f, 0));
  geom.line = Line{Color::rgb(9, 8, 7), 2.25f, Dash::DashDot, Arrow::Stealth, Arrow::Oval};
  geom.shadow = Shadow{Color::rgb(0, 0, 0, 90), 4, 3, 45};
  geom.opacity = 0.5f;
  geom.text = rich_body();
  geom.placeholder = Placeholder{PhKind::Number, 12};
  geom.link = "#slide2";
  geom.alt = "Beschreibung";
  geom.locked = true;
  geom.hidden = true;
  geom.adjust = Adjust{0.1f, -0.2f, 0, true};

  Path path;
  path.segs = {Seg{SegMove{0, 0}}, Seg{SegLine{1, 0}}, Seg{SegCubic{1, 1, 0.5f, 1.5f, 0, 1}}, Seg{SegClose{}}};
  path.fill = false;
  Shape free = base_shape(deck, "Freihand", Kind{KindPath{{path, Path{{}, true, false}}}});

  Shape pic = base_shape(deck, "Bild", Kind{KindPicture{"photo.png", {0.1f, 0, 0.25f, 0.5f}}});
  pic.adjust = Adjust{0, 0, -1, false};

  Shape table = base_shape(deck, "Tabelle", Kind{sample_table()});

  Chart chart;
  chart.kind = ChartKind::Doughnut;
  chart.categories = {"Q1", "Q2"};
  // Three values stand against two categories, and the second series has none. -2e20 is beyond the
  // 64-bit integer range, and 1e-7 becomes zero at six decimals.
  chart.series = {Series{"Umsatz", {1.5, -2e20, 1e-7}, Color::rgb(10, 20, 30)}, Series{"leer", {}, std::nullopt}};
  chart.title = "Titel";
  chart.legend = true;
  chart.stacked = true;
  chart.look.title = ChartText{18.5f, true, Color::theme(Slot::Dk1, 0.35f, 255), "Arial"};
  chart.look.categories.size = 8;
  chart.look.category_angle = -45;
  chart.look.legend_pos = LegendPos::Right;
  chart.look.min = 0;
  chart.look.step = 10;
  chart.look.format = "0%";
  chart.look.hide_gridlines = true;
  chart.look.axis_color = Color::rgb(0, 0, 0, 0);
  chart.look.gap = 219;
  chart.look.percent = true;
  Shape chart_shape = base_shape(deck, "Diagramm", Kind{chart});

  Shape media = base_shape(deck, "Film", Kind{KindMedia{"clip.mp4", "video/mp4", "poster.png"}});
  Shape audio = base_shape(deck, "Ton", Kind{KindMedia{"sound.mp3", "audio/mpeg", std::nullopt}});

  Shape inner = base_shape(deck, "innen", Kind{KindGroup{{pic}}});
  Shape outer = base_shape(deck, "außen", Kind{KindGroup{{inner, base_shape(deck, "leer", Kind{KindGroup{}})}}});

  // The list copies the shapes, so they must be complete by now. pic is not listed because it
  // arrives inside inner, which is inside outer.
  s1.shapes.insert(s1.shapes.end(), {geom, free, table, chart_shape, media, audio, outer});
  s1.anims = {Anim{geom.id, AnimClass::Emphasis, Effect::Teeter, Dir::Down, Start::AfterPrevious, 0.5f, 1},
              Anim{free.id, AnimClass::Exit, Effect::Fly, Dir::Right, Start::WithPrevious, 2, 0}};
  s1.comments = {Comment{"Bea", "Bitte prüfen", 10, 20, "2025-03-07T14:05:09Z",
                         {Reply{"Ada", "Erledigt", "2025-03-08T09:00:00Z"}}, true},
                 Comment{"Cem", "", 0, 0, "", {}, false}};
  deck.sections = {Section{"Anfang", deck.slides[0].id}, Section{"Ende", s1.id}};

  // Bytes step by 7 and wrap at 256: from seed 112, index 1 holds 119 and index 21 holds 3 (259 -
  // 256).
  auto bytes = [](uint8_t seed, size_t n) {
    auto v = std::make_shared<std::vector<uint8_t>>(n);
    for (size_t i = 0; i < n; ++i) (*v)[i] = static_cast<uint8_t>(seed + i * 7);
    return MediaBytes(v);
  };
  // Keys must match the names used in the fills and shapes above. Seed and length come from the
  // first two letters: photo.png gets seed 112 ('p') and 100 + 104 ('h') = 204 bytes.
  for (const char* name : {"photo.png", "cell.png", "back.jpg", "clip.mp4", "poster.png", "sound.mp3"})
    deck.media[name] = bytes(static_cast<uint8_t>(name[0]), 100 + name[1]);
  // No fill or shape above refers to this entry.
  deck.media["unused.bin"] = bytes(1, 10);
  return deck;
}

}  // namespace lumivo_model::samples
