#include "vantrel/editor/spell.hpp"

#include "shared/platform/unicode.hpp"

namespace vantrel_editor {

SpellRanges spelling_underlines(SpellState& state, std::string_view text) {
  if (platform::trim_white_space(text).empty()) return {};
  auto it = state.cache.find(std::string(text));
  if (it == state.cache.end()) {
    if (state.cache.size() >= SpellState::kMaxEntries) state.cache.clear();
    // No spelling engine: nothing is misspelled.
    it = state.cache.emplace(std::string(text), SpellRanges{}).first;
  }
  SpellRanges out;
  if (it->second.empty()) return out;
  std::u32string chars = platform::decode_utf8_lossy(text);
  for (auto [s, e] : it->second) {
    if (s >= e || e > chars.size()) continue;
    if (!state.ignored.contains(platform::encode_utf8(std::u32string_view(chars).substr(s, e - s))))
      out.push_back({s, e});
  }
  return out;
}

}  // namespace vantrel_editor
