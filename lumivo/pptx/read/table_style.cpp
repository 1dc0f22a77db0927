#include "lumivo/pptx/read/table_style.hpp"

#include <array>
#include <cmath>

#include "lumivo/pptx/read/line_props.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Slot;

namespace {

// How a family of built-in styles fills and rules a table in its colour.
enum class Family : uint8_t {
  Plain,   // no fills, no grid
  Grid,    // no fills, a thin dark grid
  Medium,  // filled header, tinted bands, white grid
  Light1,  // no header fill, dark header text, tinted odd bands, no grid
  Light2,  // filled header, unfilled body, grid in the colour
};

struct KnownStyle {
  std::string_view id;
  Family family;
  Slot color;
};

constexpr std::array<KnownStyle, 22> kKnown{{
    {"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}", Family::Medium, Slot::Accent1},
    {"{21E4AEA4-8DFA-4A89-87EB-49C32662AFE0}", Family::Medium, Slot::Accent2},
    {"{F5AB1C69-6EDB-4FF4-983F-18BD219EF322}", Family::Medium, Slot::Accent3},
    {"{00A15C55-8517-42AA-B614-E9B94910E393}", Family::Medium, Slot::Accent4},
    {"{7DF18680-E054-41AD-8BC1-D1AEF772440D}", Family::Medium, Slot::Accent5},
    {"{93296810-A885-4BE3-A3E7-6D5BEEA58F35}", Family::Medium, Slot::Accent6},
    {"{073A0DAA-6AF3-43AB-8588-CEC1D06C72B9}", Family::Medium, Slot::Dk1},
    {"{2D5ABB26-0587-4C30-8999-92F81FD0307C}", Family::Plain, Slot::Dk1},
    {"{5940675A-B579-460E-94D1-54222C63F5DA}", Family::Grid, Slot::Dk1},
    {"{9D7B26C5-4107-4FEC-AEDC-1716B250A1EF}", Family::Light1, Slot::Dk1},
    {"{0E3FDE45-AF77-4B5C-9715-49D594BDF05E}", Family::Light1, Slot::Accent2},
    {"{C083E6E3-FA7D-4D7B-A595-EF9225AFEA82}", Family::Light1, Slot::Accent3},
    {"{D27102A9-8310-4765-A935-A1911B00CA55}", Family::Light1, Slot::Accent4},
    {"{5FD0F851-EC5A-4D38-B0AD-8093EC10F338}", Family::Light1, Slot::Accent5},
    {"{68D230F3-CF80-4859-8CE7-A43EE81993B5}", Family::Light1, Slot::Accent6},
    {"{7E9639D4-E3E2-4D34-9284-5A2195B3D0D7}", Family::Light2, Slot::Dk1},
    {"{69012ECD-51FC-41F1-AA8D-1B2483CD663E}", Family::Light2, Slot::Accent1},
    {"{72833802-FEF1-4C79-8D5D-14CF1EAF98D9}", Family::Light2, Slot::Accent2},
    {"{F2DE63D5-997A-4646-A377-4702673A728D}", Family::Light2, Slot::Accent3},
    {"{17292A2E-F333-43FB-9621-5CBBE7FDCDCB}", Family::Light2, Slot::Accent4},
    {"{5A111915-BE36-4E01-A7E5-04B1672EAD32}", Family::Light2, Slot::Accent5},
    {"{912C8C85-51F0-491E-9774-3900AFEF0FD7}", Family::Light2, Slot::Accent6},
}};

const KnownStyle* known_style(std::string_view id) {
  id = platform::trim_white_space(id);
  for (const KnownStyle& k : kKnown)
    if (platform::equal_ignoring_ascii_case(k.id, id)) return &k;
  return nullptr;
}

// A style this reader does not know is drawn as the default band style.
KnownStyle style_of(std::string_view id) {
  if (const KnownStyle* k = known_style(id)) return *k;
  return {platform::trim_white_space(id), Family::Medium, Slot::Accent1};
}

// The mix with white that shows a tint of the colour, which the styles'
// bands are: a tint mixes in linear light (a 40 % tint of black is #CBCBCB).
float tint_brightness(double tint) {
  const double linear = 1 - tint;
  return static_cast<float>(1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

}  // namespace

Fill table_style_fill(std::string_view style_id, bool header, bool banded, size_t row, bool first_col) {
  if (platform::trim_white_space(style_id).empty()) return Fill::none();
  const KnownStyle s = style_of(style_id);
  const bool head = header && row == 0;
  const size_t data_row = row - (header ? 1 : 0);
  switch (s.family) {
    case Family::Plain:
    case Family::Grid: return Fill::none();
    case Family::Light1:
      if (head || !banded || data_row % 2 != 0) return Fill::none();
      return Fill::solid(Color::theme(s.color, 0.8f, 255));
    case Family::Light2:
      return head ? Fill::solid(Color::theme(s.color, 0, 255)) : Fill::none();
    case Family::Medium: break;
  }
  // The header and the first column in the full colour, the first band in a
  // 40 % tint, the rest of the table in a 20 % tint.
  if (head || first_col) return Fill::solid(Color::theme(s.color, 0, 255));
  return Fill::solid(Color::theme(s.color, tint_brightness(banded && data_row % 2 == 0 ? 0.4 : 0.2), 255));
}

lumivo_model::Line table_style_border(std::string_view style_id) {
  lumivo_model::Line none;
  none.color.reset();
  if (platform::trim_white_space(style_id).empty()) return none;
  const KnownStyle s = style_of(style_id);
  switch (s.family) {
    case Family::Plain:
    case Family::Light1: return none;
    case Family::Grid: return lumivo_model::Line{Color::theme(Slot::Dk1, 0, 255), 1.0f};
    case Family::Light2: return lumivo_model::Line{Color::theme(s.color, 0, 255), 1.0f};
    case Family::Medium: break;
  }
  return lumivo_model::Line{Color::theme(Slot::Lt1, 0, 255), 1.0f};
}

bool table_style_known(std::string_view style_id) { return known_style(style_id) != nullptr; }

namespace {

// The definition of the style among the file's; none when it defines none.
std::optional<XmlTree> definition_of(const std::vector<std::string>& definitions, std::string_view style_id) {
  style_id = platform::trim_white_space(style_id);
  if (style_id.empty()) return std::nullopt;
  for (const auto& d : definitions) {
    // Only a definition holding the id can name it; the others need no parse.
    if (d.find(style_id) == std::string::npos) continue;
    if (auto tree = parse_xml_tree(d))
      if (auto id = attribute(tree->root(), "styleId"); id && platform::trim_white_space(*id) == style_id) return tree;
  }
  return std::nullopt;
}

// The cell fill of a part's tcStyle: a fill of one colour (a gradient's first,
// a pattern's foreground), none, or unset when the part gives none.
std::optional<Fill> definition_fill(XmlElement tc_style, const ColorContext& colors) {
  if (XmlElement ref = child(tc_style, "fillRef")) {
    if (auto c = read_drawingml_color(ref, colors)) return Fill::solid(*c);
    return std::nullopt;
  }
  for (XmlElement f : children(child(tc_style, "fill"))) {
    std::string_view n = f.name();
    std::optional<Color> c;
    if (n == "noFill") return Fill::none();
    if (n == "solidFill") c = read_drawingml_color(f, colors);
    else if (n == "gradFill") c = read_drawingml_color(child_path(f, {"gsLst", "gs"}), colors);
    else if (n == "pattFill") c = read_drawingml_color(child(f, "fgClr"), colors);
    else continue;
    if (c) return Fill::solid(*c);
    return std::nullopt;
  }
  return std::nullopt;
}

// The grid a definition draws between its cells: the line between rows, else
// any of its borders.
std::optional<lumivo_model::Line> definition_border(XmlElement borders, const ColorContext& colors) {
  for (std::string_view side : {"insideH", "insideV", "top", "bottom", "left", "right"}) {
    XmlElement b = child(borders, side);
    if (!b) continue;
    if (XmlElement ln = child(b, "ln")) {
      LineSource src{ln, std::nullopt};
      if (auto line = read_line_props(std::span<const LineSource>(&src, 1), colors)) return line;
      lumivo_model::Line none;
      none.color.reset();
      return none;
    }
    if (XmlElement ref = child(b, "lnRef"))
      if (auto c = read_drawingml_color(ref, colors)) return lumivo_model::Line{*c, 1.0f};
  }
  return std::nullopt;
}

}  // namespace

bool table_style_defined(const std::vector<std::string>& definitions, std::string_view style_id) {
  return definition_of(definitions, style_id).has_value();
}

TableLook::TableLook(std::string_view style_id, const std::vector<std::string>& definitions,
                     const ColorContext& colors)
    : id_(platform::trim_white_space(style_id)), known_(known_style(style_id) != nullptr) {
  if (known_) return;
  auto tree = definition_of(definitions, style_id);
  if (!tree) return;
  XmlElement root = tree->root();
  const auto part = [&](std::string_view name) {
    Part p;
    XmlElement e = child(root, name);
    if (!e) return p;
    XmlElement tx = child(e, "tcTxStyle");
    p.text.color = read_drawingml_color(tx, colors);
    if (!p.text.color) p.text.color = read_drawingml_color(child(tx, "fontRef"), colors);
    if (auto b = attribute(tx, "b"); b == std::optional<std::string_view>("on")) p.text.bold = true;
    else if (b == std::optional<std::string_view>("off")) p.text.bold = false;
    p.fill = definition_fill(child(e, "tcStyle"), colors);
    return p;
  };
  defined_.present = true;
  defined_.whole = part("wholeTbl");
  defined_.band1 = part("band1H");
  defined_.band2 = part("band2H");
  defined_.first_col = part("firstCol");
  defined_.first_row = part("firstRow");
  defined_.border = definition_border(child_path(root, {"wholeTbl", "tcStyle", "tcBdr"}), colors);
}

Fill TableLook::fill(bool header, bool banded, size_t row, bool first_col) const {
  if (!defined_.present) return table_style_fill(id_, header, banded, row, first_col);
  // The parts in the order they win over each other.
  const bool head = header && row == 0;
  const size_t data_row = row - (header ? 1 : 0);
  std::optional<Fill> f = defined_.whole.fill;
  if (banded && !head) {
    const Part& band = data_row % 2 == 0 ? defined_.band1 : defined_.band2;
    if (band.fill) f = band.fill;
  }
  if (first_col && defined_.first_col.fill) f = defined_.first_col.fill;
  if (head && defined_.first_row.fill) f = defined_.first_row.fill;
  return f.value_or(Fill::none());
}

lumivo_model::Line TableLook::border() const {
  if (!defined_.present) return table_style_border(id_);
  lumivo_model::Line none;
  none.color.reset();
  return defined_.border.value_or(none);
}

namespace {

TableLook::Text over(const TableLook::Text& own, const TableLook::Text& base) {
  return {own.color ? own.color : base.color, own.bold ? own.bold : base.bold};
}

}  // namespace

TableLook::Text TableLook::header_text() const {
  if (defined_.present) return over(defined_.first_row.text, defined_.whole.text);
  return {Color::theme(table_style_light_header_text(id_) ? Slot::Lt1 : Slot::Dk1, 0, 255), true};
}

TableLook::Text TableLook::first_column_text() const {
  if (defined_.present) return over(defined_.first_col.text, defined_.whole.text);
  Text t{std::nullopt, true};
  if (table_style_light_first_column_text(id_)) t.color = Color::theme(Slot::Lt1, 0, 255);
  return t;
}

TableLook::Text TableLook::body_text() const {
  if (defined_.present) return defined_.whole.text;
  return {};
}

bool table_style_light_header_text(std::string_view style_id) {
  const Family f = style_of(style_id).family;
  return f == Family::Medium || f == Family::Light2;
}

std::vector<std::string> table_style_definitions(XmlElement list) {
  constexpr size_t kMaxStyles = 1000, kMaxStyleBytes = 256 * 1024;
  std::vector<std::string> out;
  for (XmlElement st : children(list)) {
    if (out.size() >= kMaxStyles) break;
    if (st.name() != "tblStyle") continue;
    auto id = attribute(st, "styleId");
    if (!id || platform::trim_white_space(*id).empty()) continue;
    std::string xml;
    // Pictures are left out: their relationships are not kept.
    const auto no_pictures = [](XmlElement e, std::string&) { return e.name() == "blipFill"; };
    if (!append_drawingml_xml(st, xml, no_pictures) || xml.size() > kMaxStyleBytes) continue;
    out.push_back(std::move(xml));
  }
  return out;
}

bool table_style_light_first_column_text(std::string_view style_id) {
  return style_of(style_id).family == Family::Medium;
}

}  // namespace lumivo_pptx
