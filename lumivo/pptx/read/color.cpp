/*
 * Resolves DrawingML colour elements into the model's Color and writes a Color back as XML. On
 * read, the modifier children are first reduced to one brightness and one alpha, then the
 * element's name decides how its base colour is found. Literal colours get the brightness baked
 * into their bytes, while scheme colours pass through the context's slot map and either stay
 * references or are flattened through the palette. The context must therefore carry the right map,
 * from apply_color_map, before colours are read. The writer emits modifiers in the form that the
 * reader turns back into the same brightness and alpha.
 */
#include "lumivo/pptx/read/color.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {
namespace {

uint8_t clamp_byte(double v) {
  // Written as a negated test so that NaN also gives 0; converting NaN to an integer would be
  // undefined.
  if (!(v > 0)) return 0;
  if (v > 255) return 255;
  return static_cast<uint8_t>(v);
}

// Round half away from zero into a byte.
uint8_t round_byte(double v) { return clamp_byte(std::round(v)); }

// Uses the first six characters and ignores the rest, so "FF0000AA" reads as FF0000. All six must
// be consumed as hex, apart from a leading plus sign, which from_chars would not accept itself.
std::optional<std::array<uint8_t, 3>> hex6(std::optional<std::string_view> v) {
  if (!v || v->size() < 6) return std::nullopt;
  std::string_view s = v->substr(0, 6);
  size_t start = 0;
  if (s[0] == '+') start = 1;
  uint32_t n = 0;
  auto r = std::from_chars(s.data() + start, s.data() + s.size(), n, 16);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || start == s.size()) return std::nullopt;
  return std::array<uint8_t, 3>{uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
}

// Encodes linear light as sRGB, input clamped to 0..1. Linear 0.5 gives about 0.735, which is byte
// 188.
double to_srgb(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

double number_or_zero(XmlElement e, std::string_view name) { return attribute_number(e, name).value_or(0); }

bool is_color_name(std::string_view n) {
  return n == "srgbClr" || n == "schemeClr" || n == "prstClr" || n == "sysClr" || n == "hslClr" || n == "scrgbClr";
}

}  // namespace

// The position in the table is the Slot value, so its order must follow the enum. The names bg1,
// tx1, bg2 and tx2 are not in it, because their meaning depends on a colour map.
std::optional<Slot> slot_from_name(std::string_view n) {
  static constexpr std::string_view names[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                               "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
  for (int i = 0; i < lumivo_model::kSlotCount; ++i)
    if (names[i] == n) return static_cast<Slot>(i);
  return std::nullopt;
}

std::optional<double> read_color_modifier(XmlElement color, std::string_view name) {
  XmlElement m = child(color, name);
  // A missing child, a missing val and an unreadable number all give none, so callers treat a
  // broken modifier as absent.
  if (!m) return std::nullopt;
  auto v = attribute(m, "val");
  if (!v) return std::nullopt;
  std::string_view t = platform::trim_white_space(*v);
  if (t.ends_with('%')) {
    auto n = xml_number(t.substr(0, t.size() - 1));
    if (!n) return std::nullopt;
    double r = *n / 100;
    return std::isfinite(r) ? std::optional<double>(r) : std::nullopt;
  }
  auto n = xml_number(t);
  if (!n) return std::nullopt;
  return *n / 100000;
}

// Positive brightness moves each channel toward white, negative toward black: 100 becomes 178 at
// 0.5 and 50 at -0.5.
std::array<uint8_t, 3> brighten_rgb(uint8_t r, uint8_t g, uint8_t b, float bright) {
  auto one = [&](uint8_t c) -> uint8_t {
    float v = c;
    float out = bright >= 0 ? v + (255 - v) * bright : v * (1 + bright);
    return round_byte(out);
  };
  if (bright == 0 || !std::isfinite(bright)) return {r, g, b};
  return {one(r), one(g), one(b)};
}

std::array<uint8_t, 3> preset_color(std::string_view n) {
  struct P {
    std::string_view name;
    uint32_t rgb;
  };
  static constexpr P table[] = {
      {"red", 0xFF0000},    {"lime", 0x00FF00},   {"blue", 0x0000FF},     {"cyan", 0x00FFFF},
      {"aqua", 0x00FFFF},   {"gray", 0x808080},   {"grey", 0x808080},     {"navy", 0x000080},
      {"teal", 0x008080},   {"pink", 0xFFC0CB},   {"gold", 0xFFD700},     {"black", 0x000000},
      {"white", 0xFFFFFF},  {"green", 0x008000},  {"olive", 0x808000},    {"brown", 0xA52A2A},
      {"yellow", 0xFFFF00}, {"dkGray", 0xA9A9A9}, {"ltGray", 0xD3D3D3},   {"silver", 0xC0C0C0},
      {"orange", 0xFFA500}, {"purple", 0x800080}, {"maroon", 0x800000},   {"magenta", 0xFF00FF},
      {"fuchsia", 0xFF00FF}, {"darkGray", 0xA9A9A9}, {"lightGray", 0xD3D3D3},
  };
  // The match is exact, case included, so "Red" falls through to black.
  for (const auto& p : table)
    if (p.name == n) return {uint8_t(p.rgb >> 16), uint8_t(p.rgb >> 8), uint8_t(p.rgb)};
  return {0, 0, 0};
}

std::optional<Color> read_drawingml_color(XmlElement parent, const ColorContext& ctx,
                                          const std::optional<Color>& placeholder) {
  // A tint mixes with white in linear light, as the programs that write it
  // show it: 75 % of black is #898989, not #404040. The mix toward white
  // that the model keeps is the one that gives black that grey.
  const auto tint_brightness = [](double tint) {
    // Tint is the share of colour kept, so the rest is white: 0.75 leaves 0.25 linear, which
    // encodes to about 0.537, byte 137 or 0x89.
    const double linear = std::clamp(1 - tint, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  };
  XmlElement c;
  // The first colour child wins; later ones are ignored.
  for (XmlElement k : children(parent))
    if (is_color_name(k.name())) {
      c = k;
      break;
    }
  if (!c) return std::nullopt;

  auto lum_mod = read_color_modifier(c, "lumMod");
  auto lum_off = read_color_modifier(c, "lumOff");
  auto shade = read_color_modifier(c, "shade");
  auto tint = read_color_modifier(c, "tint");
  auto alpha_mod = read_color_modifier(c, "alpha");
  std::optional<double> b;
  // Only one source sets the brightness. A positive lumOff wins and lumMod is then ignored: 60 %
  // with 40 % gives 0.4. With lumOff at 0, a lumMod of 75 % gives -0.25. Shade and tint count only
  // when neither is present. The optional stays empty without modifiers, which the phClr case
  // relies on.
  if (lum_off) b = (*lum_off > 0 || !lum_mod) ? *lum_off : *lum_mod - 1;
  else if (lum_mod) b = *lum_mod - 1;
  else if (shade) b = *shade - 1;
  else if (tint) b = tint_brightness(*tint);
  float bright = b ? static_cast<float>(std::clamp(*b, -1.0, 1.0)) : 0.0f;
  uint8_t a = alpha_mod ? round_byte(*alpha_mod * 255) : 255;

  auto rgb_result = [&](std::array<uint8_t, 3> rgb) {
    auto o = brighten_rgb(rgb[0], rgb[1], rgb[2], bright);
    return Color::rgb(o[0], o[1], o[2], a);
  };

  std::string_view name = c.name();
  if (name == "srgbClr") {
    auto rgb = hex6(attribute(c, "val"));
    if (!rgb) return std::nullopt;
    return rgb_result(*rgb);
  }
  if (name == "scrgbClr") {
    // The channels are linear light in 1/100000, so they need sRGB encoding before they become
    // bytes.
    auto ch = [&](std::string_view n) { return round_byte(to_srgb(number_or_zero(c, n) / 100000) * 255); };
    return rgb_result({ch("r"), ch("g"), ch("b")});
  }
  if (name == "hslClr") {
    auto plain = [&](std::string_view n) {
      auto v = attribute(c, n);
      if (!v) return 0.0;
      return xml_number(*v).value_or(0);
    };
    // Hue counts 60000ths of a degree and a sector spans 60 degrees, so H runs from 0 to 6. A hue
    // of 7200000 is 120 degrees, H = 2; with full saturation and half luminance, C = 1 and X = m =
    // 0, which is pure green.
    double hue = plain("hue") / 60000.0 / 60.0;
    double H = std::fmod(hue, 6.0);
    if (H < 0) H += 6.0;
    // An infinite hue makes fmod return NaN, which must not reach the integer cast below.
    if (!std::isfinite(H)) H = 0;
    double sat = plain("sat") / 100000.0, lum = plain("lum") / 100000.0;
    double C = sat * (1 - std::abs(2 * lum - 1));
    double X = C * (1 - std::abs(std::fmod(H, 2.0) - 1));
    double m = lum - C / 2;
    int k = static_cast<int>(H);
    double r = 0, g = 0, bl = 0;
    switch (k) {
      case 0: r = C, g = X; break;
      case 1: r = X, g = C; break;
      case 2: g = C, bl = X; break;
      case 3: g = X, bl = C; break;
      case 4: r = X, bl = C; break;
      // Also takes H = 6, which a tiny negative hue can round to; X is then 0 and the result is
      // red, as for hue 0.
      default: r = C, bl = X; break;
    }
    return rgb_result({round_byte((r + m) * 255), round_byte((g + m) * 255), round_byte((bl + m) * 255)});
  }
  if (name == "sysClr") {
    // The stored lastClr is preferred; without a readable one, "window" is white and other names
    // are black.
    if (auto rgb = hex6(attribute(c, "lastClr"))) return rgb_result(*rgb);
    if (attribute(c, "val") == std::optional<std::string_view>("window")) return rgb_result({255, 255, 255});
    return rgb_result({0, 0, 0});
  }
  if (name == "prstClr") {
    auto v = attribute(c, "val");
    if (!v) return std::nullopt;
    return rgb_result(preset_color(*v));
  }
  // schemeClr
  auto v = attribute(c, "val");
  if (!v) return std::nullopt;
  if (*v == "phClr") {
    if (!placeholder) return std::nullopt;
    if (auto* rgb = std::get_if<Color::Rgb>(&placeholder->v)) {
      auto o = brighten_rgb(rgb->r, rgb->g, rgb->b, bright);
      // An alpha given here replaces the placeholder's own; it does not multiply it.
      return Color::rgb(o[0], o[1], o[2], alpha_mod ? a : rgb->a);
    }
    const auto& th = std::get<Color::Theme>(placeholder->v);
    // Brightness also replaces rather than combines: a placeholder at 0.4 stays there without
    // modifiers, but becomes -0.25 under a lumMod of 75 %.
    return Color::theme(th.slot, b ? bright : th.bright, alpha_mod ? a : th.alpha);
  }
  std::optional<Slot> slot;
  // Only these four names go through the map; names such as "dk1" address their slot directly.
  if (*v == "bg1") slot = ctx.map[0];
  else if (*v == "tx1") slot = ctx.map[1];
  else if (*v == "bg2") slot = ctx.map[2];
  else if (*v == "tx2") slot = ctx.map[3];
  else slot = slot_from_name(*v);
  if (!slot) return std::nullopt;
  // A kept reference carries brightness unapplied; otherwise it is baked into the palette colour
  // and the link to the theme is lost.
  if (ctx.keep_theme == 1) return Color::theme(*slot, bright, a);
  return rgb_result(ctx.palette[static_cast<size_t>(*slot)]);
}

ColorContext apply_color_map(const ColorContext& ctx, XmlElement e) {
  ColorContext out = ctx;
  if (!e) return out;
  // The order must match ColorContext::map, which is indexed by the same i.
  static constexpr std::string_view keys[] = {"bg1", "tx1", "bg2", "tx2"};
  for (int i = 0; i < 4; ++i) {
    auto v = attribute(e, keys[i]);
    if (!v) continue;
    // An unknown slot name leaves the inherited mapping in place.
    if (auto s = slot_from_name(*v)) out.map[i] = *s;
  }
  return out;
}

// ============================================================================
// [SECTION] writing
// ============================================================================

namespace {

void append_int(std::string& out, long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

long round_f32(float v) { return static_cast<long>(std::round(v)); }

}  // namespace

// Appends to `out` without clearing it. Child elements are gathered first, since their presence
// decides whether the element closes itself.
void color_xml(const Color& color, std::string& out) {
  static constexpr const char* hex = "0123456789ABCDEF";
  std::string kids;
  const char* element;
  std::string val;
  uint8_t alpha = 255;
  if (auto* rgb = std::get_if<Color::Rgb>(&color.v)) {
    element = "a:srgbClr";
    for (uint8_t c : {rgb->r, rgb->g, rgb->b}) {
      val.push_back(hex[c >> 4]);
      val.push_back(hex[c & 15]);
    }
    alpha = rgb->a;
  } else {
    const auto& th = std::get<Color::Theme>(color.v);
    element = "a:schemeClr";
    // Indexed by Slot like the table in slot_from_name, but with the mapped names, which lead back
    // to the same slots under the default map of ColorContext.
    static constexpr const char* names[] = {"tx1",     "bg1",     "tx2",     "bg2",     "accent1", "accent2",
                                            "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
    val = names[static_cast<size_t>(th.slot) % lumivo_model::kSlotCount];
    float bright = th.bright;
    // A brightness of 0.4 is written as lumMod 60000 and lumOff 40000, and the reader takes 0.4
    // from the lumOff. A negative one needs lumMod alone: -0.25 becomes 75000.
    if (bright > 0) {
      kids += "<a:lumMod val=\"";
      append_int(kids, round_f32(std::clamp(1.0f - bright, -1.0f, 1.0f) * 100000.0f));
      kids += "\"/><a:lumOff val=\"";
      append_int(kids, round_f32(std::min(bright, 1.0f) * 100000.0f));
      kids += "\"/>";
    } else if (bright < 0) {
      kids += "<a:lumMod val=\"";
      append_int(kids, round_f32(std::clamp(1.0f + bright, -1.0f, 1.0f) * 100000.0f));
      kids += "\"/>";
    }
    alpha = th.alpha;
  }
  // Opaque is the reader's default, so it is left out. Alpha 128 is written as 50196, which rounds
  // back to 128 on read.
  if (alpha != 255) {
    kids += "<a:alpha val=\"";
    append_int(kids, round_f32(static_cast<float>(alpha) / 255.0f * 100000.0f));
    kids += "\"/>";
  }
  out += '<';
  out += element;
  out += " val=\"";
  out += val;
  if (kids.empty()) {
    out += "\"/>";
  } else {
    out += "\">";
    out += kids;
    out += "</";
    out += element;
    out += '>';
  }
}

std::string runs_plain_text(XmlElement p) {
  std::string out;
  // Looks at direct children only; other elements add nothing, including runs nested inside them.
  for (XmlElement c : children(p)) {
    std::string_view n = c.name();
    if (n == "r" || n == "fld") out.append(child(c, "t").text());
    else if (n == "br") out.push_back('\n');
  }
  return out;
}

}  // namespace lumivo_pptx
