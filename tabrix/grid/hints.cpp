/*
 * Works out typing hints from the formula text alone, without parsing it, so an unfinished formula
 * gets them too. One forward scan keeps a stack of the open parentheses, and the name on top picks
 * the help entry. Another finds the word at the end of the text, which is matched against the
 * function names and later replaced by the chosen one. Nothing is kept between calls.
 */
#include "tabrix/grid/hints.hpp"

#include <algorithm>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/registry.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_grid {

namespace {

bool is_ascii_alnum(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_numeric(char32_t c) {
  using platform::GeneralCategory;
  auto g = platform::general_category(c);
  return g == GeneralCategory::Nd || g == GeneralCategory::Nl || g == GeneralCategory::No;
}

// Characters of a function name in the scan for open calls.
bool is_name_char(char32_t c) {
  return is_ascii_alnum(c) || c == '.' || (c > 0xA9 && platform::is_alphabetic(c)) || (c >= 0xB2 && is_numeric(c));
}

// Under Unicode this accepts the same characters as is_name_char: the first letter beyond ASCII is
// U+00AA and the first number U+00B2, so the bounds there only save lookups.
bool is_word_char(char32_t c) {
  return is_ascii_alnum(c) || c == '.' || platform::is_alphabetic(c) || is_numeric(c);
}

// Steps over one scalar; a bad byte counts as one character of its own.
char32_t next_char(std::string_view text, std::size_t& i) {
  auto s = platform::next_scalar(text, i);
  // The index has to move even on a bad byte, or the loops that call this would not end. U+FFFD is
  // neither a letter nor a number, so such a byte also ends a name.
  if (s.length == 0) {
    ++i;
    return 0xFFFD;
  }
  i += s.length;
  return s.value;
}

}  // namespace

std::vector<std::string> open_call_names(std::string_view text) {
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  std::vector<std::string> stack;
  std::string ident;
  bool in_string = false;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    char32_t c = next_char(text, i);
    if (c == '"') {
      // A doubled quote inside a string toggles twice, so the scan is still inside the string
      // after it.
      in_string = !in_string;
      continue;
    }
    if (in_string) continue;
    if (c == '(') {
      // The name may be empty, as for a grouping parenthesis; it is pushed all the same so that
      // each ")" pops its own entry. "=SUM(1;IF(" leaves SUM and IF.
      stack.push_back(std::move(ident));
      ident.clear();
    } else if (c == ')') {
      if (!stack.empty()) stack.pop_back();
      ident.clear();
    } else if (is_name_char(c)) {
      ident.append(text.substr(start, i - start));
    } else {
      ident.clear();
    }
  }
  return stack;
}

const tabrix_kern::HelpEntry* hinted_function(std::string_view text) {
  if (!text.starts_with('=')) return nullptr;
  auto stack = open_call_names(text);
  // In "=SUM((" the innermost parenthesis has no name, so there is no hint, not even the one for
  // SUM.
  if (stack.empty() || stack.back().empty()) return nullptr;
  return tabrix_kern::help_entry(tabrix_kern::canonical_function_name(stack.back()));
}

std::string_view trailing_word(std::string_view text) {
  // Walk forwards so that multi-byte characters are read whole; remember
  // where the current run of word characters began.
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = next_char(text, i);
    if (!is_word_char(c)) run = i;
  }
  return text.substr(run);
}

std::vector<std::string> function_suggestions(std::string_view text, bool german) {
  if (!text.starts_with('=')) return {};
  std::string_view word = trailing_word(text);
  if (word.empty() || (word.front() >= '0' && word.front() <= '9')) return {};
  // "A1" gets no list, but a longer word such as "LOG10" does, although it too has the form of a
  // cell reference.
  if (word.size() <= 3 && tabrix_kern::parse_cell_ref(word)) return {};
  std::string upper = platform::to_upper(word);
  std::vector<std::string> names;
  for (std::string_view name : tabrix_kern::complete_function_names("")) {
    std::string shown = german ? tabrix_kern::german_function_name(name) : std::string(name);
    if (std::string_view(shown).starts_with(upper)) names.push_back(std::move(shown));
  }
  std::sort(names.begin(), names.end());
  // unique drops only equal neighbours, so the sort comes first. The cut to kMaxSuggestions waits
  // until after the single-match test, which needs the full list.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (names.empty() || (names.size() == 1 && names.front() == upper)) return {};
  if (names.size() > kMaxSuggestions) names.resize(kMaxSuggestions);
  return names;
}

std::string apply_suggestion(std::string_view text, std::string_view name) {
  // The word is a suffix of the text, so its length gives the cut: "=1+su" with SUM becomes
  // "=1+SUM(".
  std::string out(text.substr(0, text.size() - trailing_word(text).size()));
  out += name;
  out += '(';
  return out;
}

// The call form with English parameter names outside German: German names in
// an English hint read as a fault.
std::string function_signature_text(const tabrix_kern::HelpEntry& entry) {
  return tabrix_kern::help_call_form_text(entry);
}

}  // namespace tabrix_grid
