#include "vantrel/editor/spell.hpp"

#include "shared/platform/unicode.hpp"

namespace vantrel_editor {

SpellEngine* SpellState::ready_engine() {
  if (!engine && load_engine) {
    engine = load_engine();
    load_engine = nullptr;
  }
  return engine.get();
}

void SpellState::learn_word(std::string_view word) {
  if (SpellEngine* e = ready_engine(); e && !word.empty()) e->learn(word);
  clear_cache();
}

SpellRanges spelling_underlines(SpellState& state, std::string_view text) {
  if (platform::trim_white_space(text).empty()) return {};
  auto it = state.cache.find(std::string(text));
  if (it == state.cache.end()) {
    if (state.cache.size() >= SpellState::kMaxEntries) state.cache.clear();
    SpellEngine* e = state.ready_engine();
    SpellRanges found = e ? e->misspelled(text) : SpellRanges{};
    it = state.cache.emplace(std::string(text), std::move(found)).first;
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

std::vector<std::string> spelling_suggestions(SpellState& state, std::string_view word) {
  SpellEngine* e = word.empty() ? nullptr : state.ready_engine();
  if (!e) return {};
  return e->suggestions(word);
}

std::optional<std::pair<vantrel_doc::DocPos, vantrel_doc::DocPos>> next_misspelled(
    SpellState& state, const vantrel_doc::ParagraphList& paragraphs, vantrel_doc::DocPos from) {
  for (std::size_t p = from.para; p < paragraphs.size(); ++p)
    for (auto [s, e] : spelling_underlines(state, paragraphs[p].text()))
      if (p > from.para || s >= from.offset) return std::pair{vantrel_doc::DocPos{p, s}, vantrel_doc::DocPos{p, e}};
  return std::nullopt;
}

}  // namespace vantrel_editor
