#pragma once
// The kernel's one stable sort: insertion sort for short lists, a bottom-up
// merge sort otherwise. It needs only that `less` never says both a < b and
// b < a; it never relies on transitivity for memory safety, unlike std::sort.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tabrix_kern {

inline constexpr std::size_t kInsertionSortLimit = 20;

template <class T, class Less>
void stable_merge_sort(std::vector<T>& items, Less less) {
  const std::size_t n = items.size();
  if (n < 2) return;
  if (n <= kInsertionSortLimit) {
    for (std::size_t i = 1; i < n; ++i) {
      T item = std::move(items[i]);
      std::size_t j = i;
      while (j > 0 && less(item, items[j - 1])) {
        items[j] = std::move(items[j - 1]);
        --j;
      }
      items[j] = std::move(item);
    }
    return;
  }
  std::vector<T> buffer(n);
  std::vector<T>* from = &items;
  std::vector<T>* to = &buffer;
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      std::size_t mid = std::min(lo + width, n);
      std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t a = lo, b = mid, out = lo;
      // Take from the right run only when it is strictly less: equal items keep their order.
      while (a < mid && b < hi) {
        if (less((*from)[b], (*from)[a])) {
          (*to)[out++] = std::move((*from)[b++]);
        } else {
          (*to)[out++] = std::move((*from)[a++]);
        }
      }
      while (a < mid) (*to)[out++] = std::move((*from)[a++]);
      while (b < hi) (*to)[out++] = std::move((*from)[b++]);
    }
    std::swap(from, to);
  }
  if (from != &items) items = std::move(*from);
}

}  // namespace tabrix_kern
