/*
 * Turns recent paths into menu entries, with file_name_label giving each its visible text.
 */
#include "lumivo/canvas/lists.hpp"

#include <algorithm>

namespace lumivo_canvas {

std::string file_name_label(std::string_view path) {
  std::string_view last;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::string_view part = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    // Empty parts and "." do not count: "/a/b/./" gives "b".
    if (!part.empty() && part != ".") last = part;
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  // A trailing ".." names a parent folder, not a file.
  if (last == "..") return {};
  return std::string(last);
}

std::vector<RecentEntry> recent_file_menu_items(std::span<const std::string> paths, std::size_t limit,
                                                std::size_t first) {
  std::vector<RecentEntry> out;
  for (std::size_t i = 0; i < std::min(paths.size(), limit); ++i) {
    const std::size_t n = first + i;
    // With `first` = 1 the list ends after nine entries, whatever the limit.
    if (n > 9) break;
    out.push_back({file_name_label(paths[i]), "file.recent." + std::to_string(n)});
  }
  return out;
}

}  // namespace lumivo_canvas
