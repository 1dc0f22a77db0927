#pragma once
// Handlers defined outside functions.cpp, for its registration list.

#include <span>
#include <vector>

#include "tabrix/kern/calc/context.hpp"

namespace tabrix_kern::handlers {

// The numbers of the value range (the first range when absent) at the
// positions every (range, criterion) pair accepts, in position order.
std::vector<double> matching_numbers(EvalContext& ctx, std::span<const Node> pair_args, const Node* value_node);

Operand countifs(EvalContext& ctx, std::span<const Node> args);  // COUNTIF, COUNTIFS
Operand sumif(EvalContext& ctx, std::span<const Node> args);
Operand sumifs(EvalContext& ctx, std::span<const Node> args);
Operand find(EvalContext& ctx, std::span<const Node> args);
Operand search(EvalContext& ctx, std::span<const Node> args);
Operand exact(EvalContext& ctx, std::span<const Node> args);
Operand concatenate(EvalContext& ctx, std::span<const Node> args);
Operand value(EvalContext& ctx, std::span<const Node> args);
Operand upper(EvalContext& ctx, std::span<const Node> args);
Operand lower(EvalContext& ctx, std::span<const Node> args);
Operand complex(EvalContext& ctx, std::span<const Node> args);
template <int From, int To>
Operand radix(EvalContext& ctx, std::span<const Node> args);
template <bool Exclusive>
Operand percentrank(EvalContext& ctx, std::span<const Node> args);

}  // namespace tabrix_kern::handlers
