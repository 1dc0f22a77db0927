#pragma once
// The start page: the four templates as page-shaped tiles, the recently
// used documents and the buttons to open a file or to leave.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "shared/gui/context.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

struct ChooseTemplate {
  std::uint64_t index = 0;  // 0 blank, 1 letter, 2 report, 3 minutes
  bool operator==(const ChooseTemplate&) const = default;
};
struct ChooseRecent {
  std::filesystem::path path;
  bool operator==(const ChooseRecent&) const = default;
};
struct ChooseOpen {
  bool operator==(const ChooseOpen&) const = default;
};
struct ChooseCancel {
  bool operator==(const ChooseCancel&) const = default;
};
using NewDocumentChoice = std::variant<std::monostate, ChooseTemplate, ChooseRecent, ChooseOpen, ChooseCancel>;

// The template tile names (English keys), in template order.
inline constexpr std::string_view kTemplateNames[] = {"Blank Document", "Letter (DIN 5008)", "Report", "Minutes"};

// The folder line of a recent document: the path's folder with the home
// folder written "~" where it is a leading part of the path (a whole
// component: /home/ab is not under /home/a; "/" as home changes nothing).
std::string folder_text(const std::filesystem::path& path, std::optional<std::string_view> home);

// Draws the panel into `area` (filled with c2, 40 points of margin).
NewDocumentChoice new_document_panel(gui::Frame& frame, gui::Rect area, const ChromePalette& pal,
                                     std::span<const std::filesystem::path> recent);

}  // namespace vantrel_ui
