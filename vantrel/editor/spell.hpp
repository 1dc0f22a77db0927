#pragma once
// The spelling hook: a per-window cache of the misspelled ranges of each
// paragraph text and the words to ignore. There is no spelling engine on
// this platform, so every text is recorded with no misspelled words.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantrel_editor {

using SpellRanges = std::vector<std::pair<std::size_t, std::size_t>>;  // char offsets [start, end)

struct SpellState {
  // Keyed by the paragraph text itself (a hash alone could hand one text
  // another's ranges); bounded, cleared when full.
  std::unordered_map<std::string, SpellRanges> cache;
  std::set<std::string> ignored;
  static constexpr std::size_t kMaxEntries = 20000;

  void ignore_word(std::string_view word) { ignored.emplace(word); }
  void clear_cache() { cache.clear(); }
};

// The ranges of `text` to underline.
SpellRanges spelling_underlines(SpellState& state, std::string_view text);

}  // namespace vantrel_editor
