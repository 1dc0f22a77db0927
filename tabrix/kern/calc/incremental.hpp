#pragma once
// Keeping a workbook's results current across edits: beside the results it
// keeps the cells and ranges each formula reads and their reverse, so that
// after an edit only the changed cells, what depends on them, the volatile
// functions and the large ranges whose sheet grew or shrank are computed
// again. Where the dependencies cannot say what changed (sheets or defined
// names or the kernel language changed, a spill moved, a cycle, random
// numbers, many changed cells, many formulas to compute again)
// it runs the full recalculation instead. Either way the results are exactly
// what recalculate gives for the workbook with the previous results.
//
// What changed is found by comparing the workbook with the one the results
// belong to: the cell maps are persistent, so the comparison skips every part
// the two share and costs about what the edit changed.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <vector>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Rows or columns inserted (count > 0) or deleted (count < 0) on one sheet
// by shift_cells, with what its ShiftReport listed.
struct StructureShift {
  std::size_t sheet = 0;
  Axis axis = Axis::Rows;
  std::uint32_t position = 0;
  std::int64_t count = 0;
  std::vector<Pos> rewritten;
};

class IncrementalRecalc {
 public:
  // What the last update did, for tests and benchmarks.
  struct Stats {
    bool full = true;                // the whole workbook was computed
    std::size_t changed_cells = 0;   // cells whose content differed
    std::size_t evaluated = 0;       // formula cells computed again (incremental only)
  };

  IncrementalRecalc();
  ~IncrementalRecalc();
  // A copy starts empty: its next update computes everything.
  IncrementalRecalc(const IncrementalRecalc&);
  IncrementalRecalc& operator=(const IncrementalRecalc&);
  IncrementalRecalc(IncrementalRecalc&&) noexcept;
  IncrementalRecalc& operator=(IncrementalRecalc&&) noexcept;

  // Makes `results` what recalculate(workbook, results, clock) gives, where
  // `results` are what the previous update left (or anything, the first
  // time or after reset). Runs on the calling thread; deep chains need a
  // large stack. Returns false when it computed the whole workbook.
  // With a `shift`, `workbook` is the previous one with the shift applied and
  // nothing else changed on the shifted sheet: the results and dependencies
  // move with the cells, and only the formulas the shift rewrote, what reads
  // them and what reads the sheet's extent are computed again.
  bool update(const Workbook& workbook, RecalcResult& results, const RecalcClock& clock,
              const StructureShift* shift = nullptr);
  // Forgets everything: the next update computes the whole workbook.
  void reset();
  const Stats& stats() const { return stats_; }
  // For tests: the records of reads in the dependency index (0 without one).
  std::size_t index_records();

 private:
  struct State;
  void full(const Workbook& workbook, RecalcResult& results, const RecalcClock& clock);
  // The whole workbook computed where the index already describes it.
  void full_keeping_index(const Workbook& workbook, RecalcResult& results, const RecalcClock& clock);
  // After a full computation: the workbook and its array results kept.
  void keep_arrays(const Workbook& workbook, const RecalcResult& results, CellHashMap<Operand> arrays);
  std::unique_ptr<State> state_;
  Stats stats_;
};

}  // namespace tabrix_kern
