// Preset names, adjust values and frames as a file may bring them through the
// outline, flattening, arrow-head and text-area functions: no crash, and
// finite points for frames up to a million points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "lumivo/model/geom.hpp"

namespace {

bool finite(const lumivo_model::Path& p) {
  for (const auto& poly : lumivo_model::flatten_path(p, 8)) {
    for (const auto& q : poly.points) {
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  float wh[2];
  std::memcpy(wh, data, 8);
  data += 8;
  size -= 8;
  std::vector<float> adj;
  while (size >= 4 && adj.size() < 4 && data[0] != '|') {
    float v;
    std::memcpy(&v, data, 4);
    adj.push_back(v);
    data += 4;
    size -= 4;
  }
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  if (!rest.empty() && rest.front() == '|') rest.remove_prefix(1);
  const auto names = lumivo_model::preset_names();
  // Mostly real names, so the builders get exercised; any text otherwise.
  const std::string_view name =
      !rest.empty() && rest.front() < 64 ? names[static_cast<size_t>(rest.front()) % names.size()] : rest;

  const bool bounded = std::isfinite(wh[0]) && std::isfinite(wh[1]) && std::fabs(wh[0]) <= 1e6f &&
                       std::fabs(wh[1]) <= 1e6f;
  for (const auto& p : lumivo_model::preset_outline(name, adj, wh[0], wh[1])) {
    if (bounded && !finite(p)) __builtin_trap();
  }
  (void)lumivo_model::preset_text_rect(name, wh[0], wh[1]);
  const float width = adj.empty() ? 1.0f : adj[0];
  for (int k = 0; k < 6; ++k) {
    auto head = lumivo_model::arrow_head_outline(static_cast<lumivo_model::Arrow>(k), {wh[0], wh[1]}, {0, 0}, width);
    if (head && bounded && std::isfinite(width) && std::fabs(width) <= 1e6f && !finite(*head)) __builtin_trap();
  }
  return 0;
}
