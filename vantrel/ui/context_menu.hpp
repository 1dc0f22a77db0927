#pragma once
// The page's right-click menu: spelling suggestions, clipboard, picture
// sizes, the Font and Paragraph dialogs, link actions, table rows and
// columns and leaving the header or footer. Entries queue command ids; a
// suggestion replaces the word at once.

#include <optional>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "vantrel/editor/editor.hpp"
#include "vantrel/layout/view.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

// What the menu is built from.
struct ContextFacts {
  std::optional<std::vector<std::string>> suggestions;  // set: a misspelled word was hit
  std::string word;
  bool picture = false;        // the selection is exactly one picture
  bool link = false;           // the caret is in a link
  bool table_cell = false;     // the caret's paragraph is a table cell
  bool header_footer = false;  // a header or footer is being edited
};
ContextFacts context_facts(const vantrel_editor::Editor& editor, const std::optional<vantrel_layout::SpellTarget>& hit);

struct MenuLine {
  enum class Kind : std::uint8_t { Item, Separator, NoSuggestions, Suggestion, InsertSubmenu, DeleteSubmenu };
  Kind kind = Kind::Item;
  std::string label;    // English key (a suggestion: the word itself)
  std::string command;  // the id an item queues
  bool operator==(const MenuLine&) const = default;
};
std::vector<MenuLine> context_menu_lines(const ContextFacts& facts);
// The two table submenus: (label key, command id).
std::vector<MenuLine> table_insert_lines();
std::vector<MenuLine> table_delete_lines();

// Draws the menu's entries inside the open popup.
void editor_context_menu(gui::Frame& frame, const ChromePalette& pal, std::vector<std::string>& commands,
                         const std::optional<vantrel_layout::SpellTarget>& hit, vantrel_editor::Editor& editor);

}  // namespace vantrel_ui
