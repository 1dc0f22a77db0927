#pragma once
// The two steps every function that takes a callable shares: turning an
// argument into a LAMBDA value, and turning what a call returned into the
// one value that stands in a result cell.

#include <cstddef>
#include <expected>

#include "tabrix/kern/calc/eval.hpp"

namespace tabrix_kern::functions {

// A LAMBDA value, or the bare name of a built-in function wrapped as a
// LAMBDA of `parameters` parameters that calls it; otherwise the error the
// argument evaluated to, else #VALUE!.
std::expected<LambdaPtr, ErrorCode> lambda_argument(EvalContext& ctx, const Node& node, std::size_t parameters);

// An array of more than one value gives #CALC!; anything else its scalar.
Value lambda_result_value(EvalContext& ctx, const Operand& result);

}  // namespace tabrix_kern::functions
