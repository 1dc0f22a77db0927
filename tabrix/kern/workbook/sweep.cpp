#include "tabrix/kern/workbook/sweep.hpp"

#include <utility>
#include <vector>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {

void rewrite_sheet_formulas(Sheet& sheet, const TreeRewrite& rewrite) {
  std::vector<std::pair<Pos, Formula>> changed;
  for (const auto& [pos, cell] : sheet.cells) {
    const Formula* formula = cell.content.formula();
    if (!formula || !formula->tree) continue;
    Node tree = rewrite(*formula->tree, sheet.name);
    if (tree == *formula->tree) continue;
    changed.emplace_back(pos, Formula::from_node(std::move(tree)));
  }
  for (auto& [pos, formula] : changed) {
    sheet.cells.update(pos, [&](SheetCell& cell) { cell.content = CellContent(std::move(formula)); });
  }
}

void rewrite_validation_sources(Sheet& sheet, const TreeRewrite& rewrite) {
  for (auto& validation : sheet.validations) {
    if (!validation.source) continue;
    auto parsed = parse_formula(*validation.source, false);
    if (!parsed || !parsed->tree) continue;
    Node tree = rewrite(*parsed->tree, sheet.name);
    if (tree == *parsed->tree) continue;
    bool had_equals = !validation.source->empty() && validation.source->front() == '=';
    validation.source = (had_equals ? "=" : "") + write_formula(tree, false, false);
  }
}

void rewrite_all_formulas(Workbook& workbook, const TreeRewrite& rewrite) {
  for (auto& sheet : workbook.sheets) {
    rewrite_validation_sources(sheet, rewrite);
    rewrite_sheet_formulas(sheet, rewrite);
  }
  std::string_view first = workbook.sheets.empty() ? std::string_view() : std::string_view(workbook.sheets[0].name);
  for (auto& name : workbook.names) {
    if (!name.formula.tree) continue;
    Node tree = rewrite(*name.formula.tree, first);
    if (tree == *name.formula.tree) continue;
    name.formula = Formula::from_node(std::move(tree));
  }
}

}  // namespace tabrix_kern
