#pragma once
// Element iteration: the traversals through which every array function
// walks its arrays, with #N/A for positions outside an array, and the
// lifting driver that runs a scalar kernel over arrays with broadcasting.
//
// [SECTION] element access and gathers
// [SECTION] row and column copies, stacking, fills
// [SECTION] lifting

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/calc/operand.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] element access and gathers
// ---------------------------------------------------------------------------

// The one filler for positions outside an array.
const Value& na_filler();

// Element (r, c) of an argument under broadcasting: a single row repeats
// down, a single column across; other positions outside give #N/A.
const Value& broadcast_get(const ValueArray& array, std::uint64_t r, std::uint64_t c);
// One value per argument array at (r, c); `out` is reused between positions.
void collect_broadcast_elements(std::span<const ArrayPtr> arrays, std::uint64_t r, std::uint64_t c,
                                std::vector<Value>& out);
// MAP's gather: plain access, no broadcasting.
std::vector<Operand> map_array_elements(std::span<const ArrayPtr> arrays, std::uint64_t r, std::uint64_t c);

// FILTER's kept indices: rows when `rows` (include element (i, 0)), else
// columns (element (0, i)); only a conversion to TRUE keeps an index.
std::vector<std::uint32_t> filter_include_iter(const ValueArray& include, std::uint32_t count, bool rows);

// ---------------------------------------------------------------------------
// [SECTION] row and column copies, stacking, fills
// ---------------------------------------------------------------------------

// VSTACK's rows: every argument's rows, each padded with #N/A to the widest
// argument; none when the result would be too large.
std::optional<ArrayPtr> stack_rows(std::span<const ArrayPtr> arrays);
// EXPAND: rows × cols from the source, the pad value elsewhere.
std::optional<ArrayPtr> expand_fill(const ValueArray& source, std::uint64_t rows, std::uint64_t cols,
                                    const Value& pad);
// WRAPROWS: the vector's values row by row, the pad value after them.
std::optional<ArrayPtr> wrap_fill(std::span<const Value> vector, std::uint64_t rows, std::uint64_t cols,
                                  const Value& pad);
// ARRAYTOTEXT's strict form: one literal node per value, the omitted-argument
// node for an empty value.
std::vector<std::vector<Node>> arraytotext_rows(const ValueArray& array);

// ---------------------------------------------------------------------------
// [SECTION] lifting
// ---------------------------------------------------------------------------

using KernelResult = std::expected<Value, ErrorCode>;
using Kernel = FunctionRef<KernelResult(std::span<const Value>)>;

// Evaluates every argument; a single call runs the kernel once and gives a
// scalar, an array call gives the largest rows × the largest columns with
// one kernel result (or error value) per position.
Operand lift(EvalContext& ctx, std::span<const Node> args, Kernel kernel);
// The same over operands already evaluated.
Operand lift_operands(EvalContext& ctx, std::span<const Operand> operands, Kernel kernel);

}  // namespace tabrix_kern
