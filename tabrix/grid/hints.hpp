#pragma once
// Formula hints while a formula is typed: the call form of the function whose
// argument list the text is in, and the function names that begin with the
// word being typed. Both follow the end of the text, not the caret. The scan
// and the lists are pure; `formula_hints` (editor.hpp) shows them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/hilfe/function_help.hpp"

namespace tabrix_grid {

// Names written in front of every "(" not yet closed, innermost last; "("
// inside a string does not count. The leading "=" is skipped when present.
std::vector<std::string> open_call_names(std::string_view text);

// The help entry of the innermost open call, for a text beginning with "=";
// none without one or when the function has no help.
const tabrix_kern::HelpEntry* hinted_function(std::string_view text);

// The run of ASCII letters and digits, "." and Unicode letters and numbers at
// the end of the text.
std::string_view trailing_word(std::string_view text);

inline constexpr std::size_t kMaxSuggestions = 8;

// The names offered for the trailing word of a text beginning with "=": at
// most 8, in byte order, German names when `german`. Empty when the word is
// empty, starts with a digit, is a cell reference of at most 3 bytes, or the
// only match is the word itself.
std::vector<std::string> function_suggestions(std::string_view text, bool german);

// The text after choosing `name`: the trailing word replaced by name and "(".
std::string apply_suggestion(std::string_view text, std::string_view name);

// The call form in the interface language: German unchanged; otherwise the
// English name with the German parameter names joined by ", " (English) or
// "; " (Turkish, Polish).
std::string function_signature_text(const tabrix_kern::HelpEntry& entry);

}  // namespace tabrix_grid
