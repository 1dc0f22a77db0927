#include "lumivo/canvas/lists.hpp"

#include <algorithm>
#include <bit>
#include <numeric>

namespace lumivo_canvas {

namespace {

std::vector<std::size_t> indices(std::size_t n) {
  std::vector<std::size_t> out(n);
  std::iota(out.begin(), out.end(), std::size_t(0));
  return out;
}

// The float's bits as a number whose order is IEEE 754's total order.
std::int32_t total_order_key(float f) {
  const auto bits = std::bit_cast<std::int32_t>(f);
  return bits < 0 ? std::int32_t(bits ^ 0x7fffffff) : bits;
}

}  // namespace

std::vector<std::size_t> shortcut_order(std::span<const ShortcutFlags> entries) {
  std::vector<std::size_t> out = indices(entries.size());
  const auto count = [&](std::size_t i) { return entries[i].alt + entries[i].ctrl + entries[i].shift; };
  std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) { return count(a) > count(b); });
  return out;
}

std::vector<std::size_t> palette_result_order(std::span<const std::uint64_t> scores) {
  std::vector<std::size_t> out = indices(scores.size());
  std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) { return scores[a] < scores[b]; });
  return out;
}

std::vector<DistributeEntry> distribute_order(std::vector<DistributeEntry> entries, bool horizontal) {
  std::stable_sort(entries.begin(), entries.end(), [horizontal](const DistributeEntry& a, const DistributeEntry& b) {
    return total_order_key(horizontal ? a.x : a.y) < total_order_key(horizontal ? b.x : b.y);
  });
  return entries;
}

std::uint64_t drop_index(std::span<const SlideListCell> cells, gui::Vec2 p, bool list_mode, std::uint64_t start) {
  std::uint64_t r = start;
  for (const SlideListCell& c : cells) {
    const gui::Rect& q = c.rect;
    const bool counts = list_mode ? p.y > (q.min.y + q.max.y) / 2
                                  : p.y > q.max.y || (p.y > q.min.y && p.x > (q.min.x + q.max.x) / 2);
    if (counts) r = std::max(r, c.index + 1);
  }
  return r;
}

std::string file_name_label(std::string_view path) {
  std::string_view last;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::string_view part = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    if (!part.empty() && part != ".") last = part;
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  if (last == "..") return {};
  return std::string(last);
}

std::vector<RecentEntry> recent_file_menu_items(std::span<const std::string> paths, std::size_t limit,
                                                std::size_t first) {
  std::vector<RecentEntry> out;
  for (std::size_t i = 0; i < std::min(paths.size(), limit); ++i) {
    const std::size_t n = first + i;
    if (n > 9) break;
    out.push_back({file_name_label(paths[i]), "file.recent." + std::to_string(n)});
  }
  return out;
}

std::string_view loss_kind_name(std::uint8_t kind) {
  static constexpr std::string_view kNames[] = {"Diagramme",
                                                "SmartArt-Grafiken",
                                                "eingebettete Objekte",
                                                "Videos und Audios",
                                                "Freihandzeichnungen",
                                                "Formeln",
                                                "WordArt",
                                                "Effekte wie Leuchten, 3D oder Bildkorrekturen",
                                                "Tabellenformate",
                                                "Animationen wie Pfade und Trigger",
                                                "Folienübergänge",
                                                "Kommentare|Verlust",
                                                "Aktionen und Links zu Folien",
                                                "Felder wie das Datum",
                                                "leere Abschnitte",
                                                "zielgruppenorientierte Präsentationen",
                                                "eingebettete Schriftarten",
                                                "beschädigte oder zu große Teile der Datei",
                                                "benutzerdefinierte Dateieigenschaften"};
  return kind < std::size(kNames) ? kNames[kind] : std::string_view();
}

std::vector<std::string> loss_item_texts(std::span<const LossItem> items, std::uint8_t language,
                                         const CanvasHost& host) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const LossItem& item : items)
    out.push_back(host.translate(language, loss_kind_name(item.kind)) + " (" + std::to_string(item.count) + ")");
  return out;
}

}  // namespace lumivo_canvas
