#pragma once
// The command palette ("Was möchten Sie tun?"): a fixed table of 109
// entries (German label, search words, command), searched by every word of
// the lower-cased query in the translated label, the German label and the
// keywords, ranked by where the whole query stands in the translated label.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/edit/command.hpp"

namespace lumivo_edit {

struct PaletteEntry {
  std::string_view label;     // German key; "Share" marks the shared account text
  std::string_view keywords;  // lower case, single spaces
  Command command;
};

// The label of the seventh entry: the shared account component's text.
inline constexpr std::string_view kShareLabel = "Share";

// The table in its fixed order (its order breaks ties).
std::vector<PaletteEntry> palette_entries();
// The query split at Unicode white space, empty pieces dropped.
std::vector<std::string> query_words(std::string_view query);

// How the search sees the interface: the label in its language (for the
// share entry: the shared account text).
using PaletteTranslate = std::function<std::string(std::string_view german)>;

struct PaletteResult {
  std::string label;  // untranslated key (the share entry: its shown text)
  Command command;
  int score = 0;
};
// All matching entries, best first.
std::vector<PaletteResult> command_palette_search(std::string_view query, const PaletteTranslate& translate);

// The dialog's keys: a changed query highlights the first row; Up and Down
// move within the shown rows (at most 9).
inline constexpr std::size_t kPaletteRows = 9;

}  // namespace lumivo_edit
