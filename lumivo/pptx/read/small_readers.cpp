#include "lumivo/pptx/read/small_readers.hpp"

#include <algorithm>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {
namespace {

float clamp1(std::optional<double> v) { return static_cast<float>(std::clamp(v.value_or(0), -1.0, 1.0)); }

}  // namespace

PictureAdjust read_picture_adjust(XmlElement blip) {
  PictureAdjust out;
  if (XmlElement lum = child(blip, "lum")) {
    out.adjust.brightness = clamp1(percent_value(attribute(lum, "bright")));
    out.adjust.contrast = clamp1(percent_value(attribute(lum, "contrast")));
  }
  if (XmlElement hsl = child(blip, "hsl")) out.adjust.saturation = clamp1(percent_value(attribute(hsl, "sat")));
  out.adjust.grayscale = bool(child(blip, "grayscl"));
  if (XmlElement am = child(blip, "alphaModFix")) {
    float a = static_cast<float>(std::clamp(percent_value(attribute(am, "amt")).value_or(1.0), 0.0, 1.0));
    if (a < 1) out.alpha = a;
  }
  return out;
}

bool fold_alpha_into_opacity(lumivo_model::Shape& shape, float a) {
  const float m = std::max(a, 0.001f);
  const float limit = a + 0.01f;
  bool exact = true;
  auto fold = [&](lumivo_model::Color& c, bool counts) {
    uint8_t& alpha = std::holds_alternative<lumivo_model::Color::Rgb>(c.v)
                         ? std::get<lumivo_model::Color::Rgb>(c.v).a
                         : std::get<lumivo_model::Color::Theme>(c.v).alpha;
    float share = alpha / 255.0f;
    if (counts && share > limit) exact = false;
    float v = std::round(share / m * 255.0f);
    alpha = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
  };
  if (shape.line.color && shape.line.width > 0) fold(*shape.line.color, true);
  if (shape.shadow) fold(shape.shadow->color, true);
  if (shape.text) {
    for (auto& p : shape.text->paras) {
      for (auto& r : p.runs) {
        bool counts = !platform::trim_white_space(r.text).empty();
        if (r.style.color) fold(*r.style.color, counts);
        if (r.style.highlight) fold(*r.style.highlight, counts);
      }
      if (p.end.color) fold(*p.end.color, false);
    }
  }
  shape.opacity = a;
  return exact;
}

XmlElement first_fill_child(XmlElement e) {
  for (XmlElement c : children(e)) {
    std::string_view n = c.name();
    if (n == "noFill" || n == "grpFill" || n == "gradFill" || n == "blipFill" || n == "pattFill" || n == "solidFill")
      return c;
  }
  return {};
}

lumivo_model::Arrow arrow_from_type(std::string_view t) {
  using lumivo_model::Arrow;
  if (t == "triangle") return Arrow::Triangle;
  if (t == "arrow") return Arrow::Open;
  if (t == "stealth") return Arrow::Stealth;
  if (t == "diamond") return Arrow::Diamond;
  if (t == "oval") return Arrow::Oval;
  return Arrow::None;
}

std::optional<std::string> outline_signature(XmlElement ln) {
  for (XmlElement c : children(ln)) {
    if (c.name() != "solidFill") continue;
    XmlElement first = c.first_child();
    if (!first) continue;
    std::string s(attribute(ln, "w").value_or(""));
    s += '|';
    s += first.name();
    s += '|';
    s += attribute(first, "val").value_or("");
    return s;
  }
  return std::nullopt;
}

bool is_unmerged_cell(XmlElement tc) {
  if (attribute_bool(tc, "hMerge").value_or(false)) return false;
  if (attribute_bool(tc, "vMerge").value_or(false)) return false;
  return true;
}

}  // namespace lumivo_pptx
