/*
 * Translates between theme colour slots and their DrawingML names, and appends colour elements and
 * cleaned part names to a caller's string. Two thread-local values, the names of the first four
 * slots and an optional theme, steer the output. A SchemeColors object sets both for its lifetime,
 * and color_xml reads them on each call, so the scope must be open on the same thread before
 * colours are written.
 */
#include "lumivo/pptx/common/drawingml.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Color;
using lumivo_model::Slot;

// The table follows the order of the Slot enum, since the index found is cast straight to a slot.
// Matching is exact, so "tx1" or "DK1" gives none.
std::optional<Slot> slot_from_name(std::string_view n) {
  static constexpr std::string_view names[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                               "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
  for (int i = 0; i < lumivo_model::kSlotCount; ++i)
    if (names[i] == n) return static_cast<Slot>(i);
  return std::nullopt;
}

namespace {
thread_local std::array<std::string_view, 4> mapped_names{"tx1", "bg1", "tx2", "bg2"};
thread_local const lumivo_model::Theme* resolved_by = nullptr;
}  // namespace

std::string_view scheme_color_name(Slot slot) {
  static constexpr std::string_view names[] = {"tx1",     "bg1",     "tx2",     "bg2",     "accent1", "accent2",
                                               "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
  const size_t i = static_cast<size_t>(slot) % lumivo_model::kSlotCount;
  return i < 4 ? mapped_names[i] : names[i];
}

// Only views are kept, so the characters behind `names` and the theme must outlive the scope.
// Scopes have to end in reverse order of creation, as each puts back what it found.
SchemeColors::SchemeColors(std::array<std::string_view, 4> names, const lumivo_model::Theme* resolve)
    : names_before_(mapped_names), resolve_before_(resolved_by) {
  mapped_names = names;
  resolved_by = resolve;
}
SchemeColors::~SchemeColors() {
  mapped_names = names_before_;
  resolved_by = resolve_before_;
}

const lumivo_model::Theme* resolving_theme() { return resolved_by; }

namespace {

// 24 bytes hold any 64-bit value with its sign, so the conversion result needs no error check.
void append_int(std::string& out, long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

long round_f32(float v) { return static_cast<long>(std::round(v)); }

}  // namespace

void color_xml(const Color& input, std::string& out) {
  static constexpr const char* hex = "0123456789ABCDEF";
  Color color = input;
  // Resolving first turns the colour into the RGB case, so brightness is already in the value and
  // no luminance modifiers follow.
  if (resolved_by && std::holds_alternative<Color::Theme>(color.v)) {
    const auto rgba = color.resolve(*resolved_by);
    color = Color::rgb(rgba.r, rgba.g, rgba.b, rgba.a);
  }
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
    val = scheme_color_name(th.slot);
    float bright = th.bright;
    // Brightness 0.4 gives lumMod 60000 and lumOff 40000; -0.25 gives lumMod 75000 alone.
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
  // Full opacity is left implicit; alpha 128 is written as 50196.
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

// Distinct texts can come out equal: "a b" and "a_b" both give "a_b".
void part_name_chars(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    out.push_back('_');
    size_t len = c < 0x80 ? 1 : platform::utf8_sequence_length(text, i);
    i += len ? len : 1;  // one underscore per character; a stray byte counts as one
  }
}

}  // namespace lumivo_pptx
