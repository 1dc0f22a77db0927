#pragma once
// Values to display text: the one path from a value and a number-format code
// to the text and colour a cell shows, the general number format, and the
// text a value becomes inside formulas. All follow the calling thread's
// kernel language (separators, month and weekday names, boolean and error
// names).

#include <optional>
#include <string>
#include <string_view>

#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

namespace tabrix_kern {

struct FormattedValue {
  std::string text;
  std::optional<Rgb> colour;  // only when a section with a colour was used
};

// code: the cell's number format, absent when it has none. Parsed codes are
// kept in a per-thread cache of at most 4096 entries.
FormattedValue format_value(const Value& value, std::optional<std::string_view> code);

// With `digits` significant digits (10 for cells, 15 for text in formulas).
std::string format_general_number(double x, int digits);

// Empty "", numbers in general form with 15 digits, booleans and errors by
// their names in the kernel language.
SharedText value_to_text(const Value& value);

// Test seam: how many codes the calling thread's cache holds, to prove it bounded.
std::size_t format_cache_size();

}  // namespace tabrix_kern
