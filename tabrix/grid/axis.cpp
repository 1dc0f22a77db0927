/*
 * Converts between entry indexes and positions along one axis. The constructor merges sizes and
 * hidden entries into three parallel arrays, which offset and index_at search, while AxisCache
 * decides when a lookup must be rebuilt.
 */
#include "tabrix/grid/axis.hpp"

#include <algorithm>
#include <cmath>

namespace tabrix_grid {

namespace {
constexpr double kMaxSize = 1.0e6;
constexpr double kMaxIndex = 4294967295.0;

// next + floor((p - start) / d), saturating, for a position past `start`.
std::uint32_t run_index(std::uint32_t next, double start, double d, double p) {
  double q = std::floor((p - start) / d);
  if (!(q > 0)) q = 0;
  double i = double(next) + q;
  // Saturates before the cast, because converting a double too large for the integer type is
  // undefined.
  return i >= kMaxIndex ? std::uint32_t(kMaxIndex) : std::uint32_t(i);
}
}  // namespace

double sane_size(double size) {
  if (!(size > 0)) return 0;  // NaN and negatives
  return std::min(size, kMaxSize);
}

// A default that is not positive becomes 1, so run_index never divides by zero.
AxisLookup::AxisLookup(const tabrix_kern::SizeMap& sizes, const tabrix_kern::IndexSet& hidden, double d)
    : sizes_(sizes), hidden_(hidden), d_(d > 0 ? d : 1) {
  keys_.reserve(sizes.size() + hidden.size());
  auto s = sizes.begin();
  auto h = hidden.begin();
  std::uint32_t next = 0;
  double start = 0;
  // Needs ascending keys, or key - next would wrap. With default 20, entry 3 sized 50 and entry 5
  // hidden, the spans are 60 to 110 and 130 to 130.
  auto add = [&](std::uint32_t key, double size) {
    double begin = start + double(key - next) * d_;
    keys_.push_back(key);
    begins_.push_back(begin);
    ends_.push_back(begin + size);
    next = key + 1;
    start = begin + size;
  };
  while (s != sizes.end() || h != hidden.end()) {
    if (h == hidden.end() || (s != sizes.end() && s->first < *h)) {
      add(s->first, sane_size(s->second));
      ++s;
    } else {
      if (s != sizes.end() && s->first == *h) ++s;  // hidden wins over its stored size
      add(*h, 0);
      ++h;
    }
  }
}

double AxisLookup::offset(std::uint32_t index) const {
  std::size_t j = std::lower_bound(keys_.begin(), keys_.end(), index) - keys_.begin();
  if (j == 0) return double(index) * d_;
  // In that example offset(6) is 130 + 0 × 20 = 130.
  return ends_[j - 1] + double(index - keys_[j - 1] - 1) * d_;
}

std::uint32_t AxisLookup::index_at(double p) const {
  if (!(p >= 0)) return 0;  // NaN too
  // The first special entry that ends after p; ends never decrease.
  std::size_t j = std::upper_bound(ends_.begin(), ends_.end(), p) - ends_.begin();
  std::uint32_t next = j == 0 ? 0 : keys_[j - 1] + 1;
  double start = j == 0 ? 0 : ends_[j - 1];
  if (j == keys_.size()) return run_index(next, start, d_, p);
  if (p >= begins_[j]) return keys_[j];
  // In the run of default entries before special j; rounding must not reach it.
  return std::min(run_index(next, start, d_, p), keys_[j] - 1);
}

bool AxisLookup::built_from(const tabrix_kern::SizeMap& sizes, const tabrix_kern::IndexSet& hidden) const {
  return sizes_.same_tree(sizes) && hidden_.same_tree(hidden);
}

// A rebuild replaces the shared lookup, so a reference returned earlier stays valid only while
// another shared_ptr holds the old one.
const AxisLookup& AxisCache::rows_of(const tabrix_kern::Sheet& sheet) {
  if (!rows || !rows->built_from(sheet.row_heights, sheet.hidden_rows))
    rows = std::make_shared<const AxisLookup>(sheet.row_heights, sheet.hidden_rows, tabrix_kern::kDefaultRowHeight);
  return *rows;
}

const AxisLookup& AxisCache::cols_of(const tabrix_kern::Sheet& sheet) {
  if (!cols || !cols->built_from(sheet.col_widths, sheet.hidden_cols))
    cols = std::make_shared<const AxisLookup>(sheet.col_widths, sheet.hidden_cols, tabrix_kern::kDefaultColumnWidth);
  return *cols;
}

}  // namespace tabrix_grid
