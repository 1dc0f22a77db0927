#include "vantrel/editor/spell.hpp"

#include <cstdint>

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

namespace {

// Paragraphs longer than this are looked at only where asked (a long line
// of megabytes would keep the checker busy for seconds at every change).
constexpr std::size_t kWholeText = 16u << 10;
// Texts asked for in part are looked up whole up to this many bytes, and in
// pieces beyond (see below).
constexpr std::size_t kWholePiece = 1024;
// How far a slice reaches beyond its ends for the words cut there.
constexpr std::size_t kWordReach = 128;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The byte where character `index` starts, counting the lead bytes of valid
// UTF-8 (a loop the compiler makes wide).
std::size_t byte_of(std::string_view text, std::size_t index) {
  std::size_t at = 0, chars = 0;
  constexpr std::size_t kBlock = 64;
  while (at + kBlock <= text.size()) {
    std::size_t leads = 0;
    for (std::size_t k = 0; k < kBlock; ++k) leads += (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80;
    if (chars + leads > index) break;
    chars += leads;
    at += kBlock;
  }
  for (; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && chars++ == index) return at;
  return text.size();
}

}  // namespace

SpellRanges spelling_underlines(SpellState& state, std::string_view text, std::size_t from, std::size_t to) {
  SpellRanges out;
  if (text.size() <= kWholePiece) {
    for (auto [s, e] : spelling_underlines(state, text))
      if (e > from && s < to) out.push_back({s, e});
    return out;
  }
  // The slice from the blank before `from` to the one after `to`, within reach.
  const std::size_t at_from = byte_of(text, from);
  const std::size_t at_to = to > from ? at_from + byte_of(text.substr(at_from), to - from) : at_from;
  std::size_t a = at_from, b = at_to;
  for (std::size_t k = 0; k < kWordReach && a > 0 && !blank(text[a - 1]); ++k) --a;
  for (std::size_t k = 0; k < kWordReach && b < text.size() && !blank(text[b]); ++k) ++b;
  while (a > 0 && (static_cast<unsigned char>(text[a]) & 0xC0) == 0x80) --a;
  while (b < text.size() && (static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) ++b;
  std::size_t before = 0;  // characters of the slice before `from`
  for (std::size_t k = a; k < at_from; ++k) before += (static_cast<unsigned char>(text[k]) & 0xC0) != 0x80;
  std::size_t base = from - std::min(from, before);
  // Looked up in pieces cut where the words themselves say (after a word of
  // some hashes), so that a key changes the piece it is typed in alone and
  // the rest of the page is found in the cache, however the text moved.
  const std::string_view slice = text.substr(a, b - a);
  std::size_t start = 0;
  for (std::size_t k = 0; k < slice.size();) {
    if (blank(slice[k])) {
      ++k;
      continue;
    }
    std::uint32_t hash = 2166136261u;
    for (; k < slice.size() && !blank(slice[k]); ++k) hash = (hash ^ static_cast<unsigned char>(slice[k])) * 16777619u;
    while (k < slice.size() && blank(slice[k])) ++k;
    if (k < slice.size() && hash % 8 != 0) continue;
    // The piece ends after the blanks behind a word.
    const std::string_view piece = slice.substr(start, k - start);
    for (auto [s, e] : spelling_underlines(state, piece))
      if (base + e > from && base + s < to) out.push_back({base + s, base + e});
    base += platform::char_count(piece);
    start = k;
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
  constexpr std::size_t kSlice = 4096;  // bytes of a long paragraph looked at at once
  for (std::size_t p = from.para; p < paragraphs.size(); ++p) {
    const std::string text = paragraphs[p].text();
    const std::size_t start = p == from.para ? from.offset : 0;
    if (text.size() <= kWholeText) {
      for (auto [s, e] : spelling_underlines(state, text))
        if (s >= start) return std::pair{vantrel_doc::DocPos{p, s}, vantrel_doc::DocPos{p, e}};
      continue;
    }
    // Slice by slice from the word at `start`, each ended at a blank.
    const std::size_t at_start = byte_of(text, start);
    std::size_t a = at_start, base = start;
    for (std::size_t k = 0; k < kWordReach && a > 0 && !blank(text[a - 1]); ++k) --a;
    while (a > 0 && (static_cast<unsigned char>(text[a]) & 0xC0) == 0x80) --a;
    for (std::size_t k = a; k < at_start && base > 0; ++k) base -= (static_cast<unsigned char>(text[k]) & 0xC0) != 0x80;
    while (a < text.size()) {
      std::size_t b = std::min(text.size(), a + kSlice);
      for (std::size_t k = 0; k < kWordReach && b < text.size() && !blank(text[b]); ++k) ++b;
      while (b < text.size() && (static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) ++b;
      const std::string_view slice = std::string_view(text).substr(a, b - a);
      for (auto [s, e] : spelling_underlines(state, slice))
        if (base + s >= start) return std::pair{vantrel_doc::DocPos{p, base + s}, vantrel_doc::DocPos{p, base + e}};
      base += platform::char_count(slice);
      a = b;
    }
  }
  return std::nullopt;
}

}  // namespace vantrel_editor
