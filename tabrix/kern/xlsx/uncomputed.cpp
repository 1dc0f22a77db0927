/*
 * Finds formula cells that depend on a function or name the program cannot compute, and records
 * them as an import loss. One Check serves the whole workbook: it walks a formula's tree, follows
 * defined names into their own trees and remembers its verdict by tree address. The trees and the
 * list of names must therefore stay in place while it runs.
 */
#include "tabrix/kern/xlsx/uncomputed.hpp"

#include <unordered_map>
#include <unordered_set>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/registry.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/xlsx/worksheet.hpp"

namespace tabrix_kern::xlsx {
namespace {

class Check {
 public:
  // Names are keyed in lower case; of two that become equal, emplace keeps the first.
  explicit Check(const Workbook& wb) : wb_(wb) {
    for (std::size_t i = 0; i < wb.names.size(); ++i) names_.emplace(lower_full(wb.names[i].name), i);
  }

  // Whether the tree, or a defined name it uses, needs what is not built.
  bool lacks(const Node& tree) {
    // The provisional false goes in before the walk, so a formula that reaches itself again
    // through a name stops here.
    auto [it, fresh] = trees_.emplace(&tree, false);
    if (!fresh) return it->second;
    const std::vector<SharedText> params = collect_lambda_params(tree);
    const bool verdict = walk(tree, params, 0);
    // Looked up afresh, not written through the iterator: the walk may have added trees, and a
    // rehash invalidates iterators.
    trees_[&tree] = verdict;
    return verdict;
  }

 private:
  bool parameter(std::string_view name, const std::vector<SharedText>& params) const {
    for (const SharedText& p : params)
      if (p.size() == name.size() && platform::equal_ignoring_ascii_case(p.view(), name)) return true;
    return false;
  }

  // A defined name by its text: lacking when it is none or its formula lacks.
  bool name_lacks(std::string_view name) {
    auto it = names_.find(lower_full(name));
    if (it == names_.end()) return true;
    if (!in_progress_.insert(it->second).second) return false;  // a cycle gives #CIRC!, not this
    const auto& tree = wb_.names[it->second].formula.shared_tree;
    // A name without a tree has nothing to walk and does not count as lacking.
    const bool verdict = tree && lacks(*tree);
    // Taken out again so that a later use of the name is not mistaken for a cycle.
    in_progress_.erase(it->second);
    return verdict;
  }

  bool walk(const Node& node, const std::vector<SharedText>& params, int depth) {
    // Bounds the recursion; what lies deeper counts as lacking nothing.
    if (depth > kMaxFormulaDepth) return false;
    switch (node.kind()) {
      case NodeKind::Name: {
        const std::string_view name = node.as<node::Name>()->text.view();
        return !parameter(name, params) && name_lacks(name);
      }
      case NodeKind::Call: {
        const auto& call = *node.as<node::Call>();
        const std::string_view name = call.name.view();
        if (const FunctionEntry* entry = function_by_name(name)) {
          // A function can be registered without being built: its entry then points to this common
          // handler.
          if (entry->handler == unimplemented_function) return true;
        } else if (!parameter(name, params) && name_lacks(name)) {
          return true;
        }
        // The arguments are walked even when the called name is fine, since a gap may sit inside
        // them.
        for (const Node& arg : call.args)
          if (walk(arg, params, depth + 1)) return true;
        return false;
      }
      case NodeKind::Neg: return walk(*node.as<node::Neg>()->operand, params, depth + 1);
      case NodeKind::Percent: return walk(*node.as<node::Percent>()->operand, params, depth + 1);
      case NodeKind::Paren: return walk(*node.as<node::Paren>()->inner, params, depth + 1);
      case NodeKind::Binary: {
        const auto& b = *node.as<node::Binary>();
        return walk(*b.left, params, depth + 1) || walk(*b.right, params, depth + 1);
      }
      case NodeKind::Array:
        for (const auto& row : node.as<node::Array>()->rows)
          for (const Node& item : row)
            if (walk(item, params, depth + 1)) return true;
        return false;
      default: return false;
    }
  }

  const Workbook& wb_;
  std::unordered_map<std::string, std::size_t> names_;
  std::unordered_map<const Node*, bool> trees_;  // a run's shared tree is judged once
  std::unordered_set<std::size_t> in_progress_;
};

}  // namespace

void note_uncomputed_formulas(Workbook& workbook, LossList& losses) {
  Check check(workbook);
  bool found = false;
  for (const Sheet& sheet : workbook.sheets)
    for (const auto& [pos, cell] : sheet.cells) {
      const Formula* f = cell.content.formula();
      if (!f || !f->has_tree() || !check.lacks(*f->shared_tree)) continue;
      found = true;
      // Ends this sheet's loop once the list is full. The flag is set before, so the loss is still
      // added, once for the workbook.
      if (workbook.uncomputed_formula_cells.size() >= kNamedLostCells) break;
      workbook.uncomputed_formula_cells.push_back(quote_sheet_name(sheet.name) + "!" + pos_text(pos.row, pos.col));
    }
  if (found) add_loss(losses, ImportLoss::Uncomputed);
}

}  // namespace tabrix_kern::xlsx
