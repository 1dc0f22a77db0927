/*
 * Reads inline CSS and old HTML attribute values and turns them into colours, pixel lengths, font
 * sizes and alignments. A style text is first split into name and value pairs; the functions at
 * the end walk such a list, either to update an inherited style or to answer whether an element is
 * hidden or has a border. They rest on the value parsers in between, which return nothing for what
 * they cannot read, so that a bad value leaves the style as it was. Names and keywords are
 * compared without regard to ASCII case.
 */
#include "orbisk/html/css.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_html {

namespace {

using orbisk_engine::text::trim;

// Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 characters pass through
// as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A whole text as a float: an optional sign, digits and one point.
std::optional<float> parse_float(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::string_view body = s;
  // from_chars takes a minus but no plus, so the plus is removed by hand; the check after it keeps
  // "+-5" from being read as -5.
  if (body.front() == '+') {
    body.remove_prefix(1);
    if (body.empty() || body.front() == '-' || body.front() == '+') return std::nullopt;
  }
  float v = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  // Trailing characters make the whole text fail: "12px" is not a number here. The general format
  // does accept "inf" and "nan", which is why callers test for them.
  if (ec != std::errc() || ptr != body.data() + body.size()) return std::nullopt;
  return v;
}

std::uint8_t channel(float v) {
  float r = std::round(v);
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(r >= 0)) r = 0;
  if (r > 255) r = 255;
  return std::uint8_t(r);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

const std::vector<NamedColor>& named_colors() {
  // Built once, on the first call. The names must stay in lower case, because the colour parser
  // compares them with a value it has already lowered.
  static const std::vector<NamedColor> table = {
      {"red", {255, 0, 0}},           {"tan", {210, 180, 140}},        {"blue", {0, 0, 255}},
      {"gray", {128, 128, 128}},      {"grey", {128, 128, 128}},       {"navy", {0, 0, 128}},
      {"teal", {0, 128, 128}},        {"lime", {0, 255, 0}},           {"aqua", {0, 255, 255}},
      {"cyan", {0, 255, 255}},        {"pink", {255, 192, 203}},       {"gold", {255, 215, 0}},
      {"black", {0, 0, 0}},           {"white", {255, 255, 255}},      {"green", {0, 128, 0}},
      {"olive", {128, 128, 0}},       {"brown", {165, 42, 42}},        {"coral", {255, 127, 80}},
      {"khaki", {240, 230, 140}},     {"beige", {245, 245, 220}},      {"ivory", {255, 255, 240}},
      {"yellow", {255, 255, 0}},      {"orange", {255, 165, 0}},       {"purple", {128, 0, 128}},
      {"silver", {192, 192, 192}},    {"maroon", {128, 0, 0}},         {"tomato", {255, 99, 71}},
      {"indigo", {75, 0, 130}},       {"violet", {238, 130, 238}},     {"orchid", {218, 112, 214}},
      {"salmon", {250, 128, 114}},    {"sienna", {160, 82, 45}},       {"fuchsia", {255, 0, 255}},
      {"magenta", {255, 0, 255}},     {"dimgray", {105, 105, 105}},    {"dimgrey", {105, 105, 105}},
      {"darkred", {139, 0, 0}},       {"crimson", {220, 20, 60}},      {"skyblue", {135, 206, 235}},
      {"hotpink", {255, 105, 180}},   {"darkgray", {169, 169, 169}},   {"darkgrey", {169, 169, 169}},
      {"seagreen", {46, 139, 87}},    {"darkblue", {0, 0, 139}},       {"deeppink", {255, 20, 147}},
      {"darkcyan", {0, 139, 139}},    {"lightgray", {211, 211, 211}},  {"lightgrey", {211, 211, 211}},
      {"gainsboro", {220, 220, 220}}, {"firebrick", {178, 34, 34}},    {"orangered", {255, 69, 0}},
      {"darkgreen", {0, 100, 0}},     {"limegreen", {50, 205, 50}},    {"royalblue", {65, 105, 225}},
      {"steelblue", {70, 130, 180}},  {"lightblue", {173, 216, 230}},  {"chocolate", {210, 105, 30}},
      {"turquoise", {64, 224, 208}},  {"slategray", {112, 128, 144}},  {"slategrey", {112, 128, 144}},
      {"whitesmoke", {245, 245, 245}}, {"darkorange", {255, 140, 0}},  {"lightgreen", {144, 238, 144}},
      {"mediumblue", {0, 0, 205}},    {"dodgerblue", {30, 144, 255}},  {"darkviolet", {148, 0, 211}},
      {"forestgreen", {34, 139, 34}}, {"lightyellow", {255, 255, 224}}, {"midnightblue", {25, 25, 112}},
      {"darkslategray", {47, 79, 79}}, {"darkslategrey", {47, 79, 79}}, {"lightslategray", {119, 136, 153}},
      {"lightslategrey", {119, 136, 153}},
  };
  return table;
}

// ---- declarations ------------------------------------------------------------------

std::vector<StyleDeclaration> parse_style_declarations(std::string_view text) {
  std::vector<StyleDeclaration> out;
  auto segment = [&](std::string_view seg) {
    // The first colon separates name from value, so a value with colons of its own, such as a URL,
    // stays whole.
    const auto colon = seg.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view name = trim(seg.substr(0, colon));
    std::string_view value = trim(seg.substr(colon + 1));
    // An "!important" mark is cut off and not recorded: "red !important" becomes "red". Another
    // word after the last "!" leaves the value untouched.
    if (auto bang = value.rfind('!'); bang != std::string_view::npos) {
      if (platform::equal_ignoring_ascii_case(trim(value.substr(bang + 1)), "important"))
        value = orbisk_engine::text::trim_end(value.substr(0, bang));
    }
    if (name.empty() || value.empty()) return;
    out.push_back({name, value});
  };
  // A semicolon ends a declaration only outside quotes and brackets, so the one inside
  // "url(data:image/png;base64,...)" does not split the value. A quote that is not closed takes
  // the rest of the text with it.
  char quote = 0;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray closing bracket must not push the depth below zero, or no later semicolon would be
      // seen as a separator.
      depth = std::max(depth - 1, 0);
    } else if (c == ';' && depth == 0) {
      segment(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last declaration needs no semicolon. After a closing one this segment is empty and is
  // dropped for want of a colon.
  segment(text.substr(std::min(start, text.size())));
  return out;
}

std::optional<std::string_view> find_declaration(const std::vector<StyleDeclaration>& decls, std::string_view name) {
  // Searching from the back makes the last of several equal names win, as in CSS:
  // "color:red;color:blue" gives blue.
  for (auto it = decls.rbegin(); it != decls.rend(); ++it)
    if (platform::equal_ignoring_ascii_case(it->name, name)) return it->value;
  return std::nullopt;
}

// ---- colours -------------------------------------------------------------------------

std::optional<BodyColor> parse_css_hex_color(std::string_view d) {
  // Takes the digits without their "#". Checking them all first means that the lambdas below never
  // compute with the -1 of hex_value.
  for (char c : d)
    if (hex_value(c) < 0) return std::nullopt;
  // A single digit stands for itself twice: "f" gives 15 * 17 = 255 and "8" gives 136, the same as
  // "88".
  auto one = [&](std::size_t i) { return std::uint8_t(hex_value(d[i]) * 17); };
  auto two = [&](std::size_t i) { return std::uint8_t(hex_value(d[i]) * 16 + hex_value(d[i + 1])); };
  switch (d.size()) {
    case 4:
      // Zero alpha means fully transparent and counts as no colour. Other alpha values are
      // ignored, so "#f008" is plain red, and the digits continue in the case without alpha.
      if (hex_value(d[3]) == 0) return std::nullopt;
      [[fallthrough]];
    case 3: return BodyColor{one(0), one(1), one(2)};
    case 8:
      if (hex_value(d[6]) == 0 && hex_value(d[7]) == 0) return std::nullopt;
      [[fallthrough]];
    case 6: return BodyColor{two(0), two(2), two(4)};
    default: return std::nullopt;
  }
}

std::optional<BodyColor> parse_css_color(std::string_view value) {
  std::string_view t = trim(value);
  // Overlong values are turned away before they are copied and searched.
  if (t.empty() || t.size() > 64) return std::nullopt;
  const std::string v = ascii_lower(t);
  if (v[0] == '#') return parse_css_hex_color(std::string_view(v).substr(1));
  if (starts(v, "rgb")) {
    const auto open = v.find('('), close = v.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view inner = std::string_view(v).substr(open + 1, close - open - 1);
    std::size_t s = 0;
    for (std::size_t i = 0; i <= inner.size(); ++i) {
      // Commas, blanks and the slash all separate, and empty pieces are dropped, so "rgba(255, 0,
      // 0, 0.5)" and "rgb(255 0 0 / 50%)" both give four pieces.
      if (i == inner.size() || inner[i] == ',' || inner[i] == ' ' || inner[i] == '/' || inner[i] == '\t') {
        if (i > s) pieces.push_back(inner.substr(s, i - s));
        s = i + 1;
      }
    }
    if (pieces.size() < 3) return std::nullopt;
    std::uint8_t ch[3];
    for (int i = 0; i < 3; ++i) {
      std::string_view p = pieces[std::size_t(i)];
      const bool pct = !p.empty() && p.back() == '%';
      auto n = parse_float(pct ? p.substr(0, p.size() - 1) : p);
      if (!n || std::isnan(*n)) return std::nullopt;
      // A percentage is scaled so that 100% becomes 255; channel then rounds and limits the
      // result, so 300 also ends as 255.
      ch[i] = channel(pct ? *n * 2.55f : *n);
    }
    if (pieces.size() >= 4) {
      std::string_view p = pieces[3];
      const bool pct = !p.empty() && p.back() == '%';
      auto a = parse_float(pct ? p.substr(0, p.size() - 1) : p);
      // As with hex digits, alpha decides only between a colour and none, without blending. The
      // negated test refuses NaN too.
      if (!a || !(*a > 0)) return std::nullopt;
    }
    return BodyColor{ch[0], ch[1], ch[2]};
  }
  for (const auto& n : named_colors())
    if (n.name == v) return n.color;
  // Six hex digits without a "#", as old HTML attributes may have them, still count as a colour; a
  // bare "fff" does not.
  if (v.size() == 6) return parse_css_hex_color(v);
  return std::nullopt;
}

std::optional<BodyColor> color_from_shorthand(std::string_view value) {
  // A value that is one colour is done here. Otherwise the words are tried from left to right and
  // the first colour wins: "url(a.png) #fff no-repeat" gives white.
  if (auto c = parse_css_color(value)) return c;
  int depth = 0;
  std::size_t start = 0;
  auto token = [&](std::string_view tok) -> std::optional<BodyColor> {
    if (tok.empty()) return std::nullopt;
    const std::string t = ascii_lower(tok);
    if (starts(t, "url(")) return std::nullopt;
    return parse_css_color(t);
  };
  for (std::size_t i = 0; i <= value.size(); ++i) {
    // The position past the end acts as a blank, so the last word is tried like the others, even
    // after a bracket that was left open.
    const char c = i < value.size() ? value[i] : ' ';
    if (c == '(') ++depth;
    if (c == ')') depth = std::max(depth - 1, 0);
    if ((i == value.size()) || (depth == 0 && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))) {
      if (auto col = token(value.substr(start, i - start))) return col;
      start = i + 1;
    }
  }
  return std::nullopt;
}

// ---- numbers and lengths -------------------------------------------------------------

std::optional<std::pair<float, std::string>> parse_number_with_unit(std::string_view value) {
  std::string_view t = trim(value);
  // The scan only collects characters that may occur in a number; parse_float then refuses orders
  // such as "1-2". Since "e" is not collected, "1.5em" splits into 1.5 and "em" and is not taken
  // for an exponent.
  std::size_t n = 0;
  while (n < t.size() && ((t[n] >= '0' && t[n] <= '9') || t[n] == '+' || t[n] == '-' || t[n] == '.')) ++n;
  if (n == 0) return std::nullopt;
  auto v = parse_float(t.substr(0, n));
  if (!v || std::isinf(*v) || std::isnan(*v)) return std::nullopt;
  return std::pair{*v, ascii_lower(trim(t.substr(n)))};
}

std::optional<float> parse_css_length(std::string_view value) {
  auto nu = parse_number_with_unit(value);
  if (!nu) return std::nullopt;
  const auto& [n, u] = *nu;
  // Results are CSS pixels at 96 to the inch, so 12pt gives 16. A bare number counts as pixels,
  // while "%" and "em" give nothing because no reference size is known here. Negative lengths
  // pass, which the test for hidden elements depends on.
  if (u.empty() || u == "px") return n;
  if (u == "pt") return n * 4.f / 3.f;
  if (u == "in") return n * 96.f;
  if (u == "cm") return n * 96.f / 2.54f;
  if (u == "mm") return n * 96.f / 25.4f;
  if (u == "pc") return n * 16.f;
  return std::nullopt;
}

std::optional<float> parse_font_size(std::string_view value, float base) {
  const std::string v = ascii_lower(trim(value));
  // The keywords have fixed pixel sizes; the relative words, percentages and em values further
  // down are computed from `base`.
  static constexpr std::pair<std::string_view, float> kKeywords[] = {
      {"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16},
      {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
  for (const auto& [k, px] : kKeywords)
    if (v == k) return px;
  if (v == "smaller") return base / 1.2f;
  if (v == "larger") return base * 1.2f;
  auto nu = parse_number_with_unit(v);
  if (!nu || nu->first < 0) return std::nullopt;
  // With a base of 16, "150%" gives 24.
  if (nu->second == "%") return base * nu->first / 100.f;
  if (nu->second == "em" || nu->second == "rem") return base * nu->first;
  return parse_css_length(v);
}

std::optional<float> legacy_font_size(std::string_view value) {
  std::string_view t = trim(value);
  // A sign makes the number a step from size 3: "+2" means size 5, which is 24 px, and "-1" means
  // size 2, which is 13 px. The sign is noted before the plus is stripped, as from_chars would
  // refuse it.
  const bool relative = !t.empty() && (t.front() == '+' || t.front() == '-');
  std::string_view rest = t;
  while (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  std::int32_t n = 0;
  auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (rest.empty() || ec != std::errc() || ptr != rest.data() + rest.size()) return std::nullopt;
  // The wider type keeps the addition of 3 from overflowing at the largest 32-bit number.
  std::int64_t size = n;
  if (relative) size += 3;
  // Sizes from 7 up leave here and those below 1 are raised, so the table index stays within 0 to
  // 5.
  if (size > 6) return 48.f;
  if (size < 1) size = 1;
  static constexpr float kPx[] = {10, 13, 16, 18, 24, 32};
  return kPx[size - 1];
}

std::optional<BlockAlign> parse_text_align(std::string_view value) {
  std::string v = ascii_lower(trim(value));
  std::string_view s = v;
  // Vendor forms such as "-webkit-center" are read like the plain word.
  if (starts(s, "-webkit-")) s.remove_prefix(8);
  if (starts(s, "-moz-")) s.remove_prefix(5);
  // Justified text is shown aligned left.
  if (s == "left" || s == "start" || s == "justify") return BlockAlign::Left;
  if (s == "center" || s == "middle") return BlockAlign::Center;
  if (s == "right" || s == "end") return BlockAlign::Right;
  return std::nullopt;
}

// The weights add up to 1, so the result runs from 0 for black to 255 for white.
float luminance(BodyColor c) { return 0.299f * float(c.r) + 0.587f * float(c.g) + 0.114f * float(c.b); }

// ---- effects ---------------------------------------------------------------------------

void apply_style_declarations(const std::vector<StyleDeclaration>& decls, bool is_block, InheritedStyle& style) {
  // Declarations take effect in their order, so a later one replaces what an earlier one set in
  // the same style.
  for (const auto& d : decls) {
    const std::string name = ascii_lower(d.name);
    if (name == "color") {
      if (auto c = parse_css_color(d.value)) style.text_color = c;
    } else if (name == "font-size") {
      // Relative sizes start from the size the style holds so far, or 16 when it has none.
      if (auto px = parse_font_size(d.value, style.font_size.value_or(16.f))) {
        // Text below 2 px is marked hidden and the size before it is kept, so a nested element
        // with a readable size shows again and its em values still have a sensible base. Other
        // sizes are held between 6 and 96: 3px is shown at 6.
        if (*px < 2) {
          style.hidden_text = true;
        } else {
          style.hidden_text = false;
          style.font_size = std::clamp(*px, 6.f, 96.f);
        }
      }
    } else if (name == "background" || name == "background-color") {
      auto c = color_from_shorthand(d.value);
      // A transparent or unreadable background leaves the one the style already carries.
      if (!c) continue;
      style.background = c;
      if (!is_block) {
        // Here `dark` means at least one channel below 240, so yellow counts too. A nearly white
        // background on inline content is painted only over a painted one of luminance below 160:
        // #f5f5f5 inside navy becomes a highlight, while on an unpainted page it clears the
        // highlight.
        const bool dark = c->r < 240 || c->g < 240 || c->b < 240;
        if (dark || (style.painted_background && luminance(*style.painted_background) < 160)) {
          style.highlight = c;
          style.painted_background = c;
        } else {
          style.highlight.reset();
        }
      }
    } else if (name == "font-style") {
      const std::string v = ascii_lower(d.value);
      if (starts(v, "italic") || starts(v, "oblique")) style.italic = true;
      else if (v == "normal") style.italic = false;
    } else if (name == "font-weight") {
      const std::string v = ascii_lower(d.value);
      if (v == "bold" || v == "bolder") style.bold = true;
      else if (v == "normal" || v == "lighter") style.bold = false;
      else if (auto n = parse_float(v)) style.bold = *n >= 600;
    } else if (name == "text-decoration" || name == "text-decoration-line") {
      const std::string v = ascii_lower(d.value);
      // "none" comes first so that other words in the same value can still switch a line on.
      // Searching within the value also covers the long form, such as "underline dotted red".
      if (v.find("none") != std::string::npos) style.underline = style.strike = false;
      if (v.find("underline") != std::string::npos) style.underline = true;
      if (v.find("line-through") != std::string::npos) style.strike = true;
    } else if (name == "text-align") {
      if (auto a = parse_text_align(d.value)) style.align = *a;
    }
  }
}

bool style_hides_element(const std::vector<StyleDeclaration>& decls) {
  // Some declarations hide an element by themselves and return at once. These flags collect the
  // ones that hide it only in pairs, whatever order they come in.
  bool zero = false, clip = false, offscreen = false, out_of_flow = false;
  auto length_at_most = [](std::string_view v, float limit) {
    // A value that is no plain length, such as "auto" or "50%", does not count as small.
    auto l = parse_css_length(v);
    return l && *l <= limit;
  };
  for (const auto& d : decls) {
    const std::string name = ascii_lower(d.name);
    const std::string v = ascii_lower(d.value);
    const std::string_view tv = trim(v);
    if (name == "display" && starts(v, "none")) return true;
    if (name == "visibility" && (starts(v, "hidden") || starts(v, "collapse"))) return true;
    if (name == "mso-hide" && starts(v, "all")) return true;
    if (name == "opacity") {
      // Only zero or less matters here, so the percent sign can go without scaling the number.
      std::string_view o = v;
      while (!o.empty() && o.back() == '%') o.remove_suffix(1);
      if (auto n = parse_float(trim(o)); n && *n <= 0) return true;
    }
    // parse_css_length gives nothing for percentages, so "0%" is matched as text; "0.5%" does not
    // match.
    if (name == "max-height" && (length_at_most(v, 0) || starts(tv, "0%"))) return true;
    // Text pushed far to the left is out of view, whereas a small negative value such as -18px is
    // an ordinary hanging indent.
    if (name == "text-indent" && length_at_most(v, -999)) return true;
    if ((name == "width" || name == "height" || name == "max-width") && (length_at_most(v, 0) || starts(tv, "0%")))
      zero = true;
    if ((name == "overflow" || name == "overflow-x" || name == "overflow-y") && starts(v, "hidden")) clip = true;
    if ((name == "top" || name == "left") && length_at_most(v, -999)) offscreen = true;
    if (name == "position" && (starts(v, "absolute") || starts(v, "fixed"))) out_of_flow = true;
  }
  // A box of zero size can still show its overflowing content, so it hides only together with
  // clipping. Likewise a far negative offset needs a position that takes the element out of the
  // flow.
  return (zero && clip) || (offscreen && out_of_flow);
}

bool has_visible_border(const std::vector<StyleDeclaration>& decls) {
  for (const auto& d : decls) {
    const std::string name = ascii_lower(d.name);
    if (name != "border" && name != "border-top" && name != "border-right" && name != "border-bottom" &&
        name != "border-left" && name != "border-width" && name != "border-style")
      continue;
    const std::string v = ascii_lower(d.value);
    // Rules out this declaration alone: "border:none;border-top:1px solid" still has a visible
    // border.
    if (v.find("none") != std::string::npos || v.find("hidden") != std::string::npos) continue;
    std::size_t a = 0;
    while (a < v.size() && is_space_byte(v[a])) ++a;
    std::size_t b = a;
    while (b < v.size() && !is_space_byte(v[b])) ++b;
    // The first word is tested as a width, so "0 solid #ccc" is skipped. A first word that is no
    // length, as in "solid 1px", passes on.
    if (auto l = parse_css_length(std::string_view(v).substr(a, b - a)); l && *l <= 0) continue;
    // A style has no width to judge by, so it must contain one of the listed line styles. For the
    // other names a value that got this far is enough.
    if (name == "border-style") {
      if (v.find("solid") != std::string::npos || v.find("dashed") != std::string::npos ||
          v.find("dotted") != std::string::npos || v.find("double") != std::string::npos)
        return true;
      continue;
    }
    return true;
  }
  return false;
}

}  // namespace orbisk_html
