/*
 * Writes the tables of a sheet as table parts and links them to the sheet. add_table_parts takes
 * each table through checks, column names, totals and a unique name before it builds the part, and
 * a table that fails a check is left out. collect_spill_areas supplies the spill ranges that a
 * table may not touch. The list of used names in the context and the table counter have to carry
 * over from sheet to sheet, because names and part paths must be unique in the whole workbook.
 */
#include "tabrix/kern/xlsx/save/tables.hpp"

#include <algorithm>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"

namespace tabrix_kern {

namespace {

// Bounds are inclusive, so sharing a single row and column is enough: rows 0 to 4 and 4 to 8
// overlap in row 4. Both areas need their corners in order.
bool intersects(const Area& a, const Area& b) {
  return std::max(a.r0, b.r0) <= std::min(a.r1, b.r1) && std::max(a.c0, b.c0) <= std::min(a.c1, b.c1);
}

bool is_numeric(char32_t c) {
  auto cat = platform::general_category(c);
  using platform::GeneralCategory;
  return cat == GeneralCategory::Nd || cat == GeneralCategory::Nl || cat == GeneralCategory::No;
}

// Recognises names such as "R1C1", "rc" or "2024", which could be read as a row and column
// reference or a number. An empty name also gives true.
bool only_c_r_digits(std::string_view name) {
  for (char c : name) {
    char u = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    if (u != 'C' && u != 'R' && !(u >= '0' && u <= '9')) return false;
  }
  return true;
}

// Whether every area the element's "ref" attributes name lies in `area`.
bool refs_within(const KeptElement& element, const Area& area) {
  // An element without a ref passes by itself, but its children are still checked, so one nested
  // ref outside the area is enough to fail the whole element.
  for (const auto& [name, value] : element.attrs) {
    if (name != "ref") continue;
    const auto ref = parse_area(value);
    if (!ref) continue;  // kept as read, as the edits keep it
    if (ref->r0 < area.r0 || ref->r1 > area.r1 || ref->c0 < area.c0 || ref->c1 > area.c1) return false;
  }
  return std::all_of(element.children.begin(), element.children.end(),
                     [&](const KeptElement& child) { return refs_within(child, area); });
}

}  // namespace

std::vector<Area> collect_spill_areas(const SaveContext& ctx, std::size_t sheet) {
  std::vector<Area> areas;
  // Without a spill lookup in the results the list stays empty, and then no table is rejected
  // because of a spill.
  if (!ctx.results.spill_area) return areas;
  for (const auto& [pos, cell] : ctx.workbook.sheets[sheet].cells) {
    if (!cell.content.is_formula()) continue;  // only formulas spill
    if (auto a = ctx.spill_area_at(sheet, pos.row, pos.col)) areas.push_back(*a);
  }
  return areas;
}

// Replaces each character a table name may not hold by one underscore, then puts an underscore in
// front if the result could be taken for a reference or starts badly. "My Table" gives "My_Table",
// "Q1" gives "_Q1", "2024" gives "_2024" and an empty name gives "_". No character special to XML
// survives, which is why add_table_parts writes the name without escaping it.
std::string sanitize_table_name(std::string_view name) {
  std::string out;
  std::size_t at = 0;
  while (at < name.size()) {
    std::size_t len = 1;
    char32_t c = decode_utf8(name, at, len);
    bool keep;
    if (c < 0xAA) {
      // A name may begin with a backslash, as other programs write them.
      keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
             (c == '\\' && at == 0);
    } else {
      keep = platform::is_alphabetic(c) || (c >= 0xB2 && is_numeric(c));
    }
    if (keep && c != 0xFFFD) {
      out.append(name.substr(at, len));
    } else {
      out += '_';
    }
    // Advances by the decoded length, so a character of several bytes is kept or replaced as a
    // whole.
    at += len;
  }
  if (out == "\\") out = "_";  // a backslash alone is no name
  bool prefix = out.empty() || parse_cell_ref(out).has_value() || only_c_r_digits(out);
  if (!prefix) {
    std::size_t len = 1;
    char32_t c = decode_utf8(out, 0, len);
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '\\' ||
              (c >= 0xAA && platform::is_alphabetic(c));
    prefix = !ok;
  }
  if (prefix) out.insert(out.begin(), '_');
  return out;
}

// All or nothing: if one column's totals cannot be written, the result is nullopt and
// add_table_parts writes the table without its totals row.
std::optional<std::vector<std::string>> table_totals_tails(const SaveContext& ctx, std::size_t sheet,
                                                           const Table& table) {
  std::vector<std::string> tails;
  for (std::uint32_t c = table.area.c0; c <= table.area.c1; ++c) {
    auto tail = write_table_totals(ctx.workbook, sheet, table, c);
    if (!tail) return std::nullopt;
    tails.push_back(std::move(*tail));
    if (c == kLastCol) break;
  }
  return tails;
}

std::string write_table_columns(const std::vector<std::string>& names,
                                const std::optional<std::vector<std::string>>& tails) {
  std::string out;
  for (std::size_t j = 0; j < names.size(); ++j) {
    out += "<tableColumn id=\"" + std::to_string(j + 1) + "\" name=\"" + xml_text(names[j]) + "\"";
    // A tail continues the open tableColumn tag and has to close it. There must be one for each
    // name, in column order.
    out += tails ? (*tails)[j] : std::string("/>");
  }
  return out;
}

// The table list for the sheet's XML is appended to tail, the links go into sheet_rels, and
// header_texts receives the column name for each header cell.
void add_table_parts(SaveContext& ctx, std::size_t sheet_index, const std::vector<Area>& spill_areas,
                     std::uint32_t& table_counter, HeaderTexts& header_texts, RelList& sheet_rels,
                     std::string& tail) {
  const Sheet& sheet = ctx.workbook.sheets[sheet_index];
  std::vector<Area> written;
  std::vector<std::string> ids;
  for (const Table& table0 : sheet.tables) {
    Table table = table0;
    table.area = Area::make(table0.area.r0, table0.area.c0, table0.area.r1, table0.area.c1);
    const Area& a = table.area;
    if (a.r1 > kLastRow || a.c1 > kLastCol) continue;
    const bool header = table.header_rows != 0;
    const bool footer = table.footer_rows != 0;
    // 1. Rejections.
    bool reject = false;
    if (header) {
      for (std::uint32_t c = a.c0; c <= a.c1 && !reject; ++c) {
        const SheetCell* cell = sheet.cell_at(a.r0, c);
        // A column name is fixed text in the table part, so a header cell with a formula rules the
        // table out.
        reject = cell && cell->content.is_formula();
      }
    }
    if (sheet.filter && intersects(a, sheet.filter->area)) reject = true;
    // At least one data row must remain beside header and footer: with both, two rows are rejected
    // (2 <= 2) and three pass.
    if (std::uint64_t(a.r1) - a.r0 + 1 <= std::uint64_t(header ? 1 : 0) + (footer ? 1 : 0)) reject = true;
    for (const Area& m : sheet.merges) reject = reject || intersects(a, m);
    for (const Area& s : spill_areas) reject = reject || intersects(a, s);
    // Of two overlapping tables the earlier one in the model's list wins, as only tables already
    // written are compared.
    for (const Area& w : written) reject = reject || intersects(a, w);
    if (reject) continue;
    // 2. Column names.
    std::vector<std::string> names;
    if (header) {
      std::vector<std::string> lowered;
      for (std::uint32_t c = a.c0; c <= a.c1; ++c) {
        // Outer blanks and line breaks are part of a column's name, as other
        // programs write them; only an empty or repeated name is none.
        Value v = ctx.value_at(sheet_index, a.r0, c);
        std::string_view text = v.as_text();
        bool ok = v.is_text() && !text.empty();
        // Names are compared in lower case, so "Total" and "total" count as repeated and the table
        // is left out.
        std::string low = ok ? lower_full(text) : std::string();
        if (ok && std::find(lowered.begin(), lowered.end(), low) != lowered.end()) ok = false;
        if (!ok) {
          reject = true;
          break;
        }
        lowered.push_back(std::move(low));
        names.emplace_back(text);
      }
      if (reject) continue;
    } else {
      // Without a header row there are no cells to read, so names are made up in the interface
      // language: "Column1", "Column2" and so on.
      std::string word = pick_localized("Spalte", "Column", "Sütun", "Kolumna");
      for (std::uint32_t c = a.c0; c <= a.c1; ++c) names.push_back(word + std::to_string(c - a.c0 + 1));
    }
    // 3. Totals.
    std::optional<std::vector<std::string>> tails;
    if (footer) tails = table_totals_tails(ctx, sheet_index, table);
    Area ref = a;
    std::string totals;
    if (tails) {
      totals = " totalsRowCount=\"1\"";
    } else {
      // The footer row stays outside the table when its totals cannot be written: rows 0 to 9
      // become a table over rows 0 to 8. The row check above guarantees that a data row is left.
      if (footer) ref.r1 = a.r1 - 1;
      totals = " totalsRowShown=\"0\"";
    }
    // 4. Name.
    std::string base = sanitize_table_name(table.name);
    std::string name = base;
    // If "Sales" is taken, "Sales_2" and then "Sales_3" are tried. The suffix is always added to
    // base, not to the last attempt, and comparison ignores case.
    for (std::uint64_t k = 2;; ++k) {
      std::string low = lower_full(name);
      if (std::find(ctx.used_table_names.begin(), ctx.used_table_names.end(), low) == ctx.used_table_names.end()) {
        ctx.used_table_names.push_back(std::move(low));
        break;
      }
      name = base + "_" + std::to_string(k);
    }
    if (header) {
      // The header cells must show exactly the column names of the part, so the caller gets the
      // text for each position.
      for (std::uint32_t c = a.c0; c <= a.c1; ++c) header_texts[Pos{a.r0, c}] = names[c - a.c0];
    }
    // 5. The part.
    ++table_counter;
    const std::string t = std::to_string(table_counter);
    std::string part = "<table xmlns=\"";
    part += kNsMain;
    part += "\" id=\"" + t + "\" name=\"" + name + "\" displayName=\"" + name + "\" ref=\"" + range_ref_text(ref) +
            "\"";
    if (!header) part += " headerRowCount=\"0\"";
    part += totals;
    part += ">";
    if (table.filter_buttons && header) {
      // The filter covers header and data only. With a totals row, a ref over rows 0 to 9 gives a
      // filter over rows 0 to 8; without one, ref has already lost any footer.
      Area filtered = ref;
      if (tails) filtered.r1 = ref.r1 - 1;  // the totals row has no buttons
      // A sort state the table no longer holds (its area changed) goes.
      const bool sort_inside = table.sort_state && refs_within(*table.sort_state, filtered);
      write_filter_element(part, filtered, {}, sort_inside ? table.sort_state : std::nullopt);
    }
    part += "<tableColumns count=\"" + std::to_string(names.size()) + "\">" + write_table_columns(names, tails) +
            "</tableColumns><tableStyleInfo name=\"TableStyleMedium2\" showFirstColumn=\"0\" showLastColumn=\"0\" "
            "showRowStripes=\"" +
            std::string(table.banded ? "1" : "0") + "\" showColumnStripes=\"0\"/></table>";
    ctx.add_part("xl/tables/table" + t + ".xml", "spreadsheetml.table+xml", std::move(part));
    ids.push_back(add_relationship(sheet_rels, "table", "../tables/table" + t + ".xml"));
    // Stores the full area, including a footer row that ref may have dropped, so a later table
    // cannot overlap that row either.
    written.push_back(a);
  }
  if (ids.empty()) return;
  tail += "<tableParts count=\"" + std::to_string(ids.size()) + "\">";
  for (const auto& id : ids) tail += "<tablePart r:id=\"" + id + "\"/>";
  tail += "</tableParts>";
}

}  // namespace tabrix_kern
