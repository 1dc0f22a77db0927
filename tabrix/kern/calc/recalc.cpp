// Recalculation passes, on-demand cell evaluation and spilling.
//
// [SECTION] context
// [SECTION] cell evaluation
// [SECTION] spilling
// [SECTION] recalculate

#include "tabrix/kern/calc/recalc.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "shared/platform/log.hpp"
#include "shared/platform/threads.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/eval.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] context
// ---------------------------------------------------------------------------

EvalContext::EvalContext(const Workbook& wb, const SpillCover& cover, const RecalcClock& clock)
    : workbook(wb), spill_cover(cover), now(clock.now), rand_state(clock.seed | 1) {
  for (std::size_t i = 0; i < wb.sheets.size(); ++i) sheet_index.emplace(lower_full(wb.sheets[i].name), i);
  defined_names.reserve(wb.names.size());
  for (std::size_t i = 0; i < wb.names.size(); ++i) defined_names.emplace(lower_full(wb.names[i].name), i);
}

double EvalContext::next_random() {
  ++context_reads;
  rand_state ^= rand_state << 13;
  rand_state ^= rand_state >> 7;
  rand_state ^= rand_state << 17;
  return double(rand_state >> 11) * 0x1.0p-53;
}

std::pair<std::uint32_t, std::uint32_t> EvalContext::used_extent(std::uint64_t sheet) {
  if (auto it = extent_cache.find(sheet); it != extent_cache.end()) return it->second;
  std::pair<std::uint32_t, std::uint32_t> extent{0, 0};
  if (sheet < workbook.sheets.size()) {
    if (auto area = workbook.sheets[sheet].used_area()) extent = {area->r1, area->c1};
  }
  for (auto it = spill_cover.lower_bound(CellKey{sheet, 0, 0}); it != spill_cover.end() && it->first.sheet == sheet;
       ++it) {
    extent.first = std::max(extent.first, it->first.row);
    extent.second = std::max(extent.second, it->first.col);
  }
  extent_cache.emplace(sheet, extent);
  return extent;
}

namespace {

const Formula* formula_at(const Workbook& wb, const CellKey& key) {
  if (key.sheet >= wb.sheets.size()) return nullptr;
  const SheetCell* cell = wb.sheets[key.sheet].cells.get(Pos{key.row, key.col});
  if (!cell) return nullptr;
  const Formula* f = cell->content.formula();
  return f && f->has_tree() ? f : nullptr;
}

}  // namespace

namespace {

Value first_element(EvalContext& ctx, const Operand& result) {
  if (const ArrayPtr* a = result.array()) {
    if ((*a)->rows == 0 || (*a)->cols == 0) return Value::error(ErrorCode::NA);
    return (*a)->at_ref(0, 0);
  }
  return to_scalar(ctx, result);
}

}  // namespace

namespace {

// A cell found in the memo: its result, or the cycle that reads it while it
// is in progress.
Value memoised_value(EvalContext& ctx, const CellKey& key, const MemoEntry& entry) {
  if (!entry.pending) return first_element(ctx, entry.operand);
  static const Formula unused;
  return first_element(ctx, evaluate_cell(ctx, key, unused));  // records the cycle
}

}  // namespace

Value EvalContext::cell_value(std::uint64_t sheet, std::uint32_t row, std::uint32_t col) {
  if (sheet >= workbook.sheets.size()) return Value::error(ErrorCode::Ref);
  // Only formula cells enter the memo: a cell found there needs no look-up
  // in the sheet's cell map.
  const CellKey key{sheet, row, col};
  if (const MemoEntry* entry = memo.find(key)) return memoised_value(*this, key, *entry);
  return unmemoised_value(key, stored_cell(key));
}

const SheetCell* EvalContext::stored_cell(const CellKey& key) {
  StoredLookup& slot = stored_lookups_[hash_cell_key(key) % stored_lookups_.size()];
  if (!slot.used || slot.key != key) slot = {key, workbook.sheets[key.sheet].cells.get(Pos{key.row, key.col}), true};
  return slot.cell;
}

Value EvalContext::cell_value(std::uint64_t sheet, std::uint32_t row, std::uint32_t col, const SheetCell* stored) {
  if (sheet >= workbook.sheets.size()) return Value::error(ErrorCode::Ref);
  const CellKey key{sheet, row, col};
  if (const MemoEntry* entry = memo.find(key)) return memoised_value(*this, key, *entry);
  return unmemoised_value(key, stored);
}

Value EvalContext::unmemoised_value(const CellKey& key, const SheetCell* cell) {
  const std::uint64_t sheet = key.sheet;
  const std::uint32_t row = key.row, col = key.col;
  if (cell) {
    if (const Formula* f = cell->content.formula()) {
      if (!f->has_tree()) return Value();
      if (prior && !dirty->find(key)) {
        if (const Operand* array = prior_arrays->find(key)) return first_element(*this, *array);
        const Value* v = prior->values.find(key);
        return v ? *v : Value();
      }
      return first_element(*this, evaluate_cell(*this, key, *f));
    }
    if (!cell->content.value().is_empty()) return cell->content.value();
  }
  auto it = spill_cover.find(CellKey{sheet, row, col});
  if (it == spill_cover.end()) return Value();
  CellKey anchor{sheet, it->second.row, it->second.col};
  if (prior && !dirty->find(anchor)) {
    const Value* v = prior->values.find(key);
    return v ? *v : Value();
  }
  const Formula* formula = formula_at(workbook, anchor);
  if (!formula) return Value();
  Operand result = evaluate_cell(*this, anchor, *formula);
  if (const ArrayPtr* a = result.array()) return (*a)->at(row - anchor.row, col - anchor.col);
  return Value();
}

// ---------------------------------------------------------------------------
// [SECTION] cell evaluation
// ---------------------------------------------------------------------------

namespace {

// A legacy array formula's result as its area shows it: one value fills every
// cell, a single row or column repeats along the other direction, and cells
// the result has no element for show #N/A. A one-cell area shows the first
// element.
Operand fill_array_area(EvalContext& ctx, const Operand& result, std::uint32_t rows, std::uint32_t cols) {
  ArrayPtr array;
  switch (result.kind()) {
    case OperandKind::Array: array = *result.array(); break;
    case OperandKind::Ref: {
      const RefOperand& ref = *result.ref();
      array = ref.single_cell() ? ValueArray::single(ctx.cell_value(ref.sheet, ref.area.r0, ref.area.c0))
                                : collect_range_materialise(ctx, ref.sheet, ref.area);
      break;
    }
    case OperandKind::Lambda: array = ValueArray::single(Value::error(ErrorCode::Calc)); break;
    case OperandKind::Scalar: array = ValueArray::single(*result.scalar()); break;
  }
  const ValueArray& a = *array;
  auto element = [&](std::uint32_t r, std::uint32_t c) {
    const std::uint32_t ar = a.rows == 1 ? 0 : r, ac = a.cols == 1 ? 0 : c;
    return ar < a.rows && ac < a.cols ? a.at_ref(ar, ac) : Value::error(ErrorCode::NA);
  };
  if (rows == 1 && cols == 1) return Operand(element(0, 0));
  if (!array_size_allowed(rows, cols)) return Operand::error(ErrorCode::Num);
  std::vector<Value> values;
  values.reserve(std::size_t(rows) * cols);
  for (std::uint32_t r = 0; r < rows; ++r)
    for (std::uint32_t c = 0; c < cols; ++c) values.push_back(element(r, c));
  return Operand(ValueArray::make(rows, cols, std::move(values)));
}

}  // namespace

Operand evaluate_cell_formula(EvalContext& ctx, const CellKey& key, const Formula& formula) {
  if (ctx.give_up) {
    if (ctx.memo.size() > ctx.memo_limit) ctx.give_up->store(true, std::memory_order_relaxed);
    if (ctx.give_up->load(std::memory_order_relaxed)) return Operand::error(ErrorCode::Calc);  // never used
    if (ctx.memo.size() > ctx.top_limit) ctx.abandoned = true;
    if (ctx.abandoned) {
      ++ctx.unstable;  // nothing computed meanwhile is kept, names included
      return Operand::error(ErrorCode::Calc);  // undone
    }
  }
  if (ctx.request || ctx.depth >= kMaxCellNesting) {
    if (!ctx.request) ctx.request = key;
    ++ctx.unstable;
    ++ctx.postponed;
    return Operand::error(ErrorCode::Calc);  // placeholder, never memoised
  }
  ctx.memo.insert_or_assign(key, MemoEntry{Operand(), true});
  CellKey saved_current = ctx.current;
  std::vector<Binding> saved_scope = std::move(ctx.scope);
  ctx.scope.clear();
  ctx.current = key;
  ++ctx.depth;
  // The cell's own formula has its own allowance and its own calling cell:
  // what it reads of its position does not tie the caller's result.
  const std::uint64_t saved_work = std::exchange(ctx.work_left, kMaxFormulaWork);
  const std::uint64_t saved_reads = ctx.context_reads;
  const bool saved_legacy = std::exchange(ctx.legacy, formula.legacy);
  const bool saved_mode = std::exchange(ctx.array_mode, false);
  const Node* saved_args = std::exchange(ctx.call_args, nullptr);
  const std::size_t saved_count = std::exchange(ctx.call_arg_count, 0);
  const std::uint32_t saved_mask = std::exchange(ctx.call_array_args, 0);
  const std::uint32_t saved_single = std::exchange(ctx.call_single_args, 0);
  const std::uint64_t saved_uses = std::exchange(ctx.dynamic_uses, 0);
  const std::int64_t saved_row_shift = std::exchange(ctx.row_shift, formula.row_shift);
  const std::int64_t saved_col_shift = std::exchange(ctx.col_shift, formula.col_shift);

  Operand result = evaluate(ctx, *formula.shared_tree);
  if (formula.array.fills_area()) result = fill_array_area(ctx, result, formula.array.rows, formula.array.cols);
  switch (result.kind()) {
    case OperandKind::Array: {
      const ValueArray& a = **result.array();
      // The older meaning shows an array's first element and never spills.
      if ((a.rows == 1 && a.cols == 1) || (formula.legacy && a.rows > 0 && a.cols > 0))
        result = Operand(a.at_ref(0, 0));
      break;
    }
    case OperandKind::Ref: {
      RefOperand ref = *result.ref();
      if (ref.single_cell())
        result = Operand(ctx.cell_value(ref.sheet, ref.area.r0, ref.area.c0));
      else if (formula.legacy)
        result = Operand(to_scalar(ctx, result));  // meets the cell's row or column
      else
        result = Operand(collect_range_materialise(ctx, ref.sheet, ref.area));
      // A formula whose result is an empty cell shows and keeps 0, as other
      // spreadsheets cache it; the empty value stays where a function reads
      // the cell itself (ISBLANK(B1), B1&"") and in spilled ranges.
      if (const Value* v = result.scalar(); v && v->is_empty()) result = Operand(Value::number(0));
      break;
    }
    case OperandKind::Lambda: result = Operand::error(ErrorCode::Calc); break;
    case OperandKind::Scalar: break;
  }

  const bool dynamic_use = ctx.dynamic_uses > 0;
  --ctx.depth;
  ctx.work_left = saved_work;
  ctx.context_reads = saved_reads;
  ctx.current = saved_current;
  ctx.scope = std::move(saved_scope);
  ctx.legacy = saved_legacy;
  ctx.array_mode = saved_mode;
  ctx.call_args = saved_args;
  ctx.call_arg_count = saved_count;
  ctx.call_array_args = saved_mask;
  ctx.call_single_args = saved_single;
  ctx.dynamic_uses = saved_uses;
  ctx.row_shift = saved_row_shift;
  ctx.col_shift = saved_col_shift;
  if (ctx.request)
    ctx.memo.erase(key);  // evaluated again once the postponed cell is known
  else
    ctx.memo.insert_or_assign(key, MemoEntry{result, false, dynamic_use});
  return result;
}

Operand evaluate_cell(EvalContext& ctx, const CellKey& key, const Formula& formula) {
  if (const MemoEntry* entry = ctx.memo.find(key)) {
    if (!entry->pending) return entry->operand;
    ++ctx.unstable;
    if (!ctx.circular_seen.find(key)) {
      ctx.circular_seen.insert_or_assign(key, 1);
      ctx.circular.push_back(key);
    }
    return Operand::error(ErrorCode::Circ);
  }
  if (ctx.depth > 0) return evaluate_cell_formula(ctx, key, formula);

  // Depth 0: chains deeper than the native bound continue here, one
  // postponed cell at a time, on an explicit stack.
  std::vector<CellKey> stack;
  CellKey in_hand = key;
  Operand last = evaluate_cell_formula(ctx, key, formula);
  for (;;) {
    if (ctx.request) {
      CellKey next = *ctx.request;
      ctx.request.reset();
      ctx.memo.insert_or_assign(in_hand, MemoEntry{Operand(), true});
      stack.push_back(in_hand);
      in_hand = next;
    } else if (stack.empty()) {
      return last;
    } else {
      in_hand = stack.back();
      stack.pop_back();
      ctx.memo.erase(in_hand);
    }
    if (in_hand == key) {
      last = evaluate_cell_formula(ctx, in_hand, formula);
    } else if (const Formula* own = formula_at(ctx.workbook, in_hand)) {
      last = evaluate_cell_formula(ctx, in_hand, *own);
    } else {
      last = Operand(Value());
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] spilling
// ---------------------------------------------------------------------------

namespace {

// Whether any stored non-empty cell of the sheet (other than the anchor) or
// any cell already covered in this pass lies in the area.
bool spill_blocked(const Workbook& wb, const SpillCover& taken, std::uint64_t sheet, const Area& area) {
  const CellMap& cells = wb.sheets[sheet].cells;
  auto it = cells.lower_bound(Pos{area.r0, area.c0});
  while (it != cells.end() && it->first.row <= area.r1) {
    Pos p = it->first;
    if (p.col < area.c0) {
      it = cells.lower_bound(Pos{p.row, area.c0});
      continue;
    }
    if (p.col > area.c1) {
      if (p.row >= area.r1) break;
      it = cells.lower_bound(Pos{p.row + 1, area.c0});
      continue;
    }
    if (!(p.row == area.r0 && p.col == area.c0) && !it->second.content.is_empty()) return true;
    ++it;
  }
  // Seek row by row to the area's columns: cells taken by a wide array
  // beside the area are not walked one by one.
  for (std::uint32_t r = area.r0;;) {
    auto it = taken.lower_bound(CellKey{sheet, r, area.c0});
    if (it == taken.end() || it->first.sheet != sheet || it->first.row > area.r1) return false;
    if (it->first.row == r && it->first.col <= area.c1) return true;
    r = it->first.row == r ? r + 1 : it->first.row;
    if (r > area.r1) return false;
  }
}

void enter_result(RecalcResult& result, const Workbook& wb, EvalContext& ctx, const CellKey& key,
                  const Operand& operand) {
  const ArrayPtr* array = operand.array();
  if (!array) {
    result.values.insert_or_assign(key, to_scalar(ctx, operand));
    return;
  }
  const ValueArray& a = **array;
  std::uint64_t rows = a.rows, cols = a.cols;
  bool fits = rows >= 1 && cols >= 1 && key.row + rows <= kMaxRows && key.col + cols <= kMaxCols;
  Area area{key.row, key.col, std::uint32_t(key.row + (rows ? rows - 1 : 0)),
            std::uint32_t(key.col + (cols ? cols - 1 : 0))};
  if (!fits || spill_blocked(wb, result.spill_cover, key.sheet, area)) {
    result.values.insert_or_assign(key, Value::error(rows == 0 ? ErrorCode::Calc : ErrorCode::Spill));
    return;
  }
  for (std::uint32_t r = area.r0; r <= area.r1; ++r)
    for (std::uint32_t c = area.c0; c <= area.c1; ++c) {
      CellKey at{key.sheet, r, c};
      result.values.insert_or_assign(at, a.at_ref(r - area.r0, c - area.c0));
      if (at != key) result.spill_cover.emplace(at, SpillAnchor{key.row, key.col});
    }
  if (rows * cols > 1) result.spill_areas.insert_or_assign(key, area);
}

}  // namespace

std::optional<Area> RecalcResult::spill_area_at(const CellKey& key) const {
  if (const Area* a = spill_areas.find(key)) return *a;
  return std::nullopt;
}

std::vector<Area> RecalcResult::spill_areas_of(std::size_t sheet) const {
  std::vector<Area> out;
  spill_areas.for_each([&](const CellKey& anchor, const Area& area) {
    if (anchor.sheet == sheet) out.push_back(area);
  });
  return out;
}

std::optional<SpillAnchor> RecalcResult::spill_anchor_of(const CellKey& key) const {
  auto it = spill_cover.find(key);
  if (it == spill_cover.end()) return std::nullopt;
  return it->second;
}

// ---------------------------------------------------------------------------
// [SECTION] recalculate
// ---------------------------------------------------------------------------

RecalcResult recalculate(const Workbook& workbook, const RecalcResult& previous, const RecalcClock& clock) {
  return recalculate(workbook, previous, clock, nullptr);
}

namespace {

// Below this many formulas one thread computes the pass.
constexpr std::size_t kParallelFormulas = std::size_t(1) << 15;
constexpr std::size_t kMaxPassThreads = 4;

// The formula cells in cell order from `first` on, until `until` (null: to
// the end); fn returns false to stop.
template <class Fn>
void for_each_formula_from(const Workbook& workbook, const CellKey& first, const CellKey* until, Fn&& fn) {
  for (std::size_t s = first.sheet; s < workbook.sheets.size(); ++s) {
    const CellMap& cells = workbook.sheets[s].cells;
    auto it = s == first.sheet ? cells.lower_bound(Pos{first.row, first.col}) : cells.begin();
    for (; it != cells.end(); ++it) {
      const CellKey key{s, it->first.row, it->first.col};
      if (until && !(key < *until)) return;
      const Formula* f = it->second.content.formula();
      if (f && f->has_tree() && !fn(key, *f)) return;
    }
  }
}

// Every kStartSpacing-th formula cell in cell order, noted while they are
// counted: a pass split among threads starts its runs there (each within
// that many formulas of an even share) without walking the cells again.
constexpr std::size_t kStartSpacing = 1024;
struct StartMarks {
  std::vector<CellKey> keys;
  std::size_t counted = 0;  // the formula cells counted
};

// A run's results taken from its context's memo on the run's own thread,
// in cell order, when each is one value: collected one after another on a
// single thread, the memo entries of all runs come from other processors'
// caches and main memory one miss at a time. The memo goes with it.
struct RunValues {
  bool taken = false;
  std::vector<std::pair<CellKey, Value>> cells;  // every formula cell of the run but the deferred
  std::vector<std::size_t> dynamic;              // indexes into cells whose formula made a dynamic use
  // Cells that read far into the other runs, in cell order: computed at the
  // end of the pass from the runs' results (kept also when `taken` is not).
  std::vector<CellKey> deferred;
};

// A run gives up once this many of its cells had to be deferred: a chain
// through the whole sheet defers one cell after another.
constexpr std::size_t kMaxDeferredCells = 8;

// One pass split among threads, each computing a run of formula cells in
// cell order with a context of its own (a cell another run reads is
// computed again there). A cell's result depends only on the workbook, the
// layout and the clock as long as no cycle closes, nothing draws random
// numbers and no limit is met: then every context holds what one pass on
// one thread gives. The contexts (run i from starts[i]), or none when that
// cannot be promised or the runs read too much of each other; `runs`, what
// each run's thread took of its results.
std::vector<std::unique_ptr<EvalContext>> parallel_pass(const Workbook& workbook, const SpillCover& layout,
                                                        const RecalcClock& clock, std::size_t formula_count,
                                                        const StartMarks& marks, std::vector<CellKey>& starts,
                                                        std::vector<RunValues>& runs) {
  std::vector<std::unique_ptr<EvalContext>> contexts;
  const std::size_t threads = std::min<std::size_t>(kMaxPassThreads, std::thread::hardware_concurrency());
  if (threads < 2 || formula_count < kParallelFormulas || marks.keys.empty()) return contexts;
  const std::size_t run = (marks.counted + threads - 1) / threads;
  starts.clear();
  for (std::size_t t = 0; t < threads; ++t) {
    const CellKey& key = marks.keys[std::min(t * run / kStartSpacing, marks.keys.size() - 1)];
    if (starts.empty() || starts.back() < key) starts.push_back(key);
  }
  if (starts.size() < 2) return contexts;
  std::atomic<bool> give_up{false};
  for (std::size_t t = 0; t < starts.size(); ++t) {
    contexts.push_back(std::make_unique<EvalContext>(workbook, layout, clock));
    EvalContext& ctx = *contexts.back();
    ctx.memo.reserve(run + run / 8);
    // A run that must compute much of the others' cells first (a chain
    // through the whole sheet) is better left to one thread.
    ctx.give_up = &give_up;
    ctx.memo_limit = run + run / 2 + 4096;
  }
  runs.assign(starts.size(), RunValues());
  const auto language = ui_language();
  auto compute = [&](std::size_t t) {
    ScopedUiLanguage scoped(language);
    EvalContext& ctx = *contexts[t];
    const CellKey* until = t + 1 < starts.size() ? &starts[t + 1] : nullptr;
    try {
      std::vector<CellKey> deferred;
      // What one cell computed at the top may add to the memo before it
      // counts as reading far into the other runs.
      const std::size_t reach = std::max<std::size_t>(4096, run / 8);
      for_each_formula_from(workbook, starts[t], until, [&](const CellKey& key, const Formula& f) {
        if (give_up.load(std::memory_order_relaxed)) return false;
        if (ctx.memo.find(key)) return true;
        const std::size_t mark = ctx.memo.entry_count();
        const std::uint64_t unstable = ctx.unstable, postponed = ctx.postponed, reads = ctx.context_reads;
        const std::size_t cycles = ctx.circular.size();
        ctx.top_limit = ctx.memo.size() + reach;
        evaluate_cell(ctx, key, f);
        if (!ctx.abandoned) return true;
        // A sum over the other runs' cells: its work is undone here (the
        // caches built meanwhile go with it), and it is computed at the end
        // from their results instead of computing them all again.
        ctx.abandoned = false;
        ctx.memo.truncate(mark);
        ctx.unstable = unstable;
        ctx.postponed = postponed;
        ctx.context_reads = reads;
        ctx.request.reset();
        ctx.function_cache.reset();
        if (ctx.circular.size() != cycles || deferred.size() >= kMaxDeferredCells) {
          give_up.store(true);
          return false;
        }
        deferred.push_back(key);
        return true;
      });
      ctx.top_limit = SIZE_MAX;
      if (give_up.load()) return;
      // Arrays (which may spill) and cells without a final result are left
      // to the caller, who enters them in cell order with the others.
      RunValues& out = runs[t];
      out.cells.reserve(run);
      bool simple = true;
      std::size_t next_deferred = 0;
      for_each_formula_from(workbook, starts[t], until, [&](const CellKey& key, const Formula&) {
        if (next_deferred < deferred.size() && deferred[next_deferred] == key) {
          ++next_deferred;
          return true;
        }
        const MemoEntry* entry = ctx.memo.find(key);
        const Value* v = entry && !entry->pending ? entry->operand.scalar() : nullptr;
        if (!v) return simple = false;
        if (entry->dynamic_use) out.dynamic.push_back(out.cells.size());
        out.cells.emplace_back(key, *v);
        return true;
      });
      if (simple) {
        out.taken = true;
        ctx.memo = CellTable<MemoEntry>();
      } else {
        out = RunValues();
      }
      out.deferred = std::move(deferred);
    } catch (...) {
      give_up.store(true);
    }
  };
  std::vector<platform::Thread> workers;
  std::vector<std::size_t> left_over;  // runs no thread could be started for
  for (std::size_t t = 1; t < starts.size(); ++t) {
    auto started = platform::start_thread({"tabrix-calc", std::size_t(256) << 20}, [&compute, t] { compute(t); });
    if (started) workers.push_back(std::move(*started));
    else left_over.push_back(t);
  }
  compute(0);
  for (std::size_t t : left_over) compute(t);
  for (auto& w : workers) w.join();
  bool exact = !give_up.load();
  for (const auto& ctx : contexts)
    exact = exact && ctx->circular.empty() && ctx->unstable == ctx->postponed && ctx->rand_state == (clock.seed | 1);
  if (!exact) {
    contexts.clear();
    runs.clear();
  }
  for (auto& ctx : contexts) ctx->give_up = nullptr;  // the flag ends here
  return contexts;
}

}  // namespace

namespace {

// The results of a pass in cell order, run after run: each run's taken from
// its thread's list or from its context (computing there what is missing),
// then the deferred cells computed from all of them, as one thread would
// have computed them. None when the deferred cells do not allow that (an
// array, a cycle, a random number among them): the pass is then done again
// on one thread.
std::optional<RecalcResult> enter_runs(const Workbook& workbook, const SpillCover& layout, const RecalcClock& clock,
                                       std::vector<std::unique_ptr<EvalContext>>& contexts,
                                       const std::vector<CellKey>& starts, std::vector<RunValues>& runs,
                                       std::size_t formula_count, CellHashMap<Operand>* array_results) {
  RecalcResult next;
  for (auto& ctx : contexts) next.circular.insert(next.circular.end(), ctx->circular.begin(), ctx->circular.end());
  next.values.reserve(formula_count);
  if (array_results) *array_results = CellHashMap<Operand>();
  std::vector<CellKey> deferred;
  for (const RunValues& run : runs) deferred.insert(deferred.end(), run.deferred.begin(), run.deferred.end());
  // The arrays the deferred cells may read, as the update keeps them.
  CellHashMap<Operand> arrays;
  for (std::size_t owner = 0; owner < starts.size(); ++owner) {
    if (!runs.empty() && runs[owner].taken) {
      RunValues& taken = runs[owner];
      std::size_t next_dynamic = 0;
      for (std::size_t i = 0; i < taken.cells.size(); ++i) {
        auto& [key, value] = taken.cells[i];
        if (next_dynamic < taken.dynamic.size() && taken.dynamic[next_dynamic] == i) {
          next.dynamic_marks.insert_or_assign(key, 1);
          ++next_dynamic;
        }
        next.values.insert_or_assign(key, std::move(value));
      }
      taken.cells = {};  // entered
      continue;
    }
    EvalContext& ctx = *contexts[owner];
    const CellKey* until = owner + 1 < starts.size() ? &starts[owner + 1] : nullptr;
    const std::vector<CellKey>* own_deferred = runs.empty() ? nullptr : &runs[owner].deferred;
    std::size_t next_deferred = 0;
    for_each_formula_from(workbook, starts[owner], until, [&](const CellKey& key, const Formula&) {
      if (own_deferred && next_deferred < own_deferred->size() && (*own_deferred)[next_deferred] == key) {
        ++next_deferred;
        return true;
      }
      // Every formula cell has its final result in the memo by now.
      const MemoEntry* entry = ctx.memo.find(key);
      Operand fallback;
      const Operand* operand = &fallback;
      if (entry && !entry->pending) {
        if (entry->dynamic_use) next.dynamic_marks.insert_or_assign(key, 1);
        operand = &entry->operand;
      } else {
        const Formula* formula = formula_at(workbook, key);
        if (formula) fallback = evaluate_cell(ctx, key, *formula);
      }
      if (operand->array()) {
        if (array_results) array_results->insert_or_assign(key, *operand);
        if (!deferred.empty()) arrays.insert_or_assign(key, *operand);
      }
      enter_result(next, workbook, ctx, key, *operand);
      return true;
    });
  }
  if (deferred.empty()) return next;
  // The deferred cells read the others' results as an update reads them.
  CellTable<char> pending;
  for (const CellKey& key : deferred) pending.insert_or_assign(key, 1);
  EvalContext ctx(workbook, layout, clock);
  ctx.prior = &next;
  ctx.dirty = &pending;
  ctx.prior_arrays = &arrays;
  for (const CellKey& key : deferred)
    if (const Formula* formula = formula_at(workbook, key); formula && !ctx.memo.find(key)) evaluate_cell(ctx, key, *formula);
  if (!ctx.circular.empty() || ctx.unstable != ctx.postponed || ctx.rand_state != (clock.seed | 1)) return std::nullopt;
  for (const CellKey& key : deferred) {
    const MemoEntry* entry = ctx.memo.find(key);
    if (!entry || entry->pending || entry->operand.array()) return std::nullopt;
    if (entry->dynamic_use) next.dynamic_marks.insert_or_assign(key, 1);
    enter_result(next, workbook, ctx, key, entry->operand);
  }
  return next;
}

}  // namespace

RecalcResult recalculate(const Workbook& workbook, const RecalcResult& previous, const RecalcClock& clock,
                         RecalcDetails* details) {
  return recalculate(workbook, previous, clock, details, RecalcThreads::Several);
}

RecalcResult recalculate(const Workbook& workbook, const RecalcResult& previous, const RecalcClock& clock,
                         RecalcDetails* details, RecalcThreads threads) {
  CellHashMap<Operand>* array_results = details ? &details->arrays : nullptr;
  if (details) details->settled = false;
  SpillCover layout = previous.spill_cover;
  RecalcResult result;
  std::size_t formula_count = 0;
  // Counted first: tables sized for every cell would hold mostly nothing
  // where constants outnumber formulas.
  StartMarks marks;
  for (std::size_t s = 0; s < workbook.sheets.size(); ++s)
    for (const auto& entry : workbook.sheets[s].cells)
      if (entry.second.content.is_formula() && formula_count++ % kStartSpacing == 0)
        marks.keys.push_back(CellKey{s, entry.first.row, entry.first.col});
  marks.counted = formula_count;
  for (int pass = 0; pass < 3; ++pass) {
    // The formula cells in cell order, walked twice instead of listed: the
    // results of a large workbook are the memory at its peak. (The runs of
    // a pass split among threads are listed, each in place of its memo.)
    auto for_each_formula = [&](auto&& fn) {
      for_each_formula_from(workbook, CellKey{}, nullptr, [&](const CellKey& key, const Formula& f) {
        fn(key, f);
        return true;
      });
    };
    std::vector<CellKey> starts;
    std::vector<std::unique_ptr<EvalContext>> contexts;
    std::vector<RunValues> runs;  // empty, or one per context
    std::optional<RecalcResult> merged;
    if (threads == RecalcThreads::Several) {
      contexts = parallel_pass(workbook, layout, clock, formula_count, marks, starts, runs);
      if (!contexts.empty())
        merged = enter_runs(workbook, layout, clock, contexts, starts, runs, formula_count, array_results);
    }
    if (details) details->split = merged.has_value();
    if (!merged) {
      runs.clear();
      contexts.clear();
      starts.assign(1, CellKey{});
      contexts.push_back(std::make_unique<EvalContext>(workbook, layout, clock));
      EvalContext& ctx = *contexts.back();
      ctx.memo.reserve(formula_count);
      for_each_formula([&](const CellKey& key, const Formula& f) {
        if (!ctx.memo.find(key)) evaluate_cell(ctx, key, f);
      });
      merged = enter_runs(workbook, layout, clock, contexts, starts, runs, formula_count, array_results);
    }
    contexts.clear();
    result = std::move(*merged);
    if (result.spill_cover == layout) {
      if (details) details->settled = true;
      break;
    }
    layout = result.spill_cover;
  }
  return result;
}

RecalcResult recalculate_on_large_stack(const Workbook& workbook, const RecalcResult& previous,
                                        const RecalcClock& clock) {
  RecalcResult result;
  std::uint8_t language = static_cast<std::uint8_t>(ui_language());
  auto body = [&] {
    ScopedUiLanguage scoped(static_cast<UiLanguage>(language));
    result = recalculate(workbook, previous, clock);
  };
  // Evaluation may nest deeply (cells, formula trees, names, lambdas).
  auto thread = platform::start_thread({"tabrix-recalc", std::size_t(1) << 30}, body);
  if (!thread) {
    platform::log::get("tabrix_kern::calc")->warn("tabrix: recalculation thread not started, running inline");
    body();
    return result;
  }
  thread->join();
  return result;
}

Value cell_value(const RecalcResult& results, const Workbook& workbook, std::uint64_t sheet, std::uint32_t row,
                 std::uint32_t col) {
  if (const Value* v = results.values.find(CellKey{sheet, row, col})) return *v;
  if (sheet >= workbook.sheets.size()) return Value();
  const SheetCell* cell = workbook.sheets[sheet].cells.get(Pos{row, col});
  if (!cell || cell->content.is_formula()) return Value();
  return cell->content.value();
}

}  // namespace tabrix_kern
