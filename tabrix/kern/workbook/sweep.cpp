/*
 * Runs one tree-rewriting callback over the formulas of a workbook and stores a result only where
 * the tree differs. Cells and defined names hold trees that go to the callback directly;
 * validation sources and built-in names hold text, which is parsed, rewritten and printed again.
 * Comparing trees before storing keeps the spelling of text the rewrite does not touch.
 * rewrite_all_formulas drives the other functions, sheet by sheet and then name by name.
 */
#include "tabrix/kern/workbook/sweep.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {

std::optional<Formula> rewrite_formula(const Formula& formula, std::string_view own_sheet,
                                       const TreeRewrite& rewrite) {
  auto own = formula.tree();
  // None stands both for a formula without a tree and for an unchanged one; either way the caller
  // leaves the cell alone.
  if (!own) return std::nullopt;
  Node tree = rewrite(*own, own_sheet);
  if (tree == *own) return std::nullopt;
  // from_node gets only the tree, so the flags beside it have to be carried over by hand.
  Formula rewritten = Formula::from_node(std::move(tree));
  rewritten.legacy = formula.legacy;  // a moved reference changes no meaning
  rewritten.array = formula.array;
  return rewritten;
}

void rewrite_sheet_formulas(Sheet& sheet, const TreeRewrite& rewrite) {
  // Changes are gathered first and stored after the loop, so the cells are not updated while they
  // are being iterated.
  std::vector<std::pair<Pos, Formula>> changed;
  for (const auto& [pos, cell] : sheet.cells) {
    const Formula* formula = cell.content.formula();
    if (!formula) continue;
    if (auto moved = rewrite_formula(*formula, sheet.name, rewrite)) changed.emplace_back(pos, std::move(*moved));
  }
  for (auto& [pos, formula] : changed) {
    sheet.cells.update(pos, [&](SheetCell& cell) { cell.content = CellContent(std::move(formula)); });
  }
}

void rewrite_validation_sources(Sheet& sheet, const TreeRewrite& rewrite) {
  for (auto& validation : sheet.validations) {
    if (!validation.source) continue;
    auto parsed = parse_formula(*validation.source, false);
    if (!parsed || !parsed->has_tree()) continue;
    Node tree = rewrite(*parsed->shared_tree, sheet.name);
    if (tree == *parsed->shared_tree) continue;
    // The writer's text is given a leading "=" only if the source had one.
    bool had_equals = !validation.source->empty() && validation.source->front() == '=';
    validation.source = (had_equals ? "=" : "") + write_formula(tree, false, false);
  }
}

namespace {

// The areas of a name such as the print titles ("S!$A:$A,S!$1:$1"), cut at
// the commas outside quotes and parentheses; the formula language itself
// has no union of areas.
std::vector<std::string_view> union_parts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside quotes only the same quote character counts, so a comma in a sheet name does not
    // split. A doubled quote, as in 'It''s', closes and reopens at once.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last part has no comma behind it; an empty text gives one empty part.
  parts.push_back(text.substr(start));
  return parts;
}

// A name the file's program keeps for itself (print area, print titles,
// the filter's range), as its file holds it; a part that does not read as
// a formula stays as it is.
void rewrite_built_in_name(WorkbookFileParts::BuiltInName& name, std::string_view own_sheet, const TreeRewrite& rewrite) {
  std::string out;
  bool changed = false;
  for (std::string_view part : union_parts(name.text)) {
    // The address test tells the first part from later ones even while `out` is empty: for ",S!A1"
    // the first part is empty, and the second still gets its comma.
    if (!out.empty() || part.data() != name.text.data()) out += ',';
    auto parsed = parse_stored_formula(part, false);
    if (!parsed || !parsed->has_tree()) {
      out += part;
      continue;
    }
    Node tree = rewrite(*parsed->shared_tree, own_sheet);
    if (tree == *parsed->shared_tree) {
      out += part;
      continue;
    }
    changed = true;
    out += write_formula(tree, false, false);
  }
  // Replaced only after the loop, because the parts are views into name.text.
  if (changed) name.text = std::move(out);
}

}  // namespace

void rewrite_all_formulas(Workbook& workbook, const TreeRewrite& rewrite, std::optional<std::size_t> skip_cells_of) {
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    rewrite_validation_sources(workbook.sheets[i], rewrite);
    // An empty skip_cells_of equals no index, so then no sheet is skipped.
    if (i != skip_cells_of) rewrite_sheet_formulas(workbook.sheets[i], rewrite);
  }
  std::string_view first = workbook.sheets.empty() ? std::string_view() : std::string_view(workbook.sheets[0].name);
  for (auto& name : workbook.names) {
    auto own = name.formula.tree();
    if (!own) continue;
    Node tree = rewrite(*own, first);
    if (tree == *own) continue;
    name.formula = Formula::from_node(std::move(tree));
  }
  for (auto& name : workbook.file_parts.built_in_names)
    rewrite_built_in_name(name, name.sheet ? std::string_view(*name.sheet) : first, rewrite);
}

}  // namespace tabrix_kern
