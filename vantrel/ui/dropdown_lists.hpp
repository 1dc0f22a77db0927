#pragma once
// The rows of two ribbon drop-downs: the table of contents and the look.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

struct LookChoice {
  std::string_view command;
  std::string_view label;  // English key
  std::string_view value;  // the settings' appearance value
};
inline constexpr std::array<LookChoice, 4> kLookChoices = {{{"view.look.system", "Like the System", "system"},
                                                            {"view.look.light", "Light", "light"},
                                                            {"view.look.white", "White", "white"},
                                                            {"view.look.dark", "Dark", "dark"}}};
// Which look rows carry the mark: the one whose value equals the stored
// appearance byte for byte.
std::array<bool, 4> look_marks(std::string_view appearance);

void toc_dropdown(gui::Frame& frame, const ChromePalette& pal, std::vector<std::string>& commands);
void look_dropdown(gui::Frame& frame, const ChromePalette& pal, std::string_view appearance,
                   std::vector<std::string>& commands);

}  // namespace vantrel_ui
