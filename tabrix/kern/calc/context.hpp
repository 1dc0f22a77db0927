#pragma once
// The state of one recalculation pass (EvalContext) and what a recalculation
// hands back to the application (RecalcResult).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tabrix/kern/calc/cell_map.hpp"
#include "tabrix/kern/calc/operand.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// The caller's input for the volatile functions.
struct RecalcClock {
  double now = 0;          // date serial read by NOW; TODAY takes its integer part
  std::uint64_t seed = 0;  // start of the random numbers of every pass
};

struct SpillAnchor {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  friend bool operator==(const SpillAnchor&, const SpillAnchor&) = default;
};

// Every cell covered by a spilled array except its anchor, ordered so that one
// sheet's entries can be scanned as a range.
using SpillCover = std::map<CellKey, SpillAnchor>;

struct RecalcResult {
  std::vector<CellKey> circular;          // cells found in progress when read again, in order found
  CellTable<Value> values;                // formula cells and spilled cells
  CellHashMap<Area> spill_areas;          // by anchor, for arrays larger than one cell
  SpillCover spill_cover;
  // Formulas without the older meaning that took a whole range where that
  // meaning takes one value: saved marked as dynamic arrays.
  CellHashMap<char> dynamic_marks;

  std::optional<Area> spill_area_at(const CellKey& key) const;
  // The areas arrays spill into on one sheet.
  std::vector<Area> spill_areas_of(std::size_t sheet) const;
  std::optional<SpillAnchor> spill_anchor_of(const CellKey& key) const;
  const Value* value_at(const CellKey& key) const { return values.find(key); }
};

// A memo entry: the pending marker while the cell is being evaluated, else
// its normalised operand (a scalar or an array).
struct MemoEntry {
  Operand operand;
  bool pending = false;
  bool dynamic_use = false;  // see EvalContext::dynamic_uses
};

// Native nesting of cell evaluations; deeper chains continue on an explicit stack.
inline constexpr std::uint64_t kMaxCellNesting = 64;
// Nested applications of LAMBDA values.
inline constexpr std::uint64_t kMaxLambdaDepth = 256;
// Nested expression evaluations of every kind (operators, calls, names,
// lambdas) inside one pass: a bound on native recursion so that chains of
// defined names or lambdas give #NUM! instead of overflowing the stack.
inline constexpr std::uint32_t kMaxEvalNesting = 50000;
// Expression evaluations one cell's formula may make (the cells it reads
// have their own allowance): a formula from a file that would run for hours,
// such as names each using the next one twice, gives #NUM! instead.
inline constexpr std::uint64_t kMaxFormulaWork = std::uint64_t(1) << 24;
// What evaluating a defined name costs of that allowance beyond its tree:
// folding, look-ups and the cycle bookkeeping weigh about as much.
inline constexpr std::uint64_t kDefinedNameWork = 64;

struct EvalContext {
  const Workbook& workbook;
  const SpillCover& spill_cover;
  CellTable<MemoEntry> memo;
  std::optional<CellKey> request;
  std::vector<CellKey> circular;
  CellHashMap<char> circular_seen;
  std::uint64_t depth = 0;
  CellKey current;
  std::vector<Binding> scope;
  std::vector<std::string> name_stack;
  std::uint64_t lambda_depth = 0;
  std::uint32_t eval_nesting = 0;
  std::unordered_map<std::string, std::uint64_t> sheet_index;
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> extent_cache;
  std::unordered_map<std::string, std::size_t> defined_names;  // lower-cased name -> first index in list order
  std::unordered_set<std::string> names_in_progress;          // the entries of name_stack
  // Results of defined names evaluated with an empty local scope, by name
  // index and calling sheet, for names whose result did not depend on the
  // calling cell or on the state of evaluation.
  std::unordered_map<std::uint64_t, Operand> name_cache;
  // Raised on every read of the calling cell's row or column and every
  // random draw: a result computed meanwhile is not cached.
  std::uint64_t context_reads = 0;
  // Raised whenever a result depends on what is in progress (a cycle closed,
  // a cell postponed, a nesting or work limit reached).
  std::uint64_t unstable = 0;
  // The part of `unstable` that postponed cells raised: a postponed cell is
  // evaluated again, so its result does not depend on the order.
  std::uint64_t postponed = 0;
  // An update of earlier results: formula cells not in `dirty` read their
  // result from `prior` (and, for arrays, `prior_arrays`) instead of being
  // evaluated again. All null in a full pass.
  const RecalcResult* prior = nullptr;
  const CellTable<char>* dirty = nullptr;
  const CellHashMap<Operand>* prior_arrays = nullptr;
  std::uint64_t work_left = kMaxFormulaWork;  // of the formula being evaluated
  // The offsets by which the shared tree being evaluated is moved
  // (Formula::row_shift, col_shift); 0 for trees of their own.
  std::int64_t row_shift = 0;
  std::int64_t col_shift = 0;
  // Inside a defined name: its relative references are stored relative to
  // A1 and taken relative to the calling cell (the shifts are its row and
  // column), wrapping at the sheet's edges as the file format has it.
  bool shift_wraps = false;
  // The formula being evaluated keeps the meaning of files from before
  // dynamic arrays (Formula::legacy).
  bool legacy = false;
  // Inside an argument that a function reads as an array (SUMPRODUCT's, a
  // lookup's table): ranges stay whole there under either meaning.
  bool array_mode = false;
  // The arguments of the innermost call and which of them the function reads
  // as arrays (bit i for argument i, the last bit for every later one).
  const Node* call_args = nullptr;
  std::size_t call_arg_count = 0;
  std::uint32_t call_array_args = 0;
  std::uint32_t call_single_args = 0;  // the arguments that take one value
  // Places where the formula being evaluated took a whole range where the
  // older meaning takes one value: such a formula is saved marked as a
  // dynamic array.
  std::uint64_t dynamic_uses = 0;
  double now = 0;
  std::uint64_t rand_state = 1;
  // The function library's caches for this pass (materialised lookup ranges
  // and their indexes); opaque here, dropped with the context.
  std::shared_ptr<void> function_cache;
  // Set by a pass that splits the work among threads: once this context's
  // memo holds more than `memo_limit` cells, or another thread gave up, no
  // further cell is evaluated and the pass is done again on one thread.
  std::atomic<bool>* give_up = nullptr;
  std::size_t memo_limit = 0;
  // Also in such a pass: once the memo holds more than `top_limit` cells,
  // the cell computed at the top (not one it reads) reads far into the
  // other threads' cells, as a sum over all of them does; `abandoned` is
  // raised, nothing more is computed, and the pass undoes the cell's work
  // and leaves it to its end.
  std::size_t top_limit = SIZE_MAX;
  bool abandoned = false;

  EvalContext(const Workbook& workbook, const SpillCover& spill_cover, const RecalcClock& clock);
  EvalContext(const EvalContext&) = delete;
  EvalContext& operator=(const EvalContext&) = delete;

  // The value of a cell during evaluation, computing its formula on demand.
  Value cell_value(std::uint64_t sheet, std::uint32_t row, std::uint32_t col);
  // The same for a cell whose stored record (or its absence, null) the
  // caller holds already, as a walk over a range does: no look-up in the
  // sheet's cell map.
  Value cell_value(std::uint64_t sheet, std::uint32_t row, std::uint32_t col, const SheetCell* stored);
  void push_binding(SharedText name, Operand value) { scope.push_back({std::move(name), std::move(value)}); }
  void truncate_scope(std::size_t length) {
    if (scope.size() > length) scope.resize(length);
  }
  // One xorshift step; a uniform number in [0, 1).
  double next_random();
  // The cell whose formula is evaluated, for handlers that depend on where
  // they are (ROW(), COLUMN(), implicit intersection); marks the result as
  // tied to that cell.
  const CellKey& calling_cell() {
    ++context_reads;
    return current;
  }
  // Last row and column of the sheet's used extent, spilled cells included;
  // computed once per sheet and pass.
  std::pair<std::uint32_t, std::uint32_t> used_extent(std::uint64_t sheet);

 private:
  // A cell not in the memo, by its stored record: a constant, a formula
  // taken from `prior` or computed now, or a spilled value.
  Value unmemoised_value(const CellKey& key, const SheetCell* cell);
  // The stored record of a cell (null: none), through a small cache of the
  // last ones looked up: a constant that many formulas read ($G$1) is found
  // in the sheet's map once. The workbook does not change during a pass.
  const SheetCell* stored_cell(const CellKey& key);
  struct StoredLookup {
    CellKey key;
    const SheetCell* cell = nullptr;
    bool used = false;
  };
  std::array<StoredLookup, 64> stored_lookups_{};
};

}  // namespace tabrix_kern
