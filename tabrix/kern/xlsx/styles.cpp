/*
 * Turns the theme and styles XML of a workbook into plain RGB colours and cell format values. The
 * theme is read first, because the styles resolve their colours through it; the file's numbered
 * palette is then laid over a copy of it. Fonts, fills and borders go into vectors in file order,
 * so that a cell format can pick its parts by position. Flags run alongside the formats for what
 * the model has no field for.
 */
#include "tabrix/kern/xlsx/styles.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern::xlsx {

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

namespace {

// Takes a packed 0xRRGGBB value and drops the bits above the low 24: 0x4472C4 gives r 0x44, g
// 0x72, b 0xC4.
constexpr Rgb rgb(std::uint32_t v) {
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// Looked up by the "indexed" attribute once the index is known to be below 64; a file's own
// palette starts from this table.
constexpr std::uint32_t kPalette[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
    0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
    0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
    0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::array<Rgb, 12> ThemeColors::default_slots() {
  return {rgb(0xFFFFFF), rgb(0x000000), rgb(0xE7E6E6), rgb(0x44546A), rgb(0x4472C4), rgb(0xED7D31),
          rgb(0xA5A5A5), rgb(0xFFC000), rgb(0x5B9BD5), rgb(0x70AD47), rgb(0x0563C1), rgb(0x954F72)};
}

// Leading bytes such as an alpha pair are skipped unchecked: "FF4472C4" is read from "4472C4" on.
// A text that is too short or holds another character gives none.
std::optional<Rgb> parse_rgb_hex(std::string_view text) {
  if (text.size() < 6) return std::nullopt;
  std::string_view six = text.substr(text.size() - 6);
  std::size_t start = 0;
  if (six.front() == '+') start = 1;  // an unsigned parse takes one "+"
  std::uint32_t value = 0;
  // After a leading "+" five digits remain: "+472C4" gives 0x0472C4.
  for (std::size_t i = start; i < 6; ++i) {
    int d = hex(six[i]);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return rgb(value);
}

// Changes the HSL lightness and keeps hue and saturation: a negative tint moves towards black, a
// positive one towards white. Red with tint 0.5: l goes from 0.5 to 0.75, s is 1, chroma and m
// become 0.5, and the result is 255, 128, 128.
Rgb apply_tint(Rgb color, double tint) {
  double c[3] = {color.r / 255.0, color.g / 255.0, color.b / 255.0};
  double mx = std::max({c[0], c[1], c[2]});
  double mn = std::min({c[0], c[1], c[2]});
  double l = (mx + mn) / 2;
  // For black and white the divisor would be zero. When the channels differ, l lies strictly
  // between 0 and 1 and the divisor is positive.
  double s = mx != mn ? (mx - mn) / (1 - std::fabs(2 * l - 1)) : 0.0;
  double l2 = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
  double chroma = s * (1 - std::fabs(2 * l2 - 1));
  double m = l2 - chroma / 2;
  std::uint8_t out[3];
  for (int i = 0; i < 3; ++i) {
    // Where the channel lies between the darkest (0) and the brightest (1); these ratios carry the
    // hue over to the new lightness.
    double p = mx != mn ? (c[i] - mn) / (mx - mn) : 0.0;
    double v = std::round((m + chroma * p) * 255.0);
    // Negated so that NaN becomes 0 too. A tint beyond -1 to 1 can lead out of range, and
    // converting such a double to a byte is undefined.
    if (!(v >= 0)) v = 0;
    if (v > 255) v = 255;
    out[i] = static_cast<std::uint8_t>(v);
  }
  return Rgb{out[0], out[1], out[2]};
}

// The attributes are ranked, not tried in turn: an rgb that cannot be read gives none even with a
// theme index beside it. A theme attribute that is no number does give way to indexed.
std::optional<Rgb> read_color(const XmlElement& element, const ThemeColors& theme) {
  std::optional<Rgb> found;
  std::optional<std::uint64_t> theme_index;
  if (auto t = element.attr("theme")) theme_index = parse_u64(*t);
  if (auto v = element.attr("rgb")) {
    if (v->size() > 5) found = parse_rgb_hex(*v);
  } else if (theme_index) {
    if (*theme_index < 12) found = theme.slots[*theme_index];
  } else if (auto x = element.attr("indexed")) {
    if (auto i = parse_u64(*x); i && *i < 64) found = theme.palette ? (*theme.palette)[*i] : rgb(kPalette[*i]);
  }
  if (!found) return std::nullopt;
  if (auto tint = element.attr("tint")) {
    if (auto t = parse_f64(*tint); t && std::isfinite(*t) && *t != 0.0) found = apply_tint(*found, *t);
  }
  return found;
}

std::optional<Rgb> first_color_child(const XmlElement& element, const ThemeColors& theme) {
  for (const auto& c : element.children) {
    if (c.name != "color") continue;
    if (auto color = read_color(c, theme)) return color;
  }
  return std::nullopt;
}

Read<ThemeColors> read_theme(const std::optional<std::string_view>& bytes) {
  ThemeColors theme;
  if (!bytes) return theme;
  auto root = parse_xml(*bytes);
  if (!root) return std::unexpected(std::move(root.error()));
  const XmlElement* scheme = nullptr;
  for (const auto& c : root->children) {
    // The assignment leaves scheme null when no child has a colour scheme, which the test after
    // the loop relies on.
    if ((scheme = c.find("clrScheme"))) break;
  }
  if (!scheme) return theme;
  // The file lists dark before light in the first two pairs, while the slots hold light first:
  // entry 0 goes to slot 1 and entry 1 to slot 0, entry 2 to slot 3 and entry 3 to slot 2.
  static constexpr int kSlot[4] = {1, 0, 3, 2};
  std::size_t i = 0;
  for (const auto& entry : scheme->children) {
    if (i >= 12) break;
    // Counted before the entry is checked, so an unreadable one keeps its default colour and those
    // after it do not move up a slot.
    std::size_t index = i++;
    if (entry.children.empty()) continue;
    const XmlElement& def = entry.children.front();
    // A system colour has a name such as "windowText" in val and its last known RGB in lastClr, so
    // lastClr is asked first.
    auto text = def.attr("lastClr");
    if (!text) text = def.attr("val");
    if (!text || text->size() < 6) continue;
    auto color = parse_rgb_hex(*text);
    if (!color) continue;
    theme.slots[index < 4 ? static_cast<std::size_t>(kSlot[index]) : index] = *color;
  }
  return theme;
}

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------

std::optional<std::string_view> builtin_format_code(std::uint32_t id) {
  switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 5: return "#,##0 \u20ac;-#,##0 \u20ac";
    case 6: return "#,##0 \u20ac;[Red]-#,##0 \u20ac";
    case 7: return "#,##0.00 \u20ac;-#,##0.00 \u20ac";
    case 8: return "#,##0.00 \u20ac;[Red]-#,##0.00 \u20ac";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/?\?";
    case 14: return "DD.MM.YYYY";
    case 15: return "DD. MMM YY";
    case 16: return "DD. MMM";
    case 17: return "MMM YY";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "hh:mm";
    case 21: return "hh:mm:ss";
    case 22: return "DD.MM.YYYY hh:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return std::nullopt;
  }
}

namespace {

struct Font {
  std::optional<float> size;  // NaN stands for a size that is not a number
  std::optional<SharedText> name;
  std::optional<Rgb> color;
  bool bold = false, italic = false, underline = false, strike = false;
};

// Presence means on: a bare element counts as set, and one with val "0" or "false" as not set.
bool flag_child(const XmlElement& font, std::string_view name) {
  const XmlElement* c = font.child(name);
  if (!c) return false;
  auto v = c->attr("val");
  return !(v && (*v == "false" || *v == "0"));
}

Font read_font(const XmlElement& e, const ThemeColors& theme) {
  Font f;
  f.bold = flag_child(e, "b");
  f.italic = flag_child(e, "i");
  f.strike = flag_child(e, "strike");
  // Without val the comparison is unequal, so a bare element underlines. Double and accounting
  // underlines become the same flag.
  if (const XmlElement* u = e.child("u")) f.underline = u->attr("val") != std::optional<std::string_view>("none");
  if (const XmlElement* sz = e.child("sz")) f.size = attr_f32(sz->attr("val"));
  if (const XmlElement* name = e.child("name"))
    if (auto v = name->attr("val")) f.name = SharedText(*v);
  if (const XmlElement* color = e.child("color")) f.color = read_color(*color, theme);
  return f;
}

struct Fill {
  std::optional<Rgb> color;
  bool unheld = false;  // a pattern other than solid, or a gradient
};

Fill read_fill(const XmlElement& e, const ThemeColors& theme) {
  Fill f;
  const XmlElement* pattern = e.child("patternFill");
  if (!pattern) {
    f.unheld = e.child("gradientFill") != nullptr;
    return f;
  }
  auto type = pattern->attr("patternType");
  // A missing type and "none" both mean no fill and lose nothing. Another pattern, such as
  // "gray125", gives no colour and sets unheld.
  if (type != std::optional<std::string_view>("solid")) {
    f.unheld = type && *type != "none";
    return f;
  }
  if (const XmlElement* fg = pattern->child("fgColor")) f.color = read_color(*fg, theme);
  return f;
}

// The position in this table is the number stored in Border::style, "thin" being 0 and "dashed" 4,
// so reordering it would change what stored borders mean.
constexpr std::string_view kLineStyles[] = {"thin",   "medium",       "thick",      "double",        "dashed",
                                            "dotted", "hair",         "mediumDashed", "dashDot",     "mediumDashDot",
                                            "dashDotDot", "mediumDashDotDot", "slantDashDot"};
static_assert(std::size(kLineStyles) == kLastLineStyle + 1);

bool held_line_style(std::string_view style) {
  return style == "none" || std::find(std::begin(kLineStyles), std::end(kLineStyles), style) != std::end(kLineStyles);
}

// A missing side, or one without a style, gives a default Border. Colour is read just where there
// is a line, and one that cannot be resolved leaves Border's own.
Border read_border_side(const XmlElement* side, const ThemeColors& theme) {
  Border b;
  if (!side) return b;
  auto style = side->attr("style");
  if (!style) return b;
  const auto* known = std::find(std::begin(kLineStyles), std::end(kLineStyles), *style);
  if (*style == "none") b.style = kNoBorder;
  else if (known != std::end(kLineStyles)) b.style = static_cast<std::uint8_t>(known - std::begin(kLineStyles));
  else b.style = 4;  // a style no file format defines: dashed, the nearest of most
  if (b.style != kNoBorder)
    if (const XmlElement* c = side->child("color"))
      if (auto color = read_color(*c, theme)) b.color = *color;
  return b;
}

struct Sides {
  Border top, bottom, left, right, diagonal;
  std::uint8_t diagonals = 0;  // as CellStyle::diagonals
  bool unheld = false;         // a line style the model has not
};

Sides read_border(const XmlElement& e, const ThemeColors& theme) {
  Sides s;
  // Some files name the sides by reading direction, so start and end stand in when left or right
  // is absent.
  const XmlElement* left = e.child("left");
  if (!left) left = e.child("start");
  const XmlElement* right = e.child("right");
  if (!right) right = e.child("end");
  s.top = read_border_side(e.child("top"), theme);
  s.bottom = read_border_side(e.child("bottom"), theme);
  s.left = read_border_side(left, theme);
  s.right = read_border_side(right, theme);
  // read_border_side has already turned an unknown style into dashed, so the text is looked at
  // again to notice the loss.
  for (const XmlElement* side : {e.child("top"), e.child("bottom"), left, right}) {
    auto style = side ? side->attr("style") : std::nullopt;
    if (style && !held_line_style(*style)) s.unheld = true;
  }
  if (const XmlElement* d = e.child("diagonal")) {
    // diagonalDown gives 1 and diagonalUp 2, so a cross is 3. With neither set the line is not
    // read and cannot count as a loss.
    s.diagonals = std::uint8_t((attr_is_true(e.attr("diagonalDown")) ? 1 : 0) | (attr_is_true(e.attr("diagonalUp")) ? 2 : 0));
    if (s.diagonals) {
      s.diagonal = read_border_side(d, theme);
      if (auto style = d->attr("style"); style && !held_line_style(*style)) s.unheld = true;
    }
    // Keeps directions and line in step: directions without a line are dropped.
    if (s.diagonal.style == kNoBorder) s.diagonals = 0;
  }
  return s;
}

// An alignment the model has not: a horizontal or vertical kind beyond its
// own, an indent or a rotation.
bool unheld_alignment(const XmlElement& align) {
  // centerContinuous is listed although read_styles maps it to plain centring, because its spread
  // over neighbouring cells is lost.
  if (auto h = align.attr("horizontal"))
    if (*h == "centerContinuous" || *h == "fill" || *h == "justify" || *h == "distributed") return true;
  if (auto v = align.attr("vertical"))
    if (*v == "justify" || *v == "distributed") return true;
  if (auto indent = attr_u32(align.attr("indent")); indent && *indent > 0) return true;
  if (auto rotation = attr_u32(align.attr("textRotation")); rotation && *rotation > 0) return true;
  return false;
}

// A differential format's parts that a DiffFormat has no field for.
bool unheld_diff_format(const XmlElement& dxf) {
  // Bold and the text colour are not tested, as read_styles puts both into the DiffFormat.
  if (const XmlElement* font = dxf.child("font")) {
    if (flag_child(*font, "i") || flag_child(*font, "strike")) return true;
    if (const XmlElement* u = font->child("u"); u && u->attr("val") != std::optional<std::string_view>("none"))
      return true;
  }
  if (dxf.child("numFmt")) return true;
  if (const XmlElement* border = dxf.child("border")) {
    // Goes over whatever children the border has, so start, end and diagonal count as well.
    for (const auto& side : border->children)
      if (auto style = side.attr("style"); style && *style != "none") return true;
  }
  if (const XmlElement* fill = dxf.child("fill")) {
    if (fill->child("gradientFill")) return true;
    if (const XmlElement* pattern = fill->child("patternFill")) {
      auto type = pattern->attr("patternType");
      if (type && *type != "solid" && *type != "none") return true;
    }
  }
  return false;
}

// A missing or NaN size counts as different from anything. The caller checks separately that the
// font's own size is a real number.
bool sizes_differ(const std::optional<float>& a, const std::optional<float>& b) {
  if (!a || !b) return true;
  if (std::isnan(*a) || std::isnan(*b)) return true;
  return *a != *b;
}

}  // namespace

// The order matters: the palette comes first because the colours below resolve through it, and
// fonts, fills, borders and number formats must be complete before cellXfs refers to them.
Read<Styles> read_styles(const std::optional<std::string_view>& bytes, const ThemeColors& file_theme) {
  Styles styles;
  if (!bytes) return styles;
  auto parsed = parse_xml(*bytes);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  const XmlElement& root = *parsed;
  ThemeColors theme = file_theme;
  if (const XmlElement* colors = root.child("colors"))
    if (const XmlElement* indexed = colors->child("indexedColors")) {
      // Entries the file leaves out keep their standard colour.
      std::array<Rgb, 64> palette;
      for (std::size_t i = 0; i < 64; ++i) palette[i] = rgb(kPalette[i]);
      std::size_t i = 0;
      for (const XmlElement* c : indexed->children_named("rgbColor")) {
        if (i >= 64) break;
        if (auto v = c->attr("rgb"); v && v->size() > 5)
          if (auto color = parse_rgb_hex(*v)) palette[i] = *color;
        // Moves on past an unreadable entry too, so that the next one still lands in its own
        // place.
        ++i;
      }
      theme.palette = palette;
      styles.palette = palette;
    }
  // A section the file lacks gives an empty list, so the loops below need no test of their own.
  auto section = [&](std::string_view name, std::string_view item) {
    const XmlElement* s = root.child(name);
    return s ? s->children_named(item) : std::vector<const XmlElement*>{};
  };

  styles.custom_table_styles = !section("tableStyles", "tableStyle").empty();
  // Rules name a dxf by position, so one that yields nothing is still pushed, into both lists.
  for (const XmlElement* dxf : section("dxfs", "dxf")) {
    DiffFormat d;
    if (const XmlElement* font = dxf->child("font")) {
      if (const XmlElement* c = font->child("color")) d.text_color = read_color(*c, theme);
      d.bold = flag_child(*font, "b");
    }
    if (const XmlElement* fill = dxf->child("fill"))
      if (const XmlElement* pattern = fill->child("patternFill")) {
        // Differential formats keep the colour of a solid fill in bgColor, the reverse of cell
        // fills, hence this order.
        const XmlElement* c = pattern->child("bgColor");
        if (!c) c = pattern->child("fgColor");
        if (c) d.fill_color = read_color(*c, theme);
      }
    styles.diff_formats.push_back(d);
    styles.unheld_diff_formats.push_back(unheld_diff_format(*dxf));
  }

  std::map<std::uint32_t, SharedText> num_fmts;
  for (const XmlElement* nf : section("numFmts", "numFmt")) {
    auto id = attr_u32(nf->attr("numFmtId"));
    auto code = nf->attr("formatCode");
    if (!id || !code) continue;
    num_fmts[*id] = SharedText(*code);
  }
  std::vector<Font> fonts;
  for (const XmlElement* f : section("fonts", "font")) {
    if (fonts.empty()) styles.default_font = keep_element(*f);
    fonts.push_back(read_font(*f, theme));
  }
  std::vector<Fill> fills;
  for (const XmlElement* f : section("fills", "fill")) fills.push_back(read_fill(*f, theme));
  std::vector<Sides> borders;
  for (const XmlElement* b : section("borders", "border")) borders.push_back(read_border(*b, theme));

  // The baseline for size, name and colour, which a cell format states where they differ. With a
  // default of 11 points, a font of 11 leaves font_size unset and one of 14 sets it.
  const Font default_font = fonts.empty() ? Font{} : fonts.front();
  // Built-in codes become shared texts once, not per cell format.
  std::map<std::uint32_t, SharedText> builtin_texts;

  // Each xf adds one entry to both lists, whatever it lacks, as cells name formats by position.
  for (const XmlElement* xf : section("cellXfs", "xf")) {
    CellStyle style;
    auto font_id = attr_usize(xf->attr("fontId")).value_or(0);
    auto fill_id = attr_usize(xf->attr("fillId")).value_or(0);
    auto border_id = attr_usize(xf->attr("borderId")).value_or(0);
    auto num_id = attr_u32(xf->attr("numFmtId")).value_or(0);
    // An id past the end takes the default font; for fills and borders it leaves the style's own
    // defaults.
    const Font& font = font_id < fonts.size() ? fonts[font_id] : default_font;
    // The file's codes go before the built-in ones, so a file may redefine a built-in id. If it
    // does so with General, the built-in code is not used either.
    if (auto it = num_fmts.find(num_id); it != num_fmts.end()) {
      std::string_view code = it->second.view();
      // An empty code is General too: a widely used .NET library writes
      // id 0 so, and read as written it would show every number as nothing.
      if (!code.empty() && !(code.size() == 7 && platform::equal_ignoring_ascii_case(code, "general")))
        style.number_format = it->second;
    } else if (auto code = builtin_format_code(num_id)) {
      auto [slot, fresh] = builtin_texts.try_emplace(num_id);
      if (fresh) slot->second = SharedText(*code);
      style.number_format = slot->second;
    }
    if (font.size && (!default_font.size || sizes_differ(font.size, default_font.size)) && !std::isnan(*font.size))
      style.font_size = font.size;
    if (font.name && (!default_font.name || default_font.name->view() != font.name->view()))
      style.font_name = font.name;
    if (font.color && (!default_font.color || *default_font.color != *font.color)) style.text_color = font.color;
    style.bold = font.bold;
    style.italic = font.italic;
    style.underline = font.underline;
    style.strike = font.strike;
    bool unheld = false;
    if (const XmlElement* align = xf->child("alignment")) {
      unheld = unheld_alignment(*align);
      auto h = align->attr("horizontal");
      // Left is 1, centre 2 and right 3; other kinds leave h_align at the model's default.
      if (h == std::optional<std::string_view>("left")) style.h_align = 1;
      else if (h && (*h == "center" || *h == "centerContinuous")) style.h_align = 2;
      else if (h == std::optional<std::string_view>("right")) style.h_align = 3;
      auto v = align->attr("vertical");
      if (v == std::optional<std::string_view>("center")) style.v_align = 1;
      else if (v == std::optional<std::string_view>("top")) style.v_align = 2;
      style.wrap = attr_is_true(align->attr("wrapText"));
    }
    if (fill_id < fills.size()) {
      style.fill_color = fills[fill_id].color;
      // Joined with or, so that a fill the model holds does not clear a loss found in the
      // alignment.
      unheld = unheld || fills[fill_id].unheld;
    }
    if (border_id < borders.size()) {
      style.border_top = borders[border_id].top;
      style.border_bottom = borders[border_id].bottom;
      style.border_left = borders[border_id].left;
      style.border_right = borders[border_id].right;
      style.border_diagonal = borders[border_id].diagonal;
      style.diagonals = borders[border_id].diagonals;
      unheld = unheld || borders[border_id].unheld;
    }
    styles.cell_formats.push_back(std::move(style));
    styles.unheld_cell_formats.push_back(unheld);
  }
  return styles;
}

}  // namespace tabrix_kern::xlsx
