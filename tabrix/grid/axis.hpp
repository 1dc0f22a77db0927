#pragma once
// Row and column positions in 64-bit floats. The kernel's lookups are 32-bit:
// past 2^24 sheet units (near row 760,000 at the default height) neighbouring
// rows would share positions, grid lines would jitter and hit tests pick the
// wrong row. The grid therefore keeps every sheet position in doubles and
// turns a position into a 32-bit screen coordinate only relative to its pane.
//
// `AxisLookup` is a prefix index over the entries that differ from the
// default size (stored sizes and hidden entries), built once per version of
// the size map and hidden set; `offset` and `index_at` are binary searches.

#include <cstdint>
#include <memory>
#include <vector>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_grid {

class AxisLookup {
 public:
  AxisLookup(const tabrix_kern::SizeMap& sizes, const tabrix_kern::IndexSet& hidden, double default_size);

  // Start of entry `index`: index × default plus, for every special entry
  // below it, its size minus the default (a hidden entry measures 0).
  double offset(std::uint32_t index) const;
  // The entry whose span holds `position`; a position on a boundary belongs
  // to the following entry, one before 0 (or NaN) gives 0. Not capped: the
  // caller caps at the last row or column. Saturates at 4,294,967,295.
  std::uint32_t index_at(double position) const;

  // True when the index was built from these very maps (same persistent trees).
  bool built_from(const tabrix_kern::SizeMap& sizes, const tabrix_kern::IndexSet& hidden) const;
  double default_size() const { return d_; }

 private:
  tabrix_kern::SizeMap sizes_;  // O(1) copies, kept to recognise the version
  tabrix_kern::IndexSet hidden_;
  double d_ = 1;
  std::vector<std::uint32_t> keys_;   // special entries, ascending
  std::vector<double> begins_;        // start of each special entry
  std::vector<double> ends_;          // begin + its size (never below begin)
};

// The two lookups of a sheet, rebuilt only when its size maps changed. The
// grid view keeps one between frames; a fresh one costs one pass over the
// special entries.
struct AxisCache {
  std::shared_ptr<const AxisLookup> rows;
  std::shared_ptr<const AxisLookup> cols;

  const AxisLookup& rows_of(const tabrix_kern::Sheet& sheet);
  const AxisLookup& cols_of(const tabrix_kern::Sheet& sheet);
};

// A stored size as the grid uses it: sizes that are negative, not a number or
// absurdly large (a damaged file) would make positions run backwards; they
// measure 0 or are capped.
double sane_size(double size);

}  // namespace tabrix_grid
