#pragma once
// Formula text to tokens, in the canonical syntax ("," between arguments,
// "." as decimal mark) or the localized one (";" and ","). Names of both
// languages are accepted in either.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tabrix/kern/base/value.hpp"

namespace tabrix_kern {

enum class TokenKind : std::uint8_t {
  Number = 0,
  String,
  Error,
  Name,
  QuotedSheet,
  Operator,
  OpenParen,
  CloseParen,
  Separator,
  Colon,
  Bang,
  OpenBrace,
  CloseBrace,
  RowSeparator,
};

struct Token {
  TokenKind kind = TokenKind::Number;
  double number = 0;                      // Number
  ErrorCode error = ErrorCode::Value;     // Error
  std::string text;                       // String, Name, QuotedSheet, Operator
  friend bool operator==(const Token&, const Token&) = default;
};

// Text without the leading "="; a message in the effective language on failure.
std::expected<std::vector<Token>, std::string> tokenize(std::string_view text, bool german_separators);

// Error names of both languages, longest first, so none shadows a longer one.
std::vector<std::pair<std::string_view, ErrorCode>> error_names_by_length();

// A decimal number with "." as mark and an optional exponent, read to the
// nearest double; an exponent beyond the range gives infinity or zero. None
// for text that is not exactly such a number (a sign is not accepted).
std::optional<double> read_decimal(std::string_view text);

}  // namespace tabrix_kern
