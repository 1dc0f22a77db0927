/*
 * Writes an area as an absolute formula text, and finds the place a typed text points at. The two
 * public functions share no state. Resolving tries the text as an area first and searches the
 * workbook's defined names only when that fails.
 */
#include "tabrix/kern/workbook/references.hpp"

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {
namespace {

void absolute_corner(std::string& out, std::uint32_t row, std::uint32_t col) {
  out += '$';
  append_column_letters(out, col);
  out += '$';
  // Rows count from zero, so row 1 is written as 2. Widening first keeps the largest 32-bit row
  // from wrapping to 0.
  out += std::to_string(std::uint64_t(row) + 1);
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string absolute_reference_formula(std::string_view sheet_name, const Area& area) {
  std::string out = "=" + quote_sheet_name(sheet_name) + "!";
  absolute_corner(out, area.r0, area.c0);
  if (area.r0 != area.r1 || area.c0 != area.c1) {
    out += ':';
    absolute_corner(out, area.r1, area.c1);
  }
  return out;
}

std::optional<ReferenceTarget> resolve_goto_text(const Workbook& workbook, std::string_view text) {
  // An area wins, so a defined name that also reads as an area is never reached.
  if (auto area = parse_area(text)) return ReferenceTarget{std::nullopt, *area};
  const std::string_view name = trimmed(text);
  if (name.empty()) return std::nullopt;
  for (const DefinedName& defined : workbook.names) {
    if (!platform::equal_ignoring_ascii_case(defined.name, name)) continue;
    const auto tree = defined.formula.tree();
    // The first matching name decides: if its formula has no tree or no reference, later
    // duplicates are not tried.
    if (!tree) return std::nullopt;
    const std::vector<CollectedRef> refs = collect_references(*tree);
    if (refs.empty()) return std::nullopt;
    const CollectedRef& first = refs.front();
    ReferenceTarget target;
    target.area = Area::make(first.area.r0, first.area.c0, first.area.r1, first.area.c1);
    if (first.sheet) target.sheet = workbook.sheet_index_by_name(first.sheet->view());
    return target;
  }
  return std::nullopt;
}

}  // namespace tabrix_kern
