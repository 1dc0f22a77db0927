#pragma once
// The "Zuletzt geöffnet" entries of the menu.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumivo_canvas {

struct RecentEntry {
  std::string label;  // the file name, empty when the path has none
  std::string id;     // "file.recent.N"
  friend bool operator==(const RecentEntry&, const RecentEntry&) = default;
};
// Entries for the first min(count, limit) paths, numbered from `first`; no
// entry past "file.recent.9".
std::vector<RecentEntry> recent_file_menu_items(std::span<const std::string> paths, std::size_t limit,
                                                std::size_t first);
// The last component of a path; empty for a path ending in "..".
std::string file_name_label(std::string_view path);

}  // namespace lumivo_canvas
