#pragma once
// Per-element kernels of the lifted functions. A kernel gets one value per
// argument the formula supplied (an omitted trailing argument is absent) and
// gives a value or an error code; the order in which it examines its
// arguments decides which error the user sees.
//
// [SECTION] argument conversions
// [SECTION] text kernels
// [SECTION] numeric kernels

#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/base/value.hpp"

namespace tabrix_kern {

using KernelValue = std::expected<Value, ErrorCode>;

// ---------------------------------------------------------------------------
// [SECTION] argument conversions
// ---------------------------------------------------------------------------

// Numbers as they are, number texts read, booleans 1 and 0, empty the default.
std::expected<double, ErrorCode> number_arg(const Value& value, double empty_default = 0);
// Every value but an error as its display text.
std::expected<SharedText, ErrorCode> text_arg(const Value& value);

// ---------------------------------------------------------------------------
// [SECTION] text kernels
// ---------------------------------------------------------------------------

// FIND (case-sensitive, no wildcards) and SEARCH (ignores case, wildcards).
KernelValue find_kernel(std::span<const Value> args, bool search);
KernelValue exact_kernel(std::span<const Value> args);
KernelValue concatenate_kernel(std::span<const Value> args);
KernelValue value_kernel(std::span<const Value> args);
// UPPER, LOWER and the other one-argument text functions.
KernelValue text_unary_kernel(std::span<const Value> args, const std::function<std::string(std::string_view)>& transform);
// REGEXEXTRACT in its first return mode: the first match's text.
KernelValue regexextract_kernel(std::span<const Value> args);

// ---------------------------------------------------------------------------
// [SECTION] numeric kernels
// ---------------------------------------------------------------------------

// "3+4i", "3-i", "i", "2.5"; #NUM! for a part that is not finite.
KernelValue format_complex(double real, double imaginary, std::string_view suffix);
KernelValue complex_kernel(std::span<const Value> args);
// The twelve radix conversions: source and target radix 2, 8, 10 or 16.
KernelValue radix_kernel(std::span<const Value> args, int from, int to);
// PERCENTRANK over ascending data.
KernelValue percentrank_kernel(std::span<const Value> args, const std::vector<double>& sorted, bool exclusive);

}  // namespace tabrix_kern
