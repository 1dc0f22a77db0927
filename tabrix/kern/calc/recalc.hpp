#pragma once
// Recalculation: every formula of a workbook computed once per pass with
// memoisation, cycles found where they close, array results spilled, and the
// pass repeated (at most three times) until the spill layout settles. The
// workbook is never changed; results live in a RecalcResult.

#include <cstdint>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/calc/operand.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Runs on the calling thread; deep trees need a large stack, see
// recalculate_on_large_stack.
RecalcResult recalculate(const Workbook& workbook, const RecalcResult& previous, const RecalcClock& clock);
// What a recalculation knows beyond its results, for updating them later.
struct RecalcDetails {
  CellHashMap<Operand> arrays;  // every formula that gave an array (spilled or not), by cell
  bool settled = false;         // the last pass kept the spill layout it started from
  bool split = false;           // the last pass ran on several threads
};
// The same, also filling `details` when it is not null.
RecalcResult recalculate(const Workbook& workbook, const RecalcResult& previous, const RecalcClock& clock,
                         RecalcDetails* details);
// A pass over many formulas is split among a few threads when its results
// cannot depend on the order (no cycle, no random numbers, no limit met),
// else done on the calling thread; One keeps it there always.
enum class RecalcThreads { Several, One };
RecalcResult recalculate(const Workbook& workbook, const RecalcResult& previous, const RecalcClock& clock,
                         RecalcDetails* details, RecalcThreads threads);

// The same on a thread of its own with a large stack, in the caller's kernel
// language; waits for it. Falls back to the calling thread when no thread
// can be started.
RecalcResult recalculate_on_large_stack(const Workbook& workbook, const RecalcResult& previous,
                                        const RecalcClock& clock);

// The value the application shows: the result, else the stored constant;
// empty for anything else.
Value cell_value(const RecalcResult& results, const Workbook& workbook, std::uint64_t sheet, std::uint32_t row,
                 std::uint32_t col);

// The memoised evaluation of one formula cell, and its core.
Operand evaluate_cell(EvalContext& ctx, const CellKey& key, const Formula& formula);
Operand evaluate_cell_formula(EvalContext& ctx, const CellKey& key, const Formula& formula);

}  // namespace tabrix_kern
