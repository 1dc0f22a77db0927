/*
 * Builds slide decks in memory, along with two SVG strings that draw the same figures as two of
 * those decks. Small helpers make styles, paragraphs and shapes; shapes draw their ids from the
 * deck, so the deck has to exist first. Slide functions then append one slide, fill it through the
 * returned reference and finish before the next slide is inserted. Each deck and SVG pair shares
 * some data through functions, but other coordinates are written out in both places and have to
 * change together. All content is constant, follows from the arguments or comes from a seeded
 * generator.
 */
#include "lumivo/canvas/tests/decks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "lumivo/model/geom.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/platform/picture.hpp"

namespace lumivo_canvas::testing {

namespace lm = lumivo_model;

namespace {

// ============================================================================
// helpers
// ============================================================================

lm::Color theme(lm::Slot s, float bright = 0) { return lm::Color::theme(s, bright, 255); }

// The font "+mn-lt" names the theme's minor Latin font rather than a real family, so text follows
// the deck's design unless a caller replaces it, as the Georgia run in lists_slide does.
lm::RunStyle style(float size, lm::Color color = theme(lm::Slot::Dk1)) {
  lm::RunStyle r;
  r.font = "+mn-lt";
  r.size = size;
  r.color = color;
  return r;
}

lm::Run run(std::string text, lm::RunStyle st) { return {std::move(text), std::move(st)}; }

// The end style is copied from the last run, so the paragraph mark matches the text before it. It
// is read from p.runs because the parameter has already been moved from. Without runs, the end
// style keeps its default.
lm::Para para(std::vector<lm::Run> runs, lm::Align align = lm::Align::Left) {
  lm::Para p;
  p.runs = std::move(runs);
  p.align = align;
  if (!p.runs.empty()) p.end = p.runs.back().style;
  return p;
}

// Margin and indent work together as a hanging indent: the first line starts 22 to the left of the
// margin, leaving room for the bullet. Level 0 gives a margin of 22 with the bullet at 0; level 1
// gives 49 with the bullet at 27.
lm::Para bulleted(std::string text, lm::Bullet bullet, std::uint8_t level, float size = 18) {
  lm::Para p = para({run(std::move(text), style(size))});
  p.bullet = std::move(bullet);
  p.level = level;
  p.margin = 22.0f + 27.0f * level;
  p.indent = -22;
  p.space_before = 4;
  return p;
}

lm::Bullet dot() { return {lm::Bullet::Char{U'\u2022'}}; }
lm::Bullet dash() { return {lm::Bullet::Char{U'\u2013'}}; }
lm::Bullet number(std::string scheme) { return {lm::Bullet::Number{std::move(scheme)}}; }
lm::Bullet no_bullet() { return {lm::Bullet::None{}}; }

// The common start of nearly every shape here. Callers that need a table, chart, picture or path
// overwrite kind.v afterwards and keep the id and frame.
lm::Shape geom(lm::Deck& deck, lm::Rect frame, std::string preset) {
  lm::Shape s;
  s.id = deck.new_id();
  // Copied before preset is moved into the kind below; swapping the two would leave the name empty
  // or unspecified. The preset doubles as the shape name until a caller sets another, and
  // canvas_shape_ids relies on that.
  s.name = preset;
  s.frame = frame;
  s.kind.v = lm::Kind::Geom{std::move(preset), {}};
  return s;
}

// A text box is a plain rectangle with a text body; no fill or line is set here, so callers add a
// border or background when they want the box to be visible.
lm::Shape text_box(lm::Deck& deck, lm::Rect frame, std::vector<lm::Para> paras) {
  lm::Shape s = geom(deck, frame, "rect");
  s.name = "Textfeld";
  lm::TextBody body;
  body.paras = std::move(paras);
  s.text = std::move(body);
  return s;
}

lm::Shape label(lm::Deck& deck, lm::Rect frame, std::string text, float size = 14) {
  return text_box(deck, frame, {para({run(std::move(text), style(size, theme(lm::Slot::Dk2)))})});
}

lm::Line line_of(lm::Color c, float width, lm::Dash dash = lm::Dash::Solid, lm::Arrow head = lm::Arrow::None,
                 lm::Arrow tail = lm::Arrow::None) {
  return {c, width, dash, head, tail};
}

// An unknown layout name does not fail: the id starts as that of the first layout and is replaced
// only on a match, so a misspelt name yields a slide of the wrong layout. The deck needs at least
// one layout. The result refers into deck.slides, so finish with it before inserting another
// slide.
lm::Slide& blank_slide(lm::Deck& deck, std::string_view layout_name = "Leer") {
  std::uint64_t id = deck.layouts.front().id;
  for (const lm::Layout& l : deck.layouts)
    if (l.name == layout_name) id = l.id;
  return deck.slides[deck.insert_slide(id, deck.slides.size())];
}

// Writes the title into each placeholder that has text, which suits the title-only layout used
// here; on a layout with more text placeholders they would all receive it. The title is not moved,
// since the loop may need it again.
lm::Slide& titled_slide(lm::Deck& deck, std::string title) {
  lm::Slide& slide = blank_slide(deck, "Nur Titel");
  for (lm::Shape& s : slide.shapes)
    if (s.placeholder && s.text) s.text->set_text_keep_styles(title);
  return slide;
}

// Stops are pairs of a position from 0 to 1 and a colour, kept in the order given. The angle is in
// degrees, as the conversion in gradient_dash_svg shows.
lm::Gradient gradient(float angle, bool radial, std::vector<std::pair<float, lm::Color>> stops) {
  lm::Gradient g;
  g.stops = std::move(stops);
  g.angle = angle;
  g.radial = radial;
  return g;
}

// Shared by gradient_dash_deck and gradient_dash_svg, so both sides draw the same colours. The
// middle stop sits at 0.6 rather than halfway, which makes a reversed gradient differ from a
// correct one. Keep the colours as rgb: the SVG side reads them with std::get<Rgb>, which throws
// for a theme colour.
std::vector<std::pair<float, lm::Color>> oracle_stops() {
  return {{0.0f, lm::Color::rgb(200, 40, 40)}, {0.6f, lm::Color::rgb(40, 90, 200)}, {1.0f, lm::Color::rgb(250, 220, 60)}};
}

// ============================================================================
// filled placeholders of the design decks
// ============================================================================

void fill_placeholder(lm::Shape& s, std::string_view layout) {
  // Shapes that are not placeholders, or that hold no text body, stay as the layout made them.
  if (!s.placeholder || !s.text) return;
  const lm::PhKind kind = s.placeholder->kind;
  const std::uint32_t idx = s.placeholder->idx;
  std::string text;
  switch (kind) {
    case lm::PhKind::Title:
    case lm::PhKind::CenterTitle:
      // Every layout but the title slide shows its own name as the title, so a rendered slide
      // tells which layout it came from.
      text = layout == "Titelfolie" ? "Quartalsbericht 2024" : std::string(layout);
      break;
    case lm::PhKind::Subtitle: text = "Vertrieb und Entwicklung \xE2\x80\x94 Stand M\xC3\xA4rz"; break;
    case lm::PhKind::Picture: return;  // shows its prompt
    // The remaining kinds are told apart by layout name and idx. On the comparison layout 1 and 3
    // are the two headings, and other indexes fall through to the three-line text. Literals are
    // split after some escapes because a hex escape takes in every hex digit that follows: "\xB6"
    // directly before "chste" would swallow the c.
    default:
      if (layout == "Zitat")
        text = idx == 1 ? "\xE2\x80\x9E" "Einfachheit ist die h\xC3\xB6" "chste Stufe der Vollendung.\xE2\x80\x9C"
                        : "Leonardo da Vinci";
      else if (layout == "Vergleich" && (idx == 1 || idx == 3))
        text = idx == 1 ? "Vorher" : "Nachher";
      else if (layout == "Abschnitts\xC3\xBC" "berschrift")
        text = "Teil zwei: Ergebnisse";
      else if (layout == "Bild mit \xC3\x9C" "berschrift")
        text = "Das neue B\xC3\xBCro in K\xC3\xB6ln, er\xC3\xB6" "ffnet im Februar.";
      else
        text = "Umsatz w\xC3\xA4" "chst um 12 %\nNeue Kunden in drei L\xC3\xA4ndern\nKosten stabil";
      break;
  }
  s.text->set_text_keep_styles(text);
  // Lines after the first keep the first paragraph's list settings.
  if (s.text->paras.size() > 1) {
    // A copy by value, because the loop below also overwrites the front paragraph it was taken
    // from.
    const lm::Para first = s.text->paras.front().props();
    for (lm::Para& p : s.text->paras) {
      // Runs and end style are saved before the whole paragraph is replaced by the first one's
      // settings, then put back. Level, bullet and spacing thus come from the first paragraph
      // while each line keeps its own text.
      std::vector<lm::Run> runs = std::move(p.runs);
      const lm::RunStyle end = p.end;
      p = first;
      p.runs = std::move(runs);
      p.end = end;
    }
  }
}

}  // namespace

// Paints a colour ramp with a pale disc and a dark frame, so cropping, flipping, turning and
// tiling are all visible in the result. Red rises to the right and green rises downwards, which
// makes the corners distinguishable. Returns an empty vector when encoding fails.
std::vector<std::uint8_t> test_png(int width, int height) {
  platform::picture::Image img;
  img.width = static_cast<std::uint32_t>(width);
  img.height = static_cast<std::uint32_t>(height);
  // One factor is widened to size_t first, so the product is not computed in int.
  img.rgba.resize(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &img.rgba[(std::size_t(y) * width + x) * 4];
      const float fx = float(x) / float(width), fy = float(y) / float(height);
      // fx and fy stay below 1, so red stays under 250, green under 230 and blue above 60, and the
      // casts to a byte cannot overflow.
      p[0] = static_cast<std::uint8_t>(60 + 190 * fx);
      p[1] = static_cast<std::uint8_t>(80 + 150 * fy);
      p[2] = static_cast<std::uint8_t>(220 - 160 * fx * fy);
      p[3] = 255;
      // dy is scaled by height / width so that both distances are in units of the width; without
      // it the disc would become an ellipse. The limit 0.04 is 0.2 squared: at 320 by 200 the
      // radius is 64 pixels.
      const float dx = fx - 0.5f, dy = (fy - 0.5f) * float(height) / float(width);
      if (dx * dx + dy * dy < 0.04f) p[0] = p[1] = p[2] = 250;
      // Comes last so that the 6 pixel frame wins over the ramp and the disc.
      if (x < 6 || y < 6 || x >= width - 6 || y >= height - 6) p[0] = p[1] = p[2] = 30;
    }
  }
  auto png = platform::picture::encode_png(img);
  return png ? *png : std::vector<std::uint8_t>{};
}

// Makes one slide per layout of the given design, in layout order, with its placeholders filled.
// The slides that new_deck supplies are dropped first, so slide n belongs to layout n.
lm::Deck design_deck(std::string_view design) {
  lm::Deck deck = lm::new_deck(design, "Test", "2024-03-01T09:00:00Z");
  deck.slides.clear();
  // Loops over a copy of the layouts, so l stays valid whatever insert_slide does to the deck.
  for (const lm::Layout& l : std::vector<lm::Layout>(deck.layouts)) {
    lm::Slide& slide = deck.slides[deck.insert_slide(l.id, deck.slides.size())];
    for (lm::Shape& s : slide.shapes) fill_placeholder(s, l.name);
  }
  return deck;
}

// ============================================================================
// showcase
// ============================================================================

namespace {

void lists_slide(lm::Deck& deck) {
  lm::Slide& slide = titled_slide(deck, "Listen und Zeichenformate");
  // The order of these items is the point. Two numbered items are followed by two lettered ones a
  // level deeper, and the next number should be 3, as its text says. The item without a bullet
  // then ends the count, so the Roman numbers start afresh.
  std::vector<lm::Para> list = {
      bulleted("Aufz\xC3\xA4hlung mit Punkten", dot(), 0),
      bulleted("Zweite Ebene mit Strich", dash(), 1),
      bulleted("Erster Schritt", number("arabicPeriod"), 0),
      bulleted("Zweiter Schritt", number("arabicPeriod"), 0),
      bulleted("Unterpunkt a", number("alphaLcParenR"), 1),
      bulleted("Unterpunkt b", number("alphaLcParenR"), 1),
      bulleted("Dritter Schritt (z\xC3\xA4hlt weiter)", number("arabicPeriod"), 0),
      bulleted("Ohne Zeichen: die Z\xC3\xA4hlung beginnt neu", no_bullet(), 0),
      bulleted("Neuer Anfang", number("romanUcPeriod"), 0),
      bulleted("Und weiter", number("romanUcPeriod"), 0),
  };
  slide.shapes.push_back(text_box(deck, {60, 140, 400, 360}, std::move(list)));

  lm::RunStyle bold = style(18), italic = style(18), under = style(18), strike = style(18), high = style(18);
  bold.bold = true;
  italic.italic = true;
  under.underline = true;
  strike.strike = true;
  high.highlight = lm::Color::rgb(255, 230, 120);
  lm::RunStyle sup = style(18), sub = style(18), link = style(18, theme(lm::Slot::Link)), caps = style(18),
               wide = style(18), serif = style(20);
  // A positive baseline raises the run and a negative one lowers it; they serve the 2 in "E = mc2"
  // and in "H2O" below.
  sup.baseline = 30;
  sub.baseline = -25;
  link.link = "https://example.org";
  caps.caps = true;
  wide.spacing = 3;
  serif.font = "Georgia";
  serif.italic = true;
  // Each paragraph mixes differently styled runs on one line, with plain separators between them,
  // so a style that leaks into its neighbour shows up. The justified text is long enough to wrap,
  // because justification has no visible effect on a last line.
  std::vector<lm::Para> rich = {
      para({run("Fett", bold), run(", ", style(18)), run("kursiv", italic), run(", ", style(18)),
            run("unterstrichen", under), run(", ", style(18)), run("durchgestrichen", strike)}),
      para({run("Markiert", high), run(" \xC2\xB7 E = mc", style(18)), run("2", sup), run(" \xC2\xB7 H", style(18)),
            run("2", sub), run("O", style(18))}),
      para({run("Ein Link ohne Unterstreichung im Format", link)}),
      para({run("gro\xC3\x9F" "buchstaben", caps), run(" \xC2\xB7 ", style(18)), run("gesperrt", wide)}),
      para({run("Folie ", style(18)), run("\xE2\x80\xB9#\xE2\x80\xBA", style(18)), run(" \xC2\xB7 ", style(18)),
            run("Georgia kursiv", serif)}),
      para({run("Blocksatz verteilt die W\xC3\xB6rter einer langen Zeile \xC3\xBC" "ber die ganze Breite, "
                "nur die letzte Zeile bleibt links.",
                style(16))},
           lm::Align::Justify),
      para({run("Zentriert", style(16))}, lm::Align::Center),
      para({run("Rechtsb\xC3\xBCndig", style(16))}, lm::Align::Right),
  };
  slide.shapes.push_back(text_box(deck, {490, 140, 420, 300}, std::move(rich)));

  lm::Shape shrink = text_box(deck, {490, 450, 200, 60},
                              {para({run("Verkleinert auf 60 % der Schrift, damit alles passt", style(18))})});
  // The scale is stored here together with the mode, not worked out from the box: 18 * 0.6 gives
  // text of 10.8. The dashed outline shows whether the text really fits inside.
  shrink.text->autofit = lm::Autofit::Shrink;
  shrink.text->scale = 0.6f;
  shrink.line = line_of(theme(lm::Slot::Accent1), 1, lm::Dash::Dash);
  slide.shapes.push_back(std::move(shrink));
  lm::Shape turned = label(deck, {720, 460, 200, 40}, "Gedreht um 20 Grad", 16);
  turned.rot = 20;
  turned.fill = lm::Fill::solid(theme(lm::Slot::Lt2));
  slide.shapes.push_back(std::move(turned));
}

void table_slide(lm::Deck& deck) {
  lm::Slide& slide = titled_slide(deck, "Tabelle mit verbundenen Zellen");
  lm::RunStyle head = style(16, theme(lm::Slot::Lt1));
  head.bold = true;
  lm::Table t;
  t.cols = {200, 180, 180, 200};
  t.rows = {};
  // Each row needs four strings, since the loop below indexes columns 0 to 3 without checking. The
  // empty strings at [0][1] and [3][3] belong to cells that a merge covers later.
  const std::vector<std::vector<std::string>> texts = {
      {"Region", "", "Umsatz", "Ziel"},
      {"Nord", "Hamburg", "1,2 Mio.", "Erreicht"},
      {"S\xC3\xBC" "d", "M\xC3\xBCnchen", "0,9 Mio.", "Diese Zelle reicht \xC3\xBC" "ber zwei Zeilen"},
      {"West", "K\xC3\xB6ln", "1,4 Mio.", ""},
      {"Ost", "Eine lange Bemerkung, die die Zeile h\xC3\xB6her macht als ihre gespeicherte H\xC3\xB6he",
       "0,7 Mio.", "Offen"},
  };
  for (std::size_t r = 0; r < texts.size(); ++r) {
    lm::Row row;
    row.height = 34;
    for (std::size_t c = 0; c < 4; ++c) {
      lm::Cell cell;
      cell.text = lm::TextBody::from_plain_text(texts[r][c], r == 0 ? head : style(14));
      // The header row gets the pure accent, odd rows a tint of 0.85 and even rows one of 0.93, so
      // the stripes are stored in the cells themselves.
      cell.fill = lm::Fill::solid(theme(lm::Slot::Accent1, r == 0 ? 0.0f : r % 2 ? 0.85f : 0.93f));
      row.cells.push_back(std::move(cell));
    }
    t.rows.push_back(std::move(row));
  }
  // A merged area is described by a span of 2 in its first cell and 0 in the cell it covers. The
  // covered cell stays in its row, so each row keeps four cells and column indexes still line up.
  t.rows[0].cells[0].col_span = 2;
  t.rows[0].cells[1].col_span = 0;
  t.rows[2].cells[3].row_span = 2;
  t.rows[3].cells[3].row_span = 0;
  // Has to follow the loop, which gives every cell a stripe colour; the accent makes the extent of
  // the vertical merge visible.
  t.rows[2].cells[3].fill = lm::Fill::solid(theme(lm::Slot::Accent2, 0.6f));
  t.border = line_of(lm::Color::rgb(255, 255, 255), 1.5f);
  t.header = true;
  t.banded = true;
  // The frame matches the stored sizes: 200 + 180 + 180 + 200 = 760 wide and 5 * 34 = 170 high.
  // The last row's long remark needs more than its 34, so the drawn table can grow beyond this
  // frame.
  lm::Shape s = geom(deck, {100, 140, 760, 170}, "rect");
  s.name = "Tabelle";
  s.kind.v = std::move(t);
  slide.shapes.push_back(std::move(s));
}

// Legend and labels are always on, so each chart made here exercises both. The rectangle from geom
// supplies id and frame, and its kind is then replaced by the chart.
lm::Shape chart_shape(lm::Deck& deck, lm::Rect frame, lm::ChartKind kind, std::string title, bool stacked,
                      std::vector<lm::Series> series, std::vector<std::string> cats) {
  lm::Chart c;
  c.kind = kind;
  c.title = std::move(title);
  c.legend = true;
  c.labels = true;
  c.stacked = stacked;
  c.series = std::move(series);
  c.categories = std::move(cats);
  lm::Shape s = geom(deck, frame, "rect");
  s.name = "Diagramm";
  s.kind.v = std::move(c);
  return s;
}

void charts_slide(lm::Deck& deck) {
  lm::Slide& slide = blank_slide(deck);
  const std::vector<std::string> q = {"Q1", "Q2", "Q3", "Q4"};
  const float w = 225, h = 250;
  // Lays the charts out in rows of four, with steps of 235 across and 265 down. Index 5 is column
  // 1 of row 1, so it lands at x = 250, y = 280. Eight charts end at 945 and 530.
  const auto at = [&](int i) { return lm::Rect{15 + (i % 4) * (w + 10), 15 + (i / 4) * (h + 15), w, h}; };
  // The -2 in the first series forces the value axis below zero, so one column has to hang down
  // from the baseline.
  slide.shapes.push_back(chart_shape(deck, at(0), lm::ChartKind::Column, "S\xC3\xA4ulen", false,
                                     {{"2023", {3, 7, 12, -2}, {}}, {"2024", {4.5, 6, 9, 5}, {}}}, q));
  slide.shapes.push_back(chart_shape(deck, at(1), lm::ChartKind::Bar, "Balken gestapelt", true,
                                     {{"Nord", {3, 5, 2, 4}, {}}, {"S\xC3\xBC" "d", {2, 1, 4, 3}, {}}}, q));
  slide.shapes.push_back(chart_shape(deck, at(2), lm::ChartKind::Line, "Linien", false,
                                     {{"Kurs", {1.5, 2.5, 2, 3.5}, {}}, {"Plan", {2, 2.2, 2.4, 2.6}, {}}}, q));
  slide.shapes.push_back(chart_shape(deck, at(3), lm::ChartKind::Area, "Fl\xC3\xA4" "chen gestapelt", true,
                                     {{"A", {2, 3, 4, 3}, {}}, {"B", {1, 2, 1, 2}, {}}}, q));
  // Seven slices are one more than the six accents, so the last one needs the darkened first
  // accent that the LegendColours test expects.
  slide.shapes.push_back(chart_shape(deck, at(4), lm::ChartKind::Pie, "Kreis", false,
                                     {{"Anteil", {1, 1, 2, 0.5, 0.8, 0.6, 0.4}, {}}},
                                     {"A", "B", "C", "D", "E", "F", "G"}));
  slide.shapes.push_back(chart_shape(deck, at(5), lm::ChartKind::Doughnut, "Ring", false,
                                     {{"Anteil", {5, 3, 2}, {}}}, {"Ja", "Nein", "Vielleicht"}));
  slide.shapes.push_back(chart_shape(deck, at(6), lm::ChartKind::Scatter, "Punkte", false,
                                     {{"Messung", {1.2, 3.4, 2.2, 4.8, 3.9}, {}}}, {"1", "2", "3"}));
  // The only series in this function with a colour of its own. The title says that turning a chart
  // has no effect, so this one should look upright despite its rot of 25.
  lm::Shape turned = chart_shape(deck, at(7), lm::ChartKind::Column, "Gedreht (ohne Wirkung)", false,
                                 {{"Wert", {2, 4, 3}, lm::Color::rgb(120, 60, 160)}}, {"a", "b", "c"});
  turned.rot = 25;
  slide.shapes.push_back(std::move(turned));
}

void pictures_slide(lm::Deck& deck) {
  lm::Slide& slide = titled_slide(deck, "Bilder");
  // The image is added once, and the returned name is what the pictures, both picture fills and
  // the video poster refer to.
  const std::string media = deck.add_media(test_png(320, 200), "png");
  // The default crop of zeros shows the whole image. Frames of 192 by 120 have the same 1.6 ratio
  // as the 320 by 200 source, so an uncropped picture is not distorted.
  const auto pic = [&](lm::Rect frame, std::array<float, 4> crop = {}) {
    lm::Shape s = geom(deck, frame, "rect");
    s.name = "Bild";
    s.kind.v = lm::Kind::Picture{media, crop};
    return s;
  };
  slide.shapes.push_back(pic({60, 140, 192, 120}));
  slide.shapes.push_back(label(deck, {60, 262, 192, 24}, "unver\xC3\xA4ndert", 12));
  slide.shapes.push_back(pic({272, 140, 192, 120}, {0.2f, 0.1f, 0.2f, 0.1f}));
  slide.shapes.push_back(label(deck, {272, 262, 192, 24}, "beschnitten", 12));
  lm::Shape bright = pic({484, 140, 192, 120});
  bright.adjust.brightness = 0.3f;
  slide.shapes.push_back(std::move(bright));
  slide.shapes.push_back(label(deck, {484, 262, 192, 24}, "heller", 12));
  lm::Shape gray = pic({696, 140, 192, 120});
  gray.adjust.grayscale = true;
  gray.line = line_of(theme(lm::Slot::Accent1), 3);
  slide.shapes.push_back(std::move(gray));
  slide.shapes.push_back(label(deck, {696, 262, 192, 24}, "grau mit Rahmen", 12));

  lm::Shape flipped = pic({60, 320, 192, 120});
  flipped.flip_h = true;
  flipped.rot = 15;
  slide.shapes.push_back(std::move(flipped));
  // The same image as a fill in two modes: the flag true repeats it as tiles, and false below
  // stretches it over the shape. Non-rectangular presets show that the fill is clipped to the
  // outline.
  lm::Shape tiled = geom(deck, {272, 320, 192, 120}, "roundRect");
  tiled.fill = lm::Fill::picture(media, true);
  slide.shapes.push_back(std::move(tiled));
  lm::Shape stretched = geom(deck, {484, 320, 192, 120}, "ellipse");
  stretched.fill = lm::Fill::picture(media, false);
  slide.shapes.push_back(std::move(stretched));
  lm::Shape missing = pic({696, 320, 90, 120});
  // Points at a name that this function never adds, to show what is drawn when the media is
  // absent. std::get throws if the kind is not a picture, so this works only on a shape from pic.
  std::get<lm::Kind::Picture>(missing.kind.v).media = "fehlt.png";
  slide.shapes.push_back(std::move(missing));
  lm::Shape video = geom(deck, {796, 320, 92, 56}, "rect");
  // The two videos differ in the last field: no poster here, the test image as poster below. The
  // second one is also turned, so its poster has to turn with it.
  video.kind.v = lm::Kind::Media{"film.mp4", "video/mp4", std::nullopt};
  slide.shapes.push_back(std::move(video));
  lm::Shape poster = geom(deck, {796, 384, 92, 56}, "rect");
  poster.kind.v = lm::Kind::Media{"film.mp4", "video/mp4", media};
  poster.rot = 10;
  slide.shapes.push_back(std::move(poster));
  slide.shapes.push_back(label(deck, {60, 450, 830, 24},
                               "gespiegelt und gedreht \xC2\xB7 gekachelt \xC2\xB7 gestreckt \xC2\xB7 fehlt \xC2\xB7 "
                               "Video ohne und mit Standbild",
                               12));
}

void gradients_slide(lm::Deck& deck) {
  lm::Slide& slide = titled_slide(deck, "Verl\xC3\xA4ufe");
  // Transparent stops show over white, never over the canvas.
  slide.background = lm::Fill::gradient(gradient(
      90, false, {{0.0f, lm::Color::rgb(60, 110, 156, 0)}, {1.0f, lm::Color::rgb(60, 110, 156, 90)}}));
  const auto stops = oracle_stops();
  const float angles[] = {0, 45, 90};
  // The same stops at three angles, each caption made from the angle it describes, so the array
  // can change without the labels going stale.
  for (int i = 0; i < 3; ++i) {
    lm::Shape s = geom(deck, {60 + i * 180.0f, 150, 160, 120}, "rect");
    s.fill = lm::Fill::gradient(gradient(angles[i], false, stops));
    slide.shapes.push_back(std::move(s));
    slide.shapes.push_back(label(deck, {60 + i * 180.0f, 272, 160, 24}, std::to_string(int(angles[i])) + " Grad", 12));
  }
  lm::Shape radial = geom(deck, {600, 150, 160, 120}, "ellipse");
  radial.fill = lm::Fill::gradient(gradient(0, true, {{0.0f, lm::Color::rgb(255, 255, 255)}, {1.0f, theme(lm::Slot::Accent1)}}));
  slide.shapes.push_back(std::move(radial));
  // The outline is mirrored but the gradient is not meant to be: as the caption says, red, the
  // first stop, stays on the left.
  lm::Shape star = geom(deck, {780, 140, 140, 140}, "star5");
  star.fill = lm::Fill::gradient(gradient(0, false, stops));
  star.flip_h = true;
  slide.shapes.push_back(std::move(star));
  slide.shapes.push_back(label(deck, {600, 290, 330, 24}, "radial \xC2\xB7 gespiegelter Stern bleibt links rot", 12));
  // With a single stop there is no second colour to blend towards; this covers the shortest stop
  // list used here.
  lm::Shape one = geom(deck, {60, 330, 250, 120}, "roundRect");
  one.fill = lm::Fill::gradient(gradient(0, false, {{0.5f, theme(lm::Slot::Accent3)}}));
  slide.shapes.push_back(std::move(one));
  lm::Shape hard = geom(deck, {330, 330, 250, 120}, "roundRect");
  // Two stops share position 0.5, which makes a hard edge instead of a blend. Their order matters:
  // Accent4 has to come before Accent5, or each half would fade towards the other colour.
  hard.fill = lm::Fill::gradient(gradient(0, false, {{0.0f, theme(lm::Slot::Accent4)}, {0.5f, theme(lm::Slot::Accent4)},
                                                      {0.5f, theme(lm::Slot::Accent5)}, {1.0f, theme(lm::Slot::Accent5)}}));
  slide.shapes.push_back(std::move(hard));
  lm::Shape half = geom(deck, {600, 330, 320, 120}, "rect");
  half.fill = lm::Fill::gradient(gradient(0, false, {{0.0f, lm::Color::rgb(0, 0, 0, 255)}, {1.0f, lm::Color::rgb(0, 0, 0, 0)}}));
  slide.shapes.push_back(std::move(half));
  slide.shapes.push_back(label(deck, {60, 455, 860, 24},
                               "ein Stopp \xC2\xB7 harte Kante bei 50 % \xC2\xB7 nach rechts durchsichtig", 12));
}

// The first point becomes a Move and the others Lines. Closing the path also turns its fill on,
// while an open path is only stroked. The one caller passes coordinates from 0 to 1, as fractions
// of the shape's frame.
lm::Path polyline_path(std::vector<lm::Point> pts, bool closed) {
  lm::Path p;
  for (std::size_t i = 0; i < pts.size(); ++i)
    p.segs.push_back(i == 0 ? lm::Seg{lm::Seg::Move{pts[i].x, pts[i].y}} : lm::Seg{lm::Seg::Line{pts[i].x, pts[i].y}});
  if (closed) p.segs.push_back({lm::Seg::Close{}});
  p.fill = closed;
  p.stroke = true;
  return p;
}

void arrows_slide(lm::Deck& deck) {
  lm::Slide& slide = titled_slide(deck, "Linien, Striche und Pfeile");
  // These three arrays are read in step by the loop below, row i taking dash, head and tail at i,
  // so they need to keep the same length as the loop's bound of 5.
  const lm::Dash dashes[] = {lm::Dash::Solid, lm::Dash::Dot, lm::Dash::Dash, lm::Dash::DashDot, lm::Dash::LongDash};
  const lm::Arrow heads[] = {lm::Arrow::None, lm::Arrow::Open, lm::Arrow::Stealth, lm::Arrow::Diamond, lm::Arrow::Oval};
  const lm::Arrow tails[] = {lm::Arrow::Triangle, lm::Arrow::Triangle, lm::Arrow::Open, lm::Arrow::Oval,
                             lm::Arrow::Stealth};
  for (int i = 0; i < 5; ++i) {
    // A height of 0 makes the line horizontal; the rows sit at y = 150, 190, 230, 270 and 310.
    lm::Shape l = geom(deck, {80, 150 + i * 40.0f, 380, 0}, "line");
    l.line = line_of(theme(lm::Slot::Dk2), 2.5f, dashes[i], heads[i], tails[i]);
    slide.shapes.push_back(std::move(l));
  }
  lm::Shape diag = geom(deck, {520, 150, 160, 120}, "straightConnector1");
  // The connector runs from the top left to the bottom right of its frame, so the vertical flip
  // makes it rise from bottom left to top right, and the arrow has to end at the top.
  diag.flip_v = true;
  diag.line = line_of(theme(lm::Slot::Accent1), 3, lm::Dash::Dash, lm::Arrow::None, lm::Arrow::Triangle);
  slide.shapes.push_back(std::move(diag));
  lm::Shape bent = geom(deck, {720, 150, 180, 120}, "bentConnector3");
  bent.line = line_of(theme(lm::Slot::Accent2), 2, lm::Dash::Solid, lm::Arrow::Oval, lm::Arrow::Triangle);
  slide.shapes.push_back(std::move(bent));
  lm::Shape curved = geom(deck, {520, 300, 180, 120}, "curvedConnector3");
  curved.line = line_of(theme(lm::Slot::Accent3), 2, lm::Dash::DashDot, lm::Arrow::None, lm::Arrow::Stealth);
  slide.shapes.push_back(std::move(curved));
  lm::Shape arc = geom(deck, {720, 300, 160, 120}, "arc");
  arc.line = line_of(theme(lm::Slot::Accent4), 3, lm::Dash::Solid, lm::Arrow::None, lm::Arrow::Triangle);
  slide.shapes.push_back(std::move(arc));
  // The outline is an open zigzag scaled to the frame: the point (0.25, 0) lies a quarter along
  // the 380 width, at x = 175 on the top edge. Its ends carry different arrows, so swapped ends
  // are noticeable.
  lm::Shape free = geom(deck, {80, 370, 380, 120}, "rect");
  free.kind.v = lm::Kind::Path{{polyline_path({{0, 1}, {0.25f, 0}, {0.5f, 1}, {0.75f, 0.2f}, {1, 0.8f}}, false)}};
  free.line = line_of(theme(lm::Slot::Accent5), 2, lm::Dash::Solid, lm::Arrow::Diamond, lm::Arrow::Open);
  slide.shapes.push_back(std::move(free));
  lm::Shape box = geom(deck, {520, 440, 360, 70}, "rect");
  box.line = line_of(theme(lm::Slot::Dk1), 2, lm::Dash::DashDot);
  box.text = lm::TextBody::from_plain_text("Gestrichelter Rahmen l\xC3\xA4uft \xC3\xBC" "ber die Ecke weiter", style(14));
  box.text->anchor = lm::Anchor::Middle;
  box.text->paras.front().align = lm::Align::Center;
  slide.shapes.push_back(std::move(box));
}

void shadows_slide(lm::Deck& deck) {
  lm::Slide& slide = titled_slide(deck, "Schatten");
  // Colour and placement of the shadow stay fixed and only the blur varies, from 0 for a hard edge
  // up to 12, so differences between these shapes come from the blur and the outline.
  const auto shadowed = [&](lm::Rect frame, std::string preset, float blur) {
    lm::Shape s = geom(deck, frame, std::move(preset));
    s.fill = lm::Fill::solid(theme(lm::Slot::Accent2));
    s.shadow = lm::Shadow{lm::Color::rgb(0, 0, 0, 110), blur, 8, 45};
    return s;
  };
  slide.shapes.push_back(shadowed({80, 160, 180, 120}, "rect", 0));
  slide.shapes.push_back(shadowed({300, 160, 180, 120}, "roundRect", 12));
  slide.shapes.push_back(shadowed({520, 160, 160, 120}, "ellipse", 6));
  lm::Shape star = shadowed({720, 150, 150, 140}, "star6", 10);
  star.rot = 15;
  slide.shapes.push_back(std::move(star));
  // Adds the image itself and uses the name returned here, so this slide does not depend on
  // pictures_slide having run before.
  const std::string media = deck.add_media(test_png(320, 200), "png");
  lm::Shape pic = geom(deck, {80, 330, 240, 150}, "rect");
  pic.kind.v = lm::Kind::Picture{media, {}};
  pic.shadow = lm::Shadow{lm::Color::rgb(0, 0, 0, 130), 16, 10, 90};
  slide.shapes.push_back(std::move(pic));
  lm::Shape faded = shadowed({380, 330, 200, 150}, "hexagon", 4);
  // Opacity is set on a shape that has fill, shadow and text together, so all three have to fade
  // as one.
  faded.opacity = 0.5f;
  faded.text = lm::TextBody::from_plain_text("halb durchsichtig", style(16, theme(lm::Slot::Lt1)));
  faded.text->anchor = lm::Anchor::Middle;
  faded.text->paras.front().align = lm::Align::Center;
  slide.shapes.push_back(std::move(faded));
}

void groups_slide(lm::Deck& deck) {
  lm::Slide& slide = titled_slide(deck, "Gedrehte und gespiegelte Gruppen");
  // Builds a fresh set of four shapes on each call, with new ids, so the groups never share
  // members. The set covers 170 by 150 from (x, y), and its parts overlap and are not symmetrical,
  // which makes a wrong turn, mirror or stacking order visible.
  const auto members = [&](float x, float y) {
    std::vector<lm::Shape> out;
    lm::Shape a = geom(deck, {x, y, 120, 80}, "rect");
    a.fill = lm::Fill::solid(theme(lm::Slot::Accent1));
    lm::Shape b = geom(deck, {x + 80, y + 50, 90, 90}, "ellipse");
    b.fill = lm::Fill::solid(theme(lm::Slot::Accent3));
    lm::Shape c = geom(deck, {x + 20, y + 110, 60, 40}, "rtTriangle");
    c.fill = lm::Fill::solid(theme(lm::Slot::Accent5));
    lm::Shape t = label(deck, {x, y + 10, 120, 30}, "Gruppe", 16);
    out.push_back(std::move(a));
    out.push_back(std::move(b));
    out.push_back(std::move(c));
    out.push_back(std::move(t));
    return out;
  };
  // The result of group_shapes is dereferenced at once, so it has to yield a group for the shapes
  // passed. Turns and flips below are set on the group afterwards, leaving the members' own frames
  // and angles alone.
  lm::Shape plain = *deck.group_shapes(members(60, 160));
  slide.shapes.push_back(std::move(plain));
  lm::Shape turned = *deck.group_shapes(members(300, 160));
  turned.rot = 30;
  slide.shapes.push_back(std::move(turned));
  lm::Shape mirrored = *deck.group_shapes(members(540, 160));
  mirrored.flip_h = true;
  slide.shapes.push_back(std::move(mirrored));
  // Four loose shapes at y = 320 and a finished group at y = 160 go into one outer group. Its turn
  // of -15 therefore has to reach the inner members through two levels.
  std::vector<lm::Shape> outer = members(760, 320);
  outer.push_back(*deck.group_shapes(members(760, 160)));
  lm::Shape nested = *deck.group_shapes(std::move(outer));
  nested.rot = -15;
  slide.shapes.push_back(std::move(nested));
  lm::Shape text = label(deck, {120, 420, 260, 50}, "Text gedreht, nicht gespiegelt", 16);
  text.rot = 90;
  text.flip_h = true;
  text.line = line_of(theme(lm::Slot::Accent1), 1);
  // Replaces the frame given to label above, so the text sits at (320, 380); with the quarter turn
  // about its centre (450, 405) it stands 260 tall and 50 wide.
  text.frame = {320, 380, 260, 50};
  slide.shapes.push_back(std::move(text));
}

}  // namespace

// Slide numbers follow the order of these calls: lists are slide 0, charts 2, groups 7, and the
// two untouched layouts 8 and 9. Inserting a call in the middle shifts every later slide.
lm::Deck showcase_deck() {
  lm::Deck deck = lm::new_deck("Talvo", "Test", "2024-03-01T09:00:00Z");
  deck.slides.clear();
  lists_slide(deck);
  table_slide(deck);
  charts_slide(deck);
  pictures_slide(deck);
  gradients_slide(deck);
  arrows_slide(deck);
  shadows_slide(deck);
  groups_slide(deck);
  blank_slide(deck, "Titel und Inhalt");  // empty placeholders: prompts on the canvas
  blank_slide(deck, "Bild mit \xC3\x9C" "berschrift");
  return deck;
}

// ============================================================================
// oracles
// ============================================================================

namespace {

// Three decimals are enough for coordinates in a drawing of this size. The decimal point comes
// from the C locale; SVG needs a dot, so the program has to keep a locale that prints one.
void svg_num(std::string& out, float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  out += buf;
}

// Turns path segments into SVG commands, shifting each point by (dx, dy) because the outlines
// start at their own origin while the SVG uses sheet coordinates.
void svg_path_data(std::string& out, const lm::Path& p, float dx, float dy) {
  for (const lm::Seg& s : p.segs) {
    if (const auto* m = std::get_if<lm::Seg::Move>(&s.v)) {
      // The commas are comma operators: each step finishes before the next starts, so the letter,
      // the numbers and the spaces are appended from left to right.
      out += " M", svg_num(out, m->x + dx), out += ' ', svg_num(out, m->y + dy);
    } else if (const auto* l = std::get_if<lm::Seg::Line>(&s.v)) {
      out += " L", svg_num(out, l->x + dx), out += ' ', svg_num(out, l->y + dy);
    } else if (const auto* c = std::get_if<lm::Seg::Cubic>(&s.v)) {
      out += " C", svg_num(out, c->x1 + dx), out += ' ', svg_num(out, c->y1 + dy), out += ' ';
      svg_num(out, c->x2 + dx), out += ' ', svg_num(out, c->y2 + dy), out += ' ';
      svg_num(out, c->x + dx), out += ' ', svg_num(out, c->y + dy);
    } else {
      // Whatever is not a Move, Line or Cubic is written as a close, so a new kind of segment
      // needs its own branch above.
      out += " Z";
    }
  }
}

// The single source of cell positions for both preset_sheet_deck and preset_sheet_fills_svg.
// Presets fill a row from left to right, then the next one; each is drawn 100 by 64 and set in by
// 25 and 20, leaving room for its stroke.
lm::Rect sheet_cell(std::size_t i) {
  return {static_cast<float>(i % kSheetColumns) * kSheetCellW + 25, static_cast<float>(i / kSheetColumns) * kSheetCellH + 20,
          100, 64};
}

// Presets that are drawn as a stroke without an area. Both sides of the sheet give them the width
// kSheetLineOnly, and the SVG leaves them unfilled, so a new preset of this sort has to be listed
// here.
bool line_like(std::string_view p) {
  return p == "line" || p == "arc" || p == "straightConnector1" || p == "bentConnector2" || p == "bentConnector3" ||
         p == "curvedConnector3";
}

}  // namespace

lm::Deck preset_sheet_deck() {
  lm::Deck deck;
  const auto names = lm::preset_names();
  deck.width = kSheetColumns * kSheetCellW;
  // Adding kSheetColumns - 1 before the whole-number division rounds up, so a partly filled last
  // row still gets its height. With 10 columns, 41 names would give 50 / 10 = 5 rows.
  deck.height = static_cast<float>((names.size() + kSheetColumns - 1) / kSheetColumns) * kSheetCellH;
  deck.theme = lm::theme_from_template(lm::theme_templates()[0]);
  // The slide is assembled by hand and appended at the end, since this deck has no layouts that
  // insert_slide could start from.
  lm::Slide slide;
  slide.id = deck.new_id();
  slide.background = lm::Fill::solid(lm::Color::rgb(255, 255, 255));
  for (std::size_t i = 0; i < names.size(); ++i) {
    lm::Shape s = geom(deck, sheet_cell(i), std::string(names[i]));
    s.fill = lm::Fill::solid(lm::Color::rgb(0, 0, 0));
    s.line = line_of(lm::Color::rgb(0, 0, 0), line_like(names[i]) ? kSheetLineOnly : kSheetLine);
    slide.shapes.push_back(std::move(s));
  }
  deck.slides.push_back(std::move(slide));
  return deck;
}

std::string preset_sheet_fills_svg() {
  const auto names = lm::preset_names();
  // The same rounding up as in preset_sheet_deck; both have to agree, or the two drawings differ
  // in height.
  const int rows = static_cast<int>((names.size() + kSheetColumns - 1) / kSheetColumns);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(int(kSheetColumns * kSheetCellW)) + "\" height=\"" +
                    std::to_string(int(rows * kSheetCellH)) + "\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const lm::Rect c = sheet_cell(i);
    // The outline is asked for with no adjustments, at the cell's size. One preset can consist of
    // several paths, and each becomes its own element with its own fill and stroke flags.
    for (const lm::Path& p : lm::preset_outline(names[i], {}, c.w, c.h)) {
      svg += "<path fill-rule=\"nonzero\" d=\"";
      svg_path_data(svg, p, c.x, c.y);
      // The string starts with the quote that closes the d attribute opened above. A path is
      // filled only if it says so and its preset is not line-like.
      svg += p.fill && !line_like(names[i]) ? "\" fill=\"black\"" : "\" fill=\"none\"";
      // The conditional covers the whole joined string, so a path without a stroke gets only the
      // closing "/>" and no stroke attributes.
      svg += p.stroke ? " stroke=\"black\" stroke-width=\"" +
                            std::to_string(line_like(names[i]) ? kSheetLineOnly : kSheetLine) +
                            "\" stroke-linejoin=\"miter\" stroke-linecap=\"butt\"/>\n"
                      : "/>\n";
    }
  }
  return svg + "</svg>\n";
}

// Draws the scene that gradient_dash_svg describes in SVG. Frames, angles, dash order and stroke
// widths are repeated there as numbers, so a change here needs the same change there.
lm::Deck gradient_dash_deck() {
  lm::Deck deck;
  deck.theme = lm::theme_from_template(lm::theme_templates()[0]);
  lm::Slide slide;
  slide.id = deck.new_id();
  slide.background = lm::Fill::solid(lm::Color::rgb(255, 255, 255));
  const float angles[] = {0, 45, 90};
  for (int i = 0; i < 4; ++i) {
    lm::Shape s = geom(deck, {40 + i * 230.0f, 40, 200, 200}, "rect");
    // The first three squares are linear at 0, 45 and 90 degrees and the fourth is radial. The
    // test i < 3 also keeps the index inside the array of three angles.
    s.fill = lm::Fill::gradient(gradient(i < 3 ? angles[i] : 0, i == 3, oracle_stops()));
    slide.shapes.push_back(std::move(s));
  }
  const lm::Dash dashes[] = {lm::Dash::Dot, lm::Dash::Dash, lm::Dash::DashDot, lm::Dash::LongDash};
  for (int i = 0; i < 4; ++i) {
    lm::Shape l = geom(deck, {60, 300 + i * 50.0f, 560, 0}, "line");
    l.line = line_of(lm::Color::rgb(0, 0, 0), 4, dashes[i]);
    slide.shapes.push_back(std::move(l));
  }
  lm::Shape box = geom(deck, {700, 300, 200, 150}, "rect");
  box.line = line_of(lm::Color::rgb(0, 0, 0), 4, lm::Dash::DashDot);
  slide.shapes.push_back(std::move(box));
  deck.slides.push_back(std::move(slide));
  return deck;
}

lm::Deck placed_fills_deck() {
  lm::Deck deck;
  deck.theme = lm::theme_from_template(lm::theme_templates()[0]);
  // A square image, red on its left half and blue on its right, so that the position and the edges
  // of each tile can be read from the colours.
  platform::picture::Image halves{32, 32, std::vector<std::uint8_t>(32 * 32 * 4)};
  for (std::uint32_t i = 0; i < 32 * 32; ++i) {
    const bool left = i % 32 < 16;
    std::uint8_t* p = &halves.rgba[i * 4];
    p[0] = left ? 220 : 20, p[1] = 20, p[2] = left ? 20 : 220, p[3] = 255;
  }
  lm::Slide slide;
  slide.id = deck.new_id();
  slide.background = lm::Fill::picture(deck.add_media(*platform::picture::encode_png(halves), "png"), true);
  // The placement can be set only once the background holds a picture fill, since std::get throws
  // for any other kind.
  std::get<lm::Fill::Picture>(slide.background->v).place = lm::TilePlace{0.5f, 0.5f, 0, 0, "ctr", "none"};
  lm::Shape s = geom(deck, {600, 300, 300, 200}, "rect");
  lm::Gradient g = gradient(0, true, {{0.0f, lm::Color::rgb(255, 0, 0)}, {1.0f, lm::Color::rgb(0, 0, 255)}});
  // Set before the gradient is moved into the fill below; after that, g no longer holds the value
  // used.
  g.focus = lm::Rect{1, 0, 0, 0};
  s.fill = lm::Fill::gradient(std::move(g));
  slide.shapes.push_back(std::move(s));
  deck.slides.push_back(std::move(slide));
  return deck;
}

std::string gradient_dash_svg() {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"540\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n<defs>\n";
  // The lambda runs at once, so stops is a finished string that all four gradient definitions
  // reuse.
  const auto stops = [] {
    std::string s;
    for (const auto& [pos, c] : oracle_stops()) {
      const auto& rgb = std::get<lm::Color::Rgb>(c.v);
      char buf[96];
      std::snprintf(buf, sizeof buf, "<stop offset=\"%.3f\" stop-color=\"rgb(%d,%d,%d)\"/>", double(pos), rgb.r, rgb.g,
                    rgb.b);
      s += buf;
    }
    return s;
  }();
  const float angles[] = {0, 45, 90};
  for (int i = 0; i < 3; ++i) {
    // Our gradient runs across the frame's extent along its direction,
    // centred on the frame: the same line in user space.
    const float x = 40 + i * 230.0f, y = 40, w = 200, h = 200;
    // The factor is pi / 180, turning degrees into radians. With y pointing down, a growing angle
    // turns the direction from right towards the bottom.
    const float t = angles[i] * 0.017453292f, c = std::cos(t), s = std::sin(t);
    // The extent is the length of the frame's projection onto the gradient direction: 200 at 0 and
    // 90 degrees, and 141.4 + 141.4 = 282.8 at 45, so that the outer stops land exactly on
    // opposite corners.
    const float e = std::abs(w * c) + std::abs(h * s);
    const float cx = x + w / 2, cy = y + h / 2;
    char buf[256];
    // The line reaches half the extent to each side of the centre. For i = 1 the centre is (370,
    // 140) and the ends are (270, 40) and (470, 240). User-space units are needed because these
    // are sheet coordinates, not fractions of the square.
    std::snprintf(buf, sizeof buf,
                  "<linearGradient id=\"g%d\" gradientUnits=\"userSpaceOnUse\" x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" "
                  "y2=\"%.3f\">",
                  i, double(cx - c * e / 2), double(cy - s * e / 2), double(cx + c * e / 2), double(cy + s * e / 2));
    svg += buf + stops + "</linearGradient>\n";
  }
  // Here the units are fractions of the filled box, the SVG default. The radius is half the
  // diagonal of a unit square, so the last stop falls on the corners, 141.4 from the centre of a
  // 200 square.
  svg += "<radialGradient id=\"g3\" cx=\"0.5\" cy=\"0.5\" r=\"0.70710677\">" + stops + "</radialGradient>\n</defs>\n";
  for (int i = 0; i < 4; ++i) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "<rect x=\"%.1f\" y=\"40\" width=\"200\" height=\"200\" fill=\"url(#g%d)\"/>\n",
                  double(40 + i * 230.0f), i);
    svg += buf;
  }
  // Same order as the dashes in gradient_dash_deck: dot, dash, dash-dot, long dash. SVG lengths
  // are absolute, so they include the stroke width of 4: "16 12" is a dash of four widths and a
  // gap of three.
  const char* arrays[] = {"4 4", "16 12", "16 12 4 12", "32 12"};
  for (int i = 0; i < 4; ++i) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "<path d=\"M60 %.1f L620 %.1f\" stroke=\"black\" stroke-width=\"4\" stroke-dasharray=\"%s\" "
                  "fill=\"none\"/>\n",
                  double(300 + i * 50.0f), double(300 + i * 50.0f), arrays[i]);
    svg += buf;
  }
  // The path starts at the top left and runs clockwise, which fixes where the dash pattern begins
  // and how it passes the corners.
  svg += "<path d=\"M700 300 L900 300 L900 450 L700 450 Z\" stroke=\"black\" stroke-width=\"4\" "
         "stroke-dasharray=\"16 12 4 12\" fill=\"none\"/>\n</svg>\n";
  return svg;
}

// ============================================================================
// canvas and show decks
// ============================================================================

lm::Deck canvas_deck() {
  lm::Deck deck = lm::new_deck("Talvo", "Test", "2024-03-01T09:00:00Z");
  deck.slides.clear();
  lm::Slide& slide = titled_slide(deck, "Quartalsbericht 2024");
  // Keeps the name "roundRect" that geom gives it, because canvas_shape_ids finds it by that name.
  // Renaming it, or adding a second shape of that name, would change which id is found.
  lm::Shape rotated = geom(deck, {120, 170, 220, 120}, "roundRect");
  rotated.rot = 20;
  rotated.fill = lm::Fill::solid(theme(lm::Slot::Accent1));
  rotated.text = lm::TextBody::from_plain_text("Umsatz", style(20, theme(lm::Slot::Lt1)));
  rotated.text->anchor = lm::Anchor::Middle;
  rotated.text->paras.front().align = lm::Align::Center;
  slide.shapes.push_back(std::move(rotated));
  lm::Shape text = text_box(deck, {420, 160, 260, 110},
                            {para({run("Ein gedrehtes Textfeld mit Schreibmarke", style(20))})});
  text.name = "Notiz";
  text.rot = -12;
  text.line = line_of(theme(lm::Slot::Accent2), 1.5f);
  slide.shapes.push_back(std::move(text));
  lm::Table t;
  t.cols = {110, 110, 110};
  for (int r = 0; r < 3; ++r) {
    lm::Row row;
    row.height = 30;
    for (int c = 0; c < 3; ++c) {
      lm::Cell cell;
      // Body cells hold row * 10 + column, so each text tells its place: row 1, column 2 shows
      // "12". Header cells count their columns from 1.
      cell.text = lm::TextBody::from_plain_text(r == 0 ? "Spalte " + std::to_string(c + 1) : std::to_string(r * 10 + c),
                                                style(14));
      cell.fill = lm::Fill::solid(theme(lm::Slot::Accent1, r == 0 ? 0.4f : 0.9f));
      row.cells.push_back(std::move(cell));
    }
    t.rows.push_back(std::move(row));
  }
  t.border = line_of(lm::Color::rgb(255, 255, 255), 1);
  // Matches the stored sizes: three columns of 110 make 330 and three rows of 30 make 90.
  lm::Shape table = geom(deck, {560, 330, 330, 90}, "rect");
  table.name = "Tabelle";
  table.kind.v = std::move(t);
  slide.shapes.push_back(std::move(table));
  // The two comments differ in their last flag, false for the first and true for the second, whose
  // text says it is done, so both states are on the slide.
  slide.comments.push_back(lm::Comment{"Ana", "Zahl prüfen", 360, 150, "", {}, false});
  slide.comments.push_back(lm::Comment{"Ben", "Erledigt", 700, 120, "", {}, true});
  return deck;
}

// Finds the shapes of canvas_deck by name on the first slide, so it needs a slide with at least
// one shape. The title is simply the first shape, which holds as long as the layout's title comes
// before the added shapes. With equal names the last one wins, and shapes inside groups are not
// searched.
CanvasShapeIds canvas_shape_ids(const lm::Deck& deck) {
  const auto& shapes = deck.slides.front().shapes;
  CanvasShapeIds ids;
  ids.title = shapes.front().id;
  for (const lm::Shape& s : shapes) {
    if (s.name == "roundRect") ids.rotated = s.id;
    if (s.name == "Notiz") ids.text = s.id;
    if (s.name == "Tabelle") ids.table = s.id;
  }
  return ids;
}

lm::Deck transition_deck() {
  lm::Deck deck = lm::new_deck("Talvo", "Test", "2024-03-01T09:00:00Z");
  deck.slides.clear();
  // Two slides that differ in background, ink, letter and mark, while the mark and the letter keep
  // the same frames, so a mix of both slides during a transition is easy to tell apart.
  const struct {
    const char* letter;
    lm::Color background, ink;
    const char* preset;
  } looks[] = {{"A", lm::Color::rgb(242, 150, 60), lm::Color::rgb(255, 255, 255), "rect"},
               {"B", lm::Color::rgb(30, 50, 110), lm::Color::rgb(250, 210, 90), "ellipse"}};
  for (const auto& look : looks) {
    lm::Slide& slide = blank_slide(deck);
    slide.background = lm::Fill::solid(look.background);
    lm::Shape mark = geom(deck, {560, 120, 300, 300}, look.preset);
    mark.fill = lm::Fill::solid(look.ink);
    slide.shapes.push_back(std::move(mark));
    lm::RunStyle big = style(220, look.ink);
    big.bold = true;
    slide.shapes.push_back(text_box(deck, {60, 80, 420, 360}, {para({run(look.letter, big)})}));
  }
  return deck;
}

// ============================================================================
// benchmark decks
// ============================================================================

lm::Deck scribble_deck(std::size_t points) {
  lm::Deck deck = lm::new_deck("Talvo", "Test", "2024-03-01T09:00:00Z");
  deck.slides.clear();
  lm::Slide& slide = blank_slide(deck);
  // The constant seed makes the random walk repeat, so runs with the same number of points use the
  // same path.
  std::mt19937 rng(20240229);
  std::normal_distribution<double> step(0, 0.025);
  lm::Path path;
  // One more than the points, for the Close added after the loop.
  path.segs.reserve(points + 1);
  double x = 0.5, y = 0.5;
  for (std::size_t i = 0; i < points; ++i) {
    // Steps are about 0.025 of the frame, or roughly 11 across its 432 width. Clamping keeps the
    // walk inside the frame, so it can run along an edge for a while instead of leaving. The line
    // crosses itself many times, which makes the fill costly.
    x = std::clamp(x + step(rng), 0.0, 1.0);
    y = std::clamp(y + step(rng), 0.0, 1.0);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    path.segs.push_back(i == 0 ? lm::Seg{lm::Seg::Move{fx, fy}} : lm::Seg{lm::Seg::Line{fx, fy}});
  }
  path.segs.push_back({lm::Seg::Close{}});
  lm::Shape s = geom(deck, {108, 72, 432, 288}, "rect");
  s.kind.v = lm::Kind::Path{{std::move(path)}};
  s.fill = lm::Fill::solid(lm::Color::rgb(0x00, 0xB0, 0x50));
  s.line = line_of(lm::Color::rgb(0x1F, 0x38, 0x64), 0.25f);
  slide.shapes.push_back(std::move(s));
  return deck;
}

// Repeats a fixed mix of shapes on every slide. Of each six shapes two are filled presets with
// text, and one each is a text box, an arrow line, a gradient with a shadow, and a picture. Only
// the slide number in the text boxes differs between slides.
lm::Deck busy_deck(std::size_t shapes, std::size_t slides) {
  lm::Deck deck = lm::new_deck("Talvo", "Test", "2024-03-01T09:00:00Z");
  deck.slides.clear();
  // Added once before the loops, so all pictures on all slides refer to the same media.
  const std::string media = deck.add_media(test_png(320, 200), "png");
  const char* presets[] = {"rect", "ellipse", "star5", "roundRect", "hexagon", "rightArrow", "cloud", "heart"};
  for (std::size_t n = 0; n < slides; ++n) {
    lm::Slide& slide = blank_slide(deck);
    for (std::size_t i = 0; i < shapes; ++i) {
      // Multiplying and wrapping scatters the shapes without random numbers. x stays within 10 to
      // 889 and y within 10 to 479, so a 70 by 50 frame ends by 959 and 529. Shape 24 gives 888 %
      // 880 = 8, so x = 18.
      const float x = 10 + static_cast<float>((i * 37) % 880), y = 10 + static_cast<float>((i * 53) % 470);
      const lm::Rect frame{x, y, 70, 50};
      switch (i % 6) {
        case 0:
        case 1: {
          // The preset changes with every group of six, so the two shapes of one group share it,
          // and all eight presets have appeared after 48 shapes.
          lm::Shape s = geom(deck, frame, presets[(i / 6) % std::size(presets)]);
          // Only remainders 0 and 1 reach this case, so the slot is 4 or 5.
          s.fill = lm::Fill::solid(theme(static_cast<lm::Slot>(4 + i % 6)));
          s.line = line_of(theme(lm::Slot::Dk1), 1);
          s.text = lm::TextBody::from_plain_text("Form " + std::to_string(i), style(11, theme(lm::Slot::Lt1)));
          s.text->anchor = lm::Anchor::Middle;
          s.text->paras.front().align = lm::Align::Center;
          slide.shapes.push_back(std::move(s));
          break;
        }
        case 2: {
          slide.shapes.push_back(text_box(deck, {x, y, 120, 50},
                                          {para({run("Zwei Zeilen Text", style(12))}),
                                           para({run("mit zweitem Absatz " + std::to_string(n), style(10))})}));
          break;
        }
        case 3: {
          lm::Shape l = geom(deck, frame, "line");
          // Lines occur at 3, 9, 15 and so on; the test on 12 makes every second one dashed,
          // starting with shape 3.
          l.line = line_of(theme(lm::Slot::Accent2), 2, i % 12 == 3 ? lm::Dash::Dash : lm::Dash::Solid,
                           lm::Arrow::None, lm::Arrow::Triangle);
          slide.shapes.push_back(std::move(l));
          break;
        }
        case 4: {
          lm::Shape s = geom(deck, frame, "roundRect");
          s.fill = lm::Fill::gradient(gradient(45, false, oracle_stops()));
          s.shadow = lm::Shadow{lm::Color::rgb(0, 0, 0, 90), 4, 4, 45};
          slide.shapes.push_back(std::move(s));
          break;
        }
        default: {
          lm::Shape p = geom(deck, frame, "rect");
          p.kind.v = lm::Kind::Picture{media, {}};
          slide.shapes.push_back(std::move(p));
          break;
        }
      }
    }
  }
  return deck;
}

}  // namespace lumivo_canvas::testing
