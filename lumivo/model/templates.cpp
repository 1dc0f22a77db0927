// Built-in designs and layouts, the new-deck builder, the design switch and
// the builders of new slides and shapes.
//
// [SECTION] design table
// [SECTION] layouts
// [SECTION] new deck and design switch
// [SECTION] new slides and inserted shapes

#include "lumivo/model/templates.hpp"

#include <algorithm>
#include <cmath>

namespace lumivo_model {

// ============================================================================
// [SECTION] design table
// ============================================================================

namespace {

using S = DesignStyle;

// Turns a fixed design table into decks: one row yields both a theme of RGB colours and fonts and
// a set of layouts whose shapes name colours by theme slot and fonts by token, so they take their
// look from the deck's theme. Layout builders draw ids from one counter owned by the caller, while
// slides and shapes added later use the deck's new_id(), so next_id has to be past the layout ids
// before a slide goes in. insert_slide copies a layout's placeholders onto the slide, and the
// design switch later rewrites those copies from the new layouts, found by name.
constexpr ThemeTemplate kTemplates[] = {
    {"Talvo",
     {"1F2933", "FFFFFF", "24364B", "F3F5F7", "D9822B", "3B6E9C", "2E7D5B", "8E5BA8", "C24A4A", "6B7C8F", "3B6E9C",
      "8E5BA8"},
     "Helvetica Neue", "Helvetica Neue", S::Plain},
    {"Klar",
     {"111827", "FFFFFF", "1E3A8A", "EFF4FF", "2563EB", "0EA5E9", "10B981", "F59E0B", "EF4444", "8B5CF6", "2563EB",
      "7C3AED"},
     "Arial", "Arial", S::Plain},
    {"Klassisch",
     {"1C1C1C", "FFFFFF", "1B2A41", "F4EFE6", "B08D57", "1B2A41", "6A7F5A", "8C3B3B", "4A6B8A", "7A6F5D", "1B2A41",
      "6A4C93"},
     "Georgia", "Georgia", S::Banded},
    {"Nacht",
     {"0E1117", "FFFFFF", "161B26", "C9D1E0", "F2A93B", "58A6FF", "3FB950", "DB61A2", "F85149", "A371F7", "58A6FF",
      "A371F7"},
     "Helvetica Neue", "Helvetica Neue", S::Dark},
    {"Papier",
     {"3A2E25", "FFFDF8", "5C4033", "F6EEE3", "C8553D", "588B8B", "F28F3B", "8D6A9F", "2D5D7B", "A39171", "2D5D7B",
      "8D6A9F"},
     "Georgia", "Verdana", S::Shaded},
    {"Wald",
     {"1D2B22", "FFFFFF", "23412F", "EEF3EE", "2F7D4F", "88A85C", "D4A537", "4F7CAC", "B5523B", "6C7A70", "2F7D4F",
      "4F7CAC"},
     "Trebuchet MS", "Trebuchet MS", S::Banded},
    {"Schiefer",
     {"101418", "F5F7FA", "2A323C", "AAB4C0", "4FB3BF", "E3B505", "95C623", "E55934", "FA7921", "9BC1BC", "4FB3BF",
      "E3B505"},
     "Avenir Next", "Avenir Next", S::Dark},
    {"Bernstein",
     {"2B2118", "FFFFFF", "6B3E10", "FFF4E5", "E08A1E", "B85C38", "5B8E7D", "3D5A80", "9C6644", "7F7F7F", "3D5A80",
      "9C6644"},
     "Gill Sans", "Gill Sans", S::Shaded},
};

// A slot reference with no brightness shift and full opacity, not an RGB value: shapes built with
// it change colour when only the deck's theme is replaced.
Color theme_color(Slot s) { return Color::theme(s, 0, 255); }

}  // namespace

std::span<const ThemeTemplate> theme_templates() { return kTemplates; }

// The result refers to the static table, so it stays valid for the whole run and callers may hold
// it by reference.
const ThemeTemplate& theme_template_by_name(std::string_view name) {
  for (const ThemeTemplate& t : kTemplates) {
    if (t.name == name) return t;
  }
  return kTemplates[0];
}

Theme theme_from_template(const ThemeTemplate& t) {
  Theme theme;
  theme.name = t.name;
  theme.heading_font = t.heading_font;
  theme.body_font = t.body_font;
  for (size_t i = 0; i < theme.colors.size(); ++i) {
    // A string that does not parse becomes 0, that is black. "D9822B" gives 0xD9822B, and the
    // narrowing casts keep the low eight bits of each shift: D9, 82, 2B.
    const uint32_t v = parse_hex_u32(t.colors[i]).value_or(0);
    theme.colors[i] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  }
  return theme;
}

// ============================================================================
// [SECTION] layouts
// ============================================================================

TextBody placeholder_body(const RunStyle& style, Align align, Anchor anchor, bool list) {
  // Builds one paragraph and adds no runs to it, so the body has no text of its own but still
  // carries alignment and style.
  Para p;
  p.align = align;
  p.level = 0;
  if (list) {
    p.bullet.v = Bullet::Char{U'\u2022'};
    // Hanging indent: the margin moves the text in by 22 and the indent of -22 pulls the first
    // line, with its bullet, back to 0. The two values have to change together.
    p.margin = 22;
    p.indent = -22;
    p.space_before = 8;
    p.space_after = 0;
    p.line_spacing = 1.0f;
  } else {
    p.line_spacing = 0.9f;
  }
  // With no runs present, the paragraph's end style is the only place that holds the text style.
  // restyle_placeholders and apply_theme read it back through paras.front().end.
  p.end = style;
  TextBody body;
  body.paras = {std::move(p)};
  body.anchor = anchor;
  return body;
}

namespace {

// Word for the shape name only. Body has no case of its own and takes the default, as does any
// further kind.
std::string_view kind_word(PhKind kind) {
  switch (kind) {
    case PhKind::Title:
    case PhKind::CenterTitle:
      return "Titel";
    case PhKind::Subtitle:
      return "Untertitel";
    case PhKind::Picture:
      return "Bild";
    default:
      return "Inhalt";
  }
}

Shape rect_shape(uint64_t id, std::string name, Rect frame) {
  Shape s;
  s.id = id;
  s.name = std::move(name);
  s.frame = frame;
  s.kind.v = Kind::Geom{"rect", {}};
  return s;
}

}  // namespace

// Raises the counter before using it, so the caller's counter holds the last id given out. With
// the counter at 0, a title with idx 0 becomes id 1, named "Titel 0".
Shape placeholder_shape(uint64_t& counter, PhKind kind, uint32_t idx, Rect frame, TextBody body) {
  Shape s = rect_shape(++counter, std::string(kind_word(kind)) + " " + std::to_string(idx), frame);
  s.text = std::move(body);
  s.placeholder = Placeholder{kind, idx};
  return s;
}

namespace {

struct DesignLook {
  Fill background;
  Color title;
  Color body;
};

// Background and text colours have to contrast, so they are chosen together: Dark puts the light
// slots on Dk2, the others put dark slots on a light ground. Banded shares Plain's look and
// differs only in its decoration.
DesignLook look_of(DesignStyle style) {
  switch (style) {
    case DesignStyle::Dark:
      return {Fill::solid(theme_color(Slot::Dk2)), theme_color(Slot::Lt1), theme_color(Slot::Lt2)};
    case DesignStyle::Shaded: {
      Gradient g;
      g.stops = {{0.0f, theme_color(Slot::Lt1)}, {1.0f, theme_color(Slot::Lt2)}};
      g.angle = 90;
      g.radial = false;
      return {Fill::gradient(std::move(g)), theme_color(Slot::Dk1), theme_color(Slot::Dk2)};
    }
    case DesignStyle::Plain:
    case DesignStyle::Banded:
    default:
      return {Fill::solid(theme_color(Slot::Lt1)), theme_color(Slot::Dk1), theme_color(Slot::Dk2)};
  }
}

// An empty `bold` leaves the weight unset, which is not the same as false: an unset field can
// still be inherited, a false one overrides.
RunStyle text_style(std::string_view font, float size, std::optional<bool> bold, Color color) {
  RunStyle r;
  r.font = std::string(font);
  r.size = size;
  r.bold = bold;
  r.color = color;
  return r;
}

// Slide size and the measures derived from it: s scales from a 960 wide slide, m is the outer
// margin, colw the width of one of two columns and x2 the left edge of the second.
struct Geometry {
  float W, H, s, m, colw, x2;
};

// The decoration shape a layout gets, if any, for the style.
std::optional<std::pair<const char*, Rect>> decoration(DesignStyle style, bool title_type, const Geometry& g) {
  // Sits just under the standard title, which ends at 40 + 84 = 124 (times s), and above the
  // content that starts at 150.
  const Rect line_low{g.m + 7.2f * g.s, 128 * g.s, 64 * g.s, 4 * g.s};
  const Rect bar{0, g.H - 10 * g.s, g.W, 10 * g.s};
  switch (style) {
    case DesignStyle::Plain:
      // title_type is also true for "Leer" and "Zitat", not just for title slides, so in a Plain
      // design those two stay without decoration as well.
      if (title_type) return std::nullopt;
      return std::pair{"Linie", line_low};
    case DesignStyle::Banded:
      if (title_type) return std::pair{"Band", Rect{0, 0, 28 * g.s, g.H}};
      return std::pair{"Leiste", bar};
    case DesignStyle::Dark:
      // Lies in the gap of "Titelfolie", between the title's lower edge at 150 + 140 = 290 and the
      // subtitle's top at 316.
      if (title_type) return std::pair{"Linie", Rect{g.m + 7.2f * g.s, 300 * g.s, 64 * g.s, 4 * g.s}};
      return std::pair{"Linie", line_low};
    case DesignStyle::Shaded:
      return std::pair{"Leiste", bar};
  }
  // Reached only by a style value outside the four enumerators.
  return std::nullopt;
}

// Puts the decoration first and the placeholders after it. The decoration has no placeholder
// entry, so insert_slide does not copy it and it lives on the layout alone.
Layout build_layout(const ThemeTemplate& t, const Geometry& g, uint64_t& counter, std::string_view name,
                    bool title_type, std::vector<Shape> placeholders) {
  Layout layout;
  if (auto deco = decoration(t.style, title_type, g)) {
    Shape d = rect_shape(++counter, deco->first, deco->second);
    d.fill = Fill::solid(theme_color(Slot::Accent1));
    layout.shapes.push_back(std::move(d));
  }
  for (Shape& p : placeholders) layout.shapes.push_back(std::move(p));
  // The caller has already numbered the placeholders and the decoration came next, so the layout's
  // id is the highest of its set. From 0 in a Plain design, "Titelfolie" uses 1 and 2 for
  // placeholders and 3 for itself; the next layout uses 4 and 5, 6 for its line and 7 for itself.
  layout.id = ++counter;
  layout.name = name;
  layout.background = look_of(t.style).background;
  return layout;
}

}  // namespace

// The order and names of the result are relied on elsewhere: new_deck opens with the first layout,
// apply_theme falls back to the second and finds the others by name. A renamed layout would send
// slides made on the old name to that fallback.
std::vector<Layout> build_layouts(const ThemeTemplate& t, float width, float height, uint64_t& counter) {
  Geometry g;
  g.W = width;
  g.H = height;
  // Vertical positions use this width-based scale too; the height enters only where a shape is
  // measured from the bottom edge. A width of 1280 gives s = 1.333 and m = 80.
  g.s = width / 960.0f;
  g.m = 60 * g.s;
  // Two margins and a gutter of 30 come off the width before halving. At 960 this is (960 - 120 -
  // 30) / 2 = 405, so x2 is 495 and the right column ends at 900, one margin from the edge.
  g.colw = (g.W - 2 * g.m - 30 * g.s) / 2;
  g.x2 = g.m + g.colw + 30 * g.s;
  const float s = g.s, m = g.m, W = g.W, H = g.H;
  const DesignLook look = look_of(t.style);
  // "+mj-lt" and "+mn-lt" stand for the theme's heading and body font and are looked up when the
  // style is used, so the layouts hold no font names of their own.
  const auto title = [&](float size) { return text_style("+mj-lt", size * s, true, look.title); };
  const auto body = [&](float size) { return text_style("+mn-lt", size * s, std::nullopt, look.body); };
  // Each call takes an id from the counter, so reordering the calls below changes the ids that
  // come out.
  const auto ph = [&](PhKind kind, uint32_t idx, Rect frame, const RunStyle& style, Align align, Anchor anchor,
                      bool list) {
    return placeholder_shape(counter, kind, idx, frame, placeholder_body(style, align, anchor, list));
  };
  const auto std_title = [&] {
    return ph(PhKind::Title, 0, {m, 40 * s, W - 2 * m, 84 * s}, title(36), Align::Left, Anchor::Bottom, false);
  };

  std::vector<Layout> out;
  out.reserve(9);
  {
    std::vector<Shape> p;
    p.push_back(ph(PhKind::Title, 0, {m, 150 * s, W - 2 * m, 140 * s}, title(54), Align::Left, Anchor::Bottom, false));
    p.push_back(ph(PhKind::Subtitle, 1, {m, 316 * s, W - 2 * m, 80 * s}, body(24), Align::Left, Anchor::Top, false));
    out.push_back(build_layout(t, g, counter, "Titelfolie", true, std::move(p)));
  }
  {
    std::vector<Shape> p;
    p.push_back(std_title());
    // Starts at 150 and is H - 200 high (both times s where scaled), so the content ends 50 above
    // the bottom edge: at 540 high, 150 + 340 = 490.
    p.push_back(ph(PhKind::Body, 1, {m, 150 * s, W - 2 * m, H - 200 * s}, body(22), Align::Left, Anchor::Top, true));
    out.push_back(build_layout(t, g, counter, "Titel und Inhalt", false, std::move(p)));
  }
  {
    std::vector<Shape> p;
    p.push_back(ph(PhKind::Title, 0, {m, 170 * s, W - 2 * m, 120 * s}, title(44), Align::Left, Anchor::Bottom, false));
    p.push_back(ph(PhKind::Body, 1, {m, 300 * s, W - 2 * m, 70 * s}, body(22), Align::Left, Anchor::Top, false));
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break, the "be" of "berschrift" would become part of \xBC.
    out.push_back(build_layout(t, g, counter, "Abschnitts\xC3\xBC" "berschrift", true, std::move(p)));
  }
  {
    std::vector<Shape> p;
    p.push_back(std_title());
    p.push_back(ph(PhKind::Body, 1, {m, 150 * s, g.colw, H - 200 * s}, body(20), Align::Left, Anchor::Top, true));
    p.push_back(ph(PhKind::Body, 2, {g.x2, 150 * s, g.colw, H - 200 * s}, body(20), Align::Left, Anchor::Top, true));
    out.push_back(build_layout(t, g, counter, "Zwei Inhalte", false, std::move(p)));
  }
  {
    std::vector<Shape> p;
    p.push_back(std_title());
    // The column headings are Body placeholders wearing the title style, so the layout keeps a
    // single Title. Headings have idx 1 and 3, the lists below them 2 and 4.
    p.push_back(ph(PhKind::Body, 1, {m, 150 * s, g.colw, 44 * s}, title(22), Align::Left, Anchor::Bottom, false));
    // 204 + (H - 254) again ends 50 above the bottom edge, level with the other content layouts.
    p.push_back(ph(PhKind::Body, 2, {m, 204 * s, g.colw, H - 254 * s}, body(18), Align::Left, Anchor::Top, true));
    p.push_back(ph(PhKind::Body, 3, {g.x2, 150 * s, g.colw, 44 * s}, title(22), Align::Left, Anchor::Bottom, false));
    p.push_back(ph(PhKind::Body, 4, {g.x2, 204 * s, g.colw, H - 254 * s}, body(18), Align::Left, Anchor::Top, true));
    out.push_back(build_layout(t, g, counter, "Vergleich", false, std::move(p)));
  }
  {
    std::vector<Shape> p;
    p.push_back(std_title());
    out.push_back(build_layout(t, g, counter, "Nur Titel", false, std::move(p)));
  }
  // Has no placeholders, so a slide made on it starts without shapes.
  out.push_back(build_layout(t, g, counter, "Leer", true, {}));
  {
    std::vector<Shape> p;
    Shape head = ph(PhKind::Title, 0, {m, m, 300 * s, 120 * s}, title(30), Align::Left, Anchor::Bottom, false);
    head.name = "Titel";
    p.push_back(std::move(head));
    // Begins 40 right of the text column, which spans 60 to 360, and leaves one margin at the top,
    // right and bottom: at 960 x 540 it is 500 x 420.
    p.push_back(ph(PhKind::Picture, 1, {400 * s, m, W - 400 * s - m, H - 120 * s}, body(18), Align::Center,
                   Anchor::Middle, false));
    p.push_back(ph(PhKind::Body, 2, {m, 196 * s, 300 * s, H - 260 * s}, body(16), Align::Left, Anchor::Top, false));
    out.push_back(build_layout(t, g, counter, "Bild mit \xC3\x9C" "berschrift", false, std::move(p)));
  }
  {
    std::vector<Shape> p;
    // Bold is set to false here, not left unset, so the quote does not pick up a bold weight by
    // inheritance. This layout has no Title placeholder.
    RunStyle quote = text_style("+mj-lt", 36 * s, false, look.title);
    quote.italic = true;
    p.push_back(ph(PhKind::Body, 1, {2 * m, 2 * m, W - 4 * m, 220 * s}, quote, Align::Center, Anchor::Bottom, false));
    p.push_back(ph(PhKind::Body, 2, {2 * m, 356 * s, W - 4 * m, 50 * s},
                   text_style("+mn-lt", 20 * s, std::nullopt, theme_color(Slot::Accent1)), Align::Center,
                   Anchor::Top, false));
    out.push_back(build_layout(t, g, counter, "Zitat", true, std::move(p)));
  }
  return out;
}

// ============================================================================
// [SECTION] new deck and design switch
// ============================================================================

Deck new_deck(std::string_view design, std::string_view author, std::string_view timestamp) {
  const ThemeTemplate& t = theme_template_by_name(design);
  uint64_t counter = 0;
  Deck deck;
  deck.width = 960;
  deck.height = 540;
  deck.layouts = build_layouts(t, 960, 540, counter);
  deck.theme = theme_from_template(t);
  deck.props.title = "";
  deck.props.author = author;
  deck.props.created = timestamp;
  deck.props.modified = timestamp;
  // Finds the highest id among layouts and their shapes, so that next_id starts above all of them.
  // "Talvo" uses 1 to 34, which makes next_id 35.
  uint64_t top = 0;
  for (const Layout& l : deck.layouts) {
    top = std::max(top, l.id);
    for (const Shape& s : l.shapes) top = std::max(top, s.id);
  }
  deck.next_id = top + 1;
  // Has to come last: it looks the layout up in deck.layouts and takes new ids, which could
  // collide with layout ids if next_id were not yet set.
  deck.insert_slide(deck.layouts.front().id, 0);
  return deck;
}

namespace {

const Shape* match_placeholder(const Layout& target, const Placeholder& want) {
  for (const Shape& s : target.shapes) {
    if (!s.placeholder) continue;
    const bool same_kind = s.placeholder->kind == want.kind;
    if (want.idx == 0 ? same_kind : (same_kind || s.placeholder->idx == want.idx)) return &s;
  }
  return nullptr;
}

// The design switch uses this narrower copy: size, bold and italic on the slide are left as they
// are.
void take_font_and_colour(RunStyle& style, const RunStyle& from) {
  style.font = from.font;
  style.color = from.color;
}

// What the design sets in a placeholder's text, taken where it is still the
// old layout's.
void take_design_style(RunStyle& style, const RunStyle& from, const RunStyle& to) {
  // Treats a value equal to the old layout's as never changed by the user. With an old size of 22
  // and a new one of 20, text at 22 becomes 20 and text at 28 stays; fields are judged one by one,
  // so a run can keep its own colour and still change font.
  const auto take = [](auto& field, const auto& old_value, const auto& new_value) {
    if (field == old_value) field = new_value;
  };
  take(style.font, from.font, to.font);
  take(style.size, from.size, to.size);
  take(style.bold, from.bold, to.bold);
  take(style.italic, from.italic, to.italic);
  take(style.color, from.color, to.color);
}

// The kinds of a layout's placeholders in order; dates, footers and slide
// numbers do not tell layouts apart.
std::vector<PhKind> placeholder_kinds(const Layout& layout) {
  // A CenterTitle counts as a Title, so layouts that differ only in that compare equal. Shapes
  // without a placeholder entry, such as decorations, are left out.
  std::vector<PhKind> kinds;
  for (const Shape& s : layout.shapes)
    if (s.placeholder && !s.placeholder->footer_like())
      kinds.push_back(s.placeholder->kind == PhKind::CenterTitle ? PhKind::Title : s.placeholder->kind);
  return kinds;
}

}  // namespace

// The result points into deck.layouts and is no longer valid once that vector changes, as it does
// in apply_theme.
const Layout* matching_layout(const Deck& deck, const Layout& source, uint64_t id) {
  for (const Layout& l : deck.layouts)
    if (l.id == id && l.name == source.name) return &l;
  for (const Layout& l : deck.layouts)
    if (l.name == source.name) return &l;
  // Last resort, comparing the whole sequence, so both number and order of kinds count. A source
  // without placeholders gives an empty list and matches a layout such as "Leer".
  const std::vector<PhKind> kinds = placeholder_kinds(source);
  for (const Layout& l : deck.layouts)
    if (placeholder_kinds(l) == kinds) return &l;
  return nullptr;
}

void restyle_placeholders(Slide& slide, const Layout& from, const Layout& to) {
  for (Shape& shape : slide.shapes) {
    if (!shape.placeholder) continue;
    const Shape* old_ph = match_placeholder(from, *shape.placeholder);
    const Shape* new_ph = match_placeholder(to, *shape.placeholder);
    // Without both sides there is no old value to compare or no new one to take, so the shape
    // stays untouched.
    if (old_ph == nullptr || new_ph == nullptr) continue;
    // Done before the text check, so a placeholder without text still moves. Only an exact match
    // counts: a frame the user has shifted at all is kept.
    if (shape.frame == old_ph->frame) shape.frame = new_ph->frame;
    if (!shape.text || !old_ph->text || !new_ph->text || old_ph->text->paras.empty() || new_ph->text->paras.empty())
      continue;
    if (shape.text->anchor == old_ph->text->anchor) shape.text->anchor = new_ph->text->anchor;
    // The first paragraph's end style speaks for the whole layout placeholder; it is where
    // placeholder_body stores the style.
    const RunStyle& old_style = old_ph->text->paras.front().end;
    const RunStyle& new_style = new_ph->text->paras.front().end;
    for (Para& p : shape.text->paras) {
      for (Run& r : p.runs) take_design_style(r.style, old_style, new_style);
      take_design_style(p.end, old_style, new_style);
    }
  }
}

void Deck::apply_theme(std::string_view design) {
  const ThemeTemplate& t = theme_template_by_name(design);
  theme = theme_from_template(t);
  // Counting on from next_id keeps the new layout ids apart from ids already used in the deck.
  // next_id is then moved past the last one.
  uint64_t counter = next_id;
  std::vector<Layout> fresh = build_layouts(t, width, height, counter);
  next_id = counter + 1;
  for (Slide& slide : slides) {
    // slide.layout still holds an old id here, so the name has to be read from the old layouts
    // before they are replaced at the end.
    std::string old_name;
    for (const Layout& l : layouts) {
      if (l.id == slide.layout) {
        old_name = l.name;
        break;
      }
    }
    const Layout* target = &fresh[1];  // "Titel und Inhalt" when the name is unknown
    for (const Layout& l : fresh) {
      if (l.name == old_name) {
        target = &l;
        break;
      }
    }
    slide.layout = target->id;
    for (Shape& shape : slide.shapes) {
      if (!shape.placeholder) continue;
      const Shape* match = match_placeholder(*target, *shape.placeholder);
      if (match == nullptr) continue;
      // Set without comparing to the old layout, unlike restyle_placeholders: a frame the user
      // moved is replaced as well.
      shape.frame = match->frame;
      if (!shape.text || !match->text || match->text->paras.empty()) continue;
      shape.text->anchor = match->text->anchor;
      const RunStyle& from = match->text->paras.front().end;
      for (Para& p : shape.text->paras) {
        for (lumivo_model::Run& r : p.runs) take_font_and_colour(r.style, from);
        take_font_and_colour(p.end, from);
      }
    }
  }
  // Moved in only after the loop, because the slides' old layout names are looked up in the vector
  // this overwrites.
  layouts = std::move(fresh);
}

// ============================================================================
// [SECTION] new slides and inserted shapes
// ============================================================================

namespace {

// new_preset_shape does not consult this group to decide what is a line; it has its own list of
// presets. An entry added here has to be added there too, or the shape gets a fill and a text
// body.
constexpr CatalogueEntry kLines[] = {
    {"line", "Linie"},
    {"straightConnector1", "Pfeil"},
    {"bentConnector3", "Gewinkelte Verbindung"},
    {"curvedConnector3", "Gebogene Verbindung"},
    {"arc", "Bogen"},
};
// The escapes in these names need no split literal, since the letters after them ("n", "r") are
// not hex digits.
constexpr CatalogueEntry kBasic[] = {
    {"rect", "Rechteck"},
    {"roundRect", "Abgerundetes Rechteck"},
    {"snip1Rect", "Abgeschnittenes Rechteck"},
    {"ellipse", "Ellipse"},
    {"triangle", "Dreieck"},
    {"rtTriangle", "Rechtwinkliges Dreieck"},
    {"diamond", "Raute"},
    {"parallelogram", "Parallelogramm"},
    {"trapezoid", "Trapez"},
    {"pentagon", "F\xC3\xBCnfeck"},
    {"hexagon", "Sechseck"},
    {"octagon", "Achteck"},
    {"plus", "Kreuz"},
    {"donut", "Ring"},
    {"frame", "Rahmen"},
    {"can", "Zylinder"},
    {"cube", "W\xC3\xBCrfel"},
    {"heart", "Herz"},
    {"lightningBolt", "Blitz"},
    {"sun", "Sonne"},
    {"moon", "Mond"},
    {"cloud", "Wolke"},
};
constexpr CatalogueEntry kArrows[] = {
    {"rightArrow", "Pfeil nach rechts"},
    {"leftArrow", "Pfeil nach links"},
    {"upArrow", "Pfeil nach oben"},
    {"downArrow", "Pfeil nach unten"},
    {"leftRightArrow", "Doppelpfeil"},
    {"upDownArrow", "Doppelpfeil senkrecht"},
    {"chevron", "Chevron"},
    {"homePlate", "Richtungspfeil"},
};
constexpr CatalogueEntry kStars[] = {
    {"star4", "Stern mit 4 Zacken"},
    {"star5", "Stern mit 5 Zacken"},
    {"star6", "Stern mit 6 Zacken"},
    {"star8", "Stern mit 8 Zacken"},
    {"star12", "Stern mit 12 Zacken"},
};
constexpr CatalogueEntry kCallouts[] = {
    {"wedgeRectCallout", "Rechteckige Legende"},
    {"wedgeRoundRectCallout", "Abgerundete Legende"},
    {"wedgeEllipseCallout", "Ovale Legende"},
};
constexpr CatalogueEntry kFlow[] = {
    {"flowChartProcess", "Prozess"},
    {"flowChartAlternateProcess", "Alternativer Prozess"},
    {"flowChartDecision", "Verzweigung"},
    {"flowChartData", "Daten"},
    {"flowChartPredefinedProcess", "Vordefinierter Prozess"},
    {"flowChartDocument", "Dokument"},
    {"flowChartTerminator", "Grenzstelle"},
    {"flowChartConnector", "Verbindungsstelle"},
    {"flowChartMagneticDisk", "Datenbank"},
};
// The entries are spans over the arrays above, so nothing is copied. new_preset_shape searches the
// groups in this order and takes the first hit.
constexpr CatalogueGroup kCatalogue[] = {
    {"Linien", kLines},           {"Grundformen", kBasic}, {"Blockpfeile", kArrows},
    {"Sterne", kStars},           {"Legenden", kCallouts}, {"Flussdiagramm", kFlow},
};

}  // namespace

std::span<const CatalogueGroup> shape_catalogue() { return kCatalogue; }

namespace {

// New ids for `shape` and everything under it, in pre-order.
void renumber_tree(Shape& shape, Deck& deck) {
  // The parent gets its id before its children, and the recursion reaches groups nested at any
  // depth.
  shape.id = deck.new_id();
  if (auto* kids = shape.children()) {
    for (Shape& k : *kids) renumber_tree(k, deck);
  }
}

}  // namespace

// An id that matches no layout still yields a slide: it keeps that id and has no shapes.
size_t Deck::insert_slide(uint64_t layout_id, size_t index) {
  Slide slide;
  slide.id = new_id();
  slide.layout = layout_id;
  for (const Layout& l : layouts) {
    if (l.id != layout_id) continue;
    for (const Shape& s : l.shapes) {
      // Decorations and footer-like placeholders stay on the layout and are not copied to the
      // slide.
      if (!s.placeholder || s.placeholder->footer_like()) continue;
      // Works on a copy so the layout's own shape keeps its id; the slide's version needs a new
      // one to stay unique in the deck.
      Shape copy = s;
      copy.id = new_id();
      // A placeholder that is a group (possible in read files) would carry
      // its members' ids twice in the deck; they get fresh ones in order.
      if (auto* kids = copy.children()) {
        for (Shape& k : *kids) renumber_tree(k, *this);
      }
      slide.shapes.push_back(std::move(copy));
    }
    break;
  }
  // An index past the end appends: 99 in a deck of three slides becomes 3, which is also the value
  // returned.
  const size_t pos = std::min(index, slides.size());
  slides.insert(slides.begin() + static_cast<std::ptrdiff_t>(pos), std::move(slide));
  return pos;
}

// Uses up an id but does not add the shape to a slide; the caller has to place the returned value.
Shape Deck::new_text_box(Rect frame, std::string_view text, Slot text_color) {
  Shape s;
  s.id = new_id();
  s.name = "Textfeld " + std::to_string(s.id);
  s.frame = frame;
  s.kind.v = Kind::Geom{"rect", {}};
  // The text size follows the slide width: 18 at 960, 24 at 1280.
  s.text = TextBody::from_plain_text(text, RunStyle::body(width * 18.0f / 960.0f, theme_color(text_color)));
  s.text->autofit = Autofit::Resize;
  return s;
}

Shape Deck::new_preset_shape(Rect frame, std::string_view preset) {
  Shape s;
  s.id = new_id();
  // Stays in use for a preset the catalogue lacks, such as "bentConnector2", which becomes "Form"
  // plus the id.
  std::string_view word = "Form";
  for (const CatalogueGroup& g : kCatalogue) {
    for (const CatalogueEntry& e : g.entries) {
      if (e.preset == preset) {
        word = e.name;
        goto found;
      }
    }
  }
found:
  s.name = std::string(word) + " " + std::to_string(s.id);
  s.frame = frame;
  s.kind.v = Kind::Geom{std::string(preset), {}};
  Line accent_line;
  accent_line.color = theme_color(Slot::Accent1);
  accent_line.width = 2;
  // Lines and connectors get only a stroke, without fill or text. The plain "line" has no
  // arrowhead; the presets in the next branch get one at the tail.
  if (preset == "line") {
    s.line = accent_line;
  } else if (preset == "arc" || preset == "straightConnector1" || preset == "bentConnector2" ||
             preset == "bentConnector3" || preset == "curvedConnector3") {
    s.line = accent_line;
    s.line.tail = Arrow::Triangle;
  } else {
    s.fill = Fill::solid(theme_color(Slot::Accent1));
    // The outline is the fill colour darkened by a quarter, so it follows the theme as well: a
    // channel of 100 becomes 75.
    s.line.color = Color::theme(Slot::Accent1, -0.25f, 255);
    s.line.width = 1;
    RunStyle style;
    style.font = "+mn-lt";
    style.size = width * 18.0f / 960.0f;
    style.color = theme_color(Slot::Lt1);
    // Empty text still carries the style for later typing, and the front() call below needs the
    // body to hold at least one paragraph.
    s.text = TextBody::from_plain_text("", style);
    s.text->anchor = Anchor::Middle;
    s.text->paras.front().align = Align::Center;
  }
  return s;
}

}  // namespace lumivo_model

namespace lumivo_model {

std::optional<Shape> Deck::group_shapes(std::vector<Shape> members) {
  if (members.empty()) return std::nullopt;
  // The new group adds one level above its deepest member. Both refusals come before new_id(), so
  // a rejected call uses up no id.
  size_t deepest = 0;
  for (const Shape& m : members) deepest = std::max(deepest, group_depth(m));
  if (deepest + 1 > kMaxGroupDepth) return std::nullopt;
  // NaN never replaces a number in the minima and maxima.
  const auto min_of = [](float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : std::min(a, b)); };
  const auto max_of = [](float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : std::max(a, b)); };
  // NaN means "nothing seen yet", so the first number replaces it. If no member has a number for a
  // coordinate, the group's stays NaN.
  float x0 = NAN, y0 = NAN, x1 = NAN, y1 = NAN;
  for (const Shape& m : members) {
    // Spans the members' outer edges: x 10 with width 20 and x 50 with width 30 give x0 = 10, x1 =
    // 80 and a group width of 70.
    x0 = min_of(x0, m.frame.x);
    y0 = min_of(y0, m.frame.y);
    x1 = max_of(x1, m.frame.x + m.frame.w);
    y1 = max_of(y1, m.frame.y + m.frame.h);
  }
  Shape g;
  g.id = new_id();
  g.name = "Gruppe " + std::to_string(g.id);
  g.frame = Rect{x0, y0, x1 - x0, y1 - y0};
  // The members are moved away here, so the bounds have to be computed first. They keep their ids
  // and frames unchanged.
  g.kind.v = Kind::Group{std::move(members)};
  return g;
}

}  // namespace lumivo_model
