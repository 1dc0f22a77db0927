/*
 * Builds decks as export input, turns them into packages in memory and unpacks these again for
 * checking. A test usually starts from a bare deck or from the large feature deck, passes it
 * through the exporter, and looks at the entries by name or cuts pieces out of their XML. The
 * remaining helpers put bytes on disk in a temporary folder and run external programs on them with
 * a time limit. Reading helpers answer a failure with an empty result, while a failed export is
 * also recorded as a test failure.
 */
#include "lumivo/pptx/tests/write/write_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/zip.hpp"

namespace pptx_write_test {

namespace fs = std::filesystem;
namespace lm = lumivo_model;

// The expectation does not stop the test, so after a failed export the caller goes on with an
// empty vector. The error is read only when there is one, and the bytes are moved out of the
// result, not copied.
std::vector<uint8_t> export_ok(const lm::Deck& deck) {
  auto r = lumivo_pptx::export_pptx(deck);
  EXPECT_TRUE(r) << (r ? "" : r.error().detail);
  return r ? std::move(*r) : std::vector<uint8_t>{};
}

// Names come back in archive order with repeats kept, which the map from entries() cannot show.
// Bytes that do not open as a zip give an empty list without failing the test.
std::vector<std::string> entry_names(const std::vector<uint8_t>& zip) {
  std::vector<std::string> out;
  auto reader = platform::zip::Reader::open_memory(std::span<const uint8_t>(zip));
  if (!reader) return out;
  for (const auto& e : reader->entries()) out.push_back(e.name);
  return out;
}

std::map<std::string, std::string> entries(const std::vector<uint8_t>& zip) {
  std::map<std::string, std::string> out;
  auto reader = platform::zip::Reader::open_memory(std::span<const uint8_t>(zip));
  if (!reader) return out;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    auto b = reader->read(i);
    // An entry that cannot be read is left out of the map, so a test sees it as missing. If a name
    // occurs twice, the later entry replaces the earlier one.
    if (b) out[reader->entries()[i].name] = std::string(b->begin(), b->end());
  }
  return out;
}

lm::Deck bare_deck(float width, float height) {
  lm::Deck d;
  d.width = width;
  d.height = height;
  // Uses the first theme template, so that list must not be empty.
  d.theme = lm::theme_from_template(lm::theme_templates()[0]);
  return d;
}

// The id also goes into the name, so id 7 gives "Rechteck 7". The shape has no fill; a caller that
// needs one sets it afterwards.
lm::Shape rect_shape(uint64_t id, lm::Rect frame) {
  lm::Shape s;
  s.id = id;
  s.name = "Rechteck " + std::to_string(id);
  s.frame = frame;
  s.kind = lm::Kind{lm::Kind::Geom{"rect", {}}};
  s.fill = lm::Fill::none();
  return s;
}

lm::TextBody one_run(std::string text, lm::RunStyle style) {
  lm::TextBody b;
  // Relies on a new TextBody already holding one paragraph. The style is given to the run and to
  // the paragraph end alike.
  b.paras[0].runs.push_back({std::move(text), style});
  b.paras[0].end = style;
  return b;
}

// The search for `close` starts behind `open`, so the two never overlap. In "a<b>x</b>" with "<b>"
// and "</b>", a is 1 and b is 5, and the length 5 + 4 - 1 = 8 gives "<b>x</b>". Nesting is not
// followed: the first `close` ends the slice even if it belongs to an inner element.
std::string slice(std::string_view text, std::string_view open, std::string_view close) {
  size_t a = text.find(open);
  if (a == std::string_view::npos) return {};
  size_t b = text.find(close, a + open.size());
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(a, b + close.size() - a));
}

TempDir::TempDir() {
  std::random_device rd;
  std::string tmpl = (fs::temp_directory_path() / "lumivo-pptx-write-XXXXXX").string();
  // mkdtemp overwrites the six X in place and creates the folder, so it needs a writable buffer.
  // It returns null on failure, and then a random number makes the name.
  char* made = mkdtemp(tmpl.data());
  path_ = made ? fs::path(made) : fs::temp_directory_path() / ("lumivo-pptx-write-" + std::to_string(rd()));
  // Does nothing for a folder mkdtemp has made; the fallback name still has to be created.
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code does not report file system errors by throwing, which matters
  // because an exception leaving a destructor ends the program.
  fs::remove_all(path_, ec);
}

void write_bytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream buffer iterators pass on every byte, whereas formatted reading would skip white space.
  // A file that cannot be opened gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// False can mean that the program did not run properly or that it ended with a non-zero code.
// `out` is filled in the second case too, so a test can print what the program said; in the first
// case it stays untouched.
bool run_tool(const std::vector<std::string>& argv, std::string* out, int seconds) {
  platform::RunOptions o;
  o.time_limit = std::chrono::seconds(seconds);
  auto r = platform::run_program(argv, o);
  if (!r) return false;
  if (out) *out = r->out;
  return r->exit_code == 0;
}

bool have_tool(const std::vector<std::string>& version_argv) { return run_tool(version_argv, nullptr, 60); }

// Returns only the front of the command line, to which the caller adds its own arguments. The
// profile lies inside `dir`, so that object must live until the program has ended.
std::vector<std::string> soffice_args(const TempDir& dir) {
  // A profile of its own, so parallel tests and other users do not meet.
  return {"soffice", "-env:UserInstallation=file://" + (dir.path() / "profile").string(), "--headless"};
}

namespace {

lm::Color rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return lm::Color::rgb(r, g, b, a); }
lm::Color theme(lm::Slot s, float bright = 0, uint8_t alpha = 255) { return lm::Color::theme(s, bright, alpha); }

// Takes the next id from the deck, so shapes built here do not collide, and replaces the empty
// fill of rect_shape() with the first accent colour.
lm::Shape shape(lm::Deck& deck, std::string preset, lm::Rect frame) {
  lm::Shape s = rect_shape(deck.new_id(), frame);
  s.kind = lm::Kind{lm::Kind::Geom{std::move(preset), {}}};
  s.fill = lm::Fill::solid(theme(lm::Slot::Accent1));
  return s;
}

lm::Line line(lm::Color c, float w, lm::Dash dash = lm::Dash::Solid) {
  lm::Line l;
  l.color = c;
  l.width = w;
  l.dash = dash;
  return l;
}

// Text with every character format, line breaks, a slide-number field,
// bullets, numbering, spacing and body settings.
lm::TextBody rich_body() {
  lm::TextBody b;
  b.anchor = lm::Anchor::Middle;
  b.inset = {5, 6, 7, 8};
  b.wrap = false;
  b.autofit = lm::Autofit::Shrink;
  b.scale = 0.625f;
  b.columns = 2;
  b.paras.clear();
  lm::RunStyle bold;
  bold.bold = true;
  bold.size = 24;
  lm::RunStyle fancy;
  fancy.font = "Georgia";
  fancy.italic = true;
  fancy.underline = true;
  fancy.strike = true;
  fancy.color = rgb(200, 30, 30, 128);
  fancy.highlight = rgb(255, 255, 0);
  fancy.baseline = 30;
  fancy.spacing = 2.5f;
  fancy.caps = true;
  fancy.link = "https://example.com/a b";
  lm::Para p1;
  // The second run mixes a line break, written as \v, with the characters that XML must escape.
  // The text between the angle quotes in the third run is the slide-number field.
  p1.runs = {{"Fett", bold}, {" Zeile\veins & <zwei> \"drei\" 'vier'", fancy}, {" Seite \u2039#\u203A", {}}};
  p1.align = lm::Align::Center;
  p1.end = bold;
  lm::Para p2;
  p2.runs = {{"Punkt", {}}};
  p2.bullet = lm::Bullet{lm::Bullet::Char{U'\u25AA'}};
  p2.level = 2;
  p2.margin = 36;
  // A negative indent makes a hanging bullet: with a margin of 36 the first line starts at 36 - 18
  // = 18.
  p2.indent = -18;
  p2.space_before = 6;
  p2.space_after = 3;
  p2.line_spacing = 1.5f;
  p2.align = lm::Align::Justify;
  lm::Para p3;
  p3.runs = {{"R\xC3\xB6misch", {}}};
  p3.bullet = lm::Bullet{lm::Bullet::Number{"romanUcPeriod"}};
  p3.align = lm::Align::Right;
  lm::Para p4;
  p4.runs = {{"Unbekannt", {}}};
  // A numbering scheme name that does not exist, to exercise the handling of unknown names.
  p4.bullet = lm::Bullet{lm::Bullet::Number{"fooBar"}};
  b.paras = {p1, p2, p3, p4, lm::Para{}};
  return b;
}

lm::Anim anim(uint64_t target, lm::AnimClass cls, lm::Effect e, lm::Dir d, lm::Start start, float dur, float delay) {
  lm::Anim a;
  a.shape = target;
  a.cls = cls;
  a.effect = e;
  a.dir = d;
  a.start = start;
  a.duration = dur;
  a.delay = delay;
  return a;
}

}  // namespace

// The order of construction matters. Media are added first because shapes refer to them by the
// returned name, animations need the ids of finished shapes, and sections need the ids of slides
// that already exist.
lm::Deck features_deck() {
  lm::Deck deck = lm::new_deck("Talvo", "Anna Maria Berg", "2026-03-05T10:00:00Z");
  deck.theme.name.clear();
  deck.theme.body_font.clear();
  // The first date has a blank where ISO 8601 puts a T, and the second is no date at all.
  deck.props = {"Titel & Co", "Anna Maria Berg", "2026-03-05 14:07:09", "kaputt"};
  deck.show = {true, true};
  const uint64_t layout = deck.layouts[1].id;
  const std::string png = deck.add_media(lumivo_canvas::testing::test_png(64, 40), "png");
  // Only the two signature letters are real here, and the video and audio below are one repeated
  // byte. They serve to check how media are packed, not to be decoded or played.
  const std::string bmp = deck.add_media({'B', 'M', 1, 2, 3, 4}, "bmp");
  const std::string video = deck.add_media(std::vector<uint8_t>(300, 7), "mp4");
  const std::string audio = deck.add_media(std::vector<uint8_t>(200, 9), "mp3");

  // Slide 1: shapes of every kind.
  lm::Slide& s1 = deck.slides[0];
  // s1 refers to an element of deck.slides, and inserting a slide may move the elements. All work
  // on s1 is therefore finished before the first insert_slide() below.
  s1.layout = layout;
  s1.shapes.clear();
  lm::Shape text = shape(deck, "rect", {40, 30, 400, 200});
  text.fill = lm::Fill::none();
  text.text = rich_body();
  text.name = "Text & mehr";
  text.alt = "Beschreibung\tmit Tab";
  s1.shapes.push_back(text);

  lm::Shape half = shape(deck, "roundRect", {460, 30, 120, 80});
  half.kind = lm::Kind{lm::Kind::Geom{"roundRect", {16667}}};
  half.opacity = 0.5f;
  half.fill = lm::Fill::solid(rgb(255, 0, 0));
  half.line = line(theme(lm::Slot::Accent2, -0.25f), 2, lm::Dash::DashDot);
  half.line.head = lm::Arrow::Triangle;
  half.line.tail = lm::Arrow::Oval;
  half.shadow = lm::Shadow{rgb(0, 0, 0, 100), 4, 3, 45};
  half.link = "https://example.com/x y";
  half.text = one_run("halb");
  s1.shapes.push_back(half);

  lm::Shape inner = shape(deck, "ellipse", {600, 40, 60, 40});
  // Child and group are both half transparent, so an export that multiplies the two ends at 0.5 *
  // 0.5 = 0.25.
  inner.opacity = 0.5f;
  inner.fill = lm::Fill::solid(theme(lm::Slot::Accent3, 0.4f));
  lm::Shape inner2 = shape(deck, "star5", {670, 40, 60, 40});
  inner2.kind = lm::Kind{lm::Kind::Geom{"rightArrow", {40000, 60000}}};
  lm::Shape nested = shape(deck, "rect", {0, 0, 0, 0});
  // The group holds a copy of inner2. Later changes to the local variable would not reach the
  // deck, but its id stays usable for the animation further down.
  nested.kind = lm::Kind{lm::Kind::Group{{inner2}}};
  lm::Shape group = shape(deck, "rect", {600, 40, 130, 40});
  group.kind = lm::Kind{lm::Kind::Group{{inner, nested}}};
  group.opacity = 0.5f;
  group.name = "Gruppe";
  s1.shapes.push_back(group);

  lm::Shape path = shape(deck, "rect", {40, 250, 100, 100});
  lm::Path p;
  // Coordinates are fractions of the frame, and the control points at 1.2 lie below it. This path
  // starts with a line and the next one with a close, so neither opens with a move.
  p.segs = {{lm::Seg::Line{0.5f, 0}}, {lm::Seg::Line{1, 1}}, {lm::Seg::Cubic{0.8f, 1.2f, 0.2f, 1.2f, 0, 1}},
            {lm::Seg::Close{}}};
  p.fill = false;
  lm::Path p2;
  p2.segs = {{lm::Seg::Close{}}, {lm::Seg::Move{0.1f, 0.1f}}, {lm::Seg::Line{0.9f, 0.1f}}};
  p2.stroke = false;
  path.kind = lm::Kind{lm::Kind::Path{{p, p2}}};
  path.line = line(rgb(0, 0, 0), 1);
  s1.shapes.push_back(path);

  lm::Shape connector = shape(deck, "straightConnector1", {160, 250, 100, 0});
  connector.line = line(rgb(0, 0, 255), 1.5f, lm::Dash::Dot);
  connector.line.tail = lm::Arrow::Stealth;
  connector.locked = true;
  s1.shapes.push_back(connector);
  lm::Shape arc = shape(deck, "arc", {280, 250, 60, 60});
  arc.fill = lm::Fill::none();
  arc.line = line(rgb(0, 128, 0), 3, lm::Dash::LongDash);
  arc.rot = -90;
  arc.flip_v = true;
  s1.shapes.push_back(arc);

  lm::Shape table = shape(deck, "rect", {360, 250, 300, 120});
  lm::Table t;
  // Two column widths face rows of three cells, and the last row is cut to one cell further down,
  // so rows and columns disagree in both directions.
  t.cols = {100, 120};
  t.header = true;
  t.banded = true;
  t.border = line(rgb(10, 20, 30), 1);
  for (int r = 0; r < 3; ++r) {
    lm::Row row;
    row.height = 30;
    for (int c = 0; c < 3; ++c) {
      lm::Cell cell;
      cell.text = one_run("Z" + std::to_string(r) + std::to_string(c));
      cell.fill = lm::Fill::solid(theme(lm::Slot::Accent1, r * 0.2f));
      row.cells.push_back(cell);
    }
    t.rows.push_back(row);
  }
  // The top left cell covers two rows and two columns. The cells under it stay in the table and
  // are marked by a span of 0: in the column direction to its right, in the row direction below
  // it, and in both on the diagonal.
  t.rows[0].cells[0].row_span = 2;
  t.rows[0].cells[0].col_span = 2;
  t.rows[0].cells[1].col_span = 0;
  t.rows[1].cells[0].row_span = 0;
  t.rows[1].cells[1].row_span = 0;
  t.rows[1].cells[1].col_span = 0;
  t.rows[2].cells.resize(1);
  t.rows[2].cells[0].text.anchor = lm::Anchor::Bottom;
  t.rows[2].cells[0].text.inset = {1, 2, 3, 4};
  table.kind = lm::Kind{t};
  s1.shapes.push_back(table);

  auto chart_shape = [&](lm::ChartKind kind, lm::Rect frame) {
    lm::Shape c = shape(deck, "rect", frame);
    lm::Chart ch;
    ch.kind = kind;
    ch.categories = {"Q1", "Q2 & mehr", "Q3"};
    // The series are uneven on purpose of coverage: one has a very small value, one has a NaN and
    // no colour, and one has four values for three categories. The literal "S\xC3\xBC" "d" is
    // split because the d would otherwise be read as part of the hex escape.
    ch.series = {{"Nord", {1, 2.5, 0.0001}, rgb(200, 0, 0)},
                 {"S\xC3\xBC" "d", {4, std::nan(""), 6}, std::nullopt},
                 {"West", {7, 8, 9, 10}, theme(lm::Slot::Accent4, -0.5f)}};
    ch.title = "Umsatz";
    ch.legend = true;
    ch.labels = true;
    c.kind = lm::Kind{ch};
    return c;
  };
  s1.shapes.push_back(chart_shape(lm::ChartKind::Pie, {40, 380, 150, 120}));
  lm::Shape ring = chart_shape(lm::ChartKind::Doughnut, {200, 380, 150, 120});
  ring.fill = lm::Fill::picture(png, true);  // the chart area's own texture and outline
  // std::get throws unless the fill holds a picture, so this has to come after the line that sets
  // it.
  std::get<lm::Fill::Picture>(ring.fill.v).place = lm::TilePlace{0.5f, 0.5f, 0, 0, "t", "none"};
  ring.line = line(rgb(0, 0, 128), 2.25f);
  s1.shapes.push_back(ring);
  s1.shapes.push_back(chart_shape(lm::ChartKind::Scatter, {360, 380, 150, 120}));
  lm::Shape faded = chart_shape(lm::ChartKind::Line, {520, 380, 150, 120});
  faded.opacity = 0.5f;
  std::get<lm::Chart>(faded.kind.v).title.reset();
  s1.shapes.push_back(faded);
  lm::Shape bars = chart_shape(lm::ChartKind::Bar, {680, 380, 150, 120});
  std::get<lm::Chart>(bars.kind.v).stacked = true;
  s1.shapes.push_back(bars);

  lm::Shape pic = shape(deck, "rect", {760, 200, 100, 60});
  pic.kind = lm::Kind{lm::Kind::Picture{png, {0.1f, 0, 0.25f, 0.05f}}};
  pic.opacity = 0.6f;
  pic.adjust = {0.2f, -0.1f, 0.3f, true};
  pic.hidden = true;
  s1.shapes.push_back(pic);
  lm::Shape bmp_fill = shape(deck, "ellipse", {760, 270, 60, 40});
  bmp_fill.fill = lm::Fill::picture(bmp, true);
  s1.shapes.push_back(bmp_fill);
  lm::Shape film = shape(deck, "rect", {860, 200, 80, 60});
  film.kind = lm::Kind{lm::Kind::Media{video, "video/mp4", png}};
  s1.shapes.push_back(film);
  lm::Shape sound = shape(deck, "rect", {860, 270, 40, 40});
  sound.kind = lm::Kind{lm::Kind::Media{audio, "audio/mpeg", std::nullopt}};
  s1.shapes.push_back(sound);
  // Uses the same video a second time, now without a poster image.
  lm::Shape film2 = shape(deck, "rect", {900, 270, 40, 40});
  film2.kind = lm::Kind{lm::Kind::Media{video, "video/mp4", std::nullopt}};
  s1.shapes.push_back(film2);

  // Every effect in every class, with all starts.
  int i = 0;
  // i keeps counting through all 3 * 12 = 36 combinations, while shape, direction, start, duration
  // and delay cycle with different periods. For i = 13 that is emphasis with effect 1, shape 1,
  // direction 1, start 1, 0.25 * 3 = 0.75 s and a delay of 0.1 s. Every fifth duration is 0. The
  // 12 is a plain literal, so an added effect is not picked up by itself.
  for (auto cls : {lm::AnimClass::Entrance, lm::AnimClass::Emphasis, lm::AnimClass::Exit})
    for (int e = 0; e < 12; ++e, ++i)
      s1.anims.push_back(anim(s1.shapes[static_cast<size_t>(i % 4)].id, cls, static_cast<lm::Effect>(e),
                              static_cast<lm::Dir>(i % 4), static_cast<lm::Start>(i % 3), 0.25f * static_cast<float>(i % 5),
                              0.1f * static_cast<float>(i % 3)));
  // The target sits two groups deep, and the animation after it names an id that is not taken from
  // a shape.
  s1.anims.push_back(anim(inner2.id, lm::AnimClass::Entrance, lm::Effect::Fly, lm::Dir::Down, lm::Start::OnClick, 1, 0));
  s1.anims.push_back(anim(999999, lm::AnimClass::Entrance, lm::Effect::Fade, lm::Dir::Down, lm::Start::OnClick, 1, 0));
  s1.transition = {lm::TransitionKind::Doors, lm::Dir::Up, 1.0f, true, 5.0f};
  s1.notes = "Erste Zeile\n\nDritte Zeile mit \xE2\x80\x9EZitat\xE2\x80\x9C  \n";
  lm::Comment c1{"Anna Maria Berg", "Bitte pr\xC3\xBC" "fen", 100.3f, 50.6f, "2026-03-05", {}, true};
  // Dates come in several notations: date only, with a blank before the time, and day first. The
  // second comment has month 13, and one on the next slide carries outer blanks, fractions of a
  // second and a zone offset.
  c1.replies = {{"Bob", "Erledigt", "2026-03-06 08:00:00"}, {"Anna Maria Berg", "Danke", "5.3.2026"}};
  s1.comments = {c1, {"Bob", "Zweiter", 1, 2, "2026-13-01", {}, false}};

  // Slide 2: hidden, own background, a layout that does not exist.
  lm::Slide& s2 = deck.slides[deck.insert_slide(layout, 1)];
  s2.hidden = true;
  s2.layout = 123456789;
  // A gradient with a single stop that is not at either end, and a negative angle.
  s2.background = lm::Fill::gradient({{{0.2f, rgb(255, 0, 0)}}, -90, false});
  s2.transition = {lm::TransitionKind::None, lm::Dir::Left, 0.5f, false, std::nullopt};
  s2.notes = "   \n ";
  // A body placeholder would take its type from the first layout's subtitle.
  s2.shapes.clear();
  lm::Shape footer = shape(deck, "rect", {10, 500, 100, 20});
  footer.placeholder = lm::Placeholder{lm::PhKind::Footer, 11};
  footer.text = one_run("Fu\xC3\x9Fzeile");
  s2.shapes.push_back(footer);
  lm::Shape empty_footer = footer;
  // The copy carries the footer's id along, so it needs a new one to stay unique in the deck.
  empty_footer.id = deck.new_id();
  empty_footer.text = one_run("  ");
  s2.shapes.push_back(empty_footer);
  lm::Shape number = footer;
  number.id = deck.new_id();
  number.placeholder = lm::Placeholder{lm::PhKind::Number, 12};
  number.text = one_run("\u2039#\u203A");
  s2.shapes.push_back(number);
  lm::Comment c3{"Carla", "Dritter", 5, 5, " 2026-03-05T14:07:09.123+01:00 ", {}, false};
  s2.comments = {c3};

  // One slide per transition kind, the directions taking turns.
  for (int k = 0; k <= static_cast<int>(lm::TransitionKind::Gallery); ++k) {
    lm::Slide& s = deck.slides[deck.insert_slide(layout, deck.slides.size())];
    s.transition = {static_cast<lm::TransitionKind>(k), static_cast<lm::Dir>(k % 4), 0.3f + 0.1f * static_cast<float>(k % 8),
                    k % 2 == 0, k % 3 == 0 ? std::optional<float>(2.5f) : std::nullopt};
  }
  // The first section starts at the third slide, so the slides before it belong to no named
  // section. Index 5 exists only because the loop above has appended its slides.
  deck.sections = {{"Zweiter & Rest", deck.slides[2].id}, {"Ende", deck.slides[5].id}};
  return deck;
}

}  // namespace pptx_write_test
