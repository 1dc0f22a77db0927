#pragma once
// Orders and short lists with rules of their own, for the screens that
// build them: the shortcut table tried most specific first, palette
// results best first, shapes to distribute by position, where a dragged
// slide drops among the thumbnails, the "Zuletzt geöffnet" entries and the
// texts of what a PowerPoint file loses. All sorts are stable.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/canvas/host.hpp"
#include "shared/gui/types.hpp"

namespace lumivo_canvas {

// The modifier flags of one shortcut entry, each 0 or 1.
struct ShortcutFlags {
  std::uint8_t alt = 0, ctrl = 0, shift = 0, mac_cmd = 0, command = 0;
};
// Table indices in the order the entries are tried: more of Alt, Ctrl and
// Shift first (the command and Mac flags do not count).
std::vector<std::size_t> shortcut_order(std::span<const ShortcutFlags> entries);

// Result indices by score, smallest first.
std::vector<std::size_t> palette_result_order(std::span<const std::uint64_t> scores);

struct DistributeEntry {
  std::uint64_t id = 0;
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const DistributeEntry&, const DistributeEntry&) = default;
};
// By x (horizontal) or y, in IEEE total order (-0 before +0, NaNs by sign
// at the ends).
std::vector<DistributeEntry> distribute_order(std::vector<DistributeEntry> entries, bool horizontal);

struct SlideListCell {
  std::uint64_t index = 0;
  gui::Rect rect;  // the thumbnail on screen
};
// Where a dragged slide drops: 0 before the first slide, n after the n-th.
std::uint64_t drop_index(std::span<const SlideListCell> cells, gui::Vec2 pointer, bool list_mode,
                         std::uint64_t start);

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

struct LossItem {
  std::uint8_t kind = 0;  // 0..17
  std::uint64_t count = 0;
};
// The German name of a kind ("Diagramme", ...); empty past 17.
std::string_view loss_kind_name(std::uint8_t kind);
// "{name} ({count})" per item, the name translated.
std::vector<std::string> loss_item_texts(std::span<const LossItem> items, std::uint8_t language,
                                         const CanvasHost& host);

}  // namespace lumivo_canvas
