#pragma once
// Between the kernel's formula language and the interface: checking a typed
// formula before it is stored (one short translated sentence on failure) and
// the text a stored formula is shown and edited with ("=", German names,
// ";" and decimal commas where the interface language asks for them).
// Messages follow the calling thread's kernel language (UiLanguage).

#include <expected>
#include <string>
#include <string_view>

#include "tabrix/kern/formula/node.hpp"

namespace tabrix_grid {

// The text after "=", checked unchanged: the tree, or the message. With
// `localized` set ";" separates arguments and "," is the decimal comma.
std::expected<tabrix_kern::Node, std::string> check_formula_input(std::string_view text, bool localized);
// "=" and the formula: the stored canonical text when both flags are off,
// else printed anew with German names and/or local separators.
std::string formula_display_text(const tabrix_kern::Formula& formula, bool german_names, bool local_separators);

// The flags every caller derives from the interface language: German names
// in German, local separators in every language but English.
struct DisplayFlags {
  bool german_names = false;
  bool local_separators = false;
};
DisplayFlags display_flags();
// "=" and the formula in the interface language's conventions.
std::string formula_display_text(const tabrix_kern::Formula& formula);
// The syntax flag of the input checks: set unless the interface is English.
bool localized_syntax();

}  // namespace tabrix_grid
