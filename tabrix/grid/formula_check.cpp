#include "tabrix/grid/formula_check.hpp"

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_grid {

// The kernel's whole-text parse is this check: tokens, "empty", the parse and
// the two messages about tokens left over.
std::expected<tabrix_kern::Node, std::string> check_formula_input(std::string_view text, bool localized) {
  return tabrix_kern::parse_formula_tree(text, localized);
}

std::string formula_display_text(const tabrix_kern::Formula& formula, bool german_names, bool local_separators) {
  return tabrix_kern::formula_text(formula, german_names, local_separators);
}

DisplayFlags display_flags() {
  auto c = tabrix_kern::formula_conventions();
  return {c.german_names, c.german_separators};
}

std::string formula_display_text(const tabrix_kern::Formula& formula) {
  DisplayFlags f = display_flags();
  return formula_display_text(formula, f.german_names, f.local_separators);
}

bool localized_syntax() { return tabrix_kern::ui_language() != tabrix_kern::UiLanguage::English; }

}  // namespace tabrix_grid
