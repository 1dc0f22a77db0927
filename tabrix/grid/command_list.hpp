#pragma once
// The result list of the command search: inside the pop-up the search field
// opens, one button per result (its label only); a click stores the
// result's command id in the search's chosen slot. Running the command and
// closing the list are the search's business.

#include <optional>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

struct CommandSearchResult {
  std::string id;     // a command id, or "fn." and a function's English name
  std::string label;  // shown to the user
};

inline constexpr float kCommandListWidth = 320;
inline constexpr float kCommandButtonWidth = 312, kCommandButtonHeight = 22;

void command_search_list(gui::Frame& frame, const std::vector<CommandSearchResult>& results,
                         const SheetPalette& palette, std::optional<std::string>& chosen);

}  // namespace tabrix_grid
