/*
 * Decides what the cell pop-ups offer and what their answers mean, without drawing or changing the
 * document. List values come from a validation's own items or from the cells its source refers to.
 * Link targets are sorted into internal, web or refused. For the autofilter, stored hidden values
 * become a checklist and the unticked entries become hidden values again, so the two conversions
 * must stay inverse.
 */
#include "tabrix/grid/popup_logic.hpp"

#include <algorithm>

#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/grid/formula_check.hpp"
#include "tabrix/kern/formula/rewrite.hpp"

#include "tabrix/grid/geometry.hpp"

namespace tabrix_grid {

namespace {
bool holds(const tabrix_kern::Area& a, std::uint32_t row, std::uint32_t col) {
  return row >= a.r0 && row <= a.r1 && col >= a.c0 && col <= a.c1;
}
}  // namespace

const tabrix_kern::ListValidation* validation_at(const tabrix_kern::Sheet& sheet, std::uint32_t row,
                                                 std::uint32_t col) {
  for (const auto& v : sheet.validations)
    if (holds(v.area, row, col)) return &v;
  return nullptr;
}

// A source that does not parse or holds no reference falls back to the validation's stored items,
// while a sheet without a used area gives an empty list.
std::vector<std::string> validation_list_values(const SheetCells& cells, std::uint32_t row, std::uint32_t col) {
  const auto* v = validation_at(cells.sheet_ref(), row, col);
  if (!v) return {};
  if (!v->source) return v->items;
  std::string_view source = *v->source;
  if (source.starts_with('=')) source.remove_prefix(1);
  auto tree = check_formula_input(source, localized_syntax());
  if (!tree) return v->items;
  auto refs = tabrix_kern::collect_references(*tree);
  if (refs.empty()) return v->items;
  // Only the first reference of the source counts.
  const auto& ref = refs.front();
  std::size_t sheet = cells.sheet;
  if (ref.sheet)
    if (auto named = cells.workbook.sheet_index_by_name(ref.sheet->view())) sheet = *named;
  tabrix_kern::Area a = tabrix_kern::Area::make(ref.area.r0, ref.area.c0, ref.area.r1, ref.area.c1);
  // Cells past the used area are empty and add nothing.
  auto used = used_area_of(cells.workbook.sheets[sheet]);
  if (!used) return {};
  // Clipping keeps a whole-column source from walking every row. If the range starts past the used
  // area, say r0 = 4 with r1 clipped to 2, the loops do not run.
  a.r1 = std::min(a.r1, used->r1);
  a.c1 = std::min(a.c1, used->c1);
  SheetCells source_cells{cells.workbook, cells.results, sheet};
  std::vector<std::string> out;
  for (std::uint32_t r = a.r0; r <= a.r1 && a.r0 <= a.r1; ++r)
    for (std::uint32_t c = a.c0; c <= a.c1 && a.c0 <= a.c1; ++c) {
      std::string text = source_cells.display_text(r, c);
      if (text.empty()) continue;
      out.push_back(std::move(text));
      if (out.size() == kMaxListValues) return out;
    }
  return out;
}

namespace {

// "xyz:" before any "/" reads as a scheme (a port, "host:8080", does not).
bool has_scheme_prefix(std::string_view t) {
  // "javascript:x" counts as a scheme; "host:8080" does not, as a digit follows the colon, nor
  // does "host/a:b", where the slash comes first.
  std::size_t colon = t.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::size_t slash = t.find('/');
  if (slash != std::string_view::npos && slash < colon) return false;
  bool port = colon + 1 < t.size() && t[colon + 1] >= '0' && t[colon + 1] <= '9';
  return !port;
}

bool looks_like_path(std::string_view t) {
  if (t.empty()) return true;
  char c = t.front();
  if (c == '/' || c == '\\' || c == '~' || c == '.') return true;
  return t.find('\\') != std::string_view::npos;
}

}  // namespace

LinkAction link_action(std::string_view t) {
  if (t.starts_with('#')) {
    InternalLink link;
    std::string_view rest = t.substr(1);
    // The last "!" separates sheet and cell, so a sheet name may itself contain one.
    std::size_t bang = rest.rfind('!');
    if (bang != std::string_view::npos) {
      std::string_view name = rest.substr(0, bang);
      if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
      link.sheet = std::string(name);
      rest = rest.substr(bang + 1);
    }
    std::string ref;
    // Dropping "$" lets "$B$3" read like "B3".
    for (char c : rest)
      if (c != '$') ref += c;
    if (auto r = tabrix_kern::parse_cell_ref(ref))
      link.cell = tabrix_kern::Pos{std::min(r->row, tabrix_kern::kLastRow), std::min(r->col, tabrix_kern::kLastCol)};
    return link;
  }
  std::string address;
  if (t.find("://") != std::string_view::npos || (t.starts_with("mailto:") && t.size() > 6)) {
    address = std::string(t);
  } else {
    std::string_view trimmed = platform::trim_white_space(t);
    if (looks_like_path(trimmed) || has_scheme_prefix(trimmed)) return RefusedLink{};
    address = "https://" + std::string(trimmed);
  }
  // Both branches pass this check, so a target containing "://" is still refused when its address
  // is not accepted.
  if (!platform::check_web_address(address)) return RefusedLink{};
  return WebLink{std::move(address)};
}

std::vector<FilterEntry> filter_entries(const std::vector<std::string>& values,
                                        const std::optional<tabrix_kern::AutoFilter>& filter, std::uint32_t column) {
  const tabrix_kern::FilterColumn* cond = nullptr;
  // Filter columns are stored as offsets from the area's first column: with c0 = 2, sheet column 4
  // matches offset 2. The comparison first keeps the unsigned subtraction from wrapping.
  if (filter && column >= filter->area.c0)
    for (const auto& f : filter->columns)
      if (f.col == column - filter->area.c0) cond = &f;
  std::vector<FilterEntry> out;
  for (const auto& v : values) {
    bool hidden = cond && std::find(cond->values.begin(), cond->values.end(), v) != cond->values.end();
    out.push_back({v, !hidden});
  }
  return out;
}

std::vector<std::string> hidden_values(const std::vector<FilterEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries)
    if (!e.checked) out.push_back(e.text);
  return out;
}

bool all_checked(const std::vector<FilterEntry>& entries) {
  return std::all_of(entries.begin(), entries.end(), [](const FilterEntry& e) { return e.checked; });
}

bool filter_in_use(const tabrix_kern::AutoFilter& filter, std::uint32_t column) {
  if (column < filter.area.c0) return false;
  // A condition with no hidden values does not count as in use.
  for (const auto& f : filter.columns)
    if (f.col == column - filter.area.c0 && !f.values.empty()) return true;
  return false;
}

}  // namespace tabrix_grid
