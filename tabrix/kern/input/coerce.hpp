#pragma once
// The coercions of a value to a boolean and to a number that the evaluator
// and the function library apply to operands.

#include <expected>

#include "tabrix/kern/base/value.hpp"

namespace tabrix_kern {

// Empty false, numbers true unless 0 (NaN is true), the words TRUE/WAHR and
// FALSE/FALSCH in any case, other text #VALUE!, an error its own code.
std::expected<bool, ErrorCode> value_to_bool(const Value& value);
// Empty 0, booleans 1 and 0, text through parse_number_text or #VALUE!.
std::expected<double, ErrorCode> value_to_number(const Value& value);

}  // namespace tabrix_kern
