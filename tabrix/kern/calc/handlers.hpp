#pragma once
// Handlers defined outside functions.cpp, for its registration list.

#include <span>

#include "tabrix/kern/calc/context.hpp"

namespace tabrix_kern::handlers {

Operand countifs(EvalContext& ctx, std::span<const Node> args);  // COUNTIF, COUNTIFS
Operand sumif(EvalContext& ctx, std::span<const Node> args);
Operand sumifs(EvalContext& ctx, std::span<const Node> args);

}  // namespace tabrix_kern::handlers
