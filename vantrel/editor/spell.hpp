#pragma once
// The spelling hook: a per-window cache of the misspelled ranges of each
// paragraph text, the words to ignore, and the spelling engine that finds
// misspelled words (the system's checker for the interface language; none
// when its dictionary is missing, and then nothing is underlined).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_editor {

using SpellRanges = std::vector<std::pair<std::size_t, std::size_t>>;  // char offsets [start, end)

// The system's spell checker for one language.
class SpellEngine {
 public:
  virtual ~SpellEngine() = default;
  // The words of `text` the dictionary does not know, as char ranges.
  virtual SpellRanges misspelled(std::string_view text) = 0;
  virtual std::vector<std::string> suggestions(std::string_view word) = 0;
  // Accepts the word from now on, in every window of the process.
  virtual void learn(std::string_view word) = 0;
};

// The checker for a language ("en", "de", "tr", "pl"); none when the
// system has no dictionary for it. Loaded once per process and language.
std::shared_ptr<SpellEngine> system_spell_engine(std::string_view language);

struct SpellState {
  // Keyed by the paragraph text itself (a hash alone could hand one text
  // another's ranges); bounded, cleared when full.
  std::unordered_map<std::string, SpellRanges> cache;
  std::set<std::string> ignored;
  std::shared_ptr<SpellEngine> engine;
  // Gives the engine when a word first needs it: a dictionary takes
  // megabytes and a window with no words to check never loads one.
  std::function<std::shared_ptr<SpellEngine>()> load_engine;
  static constexpr std::size_t kMaxEntries = 20000;

  // The engine, loaded now if it is still to come; none without one.
  SpellEngine* ready_engine();

  void ignore_word(std::string_view word) { ignored.emplace(word); }
  void clear_cache() { cache.clear(); }
  // "Add to Dictionary": the engine learns the word and every text is
  // looked up again.
  void learn_word(std::string_view word);
};

// The ranges of `text` to underline.
SpellRanges spelling_underlines(SpellState& state, std::string_view text);
// Those of them that reach into the characters [from, to): a long
// paragraph is checked only there (the words cut there whole), so that
// what a page shows costs what the page holds.
SpellRanges spelling_underlines(SpellState& state, std::string_view text, std::size_t from, std::size_t to);

// The engine's suggestions for a word; none without an engine.
std::vector<std::string> spelling_suggestions(SpellState& state, std::string_view word);

// The first misspelled word at or after `from` in the paragraphs, in order.
std::optional<std::pair<vantrel_doc::DocPos, vantrel_doc::DocPos>> next_misspelled(
    SpellState& state, const vantrel_doc::ParagraphList& paragraphs, vantrel_doc::DocPos from);

}  // namespace vantrel_editor
