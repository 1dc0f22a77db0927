/*
 * Looks up built-in functions in constant tables and builds their call forms for the interface
 * language. help_entry finds an entry by name, while help_call_form_text takes the stored German
 * form apart, sends each parameter through english_parameter_name and joins the results. Both
 * lookups are binary searches, so the tables must stay sorted, one by name and the other by German
 * parameter name.
 */
#include "tabrix/kern/hilfe/function_help.hpp"

#include <algorithm>

#include "tabrix/kern/base/language.hpp"

namespace tabrix_kern {

std::span<const HelpEntry> function_help_table() { return {detail::kHelpEntries, detail::kHelpEntryCount}; }

std::span<const ParameterName> parameter_names() { return {detail::kParameterNames, detail::kParameterNameCount}; }

const HelpEntry* help_entry(std::string_view name) {
  auto table = function_help_table();
  if (table.empty()) return nullptr;
  // Fixed halvings over the 499 sorted names (249 + 125 + ... + 1 = 498).
  std::size_t pos = 0;
  // A step is taken when the entry it lands on is not greater than name, so pos ends at the last
  // such entry, or at 0. The widths cannot carry pos past index 498, so a longer table needs a new
  // list.
  for (std::size_t width : {249u, 125u, 62u, 31u, 16u, 8u, 4u, 2u, 1u}) {
    if (pos + width < table.size() && table[pos + width].name <= name) pos += width;
  }
  return table[pos].name == name ? &table[pos] : nullptr;
}

std::string english_parameter_name(std::string_view piece) {
  bool open = !piece.empty() && piece.front() == '[';
  bool close = !piece.empty() && piece.back() == ']';
  while (!piece.empty() && piece.front() == '[') piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == ']') piece.remove_suffix(1);
  // The number at the end stays out of the lookup: "[Zahl2]" searches for "Zahl", then gets its
  // "2" and its brackets back.
  std::size_t digits = piece.size();
  while (digits > 0 && piece[digits - 1] >= '0' && piece[digits - 1] <= '9') --digits;
  std::string_view base = piece.substr(0, digits);
  std::string_view suffix = piece.substr(digits);
  auto names = parameter_names();
  auto it = std::lower_bound(names.begin(), names.end(), base,
                             [](const ParameterName& p, std::string_view key) { return p.german < key; });
  std::string out;
  if (open) out.push_back('[');
  out += (it != names.end() && it->german == base) ? it->english : base;
  out += suffix;
  if (close) out.push_back(']');
  return out;
}

// The bound guards the array read, so kCategoryNames must hold kHelpCategoryCount names.
std::string_view help_category_name(std::uint8_t category) {
  return category < kHelpCategoryCount ? detail::kCategoryNames[category] : std::string_view();
}

std::string help_call_form_text(const HelpEntry& entry) {
  UiLanguage language = ui_language();
  if (language == UiLanguage::German) return std::string(entry.call_form);
  std::string_view form = entry.call_form;
  auto open = form.find('(');
  auto close = form.find(')', open == std::string_view::npos ? 0 : open);
  std::string_view params;
  if (open != std::string_view::npos && close != std::string_view::npos) params = form.substr(open + 1, close - open - 1);
  std::string_view joiner = language == UiLanguage::English ? ", " : "; ";
  std::string out(entry.name);
  out.push_back('(');
  bool first = true;
  while (true) {
    // An empty parameter list still makes one pass, with an empty piece.
    auto cut = params.find("; ");
    if (!first) out += joiner;
    first = false;
    out += english_parameter_name(params.substr(0, cut));
    if (cut == std::string_view::npos) break;
    params.remove_prefix(cut + 2);
  }
  out.push_back(')');
  return out;
}

}  // namespace tabrix_kern
