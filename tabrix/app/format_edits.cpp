/*
 * Builds the closures that change one CellStyle and hands them to the kernel's restyle_area, which
 * runs them over an area. Each builder captures its values by copy, so a returned operation stays
 * valid after the builder's arguments are gone. An operation writes just its own fields, so
 * several can be run one after another on the same cell; replace_style and the fallback of
 * apply_named_style are the exceptions that overwrite the whole style.
 */
#include "tabrix/app/format_edits.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/area_edits.hpp"

namespace tabrix_app {

// ---------------------------------------------------------------------------
// Range apply

std::expected<void, std::string> apply_to_range(tabrix_kern::Workbook& workbook, std::size_t sheet_index, Area a,
                                                const StyleOp& op) {
  return tabrix_kern::restyle_area(workbook.sheets.at(sheet_index), a, op);
}

// ---------------------------------------------------------------------------
// Style operations

bool& style_flag(CellStyle& s, StyleFlag flag) {
  switch (flag) {
    case StyleFlag::Bold: return s.bold;
    case StyleFlag::Italic: return s.italic;
    case StyleFlag::Underline: return s.underline;
    case StyleFlag::Strike: return s.strike;
    // Wrap leaves the switch for the return below, so the function returns a reference on every
    // path.
    case StyleFlag::Wrap: break;
  }
  return s.wrap;
}

// The cast only lets both overloads share one switch; the flag is read and returned by value, so
// the const style is not written.
bool style_flag(const CellStyle& s, StyleFlag flag) { return style_flag(const_cast<CellStyle&>(s), flag); }

StyleOp set_style_flag(StyleFlag flag, bool value) {
  return [flag, value](CellStyle& s) { style_flag(s, flag) = value; };
}
StyleOp set_h_align(HAlign align) {
  // The enumerator's number is what the cell stores, so renumbering HAlign changes the meaning of
  // stored styles.
  return [align](CellStyle& s) { s.h_align = std::uint8_t(align); };
}
StyleOp set_v_align(VAlign align) {
  return [align](CellStyle& s) { s.v_align = std::uint8_t(align); };
}
StyleOp set_font_size(float points) {
  return [points](CellStyle& s) { s.font_size = points; };
}
StyleOp set_text_color(std::optional<Rgb> color) {
  return [color](CellStyle& s) { s.text_color = color; };
}
StyleOp set_fill_color(std::optional<Rgb> color) {
  return [color](CellStyle& s) { s.fill_color = color; };
}
StyleOp set_number_format(std::optional<std::string> code) {
  // The shared text is made once here, not once per cell; without a code it stays empty and the
  // operation clears the format.
  std::optional<tabrix_kern::SharedText> shared;
  if (code) shared = tabrix_kern::SharedText(*code);
  return [shared](CellStyle& s) { s.number_format = shared; };
}
StyleOp replace_style(CellStyle style) {
  return [style = std::move(style)](CellStyle& s) { s = style; };
}

// Names match exactly, so "Good" takes the reset at the end.
StyleOp apply_named_style(std::string name, NamedStyleLines lines) {
  constexpr auto rgb = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Rgb{r, g, b}; };
  if (name == "good")
    return [=](CellStyle& s) { s.text_color = rgb(0x00, 0x61, 0x00), s.fill_color = rgb(0xC6, 0xEF, 0xCE); };
  if (name == "bad")
    return [=](CellStyle& s) { s.text_color = rgb(0x9C, 0x00, 0x06), s.fill_color = rgb(0xFF, 0xC7, 0xCE); };
  if (name == "neutral")
    return [=](CellStyle& s) { s.text_color = rgb(0x9C, 0x57, 0x00), s.fill_color = rgb(0xFF, 0xEB, 0x9C); };
  if (name == "title")
    return [](CellStyle& s) {
      s.bold = true;
      s.font_size = 18.0f;
    };
  if (name == "heading")
    return [line = lines.heading](CellStyle& s) {
      s.bold = true;
      s.font_size = 13.0f;
      s.border_bottom = line;
    };
  if (name == "total")
    return [line = lines.total](CellStyle& s) {
      s.bold = true;
      s.border_bottom = line;
    };
  return [](CellStyle& s) {
    CellStyle reset;
    // Must come before the assignment to s, which would otherwise wipe the format.
    reset.number_format = std::move(s.number_format);
    s = std::move(reset);
  };
}

StyleOp apply_style_patch(StylePatch p) {
  // A size from outside must not make a cell unreadable or a row endless.
  std::optional<float> size;
  // 0.5 becomes 1 and 1000 becomes 409; NaN or infinity leaves size empty, so the cell keeps its
  // own.
  if (p.font_size && std::isfinite(*p.font_size)) size = float(std::clamp(*p.font_size, 1.0, 409.0));
  std::optional<tabrix_kern::SharedText> code;
  if (p.number_format.kind == StylePatch::FormatChange::Kind::Set)
    code = tabrix_kern::SharedText(p.number_format.code);
  // p is moved from here, so size and code have to be taken from it beforehand.
  return [p = std::move(p), size, code](CellStyle& s) {
    if (p.bold) s.bold = *p.bold;
    if (p.italic) s.italic = *p.italic;
    if (p.underline) s.underline = *p.underline;
    if (p.wrap) s.wrap = *p.wrap;
    if (size) s.font_size = *size;
    if (p.h_align) s.h_align = std::uint8_t(*p.h_align);
    if (p.number_format.kind == StylePatch::FormatChange::Kind::Clear) s.number_format.reset();
    if (p.number_format.kind == StylePatch::FormatChange::Kind::Set) s.number_format = code;
    // The outer optional decides whether to write; an inner none is assigned as it is and removes
    // the fill.
    if (p.fill_color) s.fill_color = *p.fill_color;
    if (p.text_color) s.text_color = *p.text_color;
  };
}

// ---------------------------------------------------------------------------
// Values fixed by the commands

float stepped_font_size(const CellStyle& cursor_style, int step) {
  // No size and step 1 give 13; 6 with step -1 stays 6; 120 with step 1 drops to 96.
  const float base = cursor_style.font_size.value_or(12.0f);
  return std::min(96.0f, std::max(6.0f, base + float(step)));
}

}  // namespace tabrix_app
