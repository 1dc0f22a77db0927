#pragma once
// The Keyboard Shortcuts dialog: every command of the shell's table that
// has a built-in shortcut, its translated name and shortcut text, filtered
// by the search field (names only, lower-cased by the full Unicode rules).

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/gui/context.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

struct CommandName {
  std::string_view id;
  std::string_view name;  // English key
};
using ShortcutText = std::function<std::optional<std::string>(std::string_view id)>;

struct ShortcutRowText {
  std::string id, name, keys;
};
std::vector<ShortcutRowText> shortcut_rows(std::span<const CommandName> commands, const ShortcutText& shortcut,
                                           std::string_view search);

void shortcuts_window(gui::Frame& frame, const ChromePalette& pal, bool& open, std::string& search,
                      std::span<const CommandName> commands, const ShortcutText& shortcut);

}  // namespace vantrel_ui
