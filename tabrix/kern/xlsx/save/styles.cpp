/*
 * Turns the cell styles collected in the save context into the styles part. write_styles_part
 * renders the font, fill, border and number format of a style as XML text and interns that text in
 * a list, and the position in the list is the id the cell format refers to. Cell formats come out
 * in the order of ctx.styles without merging, so a style's index there is also its index in the
 * file. The conditional-format styles in ctx.dxfs are copied as they stand, so the sheets that
 * fill this list have to be written first.
 */
#include "tabrix/kern/xlsx/save/styles.hpp"

#include <cmath>
#include <iterator>

#include "tabrix/kern/workbook/sheet_objects.hpp"
#include "tabrix/kern/xlsx/styles.hpp"

namespace tabrix_kern {

namespace {

// Indexed directly by the style byte of a Border, so the order must follow the model's numbering:
// 0 is "thin", 3 is "double".
constexpr std::string_view kLineStyleNames[] = {"thin",         "medium",       "thick",           "double",
                                                "dashed",       "dotted",       "hair",            "mediumDashed",
                                                "dashDot",      "mediumDashDot", "dashDotDot",     "mediumDashDotDot",
                                                "slantDashDot"};
// Checks the number of names only, not their order. It keeps the lookup in write_border_side
// within bounds for every style up to kLastLineStyle.
static_assert(std::size(kLineStyleNames) == kLastLineStyle + 1);

}  // namespace

// Entries are only ever appended, so an index handed out earlier stays valid. The search is linear
// and compares the whole text.
std::uint32_t intern_text(std::vector<std::string>& list, std::string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) return static_cast<std::uint32_t>(i);
  }
  list.emplace_back(text);
  return static_cast<std::uint32_t>(list.size() - 1);
}

// An empty code counts as General, id 0. Ids without a known text are passed over, and nullopt
// tells write_styles_part to write the code as a custom format.
std::optional<std::uint32_t> builtin_number_format_id(std::string_view code) {
  if (code == "General" || code.empty()) return 0;
  for (std::uint32_t id = 1; id <= 49; ++id) {
    // The reader's currency forms (5-8) hold a currency sign that other
    // programs replace by their own: written as custom codes they stay as they are.
    if (id >= 5 && id <= 8) continue;
    if (auto text = xlsx::builtin_format_code(id); text && *text == code) return id;
  }
  return std::nullopt;
}

// Starts from the built-in defaults and replaces a field only when the kept font gives a usable
// value, so a font with a name but no valid size still gets size 11.
FontDefaults FontDefaults::of(const Workbook& workbook) {
  FontDefaults d;
  const auto& kept = workbook.file_parts.default_font;
  if (!kept) return d;
  for (const KeptElement& e : kept->children) {
    auto val = [&]() -> std::optional<std::string> {
      for (const auto& [name, value] : e.attrs)
        if (name == "val") return value;
      return std::nullopt;
    };
    if (e.name == "sz") {
      if (auto v = val())
        if (auto size = xlsx::parse_f64(*v); size && std::isfinite(*size) && *size > 0) d.size = *v;
    } else if (e.name == "name") {
      if (auto v = val(); v && !v->empty()) d.name = *v;
    } else if (e.name == "color" || e.name == "family" || e.name == "charset" || e.name == "scheme") {
      (e.name == "color" ? d.color : d.name_hints).push_back(e);
    }
  }
  return d;
}

// Styles with equal results share one font entry, since the returned text is what gets interned.
// Bold, italic, strike and underline come from the style alone, never from the defaults.
std::string write_font(const CellStyle& style, const FontDefaults& defaults) {
  std::string out = "<font>";
  if (style.bold) out += "<b/>";
  if (style.italic) out += "<i/>";
  if (style.strike) out += "<strike/>";
  if (style.underline) out += "<u/>";
  out += "<sz val=\"";
  // A size that is no number would make the whole styles part unreadable: the default then.
  const bool sized = style.font_size && std::isfinite(*style.font_size);
  out += sized ? four_decimals_text(static_cast<double>(*style.font_size)) : xml_text(defaults.size);
  out += "\"/>";
  if (style.text_color) out += "<color rgb=\"" + color_argb_text(*style.text_color) + "\"/>";
  else
    for (const KeptElement& e : defaults.color) write_kept(out, e);
  out += "<name val=\"";
  out += xml_text(style.font_name ? style.font_name->view() : std::string_view(defaults.name));
  out += "\"/>";
  // Family, charset and scheme describe the default font's name, so beside another name they would
  // describe the wrong font.
  if (!style.font_name)
    for (const KeptElement& e : defaults.name_hints) write_kept(out, e);
  out += "</font>";
  return out;
}

std::string write_border_side(std::string_view side, const Border& slot) {
  std::string out = "<";
  out += side;
  if (slot.style == kNoBorder || slot.style > kLastLineStyle) {
    // A style byte the model does not define draws no line.
    out += "/>";
    return out;
  }
  out += " style=\"";
  out += kLineStyleNames[slot.style];
  out += "\"><color rgb=\"" + color_argb_text(slot.color) + "\"/></";
  out += side;
  out += ">";
  return out;
}

std::string write_border(const CellStyle& style) {
  // A diagonal needs both a direction and a line style. Bit 2 is the rising line and bit 1 the
  // falling one, so 3 draws both, in the one style they share.
  const bool diagonal = style.diagonals != 0 && style.border_diagonal.style != kNoBorder;
  std::string out = "<border";
  if (diagonal && (style.diagonals & 2)) out += " diagonalUp=\"1\"";
  if (diagonal && (style.diagonals & 1)) out += " diagonalDown=\"1\"";
  out += ">" + write_border_side("left", style.border_left) + write_border_side("right", style.border_right) +
         write_border_side("top", style.border_top) + write_border_side("bottom", style.border_bottom) +
         (diagonal ? write_border_side("diagonal", style.border_diagonal) : std::string("<diagonal/>")) + "</border>";
  return out;
}

std::string write_section(std::string_view name, const std::vector<std::string>& items) {
  std::string out = "<";
  out += name;
  out += " count=\"" + std::to_string(items.size()) + "\">";
  for (const auto& item : items) out += item;
  out += "</";
  out += name;
  out += ">";
  return out;
}

std::string write_color_list(const std::vector<Rgb>& colors) {
  std::string out;
  for (const auto& c : colors) out += "<color rgb=\"" + color_argb_text(c) + "\"/>";
  return out;
}

std::string write_styles_part(const SaveContext& ctx) {
  const FontDefaults font_defaults = FontDefaults::of(ctx.workbook);
  // The first entry of each list is what id 0 refers to, so the default font has to go in before
  // the styles are walked.
  std::vector<std::string> fonts{write_font(CellStyle::default_style(), font_defaults)};
  // The format reserves the first two fills for none and gray125, so the first colour of a cell
  // gets id 2.
  std::vector<std::string> fills{"<fill><patternFill patternType=\"none\"/></fill>",
                                 "<fill><patternFill patternType=\"gray125\"/></fill>"};
  // Must match, character for character, what write_border returns for a style without lines;
  // otherwise such cells would miss id 0 and get a border entry of their own.
  std::vector<std::string> borders{"<border><left/><right/><top/><bottom/><diagonal/></border>"};
  std::vector<std::string> codes;
  std::vector<std::string> xfs;
  xfs.reserve(ctx.styles.size());
  for (const CellStyle& style : ctx.styles) {
    std::uint32_t num_fmt = 0;
    if (style.number_format) {
      if (auto id = builtin_number_format_id(style.number_format->view())) {
        num_fmt = *id;
      } else {
        // Custom formats are numbered from 164, above the built-in ids. The first code gets 164
        // and the second 165, and the numFmts loop below repeats the same sum, so the two must
        // change together.
        num_fmt = 164 + intern_text(codes, style.number_format->view());
      }
    }
    std::uint32_t font = intern_text(fonts, write_font(style, font_defaults));
    std::uint32_t fill = 0;
    if (style.fill_color) {
      // In a solid cell fill the visible colour is fgColor; bgColor is only the usual system
      // colour index.
      fill = intern_text(fills, "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" +
                                    color_argb_text(*style.fill_color) +
                                    "\"/><bgColor indexed=\"64\"/></patternFill></fill>");
    }
    std::uint32_t border = intern_text(borders, write_border(style));
    std::string align;
    // Alignment values not listed here write no attribute, and if nothing is set the alignment
    // element is left out as well.
    if (style.h_align == 1) align += " horizontal=\"left\"";
    if (style.h_align == 2) align += " horizontal=\"center\"";
    if (style.h_align == 3) align += " horizontal=\"right\"";
    if (style.v_align == 1) align += " vertical=\"center\"";
    if (style.v_align == 2) align += " vertical=\"top\"";
    if (style.wrap) align += " wrapText=\"1\"";
    std::string xf = "<xf numFmtId=\"" + std::to_string(num_fmt) + "\" fontId=\"" + std::to_string(font) +
                     "\" fillId=\"" + std::to_string(fill) + "\" borderId=\"" + std::to_string(border) +
                     "\" xfId=\"0\"";
    // Id 0 is what the base format in cellStyleXfs already has, so the apply flags are set only
    // where a cell departs from it.
    if (num_fmt != 0) xf += " applyNumberFormat=\"1\"";
    if (font != 0) xf += " applyFont=\"1\"";
    if (fill != 0) xf += " applyFill=\"1\"";
    if (border != 0) xf += " applyBorder=\"1\"";
    if (!align.empty()) {
      xf += " applyAlignment=\"1\"><alignment" + align + "/></xf>";
    } else {
      xf += "/>";
    }
    xfs.push_back(std::move(xf));
  }
  std::string out = "<styleSheet xmlns=\"";
  out += kNsMain;
  out += "\">";
  // The order of the sections from here on is fixed by the format, with numFmts first, and that
  // section is left out when there are no custom codes.
  if (!codes.empty()) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      items.push_back("<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"" + xml_text(codes[i]) +
                      "\"/>");
    }
    out += write_section("numFmts", items);
  }
  out += write_section("fonts", fonts);
  out += write_section("fills", fills);
  out += write_section("borders", borders);
  out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
  out += write_section("cellXfs", xfs);
  out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
  if (!ctx.dxfs.empty()) out += write_section("dxfs", ctx.dxfs);
  out += "</styleSheet>";
  return out;
}

}  // namespace tabrix_kern
