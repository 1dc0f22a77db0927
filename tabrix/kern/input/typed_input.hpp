#pragma once
// What typed text becomes: empty, text, boolean, error, a number with the
// format its typing implies (percent, currency, grouping, dates, times), or a
// formula. Numbers and dates are read as the calling thread's kernel
// language writes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/formula/node.hpp"

namespace tabrix_kern {

struct TypedValue {
  Value value;
  std::optional<SharedText> format;  // the implied number-format code
};
struct FormulaError {
  std::string message;  // the formula reader's message
};
using TypedInput = std::variant<TypedValue, Formula, FormulaError>;

struct NumberText {
  double value = 0;
  std::optional<std::string_view> format;  // a constant code such as "0%"
};

// The number reader of typed input, also used wherever text must be read as a
// number. None when the text is no number (the empty text included).
std::optional<NumberText> parse_number_text(std::string_view text);

// default_year: the year of a dotted date typed without one.
TypedInput parse_input(std::string_view text, std::int32_t default_year);

// Unicode white space removed at both ends.
std::string_view trim_white_space(std::string_view text);

}  // namespace tabrix_kern
