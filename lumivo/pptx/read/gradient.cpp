#include "lumivo/pptx/read/gradient.hpp"

#include <algorithm>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Color;
using lumivo_model::Gradient;

namespace {

// Longest gradient element kept as read; a longer one is written from the model.
constexpr size_t kMaxAsReadBytes = 64 * 1024;

// A stop without a position stands at the start.
std::optional<double> stop_position(std::optional<std::string_view> v) { return v ? percent_value(v) : 0.0; }

// What the model draws of the element.
std::optional<Gradient> read_drawn(XmlElement e, const ColorContext& colors, const std::optional<Color>& placeholder) {
  XmlElement list = child(e, "gsLst");
  if (!list) return std::nullopt;
  Gradient g;
  for (XmlElement gs : children(list)) {
    if (gs.name() != "gs") continue;
    auto pos = stop_position(attribute(gs, "pos"));
    if (!pos) continue;
    auto c = read_drawingml_color(gs, colors, placeholder);
    if (!c) continue;
    g.stops.emplace_back(static_cast<float>(std::clamp(*pos, 0.0, 1.0)), *c);
  }
  if (g.stops.empty()) return std::nullopt;
  std::stable_sort(g.stops.begin(), g.stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  XmlElement path = child(e, "path");
  g.radial = bool(path);
  if (XmlElement to = child(path, "fillToRect")) {
    const auto inset = [&](std::string_view name) {
      const auto v = percent_value(attribute(to, name)).value_or(0);
      return std::isfinite(v) ? static_cast<float>(std::clamp(v, -100.0, 100.0)) : 0.0f;
    };
    const float l = inset("l"), t = inset("t"), r = inset("r"), b = inset("b");
    // The whole box is where a gradient grows from when no rectangle is given.
    if (l != 0.5f || t != 0.5f || r != 0.5f || b != 0.5f) g.focus = lumivo_model::Rect{l, t, 1 - l - r, 1 - t - b};
  }
  auto ang = attribute_number(child(e, "lin"), "ang");
  if (ang) g.angle = static_cast<float>(*ang / 60000);
  else g.angle = path ? 0.0f : 90.0f;
  return g;
}

void append_hex(std::string& out, const std::array<uint8_t, 3>& rgb) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (uint8_t c : rgb) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
}

// The element's text with each scheme colour named as it reads here, so
// that the text says the same under the standard colour map the saved
// master has; its modifiers stay as written.
std::string as_read_text(XmlElement e, const ColorContext& colors, const std::optional<Color>& placeholder) {
  const auto scheme_color = [&](XmlElement c, std::string& out) {
    if (c.name() != "schemeClr") return false;
    const auto v = attribute(c, "val");
    if (!v) return false;
    std::optional<Color> base = *v == "phClr" ? placeholder : std::nullopt;
    if (*v != "phClr") {
      std::optional<Slot> slot;
      if (*v == "bg1") slot = colors.map[0];
      else if (*v == "tx1") slot = colors.map[1];
      else if (*v == "bg2") slot = colors.map[2];
      else if (*v == "tx2") slot = colors.map[3];
      else slot = slot_from_name(*v);
      if (!slot) return false;
      const auto& rgb = colors.palette[static_cast<size_t>(*slot)];
      base = colors.keep_theme == 1 ? Color::theme(*slot) : Color::rgb(rgb[0], rgb[1], rgb[2]);
    }
    if (!base) return false;
    // A placeholder's own brightness or alpha is not written; the text then
    // reads differently and is not kept.
    std::string element;
    if (const auto* theme = resolving_theme(); theme && std::holds_alternative<Color::Theme>(base->v)) {
      const auto rgba = base->resolve(*theme);
      base = Color::rgb(rgba.r, rgba.g, rgba.b, rgba.a);
    }
    if (const auto* th = std::get_if<Color::Theme>(&base->v)) {
      element = "a:schemeClr";
      out += "<a:schemeClr val=\"";
      out += scheme_color_name(th->slot);
    } else {
      const auto& rgb = std::get<Color::Rgb>(base->v);
      element = "a:srgbClr";
      out += "<a:srgbClr val=\"";
      append_hex(out, {rgb.r, rgb.g, rgb.b});
    }
    std::string inner;
    for (XmlElement m : children(c)) append_drawingml_xml(m, inner);
    if (inner.empty()) {
      out += "\"/>";
    } else {
      out += "\">";
      out += inner;
      out += "</";
      out += element;
      out += '>';
    }
    return true;
  };
  std::string out;
  if (!append_drawingml_xml(e, out, scheme_color) || out.size() > kMaxAsReadBytes) return {};
  return out;
}

}  // namespace

std::optional<Gradient> read_gradient(XmlElement grad_fill, const ColorContext& colors,
                                      const std::optional<Color>& placeholder) {
  auto g = read_drawn(grad_fill, colors, placeholder);
  if (!g) return std::nullopt;
  g->as_read = as_read_text(grad_fill, colors, placeholder);
  if (!gradient_as_read_xml(*g)) g->as_read.clear();
  return g;
}

std::optional<std::string> gradient_as_read_xml(const Gradient& g) {
  if (g.as_read.empty() || g.as_read.size() > kMaxAsReadBytes) return std::nullopt;
  const auto tree = parse_xml_tree(g.as_read);
  if (!tree || tree->root().name() != "gradFill") return std::nullopt;
  const auto read = read_drawn(tree->root(), ColorContext{}, std::nullopt);
  if (!read || read->stops != g.stops || read->angle != g.angle || read->radial != g.radial || read->focus != g.focus)
    return std::nullopt;
  // Its scheme colours named as the colour map of the master written names them.
  std::string out = as_read_text(tree->root(), ColorContext{}, std::nullopt);
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace lumivo_pptx
