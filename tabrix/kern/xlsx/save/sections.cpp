// The worksheet sections after the cells.

#include <algorithm>
#include <variant>

#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"
#include "tabrix/kern/xlsx/save/styles.hpp"
#include "tabrix/kern/xlsx/save/worksheet.hpp"

namespace tabrix_kern {

namespace {

// Counts a UTF-8 text's length in UTF-16 units: continuation bytes (10xxxxxx) add nothing, and a
// lead byte of 0xF0 or above starts a character that takes a surrogate pair. "aé😀" has 7 bytes and
// counts 1 + 1 + 2 = 4.
std::size_t utf16_units(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// An operator not listed here comes out as "between", and write_conditional_formats relies on that
// result to decide whether a second operand is written.
const char* cell_is_operator(std::string_view op) {
  if (op == "<") return "lessThan";
  if (op == "=") return "equal";
  if (op == ">") return "greaterThan";
  if (op == ">=") return "greaterThanOrEqual";
  if (op == "<=") return "lessThanOrEqual";
  if (op == "<>") return "notEqual";
  return "between";
}

}  // namespace

// The model's value lists and the file's are opposites: a text found in fc.values is skipped, and
// the other display texts in the column are written as the ones the filter lets through. Changing
// this to a plain copy of the values would invert the filter.
void write_auto_filter(std::string& out, const SaveContext& ctx, std::size_t index) {
  const Sheet& sheet = ctx.workbook.sheets[index];
  if (!sheet.filter) return;
  const Area& a = sheet.filter->area;
  auto used = sheet.used_area();
  std::uint32_t u = used ? used->r1 : a.r0;
  // The scan stops at the last used row, kept within the filter area. An area over rows 0 to 1000
  // on a sheet used down to row 20 reads rows 1 to 20. On an empty sheet last equals a.r0, so no
  // row is read.
  std::uint32_t last = std::min(std::max(u, a.r0), a.r1);
  std::string inner;
  for (const FilterColumn& fc : sheet.filter->columns) {
    if (fc.values.empty()) continue;
    // Summed in 64 bits so that a large column offset cannot wrap round to a valid column. Past
    // kLastCol no cell is read and the filters element stays without values.
    std::uint64_t col = std::uint64_t(a.c0) + fc.col;
    std::vector<std::string> texts;
    if (col <= kLastCol) {
      for (std::uint64_t r = std::uint64_t(a.r0) + 1; r <= last; ++r) {
        std::string text =
            cell_display_text(ctx.workbook, index, std::uint32_t(r), std::uint32_t(col), ctx.results.computed);
        if (std::find(fc.values.begin(), fc.values.end(), text) != fc.values.end()) continue;
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(std::move(text));
      }
    }
    inner += "<filterColumn colId=\"" + std::to_string(fc.col) + "\"><filters";
    // An empty display text has no filter entry of its own; it is expressed by the blank
    // attribute, and the loop below leaves it out.
    if (std::find(texts.begin(), texts.end(), std::string()) != texts.end()) inner += " blank=\"1\"";
    inner += ">";
    for (const auto& t : texts) {
      if (!t.empty()) inner += "<filter val=\"" + xml_text(t) + "\"/>";
    }
    inner += "</filters></filterColumn>";
  }
  write_filter_element(out, a, std::move(inner), sheet.filter->sort_state);
}

// Also used by add_table_parts for the filter buttons of a table. The sort state is appended to
// inner because it has to follow the filterColumn elements, and inner is taken by value so that
// this leaves the caller's string alone. With neither columns nor sort state the element closes
// itself.
void write_filter_element(std::string& out, const Area& ref, std::string inner,
                          const std::optional<KeptElement>& sort_state) {
  if (sort_state) write_kept(inner, *sort_state);
  out += "<autoFilter ref=\"" + range_ref_text(ref) + "\"";
  if (inner.empty()) {
    out += "/>";
  } else {
    out += ">" + inner + "</autoFilter>";
  }
}

void write_merge_cells(std::string& out, const Sheet& sheet) {
  if (sheet.merges.empty()) return;
  out += "<mergeCells count=\"" + std::to_string(sheet.merges.size()) + "\">";
  for (const Area& a : sheet.merges) out += "<mergeCell ref=\"" + range_ref_text(a) + "\"/>";
  out += "</mergeCells>";
}

// Interns the style in ctx.dxfs and returns the attributes that refer to it by index, so rules
// that look the same share one entry. write_styles_part writes that list out, which means the
// sheets must be written before the styles part or the ids would point at nothing.
std::string dxf_priority_attrs(SaveContext& ctx, const DiffFormat& style, std::size_t priority) {
  std::string dxf = "<dxf>";
  if (style.bold || style.text_color) {
    dxf += "<font>";
    if (style.bold) dxf += "<b/>";
    if (style.text_color) dxf += "<color rgb=\"" + color_argb_text(*style.text_color) + "\"/>";
    dxf += "</font>";
  }
  if (style.fill_color) {
    // A differential fill carries its colour in bgColor, whereas the solid cell fills in
    // write_styles_part carry theirs in fgColor.
    dxf += "<fill><patternFill><bgColor rgb=\"" + color_argb_text(*style.fill_color) + "\"/></patternFill></fill>";
  }
  dxf += "</dxf>";
  std::uint32_t id = intern_text(ctx.dxfs, dxf);
  return " dxfId=\"" + std::to_string(id) + "\" priority=\"" + std::to_string(priority) + "\"";
}

// Priorities are 1, 2, 3 in the order of the model's list, so that order decides which rule wins.
// The cfRule tag is left open here, and each branch of the visitor has to add its attributes and
// close it.
void write_conditional_formats(std::string& out, SaveContext& ctx, const Sheet& sheet) {
  std::size_t priority = 0;
  for (const CondFormat& cf : sheet.conditional_formats) {
    ++priority;
    out += "<conditionalFormatting sqref=\"" + range_ref_text(cf.area) + "\"><cfRule";
    std::visit(
        [&](const auto& kind) {
          using K = std::decay_t<decltype(kind)>;
          if constexpr (std::is_same_v<K, cond::CellIs>) {
            const char* op = cell_is_operator(kind.op);
            out += " type=\"cellIs\"" + dxf_priority_attrs(ctx, cf.style, priority) + " operator=\"" + op + "\">";
            out += "<formula>" + number_text(kind.first) + "</formula>";
            // Asks the written operator, not kind.op, so an operator that fell back to "between"
            // still gets the two operands this form needs.
            if (std::string_view(op) == "between") out += "<formula>" + number_text(kind.second) + "</formula>";
            out += "</cfRule>";
          } else if constexpr (std::is_same_v<K, cond::ContainsText>) {
            out += " type=\"containsText\"" + dxf_priority_attrs(ctx, cf.style, priority) +
                   " operator=\"containsText\" text=\"" + xml_text(kind.text) + "\">";
            // The formula is relative to the top left cell of the area. Quotes are doubled for the
            // formula first, and the whole formula is XML-escaped afterwards: a"b on an area
            // starting at B2 gives NOT(ISERROR(SEARCH("a""b",B2))) before escaping.
            std::string formula = "NOT(ISERROR(SEARCH(\"" + double_quotes(kind.text) + "\"," +
                                  pos_text(cf.area.r0, cf.area.c0) + ")))";
            out += "<formula>" + xml_text(formula) + "</formula></cfRule>";
          } else if constexpr (std::is_same_v<K, cond::DuplicateValues>) {
            out += " type=\"duplicateValues\"" + dxf_priority_attrs(ctx, cf.style, priority) + "/>";
          } else if constexpr (std::is_same_v<K, cond::Top10>) {
            out += " type=\"top10\"" + dxf_priority_attrs(ctx, cf.style, priority) + " rank=\"" +
                   std::to_string(kind.rank) + "\"";
            if (kind.bottom) out += " bottom=\"1\"";
            out += "/>";
          } else if constexpr (std::is_same_v<K, cond::ColorScale>) {
            // Colour scales and data bars have no differential style, so they skip
            // dxf_priority_attrs and write the priority themselves.
            out += " type=\"colorScale\" priority=\"" + std::to_string(priority) + "\"><colorScale>";
            // The number of cfvo entries has to match the number of colours: three with a middle
            // colour, which sits at the 50th percentile, otherwise two.
            if (kind.mid) {
              out += "<cfvo type=\"min\"/><cfvo type=\"percentile\" val=\"50\"/><cfvo type=\"max\"/>";
              out += write_color_list({kind.low, *kind.mid, kind.high});
            } else {
              out += "<cfvo type=\"min\"/><cfvo type=\"max\"/>";
              out += write_color_list({kind.low, kind.high});
            }
            out += "</colorScale></cfRule>";
          } else {
            out += " type=\"dataBar\" priority=\"" + std::to_string(priority) +
                   "\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/>" + write_color_list({kind.color}) +
                   "</dataBar></cfRule>";
          }
        },
        cf.kind);
    out += "</conditionalFormatting>";
  }
}

void write_validations(std::string& out, SaveContext& ctx, std::size_t index) {
  const Sheet& sheet = ctx.workbook.sheets[index];
  // Elements are collected first because the count attribute must give the validations really
  // written, and lists that are too long drop out on the way. If none remains, the section is
  // omitted.
  std::vector<std::string> written;
  for (const ListValidation& v : sheet.validations) {
    std::string formula;
    if (v.source) {
      // The file keeps formulas without the equals sign, so "=$A$1:$A$5" is written as
      // "$A$1:$A$5".
      std::string_view s = *v.source;
      while (!s.empty() && s.front() == '=') s.remove_prefix(1);
      formula = std::string(s);
    } else {
      std::string joined;
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        if (i) joined += ',';
        joined += v.items[i];
      }
      // Peers refuse a whole file whose literal list is longer than this; the
      // model keeps the list, the file goes without it.
      if (utf16_units(joined) > kMaxListFormulaChars) {
        // The loss is reported at the top left cell of the validation's area. The length compared
        // is that of the joined items with their commas, before quotes are added or doubled.
        ctx.losses.push_back({SaveLossKind::ListTooLong, index, Pos{v.area.r0, v.area.c0}});
        continue;
      }
      formula = "\"" + double_quotes(joined) + "\"";
    }
    std::string element = "<dataValidation type=\"list\"";
    if (!v.error_style.empty()) element += " errorStyle=\"" + xml_text(v.error_style) + "\"";
    if (v.allow_blank) element += " allowBlank=\"1\"";
    // The attribute works the other way round from its name: showDropDown="1" hides the arrow in
    // the cell.
    if (v.hide_drop_down) element += " showDropDown=\"1\"";
    if (v.show_error) element += " showErrorMessage=\"1\"";
    written.push_back(element + " sqref=\"" + range_ref_text(v.area) + "\"><formula1>" + xml_text(formula) +
                      "</formula1></dataValidation>");
  }
  if (written.empty()) return;
  out += "<dataValidations count=\"" + std::to_string(written.size()) + "\">";
  for (const auto& w : written) out += w;
  out += "</dataValidations>";
}

// Links inside the workbook need only a location, while other targets go through a relationship in
// rels, so the caller has to write rels out for this sheet as well.
void write_hyperlinks(std::string& out, const Sheet& sheet, RelList& rels) {
  if (sheet.links.empty()) return;
  out += "<hyperlinks>";
  for (const auto& [pos, address] : sheet.links) {
    out += "<hyperlink ref=\"" + pos_text(pos.row, pos.col) + "\"";
    std::string_view a = address.view();
    if (!a.empty() && a.front() == '#') {
      out += " location=\"" + xml_text(a.substr(1)) + "\"/>";
    } else {
      // A place in the target (a sheet's cell of another workbook, a
      // page's anchor) goes where files keep it, beside the target.
      const std::size_t hash = a.find('#');
      // Without a '#', hash is npos and substr takes the whole address. "book.xlsx#Sheet1!A1"
      // becomes the target "book.xlsx" with the location "Sheet1!A1".
      std::string id = add_relationship(rels, "hyperlink", std::string(a.substr(0, hash)));
      // Marks the last entry of rels, so nothing may be added between the call above and this
      // line.
      rels.back().external = true;
      out += " r:id=\"" + id + "\"";
      if (hash != std::string_view::npos) out += " location=\"" + xml_text(a.substr(hash + 1)) + "\"";
      out += "/>";
    }
  }
  out += "</hyperlinks>";
}

}  // namespace tabrix_kern
