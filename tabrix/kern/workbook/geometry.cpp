/*
 * Converts between row or column indexes and positions along an axis, and builds the page maps for
 * chosen rows or columns. Both directions start from a default size and correct it by the entries
 * that differ, those with an own size and the hidden ones, which count as zero. The offset and
 * lookup methods of Sheet ask index_for for a cached AxisIndex and fall back to the plain walks
 * axis_offset and axis_index_at when it gives none. Both paths must keep the same float operations
 * in the same order, or positions would shift when an axis gains enough special entries to be
 * indexed.
 */
#include "tabrix/kern/workbook/geometry.hpp"

#include <algorithm>
#include <cmath>

#include "tabrix/kern/workbook/stable_sort.hpp"

namespace tabrix_kern {

namespace {

constexpr std::uint32_t kMaxIndex = 0xFFFFFFFFu;

// The walk's closing step: next + floor(max(p - start, 0) / d), saturating.
std::uint32_t index_past(std::uint32_t next, float start, float d, float p) {
  float rest = p - start;
  if (!(rest > 0.0f)) rest = 0.0f;  // NaN too
  float quotient = std::floor(rest / d);
  std::uint64_t q;
  // A zero d with no rest divides 0 by 0; the negated test sends that NaN to q = 0. In the normal
  // case next 5, start 100, d 20 and p 150 leave a rest of 50, a quotient of 2 and the result 7.
  if (!(quotient >= 0.0f)) {
    q = 0;
  } else if (quotient > 4.294967e9f) {
    // Casting a float that the integer type cannot hold is undefined, so huge quotients, and the
    // infinity a zero d gives, are cut off before the cast.
    q = kMaxIndex;
  } else {
    q = static_cast<std::uint64_t>(quotient);
  }
  // The sum is taken in 64 bits so that it saturates instead of wrapping to a small index.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t(next) + q, kMaxIndex));
}

struct Special {
  std::uint32_t index;
  float size;
};

// Merges the two ascending sequences into one with strictly ascending indexes. Sizes {2: 30, 5:
// 40} with hidden {5, 7} give (2, 30), (5, 0), (7, 0).
std::vector<Special> special_entries(const SizeMap& sizes, const IndexSet& hidden) {
  std::vector<Special> out;
  out.reserve(sizes.size() + hidden.size());
  auto s = sizes.begin();
  auto h = hidden.begin();
  while (s != sizes.end() || h != hidden.end()) {
    if (h == hidden.end() || (s != sizes.end() && s->first < *h)) {
      out.push_back({s->first, s->second});
      ++s;
    } else {
      if (s != sizes.end() && s->first == *h) ++s;  // hidden wins over its stored size
      out.push_back({*h, 0.0f});
      ++h;
    }
  }
  return out;
}

}  // namespace

namespace detail {

// Prefix sums over the special entries, accumulated in the same order and
// precision as the defining loops, so lookups give bit-identical results.
struct AxisIndex {
  // Kept so that index_for can tell by same_tree whether the index still fits the sheet's maps.
  SizeMap sizes;   // the versions the index was built from (O(1) copies)
  IndexSet hidden;
  float d = 0;

  std::vector<std::uint32_t> size_keys;
  std::vector<float> size_prefix;    // [k]: sum of (size - d) over the first k entries
  std::vector<std::uint32_t> hidden_keys;
  std::vector<float> hidden_prefix;  // [k]: sum of stored size or d over the first k hidden

  std::vector<std::uint32_t> special_keys;
  std::vector<float> begins;
  std::vector<float> ends;
  std::vector<std::uint32_t> next_before;  // walk state before entry j
  std::vector<float> start_before;
  std::uint32_t next_after = 0;
  float start_after = 0;
  bool monotonic = true;  // ends never decrease: binary search is exact

  AxisIndex(const SizeMap& s, const IndexSet& h, float default_size) : sizes(s), hidden(h), d(default_size) {
    size_keys.reserve(sizes.size());
    size_prefix.reserve(sizes.size() + 1);
    float a = 0.0f;
    size_prefix.push_back(a);
    for (const auto& [key, size] : sizes) {
      size_keys.push_back(key);
      a += size - d;
      size_prefix.push_back(a);
    }
    float b = 0.0f;
    hidden_prefix.push_back(b);
    for (std::uint32_t key : hidden) {
      hidden_keys.push_back(key);
      const float* stored = sizes.get(key);
      // A hidden entry takes back exactly what it adds elsewhere: d from the d * i term, plus size
      // - d when it has a stored size.
      b += stored ? *stored : d;
      hidden_prefix.push_back(b);
    }
    auto specials = special_entries(sizes, hidden);
    std::uint32_t next = 0;
    float start = 0.0f;
    float last_end = -INFINITY;
    for (const auto& sp : specials) {
      // The entries since the last special one all have the default size. Indexes ascend strictly,
      // so the subtraction does not wrap.
      float begin = float(sp.index - next) * d + start;
      float end = begin + sp.size;
      // A negative or NaN size breaks the order of the ends. The tests are negated so that NaN
      // fails them too, and index_at then walks the entries.
      if (!(end >= begin) || !(begin >= last_end)) monotonic = false;
      special_keys.push_back(sp.index);
      begins.push_back(begin);
      ends.push_back(end);
      next_before.push_back(next);
      start_before.push_back(start);
      last_end = end;
      next = sp.index + 1;
      start = end;
    }
    next_after = next;
    start_after = start;
  }

  float offset(std::uint32_t i) const {
    // lower_bound counts the keys below i, so entry i's own size stays out of its start. With d
    // 20, entry 2 sized 30 and entry 4 hidden, offset(5) is 100 + 10 - 20 = 90.
    std::size_t ka = std::lower_bound(size_keys.begin(), size_keys.end(), i) - size_keys.begin();
    std::size_t kb = std::lower_bound(hidden_keys.begin(), hidden_keys.end(), i) - hidden_keys.begin();
    return (d * float(i) + size_prefix[ka]) - hidden_prefix[kb];
  }

  std::uint32_t index_at(float p) const {
    if (monotonic) {
      // Finds the first entry that ends after p. A hidden entry ends where it begins, so a
      // position on that boundary passes it and goes to what follows. If p lies before the found
      // entry's begin, it falls in the default-sized gap, which is resolved from the walk state
      // saved for that entry.
      std::size_t j = std::upper_bound(ends.begin(), ends.end(), p) - ends.begin();
      if (j == ends.size()) return index_past(next_after, start_after, d, p);
      if (p < begins[j]) return index_past(next_before[j], start_before[j], d, p);
      return special_keys[j];
    }
    for (std::size_t j = 0; j < special_keys.size(); ++j) {
      if (p < begins[j]) return index_past(next_before[j], start_before[j], d, p);
      if (p < ends[j]) return special_keys[j];
    }
    return index_past(next_after, start_after, d, p);
  }
};

}  // namespace detail

float axis_offset(const SizeMap& sizes, const IndexSet& hidden, float d, std::uint32_t i) {
  float a = 0.0f;
  for (auto it = sizes.begin(); it != sizes.end() && it->first < i; ++it) a += it->second - d;
  float b = 0.0f;
  for (auto it = hidden.begin(); it != hidden.end() && *it < i; ++it) {
    const float* stored = sizes.get(*it);
    b += stored ? *stored : d;
  }
  // Keep this grouping equal to AxisIndex::offset: float addition is not associative, so another
  // order could round differently.
  return (d * float(i) + a) - b;
}

std::uint32_t axis_index_at(const SizeMap& sizes, const IndexSet& hidden, float d, float p) {
  std::uint32_t next = 0;
  float start = 0.0f;
  for (const auto& sp : special_entries(sizes, hidden)) {
    float begin = float(sp.index - next) * d + start;
    if (p < begin) break;
    float end = begin + sp.size;
    if (p < end) return sp.index;
    next = sp.index + 1;
    start = end;
  }
  return index_past(next, start, d, p);
}

namespace {

// Returns null when the caller should walk instead. The default size is not part of the match, so
// one slot must be used with one d. The shared pointer keeps an index alive for its user even
// after the slot holds a newer one.
std::shared_ptr<const detail::AxisIndex> index_for(const detail::AxisIndexSlot& slot, const SizeMap& sizes,
                                                   const IndexSet& hidden, float d) {
  auto index = slot.load();
  if (index && index->sizes.same_tree(sizes) && index->hidden.same_tree(hidden)) return index;
  // Small axes are cheaper to walk than to index.
  if (sizes.size() + hidden.size() < 16) return nullptr;
  auto fresh = std::make_shared<const detail::AxisIndex>(sizes, hidden, d);
  slot.store(fresh);
  return fresh;
}

}  // namespace

float Sheet::column_width(std::uint32_t col) const {
  if (hidden_cols.contains(col)) return 0.0f;
  const float* w = col_widths.get(col);
  return w ? *w : kDefaultColumnWidth;
}

float Sheet::row_height(std::uint32_t row) const {
  if (hidden_rows.contains(row)) return 0.0f;
  const float* h = row_heights.get(row);
  return h ? *h : kDefaultRowHeight;
}

float Sheet::column_offset(std::uint32_t col) const {
  if (auto index = index_for(col_index_cache, col_widths, hidden_cols, kDefaultColumnWidth)) return index->offset(col);
  return axis_offset(col_widths, hidden_cols, kDefaultColumnWidth, col);
}

float Sheet::row_offset(std::uint32_t row) const {
  if (auto index = index_for(row_index_cache, row_heights, hidden_rows, kDefaultRowHeight)) return index->offset(row);
  return axis_offset(row_heights, hidden_rows, kDefaultRowHeight, row);
}

std::uint32_t Sheet::column_at(float x) const {
  auto index = index_for(col_index_cache, col_widths, hidden_cols, kDefaultColumnWidth);
  std::uint32_t col = index ? index->index_at(x) : axis_index_at(col_widths, hidden_cols, kDefaultColumnWidth, x);
  // The lookup knows no sheet limit and can run up to the largest 32-bit index, so positions past
  // the end are clamped to the last column.
  return std::min(col, kLastCol);
}

std::uint32_t Sheet::row_at(float y) const {
  auto index = index_for(row_index_cache, row_heights, hidden_rows, kDefaultRowHeight);
  std::uint32_t row = index ? index->index_at(y) : axis_index_at(row_heights, hidden_rows, kDefaultRowHeight, y);
  return std::min(row, kLastRow);
}

// ---------------------------------------------------------------------------
// Page axis maps
// ---------------------------------------------------------------------------

namespace {

struct Placed {
  std::uint32_t index;
  float start;
  float size;
};

// Places the indexes in the given order, then keys the result by index. Indexes {3, 1} of size 20
// at scale 0.5 from running 100 give 3 at 100 and 1 at 110, both 10 long, and leave running at
// 120. A hidden index still gets an entry, of size 0.
PageAxisMap page_offsets(const std::vector<std::uint32_t>& indexes, float& running, float scale,
                         const auto& size_of) {
  std::vector<Placed> placed;
  placed.reserve(indexes.size());
  for (std::uint32_t i : indexes) {
    float size = size_of(i) * scale;
    placed.push_back({i, running, size});
    running += size;
  }
  // Stability matters for repeated indexes: their placements stay in layout order, so the last one
  // overwrites the others below. Ascending order also makes the end of the map the right insertion
  // hint.
  stable_merge_sort(placed, [](const Placed& a, const Placed& b) { return a.index < b.index; });
  PageAxisMap out;
  for (const auto& p : placed) out.insert_or_assign(out.end(), p.index, std::pair{p.start, p.size});
  return out;
}

}  // namespace

PageAxisMap page_row_offsets(const Sheet& sheet, const std::vector<std::uint32_t>& rows, float& running_offset,
                             float scale) {
  return page_offsets(rows, running_offset, scale, [&](std::uint32_t r) { return sheet.row_height(r); });
}

PageAxisMap page_column_offsets(const Sheet& sheet, const std::vector<std::uint32_t>& cols, float& running_offset,
                                float scale) {
  return page_offsets(cols, running_offset, scale, [&](std::uint32_t c) { return sheet.column_width(c); });
}

}  // namespace tabrix_kern
