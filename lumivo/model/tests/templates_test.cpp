/*
 * Checks the design templates and the deck functions built on them: creating a deck, changing its
 * theme, inserting slides, matching layouts between decks and restyling placeholders. A template
 * sets colours, fonts and a style; the style decides the background and the decoration that comes
 * before the placeholders in a layout's shape list. Slides copy the placeholders but not the
 * decoration, so the same placeholder often has an index one higher in the layout than on the
 * slide. Ids come from a single counter in the deck, and many expected numbers follow from the
 * order in which shapes, layouts and slides draw on it.
 */
#include "lumivo/model/templates.hpp"

#include <gtest/gtest.h>

using namespace lumivo_model;

namespace {

void expect_rect(const Rect& r, float x, float y, float w, float h) {
  // The tolerance covers float rounding, as frames are scaled to the slide's size.
  EXPECT_NEAR(r.x, x, 0.01) << "x";
  EXPECT_NEAR(r.y, y, 0.01) << "y";
  EXPECT_NEAR(r.w, w, 0.01) << "w";
  EXPECT_NEAR(r.h, h, 0.01) << "h";
}

const Layout& layout_named(const Deck& d, std::string_view name) {
  // The result points into the deck, which has to outlive it. ADD_FAILURE does not stop the test,
  // so a missing name falls back to the first layout and needs a deck that has one.
  for (const Layout& l : d.layouts) {
    if (l.name == name) return l;
  }
  ADD_FAILURE() << "no layout " << name;
  return d.layouts.front();
}

std::vector<uint64_t> ids_of(const Layout& l) {
  std::vector<uint64_t> out;
  // Ids are listed in shape order, top level only; members of groups are left out.
  for (const Shape& s : l.shapes) out.push_back(s.id);
  return out;
}

Color theme_color(Slot s) { return Color::theme(s, 0, 255); }

}  // namespace

TEST(Templates, TableAndThemeParsing) {
  ASSERT_EQ(theme_templates().size(), 8u);
  EXPECT_EQ(theme_template_by_name("Nacht").name, "Nacht");
  // Names are matched with their case, and no match gives Talvo rather than an error.
  EXPECT_EQ(theme_template_by_name("nacht").name, "Talvo");
  EXPECT_EQ(theme_template_by_name("").name, "Talvo");
  const Theme papier = theme_from_template(theme_template_by_name("Papier"));
  EXPECT_EQ(papier.heading_font, "Georgia");
  EXPECT_EQ(papier.body_font, "Verdana");
  EXPECT_EQ(papier.colors[1], (std::array<uint8_t, 3>{0xFF, 0xFD, 0xF8}));
  EXPECT_EQ(papier.colors[11], (std::array<uint8_t, 3>{0x8D, 0x6A, 0x9F}));

  // A copy of a real template with damaged colours. Text that is not a hex number, or is too large
  // for 32 bits, becomes black instead of failing, while a leading plus sign is accepted.
  ThemeTemplate odd = theme_templates()[0];
  odd.colors[0] = "";
  odd.colors[1] = "12G456";
  odd.colors[2] = "123456789";  // more than 32 bits
  odd.colors[3] = "+A0B0C0";
  const Theme t = theme_from_template(odd);
  EXPECT_EQ(t.colors[0], (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(t.colors[1], (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(t.colors[2], (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(t.colors[3], (std::array<uint8_t, 3>{0xA0, 0xB0, 0xC0}));
}

TEST(NewDeck, UnknownDesignGivesTalvoWithTitleSlide) {
  const Deck d = new_deck("Unbekannt", "", "");
  EXPECT_EQ(d.theme.name, "Talvo");
  EXPECT_EQ(d.width, 960);
  EXPECT_EQ(d.height, 540);
  ASSERT_EQ(d.layouts.size(), 9u);
  // The literals are split after \xBC and \x9C because a hex escape takes in every hex digit that
  // follows, and the b and e of the next word are such digits.
  const char* names[] = {"Titelfolie", "Titel und Inhalt", "Abschnitts\xC3\xBC" "berschrift", "Zwei Inhalte",
                         "Vergleich", "Nur Titel", "Leer", "Bild mit \xC3\x9C" "berschrift", "Zitat"};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(d.layouts[i].name, names[i]);
  // Nine layouts, their 20 placeholders and the 5 lines of the layouts that are not of title type
  // make 34 ids.
  EXPECT_EQ(d.layouts.back().id, 34u);
  ASSERT_EQ(d.slides.size(), 1u);
  const Slide& s = d.slides[0];
  EXPECT_EQ(s.id, 36u);  // 35 is never handed out
  EXPECT_EQ(s.layout, d.layouts[0].id);
  ASSERT_EQ(s.shapes.size(), 2u);
  EXPECT_EQ(s.shapes[0].id, 37u);
  EXPECT_EQ(s.shapes[1].id, 38u);
  EXPECT_EQ(s.shapes[0].name, "Titel 0");
  EXPECT_EQ(s.shapes[1].name, "Untertitel 1");
  // The slide's copy starts out with the layout's frame. In this design the title layout has no
  // decoration, so the indices agree.
  EXPECT_EQ(s.shapes[0].frame, d.layouts[0].shapes[0].frame);
  // The counter holds the last id handed out, not the next free one.
  EXPECT_EQ(d.next_id, 38u);
  EXPECT_EQ(s.transition, Transition{});
  EXPECT_FLOAT_EQ(s.transition.duration, 0.7f);
}

TEST(NewDeck, IdsRunInCreationOrder) {
  const Deck d = new_deck("Klar", "Ada", "2026-01-01T00:00:00Z");
  EXPECT_EQ(d.props.author, "Ada");
  EXPECT_EQ(d.props.created, "2026-01-01T00:00:00Z");
  EXPECT_EQ(d.props.modified, "2026-01-01T00:00:00Z");
  EXPECT_EQ(d.props.title, "");
  EXPECT_EQ(ids_of(d.layouts[0]), (std::vector<uint64_t>{1, 2}));
  // A layout takes its id after its shapes: 1 and 2 are the placeholders, 3 is the layout.
  EXPECT_EQ(d.layouts[0].id, 3u);
  // The decoration comes first in the list but takes its id after the
  // placeholders.
  EXPECT_EQ(ids_of(d.layouts[1]), (std::vector<uint64_t>{6, 4, 5}));
  EXPECT_EQ(d.layouts[1].shapes[0].name, "Linie");
  EXPECT_EQ(d.layouts[1].id, 7u);
  // One id is left unused between the last layout and the first slide, hence 2.
  EXPECT_EQ(d.slides[0].id, d.layouts.back().id + 2);
}

TEST(NewDeck, FramesAndPlaceholderStyles) {
  const Deck d = new_deck("Talvo", "", "");
  const Layout& tc = layout_named(d, "Titel und Inhalt");
  ASSERT_EQ(tc.shapes.size(), 3u);
  // The line sits 4 below the title box, which ends at 40 + 84 = 124.
  expect_rect(tc.shapes[0].frame, 67.2f, 128, 64, 4);
  expect_rect(tc.shapes[1].frame, 60, 40, 840, 84);
  expect_rect(tc.shapes[2].frame, 60, 150, 840, 340);
  const Para& list = tc.shapes[2].text->paras[0];
  EXPECT_EQ(list.bullet.v, (Bullet{Bullet::Char{U'\u2022'}}).v);
  // Margin and indent cancel out on the first line, so the bullet stands at 0 and the text,
  // wrapped lines included, at 22.
  EXPECT_EQ(list.margin, 22);
  EXPECT_EQ(list.indent, -22);
  EXPECT_EQ(list.space_before, 8);
  EXPECT_EQ(list.end.font, "+mn-lt");
  EXPECT_EQ(list.end.size, 22.0f);
  EXPECT_EQ(list.end.color, theme_color(Slot::Dk2));
  // Bold is left unset for list text, which is not the same as being set to false.
  EXPECT_FALSE(list.end.bold.has_value());
  const TextBody& title = *tc.shapes[1].text;
  EXPECT_EQ(title.anchor, Anchor::Bottom);
  EXPECT_FLOAT_EQ(title.paras[0].line_spacing, 0.9f);
  EXPECT_EQ(title.paras[0].end.bold, true);
  EXPECT_EQ(title.paras[0].end.color, theme_color(Slot::Dk1));
  // An empty placeholder has no runs; its text style is kept in the paragraph's end style.
  EXPECT_TRUE(title.paras[0].runs.empty());
  EXPECT_EQ(tc.shapes[1].placeholder, (Placeholder{PhKind::Title, 0}));

  const Layout& two = layout_named(d, "Zwei Inhalte");
  // Two columns with a gap of 30: (840 - 30) / 2 = 405, and the second starts at 60 + 405 + 30 =
  // 495. Index 0 is the line and 1 the title.
  expect_rect(two.shapes[2].frame, 60, 150, 405, 340);
  expect_rect(two.shapes[3].frame, 495, 150, 405, 340);

  const Layout& pic = layout_named(d, "Bild mit \xC3\x9C" "berschrift");
  // The title here goes without the index that other layouts add, as in "Titel 0".
  EXPECT_EQ(pic.shapes[1].name, "Titel");
  expect_rect(pic.shapes[2].frame, 400, 60, 500, 420);
  EXPECT_EQ(pic.shapes[2].name, "Bild 1");
  EXPECT_EQ(pic.shapes[2].text->paras[0].align, Align::Center);

  const Layout& quote = layout_named(d, "Zitat");
  ASSERT_EQ(quote.shapes.size(), 2u);  // Plain designs do not decorate title-type layouts
  expect_rect(quote.shapes[0].frame, 120, 120, 720, 220);
  EXPECT_EQ(quote.shapes[0].text->paras[0].end.italic, true);
  EXPECT_EQ(quote.shapes[1].text->paras[0].end.color, theme_color(Slot::Accent1));
  EXPECT_EQ(layout_named(d, "Leer").shapes.size(), 0u);
}

TEST(NewDeck, DesignStylesDecorateAndColour) {
  const Deck nacht = new_deck("Nacht", "", "");
  EXPECT_EQ(nacht.layouts[0].background, Fill::solid(theme_color(Slot::Dk2)));
  // The dark style decorates title layouts too, so the placeholders start at index 1. The line at
  // 300 lies between the title, which ends at 290, and the subtitle at 316.
  EXPECT_EQ(nacht.layouts[0].shapes[0].name, "Linie");
  expect_rect(nacht.layouts[0].shapes[0].frame, 67.2f, 300, 64, 4);
  // The text has to be light here, as the background takes the dark colour that body text has in a
  // plain design.
  EXPECT_EQ(nacht.layouts[0].shapes[1].text->paras[0].end.color, theme_color(Slot::Lt1));
  EXPECT_EQ(nacht.layouts[0].shapes[2].text->paras[0].end.color, theme_color(Slot::Lt2));

  for (const char* shaded : {"Papier", "Bernstein"}) {
    const Deck d = new_deck(shaded, "", "");
    // The shaded style treats all layouts alike, so even the otherwise empty one has a bar. It
    // fills the last 10 of the height, 530 to 540.
    for (const Layout& l : d.layouts) {
      const auto* g = std::get_if<Gradient>(&l.background.v);
      ASSERT_NE(g, nullptr) << l.name;
      EXPECT_EQ(g->angle, 90);
      ASSERT_EQ(g->stops.size(), 2u);
      EXPECT_EQ(g->stops[1].second, theme_color(Slot::Lt2));
      ASSERT_FALSE(l.shapes.empty()) << l.name;
      EXPECT_EQ(l.shapes[0].name, "Leiste");
      expect_rect(l.shapes[0].frame, 0, 530, 960, 10);
    }
  }

  const Deck banded = new_deck("Klassisch", "", "");
  // The banded style picks by type: a full-height band at the left on title layouts, a bar on the
  // others.
  EXPECT_EQ(banded.layouts[0].shapes[0].name, "Band");
  expect_rect(banded.layouts[0].shapes[0].frame, 0, 0, 28, 540);
  EXPECT_EQ(banded.layouts[0].shapes[0].fill, Fill::solid(theme_color(Slot::Accent1)));
  EXPECT_FALSE(banded.layouts[0].shapes[0].placeholder.has_value());
  EXPECT_EQ(banded.layouts[1].shapes[0].name, "Leiste");
  // The slide itself never holds the band.
  for (const Shape& s : banded.slides[0].shapes) EXPECT_TRUE(s.placeholder.has_value());
}

namespace {

// What one placeholder of a layout should look like. The list flag stands for two things at once:
// a bullet character, and line spacing of 1.0 in place of 0.9.
struct PhRow {
  PhKind kind;
  uint32_t idx;
  const char* name;
  Rect frame;  // on a 960 x 540 slide
  float size;
  Align align;
  Anchor anchor;
  bool list;
};

// One expected layout. The title_type flag only chooses the decoration and says nothing about a
// title placeholder: "Leer" has the flag and no placeholders at all.
struct LayoutRow {
  const char* name;
  bool title_type;
  std::vector<PhRow> placeholders;
};

const std::vector<LayoutRow>& layout_table() {
  // Shared by the four layouts with the usual title box. It has to be defined before the rows,
  // which copy it.
  static const PhRow kTitle{PhKind::Title, 0, "Titel 0", {60, 40, 840, 84}, 36, Align::Left, Anchor::Bottom, false};
  // The rows stand in the order in which a new deck creates its layouts, since the test pairs them
  // by index and derives the ids from that order. The content boxes end at 490: 150 + 340, or 204
  // + 286 under the headings of "Vergleich".
  static const std::vector<LayoutRow> rows = {
      {"Titelfolie", true,
       {{PhKind::Title, 0, "Titel 0", {60, 150, 840, 140}, 54, Align::Left, Anchor::Bottom, false},
        {PhKind::Subtitle, 1, "Untertitel 1", {60, 316, 840, 80}, 24, Align::Left, Anchor::Top, false}}},
      {"Titel und Inhalt", false,
       {kTitle, {PhKind::Body, 1, "Inhalt 1", {60, 150, 840, 340}, 22, Align::Left, Anchor::Top, true}}},
      {"Abschnitts\xC3\xBC" "berschrift", true,
       {{PhKind::Title, 0, "Titel 0", {60, 170, 840, 120}, 44, Align::Left, Anchor::Bottom, false},
        {PhKind::Body, 1, "Inhalt 1", {60, 300, 840, 70}, 22, Align::Left, Anchor::Top, false}}},
      {"Zwei Inhalte", false,
       {kTitle,
        {PhKind::Body, 1, "Inhalt 1", {60, 150, 405, 340}, 20, Align::Left, Anchor::Top, true},
        {PhKind::Body, 2, "Inhalt 2", {495, 150, 405, 340}, 20, Align::Left, Anchor::Top, true}}},
      {"Vergleich", false,
       {kTitle,
        {PhKind::Body, 1, "Inhalt 1", {60, 150, 405, 44}, 22, Align::Left, Anchor::Bottom, false},
        {PhKind::Body, 2, "Inhalt 2", {60, 204, 405, 286}, 18, Align::Left, Anchor::Top, true},
        {PhKind::Body, 3, "Inhalt 3", {495, 150, 405, 44}, 22, Align::Left, Anchor::Bottom, false},
        {PhKind::Body, 4, "Inhalt 4", {495, 204, 405, 286}, 18, Align::Left, Anchor::Top, true}}},
      {"Nur Titel", false, {kTitle}},
      {"Leer", true, {}},
      {"Bild mit \xC3\x9C" "berschrift", false,
       {{PhKind::Title, 0, "Titel", {60, 60, 300, 120}, 30, Align::Left, Anchor::Bottom, false},
        {PhKind::Picture, 1, "Bild 1", {400, 60, 500, 420}, 18, Align::Center, Anchor::Middle, false},
        {PhKind::Body, 2, "Inhalt 2", {60, 196, 300, 280}, 16, Align::Left, Anchor::Top, false}}},
      {"Zitat", true,
       {{PhKind::Body, 1, "Inhalt 1", {120, 120, 720, 220}, 36, Align::Center, Anchor::Bottom, false},
        {PhKind::Body, 2, "Inhalt 2", {120, 356, 720, 50}, 20, Align::Center, Anchor::Top, false}}},
  };
  return rows;
}

// The decoration name a style gives a layout, or empty.
std::string decoration_for(DesignStyle style, bool title_type) {
  // There is no default case, so a compiler can warn about a style that is added without one.
  switch (style) {
    case DesignStyle::Plain: return title_type ? "" : "Linie";
    case DesignStyle::Banded: return title_type ? "Band" : "Leiste";
    case DesignStyle::Dark: return "Linie";
    case DesignStyle::Shaded: return "Leiste";
  }
  return "";
}

}  // namespace

TEST(NewDeck, EveryDesignAndLayoutFollowsTheTable) {
  // Runs through every template and every layout, comparing each with its table row and then
  // inserting a slide made from it.
  for (const ThemeTemplate& t : theme_templates()) {
    SCOPED_TRACE(std::string(t.name));
    Deck d = new_deck(t.name, "", "");
    EXPECT_EQ(d.theme.name, t.name);
    ASSERT_EQ(d.layouts.size(), layout_table().size());
    // Follows the deck's id counter from the start. The increments below must keep the order
    // placeholders, decoration, layout, or the ids after them no longer match.
    uint64_t counter = 0;
    for (size_t i = 0; i < d.layouts.size(); ++i) {
      const Layout& l = d.layouts[i];
      const LayoutRow& row = layout_table()[i];
      SCOPED_TRACE(row.name);
      EXPECT_EQ(l.name, row.name);
      const std::string deco = decoration_for(t.style, row.title_type);
      // A decoration takes index 0 and moves the placeholders up by one.
      const size_t first_ph = deco.empty() ? 0 : 1;
      // This stops the test before the loop below could index past the end of the shapes.
      ASSERT_EQ(l.shapes.size(), first_ph + row.placeholders.size());
      for (size_t k = 0; k < row.placeholders.size(); ++k) {
        const PhRow& want = row.placeholders[k];
        const Shape& got = l.shapes[first_ph + k];
        EXPECT_EQ(got.id, ++counter);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.placeholder, (Placeholder{want.kind, want.idx}));
        expect_rect(got.frame, want.frame.x, want.frame.y, want.frame.w, want.frame.h);
        ASSERT_TRUE(got.text.has_value());
        ASSERT_EQ(got.text->paras.size(), 1u);
        const Para& p = got.text->paras[0];
        EXPECT_TRUE(p.runs.empty());
        EXPECT_EQ(p.end.size, want.size);
        EXPECT_EQ(p.align, want.align);
        EXPECT_EQ(got.text->anchor, want.anchor);
        EXPECT_EQ(std::holds_alternative<Bullet::Char>(p.bullet.v), want.list);
        EXPECT_FLOAT_EQ(p.line_spacing, want.list ? 1.0f : 0.9f);
        EXPECT_TRUE(got.fill.is_none());
        EXPECT_FALSE(got.line.color.has_value());
        EXPECT_EQ(got.geom()->preset, "rect");
      }
      if (!deco.empty()) {
        EXPECT_EQ(l.shapes[0].name, deco);
        // Although first in the list, the decoration is numbered after the last placeholder.
        EXPECT_EQ(l.shapes[0].id, ++counter);
        EXPECT_FALSE(l.shapes[0].placeholder.has_value());
      }
      EXPECT_EQ(l.id, ++counter);

      // A slide from this layout copies exactly its placeholders.
      const uint64_t before = d.next_id;
      // The slides inserted here draw ids from the same counter, but the layouts already have
      // theirs, so the expected layout ids are not disturbed.
      const size_t at = d.insert_slide(l.id, d.slides.size());
      const Slide& s = d.slides[at];
      // The slide takes the first new id and its shapes the following ones: from a counter of 38
      // the slide gets 39 and its shapes 40, 41 and so on. Decorations use up no id here.
      EXPECT_EQ(s.id, before + 1);
      ASSERT_EQ(s.shapes.size(), row.placeholders.size());
      for (size_t k = 0; k < s.shapes.size(); ++k) {
        EXPECT_EQ(s.shapes[k].id, before + 2 + k);
        EXPECT_EQ(s.shapes[k].placeholder, l.shapes[first_ph + k].placeholder);
        EXPECT_EQ(s.shapes[k].frame, l.shapes[first_ph + k].frame);
      }
    }
  }
}

TEST(ApplyTheme, ScalesWithWidthAndKeepsContent) {
  Deck d = new_deck("Talvo", "", "");
  // The deck is widened after it was made, so the layouts built by apply_theme have to scale by
  // 1280 / 960 = 4/3.
  d.width = 1280;
  d.height = 720;
  // This reference is used again after apply_theme, which works because the theme change edits the
  // slides where they are.
  Slide& s = d.slides[0];
  // The inserted run has a body font and a colour of its own, so the checks below can tell what
  // the theme change replaces and what it keeps.
  s.shapes[0].text->replace_range(0, 0, "Hallo", RunStyle::body(40, Color::rgb(1, 2, 3)));
  Shape box = d.new_text_box({1, 2, 3, 4}, "frei");
  // new_text_box only makes the shape and takes an id; putting it on a slide is up to the caller.
  s.shapes.push_back(box);
  s.background = Fill::solid(Color::rgb(9, 9, 9));
  const uint64_t before = d.next_id;

  d.apply_theme("Nacht");
  EXPECT_EQ(d.theme.name, "Nacht");
  ASSERT_EQ(d.layouts.size(), 9u);
  // The new layouts get ids above all earlier ones, so an old layout id can't come to mean a
  // different new layout.
  EXPECT_GT(d.layouts[0].shapes[0].id, before);
  // As in a new deck, one id is passed over after the layouts.
  EXPECT_EQ(d.next_id, d.layouts.back().id + 1);
  EXPECT_EQ(s.layout, d.layouts[0].id);
  const Layout& title = d.layouts[0];
  const Shape& ph = title.shapes[1];
  // The title frame 60, 150, 840, 140 times 4/3. The text size scales as well: 54 * 4/3 = 72.
  expect_rect(ph.frame, 80, 200, 1120, 186.67f);
  EXPECT_NEAR(*ph.text->paras[0].end.size, 72, 1e-3);
  // The body is 340 * 4/3 = 453.33 high, the same as 720 - 266.67.
  expect_rect(d.layouts[1].shapes[2].frame, 80, 200, 1120, 720 - 266.67f);

  expect_rect(s.shapes[0].frame, 80, 200, 1120, 186.67f);
  const lumivo_model::Run& run = s.shapes[0].text->paras[0].runs[0];
  EXPECT_EQ(run.text, "Hallo");
  EXPECT_EQ(run.style.size, 40.0f);  // size stays
  // The title run takes the heading font and the design's title colour, but keeps its size of 40.
  EXPECT_EQ(run.style.font, "+mj-lt");
  EXPECT_EQ(run.style.color, theme_color(Slot::Lt1));
  // A shape without a placeholder does not follow the theme, so the text box must come out
  // unchanged.
  EXPECT_EQ(s.shapes[2], box);
  EXPECT_EQ(s.background, Fill::solid(Color::rgb(9, 9, 9)));
}

TEST(ApplyTheme, UnknownLayoutAndPlaceholderMatching) {
  Deck d = new_deck("Talvo", "", "");
  Layout imported;
  // A layout that none of the designs has, so its slide can't be carried over by name.
  imported.id = 500;
  imported.name = "Imported";
  d.layouts.push_back(imported);
  d.next_id = 600;
  Slide s;
  s.id = 601;
  s.layout = 500;
  Shape title;
  title.placeholder = Placeholder{PhKind::Title, 0};
  title.frame = {1, 1, 1, 1};
  Shape body;
  body.placeholder = Placeholder{PhKind::Body, 1};
  Shape footer;
  footer.placeholder = Placeholder{PhKind::Footer, 9};
  footer.frame = {5, 5, 5, 5};
  footer.text = TextBody::from_plain_text("f", RunStyle{});
  s.shapes = {title, body, footer};
  d.slides.push_back(s);

  d.apply_theme("Klar");
  const Slide& out = d.slides[1];
  const Layout& tc = d.layouts[1];
  // The slide ends up on "Titel und Inhalt". Its title and body take the frames there, one index
  // further on because of the line.
  EXPECT_EQ(out.layout, tc.id);
  EXPECT_EQ(out.shapes[0].frame, tc.shapes[1].frame);
  EXPECT_EQ(out.shapes[1].frame, tc.shapes[2].frame);
  // That layout has no footer placeholder, so the footer keeps its frame and text.
  EXPECT_EQ(out.shapes[2].frame, (Rect{5, 5, 5, 5}));
  EXPECT_EQ(out.shapes[2].text, footer.text);

  // A picture placeholder with idx 1 takes the picture frame, not the title's.
  Deck p = new_deck("Talvo", "", "");
  const uint64_t pic_layout = p.layouts[7].id;
  p.insert_slide(pic_layout, 1);
  // The frame is spoilt on purpose, so that the check sees whether the theme change sets it again.
  p.slides[1].shapes[1].frame = {0, 0, 1, 1};
  p.apply_theme("Wald");
  EXPECT_EQ(p.slides[1].shapes[1].frame, p.layouts[7].shapes[2].frame);
}

// A slide made on another deck's layout finds this deck's by name, else by
// its kinds of placeholders, never by an id that means another layout here.
TEST(MatchingLayout, ByNameThenByPlaceholders) {
  const Deck dark = new_deck("Nacht", "", "");
  Deck light = new_deck("Talvo", "", "");
  light.apply_theme("Klar");  // fresh ids, none of them the dark deck's
  const Layout& content = layout_named(dark, "Titel und Inhalt");
  EXPECT_EQ(matching_layout(light, content, content.id), &layout_named(light, "Titel und Inhalt"));
  // Within its own deck a layout matches itself, by address and not just by equal content.
  EXPECT_EQ(matching_layout(dark, content, content.id), &content);

  Layout english = content;
  english.name = "Title and Content";
  Shape date;
  // A date says nothing about the kind of layout, so the extra placeholder must not prevent the
  // match.
  date.placeholder = Placeholder{PhKind::Date, 10};
  english.shapes.push_back(date);
  EXPECT_EQ(matching_layout(light, english, english.id), &layout_named(light, "Titel und Inhalt"))
      << "a title and one body, whatever the name";
  english.shapes.clear();
  Shape picture;
  picture.placeholder = Placeholder{PhKind::Picture, 3};
  // No layout here has two pictures and no title, and the answer is then null rather than a
  // nearest guess.
  english.shapes = {picture, picture};
  EXPECT_EQ(matching_layout(light, english, english.id), nullptr);
}

// From a dark design into a light one: the placeholders' frames and text
// styles that were the dark layout's become the light layout's; what the
// user set on the slide stays.
TEST(RestylePlaceholders, TakesTheNewLayoutsLookWhereTheOldOnesWasKept) {
  Deck dark = new_deck("Nacht", "", "");
  const Deck light = new_deck("Talvo", "", "");
  const Layout& from = layout_named(dark, "Titel und Inhalt");
  const Layout& to = layout_named(light, "Titel und Inhalt");
  dark.insert_slide(from.id, 1);
  // A copy of the slide, as if taken out of its deck: restyle_placeholders works from the two
  // layouts and needs no deck.
  Slide slide = dark.slides[1];
  ASSERT_EQ(slide.shapes.size(), 2u);
  Shape& title = slide.shapes[0];
  Shape& body = slide.shapes[1];
  title.text->set_text_keep_styles("Umsatz");
  body.text->set_text_keep_styles("Plan");
  // Position 4 is the end of "Plan", so this appends. The different colour keeps the added text in
  // a run of its own.
  body.text->replace_range(4, 4, " rot", RunStyle::body(22, Color::rgb(200, 0, 0)));
  // Once moved, the frame differs from the old layout's, which marks it as the user's.
  body.frame.x += 30;
  ASSERT_EQ(title.text->paras[0].runs[0].style.color, theme_color(Slot::Lt1));

  restyle_placeholders(slide, from, to);
  // Both designs put a line before the title, so it is at index 1 in the new layout and 0 on the
  // slide.
  EXPECT_EQ(title.frame, to.shapes[1].frame);
  EXPECT_EQ(title.text->paras[0].runs[0].style, to.shapes[1].text->paras[0].end);
  EXPECT_EQ(title.text->paras[0].end, to.shapes[1].text->paras[0].end);
  EXPECT_EQ(title.text->paras[0].runs[0].text, "Umsatz");
  Rect moved = from.shapes[2].frame;
  moved.x += 30;
  EXPECT_EQ(body.frame, moved) << "moved by the user";
  const auto& runs = body.text->paras[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  // The choice is made for each run: the first still had the dark layout's colour and changes,
  // while its neighbour in the same paragraph stays red.
  EXPECT_EQ(runs[0].style.color, theme_color(Slot::Dk2));
  EXPECT_EQ(runs[1].style.color, Color::rgb(200, 0, 0)) << "coloured by the user";
}

TEST(InsertSlide, PositionsAndCopies) {
  Deck d;
  Layout l;
  l.id = 5;
  Shape deco;
  // Without a placeholder this shape counts as decoration and must not reach the slide.
  deco.id = 1;
  Shape a;
  a.id = 2;
  a.placeholder = Placeholder{PhKind::Title, 0};
  Shape b = a;
  b.id = 3;
  b.placeholder = Placeholder{PhKind::Body, 1};
  // The layout's date, footer and number are the header and footer
  // settings' to put on slides.
  Shape date = a, footer = a, number = a;
  date.placeholder = Placeholder{PhKind::Date, 10};
  footer.placeholder = Placeholder{PhKind::Footer, 11};
  number.placeholder = Placeholder{PhKind::Number, 12};
  l.shapes = {deco, a, date, b, footer, number};
  d.layouts.push_back(l);
  d.next_id = 40;
  EXPECT_EQ(d.insert_slide(5, 0), 0u);
  // From a counter of 40 the slide gets 41, and its title and body 42 and 43. The four shapes left
  // out use up no ids.
  EXPECT_EQ(d.slides[0].id, 41u);
  ASSERT_EQ(d.slides[0].shapes.size(), 2u);
  EXPECT_EQ(d.slides[0].shapes[0].id, 42u);
  EXPECT_EQ(d.slides[0].shapes[1].id, 43u);
  EXPECT_EQ(d.next_id, 43u);
  d.insert_slide(5, 1);
  d.insert_slide(5, 2);
  // A position past the end, 7 with three slides, means the end. An unknown layout still gives a
  // slide, which is empty and keeps the id it was asked for.
  EXPECT_EQ(d.insert_slide(999, 7), 3u);
  EXPECT_TRUE(d.slides[3].shapes.empty());
  EXPECT_EQ(d.slides[3].layout, 999u);
  const uint64_t first = d.slides[0].id;
  // Inserting at the front moves the earlier first slide to index 1.
  EXPECT_EQ(d.insert_slide(5, 0), 0u);
  EXPECT_EQ(d.slides[1].id, first);
}

TEST(InsertSlide, GroupPlaceholderMembersGetFreshIds) {
  Deck d;
  Layout l;
  l.id = 5;
  Shape inner;
  inner.id = 3;
  Shape sub;
  sub.id = 2;
  // Each group copies its members, so the tree is built from the inside out.
  sub.kind.v = Kind::Group{{inner}};
  Shape group;
  group.id = 1;
  group.placeholder = Placeholder{PhKind::Other, 7};
  group.kind.v = Kind::Group{{sub}};
  Shape after;
  after.id = 4;
  after.placeholder = Placeholder{PhKind::Body, 1};
  l.shapes = {group, after};
  d.layouts.push_back(l);
  d.next_id = 10;
  d.insert_slide(5, 0);
  const Slide& s = d.slides[0];
  ASSERT_EQ(s.shapes.size(), 2u);
  EXPECT_EQ(s.id, 11u);
  // Ids go to a group before its members and to these before the next shape: group 12, sub 13,
  // inner 14, after 15. Keeping the layout's ids 2 and 3 inside the group would give ids twice in
  // one deck.
  EXPECT_EQ(s.shapes[0].id, 12u);
  EXPECT_EQ((*s.shapes[0].children())[0].id, 13u);
  EXPECT_EQ((*(*s.shapes[0].children())[0].children())[0].id, 14u);
  EXPECT_EQ(s.shapes[1].id, 15u);
  EXPECT_EQ(d.next_id, 15u);
}

TEST(InsertedShapes, TextBoxAndPresets) {
  Deck d;
  d.next_id = 11;
  Shape box = d.new_text_box({0, 0, 100, 50}, "a\nb");
  // The name carries the shape's new id, one above the counter.
  EXPECT_EQ(box.name, "Textfeld 12");
  ASSERT_EQ(box.text->paras.size(), 2u);
  EXPECT_EQ(box.text->paras[1].runs[0].style.size, 18.0f);
  EXPECT_EQ(box.text->paras[1].runs[0].style.font, "+mn-lt");
  EXPECT_EQ(box.text->autofit, Autofit::Resize);
  d.width = 1280;
  // Text size follows the slide's width: 18 * 1280 / 960 = 24.
  EXPECT_EQ(d.new_text_box({}, "x").text->paras[0].runs[0].style.size, 24.0f);

  Shape rect = d.new_preset_shape({}, "rect");
  EXPECT_EQ(rect.name, "Rechteck " + std::to_string(rect.id));

  // Connectors are lines: no fill, no text, and an arrow at the tail end. A plain line has the
  // same width but no arrow.
  Shape bent = d.new_preset_shape({}, "bentConnector2");
  EXPECT_EQ(bent.name, "Form " + std::to_string(bent.id));
  EXPECT_TRUE(bent.fill.is_none());
  EXPECT_EQ(bent.line.color, theme_color(Slot::Accent1));
  EXPECT_EQ(bent.line.width, 2);
  EXPECT_EQ(bent.line.tail, Arrow::Triangle);
  EXPECT_EQ(bent.line.head, Arrow::None);
  EXPECT_FALSE(bent.text.has_value());

  Shape line = d.new_preset_shape({}, "line");
  EXPECT_EQ(line.line.tail, Arrow::None);
  EXPECT_EQ(line.line.width, 2);
  EXPECT_FALSE(line.text.has_value());

  // Names without an outline of their own still count as closed shapes. The name is kept as given,
  // although both are drawn as rectangles.
  for (const char* closed : {"star7", "Rect"}) {
    Shape s = d.new_preset_shape({}, closed);
    EXPECT_EQ(s.name, "Form " + std::to_string(s.id));
    EXPECT_EQ(s.geom()->preset, closed);
    EXPECT_EQ(s.fill, Fill::solid(theme_color(Slot::Accent1)));
    EXPECT_EQ(s.line.color, Color::theme(Slot::Accent1, -0.25f, 255));
    EXPECT_EQ(s.line.width, 1);
    ASSERT_TRUE(s.text.has_value());
    EXPECT_EQ(s.text->anchor, Anchor::Middle);
    EXPECT_EQ(s.text->paras[0].align, Align::Center);
    EXPECT_EQ(s.text->paras[0].end.color, theme_color(Slot::Lt1));
  }
  size_t count = 0;
  // The catalogue is split into groups, so the entries are added up; the total changes with each
  // entry added or removed.
  for (const auto& g : shape_catalogue()) count += g.entries.size();
  EXPECT_EQ(count, 52u);
}

TEST(RunStyleBody, OnlyFontSizeColour) {
  RunStyle r = RunStyle::body(20, Color::rgb(1, 2, 3));
  // Starting from a default style also shows that body leaves all other fields untouched.
  RunStyle want;
  want.font = "+mn-lt";
  want.size = 20;
  want.color = Color::rgb(1, 2, 3);
  EXPECT_EQ(r, want);
}
