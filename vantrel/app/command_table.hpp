#pragma once
// The fixed vocabulary around Vantrel's command ids: the command table with
// its search words, the keyboard shortcut table and its labels, the command
// search of the title row, where each command sits in the window, and the
// JSON command list printed by "--befehle-json".

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/gui/input.hpp"

namespace vantrel_app {

struct CommandEntry {
  std::string_view id;
  std::string_view name;      // English; also the key tr translates
  std::string_view keywords;  // lower-case German and English words
};

struct ExtraKeywords {
  std::string_view id;
  std::string_view turkish;
  std::string_view polish;
};

struct ShortcutRow {
  std::string_view id;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  gui::Key key = gui::Key::None;
  bool in_text_fields = false;  // also while a text field holds the focus
};

inline constexpr std::size_t kCommandCount = 116;
inline constexpr std::size_t kShortcutCount = 54;

std::span<const CommandEntry> command_table();
// Test seam: the search words beside the table, for tests of their order.
std::span<const ExtraKeywords> extra_keywords();
std::span<const ShortcutRow> shortcut_table();

// The label of a key ("A", "0", "F7", "+", "↩"); the same in every language.
std::string key_label(gui::Key key);
// The shortcut text of the first shortcut row of the id, in the interface
// language ("Ctrl+Shift+S", "Strg+Umschalt+S"); none without a row.
std::optional<std::string> command_shortcut(std::string_view id);

// Lower case by the Unicode rules, with the Turkish dotted and dotless i
// both folded to "i".
std::string fold_for_search(std::string_view text);

// 4 the name starts with the query, 3 a word of it does, 2 it contains it,
// 1 the search words hold it; none: no match. `query` is folded already.
// Test seam: the score search_commands ranks by, which nothing shows.
std::optional<int> command_match_score(std::uint8_t language, std::string_view query,
                                       const CommandEntry& row);
// At most 8 rows, best first; ties keep table order. A query shorter than
// two characters after trimming finds nothing.
std::vector<const CommandEntry*> search_commands(std::string_view query);

// Where the command sits, in the interface language.
std::string command_location(std::string_view id);

// One command list object: "id", "kuerzel", "name", "stichworte", "wo".
nlohmann::json command_list_json(const CommandEntry& row);
// The array of all 116 objects, indented by two spaces; empty on failure.
std::string command_list_text();

}  // namespace vantrel_app
