#pragma once
// Tokens to formula tree: precedence climbing over a primary parser for
// literals, references, calls, parentheses and array constants.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/formula/node.hpp"
#include "tabrix/kern/formula/tokenizer.hpp"

namespace tabrix_kern {

// The read position over a token list. `level` counts the parser's own
// nesting, which is bounded by kMaxFormulaDepth.
struct TokenCursor {
  const std::vector<Token>* tokens = nullptr;
  std::size_t pos = 0;
  int level = 0;

  const Token* peek(std::size_t ahead = 0) const {
    return pos + ahead < tokens->size() ? &(*tokens)[pos + ahead] : nullptr;
  }
  bool at_end() const { return pos >= tokens->size(); }
};

// One leading "=" is dropped; the text is tokenized and parsed whole.
std::expected<Formula, std::string> parse_formula(std::string_view text, bool german_separators);
// The same checks, without dropping "=".
std::expected<Node, std::string> parse_formula_tree(std::string_view text, bool german_separators);
// For formulas read from files (canonical syntax): drops one "=".
std::expected<Formula, std::string> parse_stored_formula(std::string_view text, bool german_separators);

// One expression from the cursor on, with operators of at least this binding
// power. The syntax check of the cell editor calls it after `tokenize`.
std::expected<Node, std::string> parse_binary(TokenCursor& cursor, int min_power);

}  // namespace tabrix_kern
