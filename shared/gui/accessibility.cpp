/*
 * Names roles and finds recorded widgets by role and name.
 */
#include "shared/gui/accessibility.hpp"

#include <array>

namespace gui {

std::string_view role_name(Role role) {
  // Indexed by Role's value, so the order must match the enum; a new role needs its name here and
  // a larger count.
  static constexpr std::array<std::string_view, 20> kNames = {
      "unknown", "window",    "panel",    "label",   "button",   "check box", "radio button",
      "text input", "link",   "image",    "menu item", "menu",   "tab",       "slider",
      "combo box", "progress bar", "separator", "splitter", "tool tip", "dialog"};
  auto i = std::size_t(role);
  return i < kNames.size() ? kNames[i] : "unknown";
}

std::optional<AccessNode> AccessRecorder::find(Role role, std::string_view name) const {
  for (const auto& n : nodes_)
    if (n.role == role && n.name == name) return n;
  return std::nullopt;
}

}  // namespace gui
