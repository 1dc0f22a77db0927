#pragma once
// The middle of repeated measurements: one slow run on a busy machine does
// not move it. -1 for none.

#include <algorithm>
#include <vector>

namespace bench {

inline double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
