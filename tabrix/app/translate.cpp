/*
 * Translates German source texts by looking them up in three hash maps, built once from the
 * translation rows. An atomic byte selects the map, and a value that selects none leaves the
 * German text as it is. set_ui_language_byte is the one writer of that byte and passes each change
 * on to the kernel and to the platform messages.
 */
#include "tabrix/app/translate.hpp"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "shared/platform/wording.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_app {
namespace {

std::atomic<std::uint8_t> g_ui_byte{0};

using Table = std::unordered_map<std::string_view, std::string_view>;

struct Tables {
  Table en, tr, pl;
};

// Built on first use; the static's initialisation runs once even if threads race. The maps hold
// views, so the rows' texts must live as long as the process. For a duplicate key emplace keeps
// the first row.
const Tables& tables() {
  static const Tables t = [] {
    Tables out;
    for (const TranslationRow& row : translation_rows()) {
      out.en.emplace(row.key, row.en);
      out.tr.emplace(row.key, row.tr);
      out.pl.emplace(row.key, row.pl);
    }
    return out;
  }();
  return t;
}

// The table of the current language; none for German.
const Table* current_table() {
  switch (g_ui_byte.load(std::memory_order_relaxed)) {
    case 1: return &tables().en;
    case 2: return &tables().tr;
    case 3: return &tables().pl;
    default: return nullptr;
  }
}

// Replaced in this order, each word on the result of the ones before. The spaces in " oder " keep
// it from matching inside a longer word.
constexpr std::array<std::string_view, 9> kKeyNames = {
    "Strg", "Umschalt", "Leertaste", "Bild ab", "Bild auf", "Pos1", "Ende", " oder ", " beim Bearbeiten"};

}  // namespace

std::uint8_t kernel_language_byte(Language language) {
  switch (language) {
    case Language::English: return 1;
    case Language::German: return 0;
    case Language::Turkish: return 2;
    case Language::Polish: return 3;
  }
  return 0;
}

Language language_of_byte(std::uint8_t byte) {
  switch (byte) {
    case 1: return Language::English;
    case 2: return Language::Turkish;
    case 3: return Language::Polish;
    default: return Language::German;
  }
}

void set_ui_language_byte(std::uint8_t byte) {
  // The raw byte is kept: 7 reads back as 7 but acts as German. The platform gets the shared order
  // instead, hence the conversion below.
  g_ui_byte.store(byte, std::memory_order_relaxed);
  tabrix_kern::set_default_ui_language(byte);
  // What the platform says (a save that failed and why) follows the interface.
  platform::set_message_language(std::uint8_t(language_of_byte(byte)));
}

void set_ui_language(Language language) { set_ui_language_byte(kernel_language_byte(language)); }

Language ui_language() { return language_of_byte(g_ui_byte.load(std::memory_order_relaxed)); }

std::uint8_t ui_language_byte() { return g_ui_byte.load(std::memory_order_relaxed); }

std::string_view translate_ui(std::string_view german) {
  const Table* t = current_table();
  if (!t) return german;
  auto it = t->find(german);
  return it == t->end() ? german : it->second;
}

std::string_view translate_ui_in(std::string_view german, std::string_view context) {
  const Table* t = current_table();
  if (!t) return german;
  // Keys are short; a longer one takes the heap.
  char small[256];
  std::string big;
  std::string_view key;
  const std::size_t n = german.size() + 1 + context.size();
  // "Einfügen" (9 bytes in UTF-8) with "paste" gives n = 15, with "#" at index 9. The key never
  // leaves this function, so a stack buffer will do.
  if (n <= sizeof small) {
    std::memcpy(small, german.data(), german.size());
    small[german.size()] = '#';
    std::memcpy(small + german.size() + 1, context.data(), context.size());
    key = std::string_view(small, n);
  } else {
    big.append(german).append(1, '#').append(context);
    key = big;
  }
  if (auto it = t->find(key); it != t->end()) return it->second;
  return translate_ui(german);
}

std::string fill_placeholders(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t next = 0;
  std::size_t pos = 0;
  while (true) {
    std::size_t at = pattern.find("{}", pos);
    if (at == std::string_view::npos) break;
    out.append(pattern.substr(pos, at - pos));
    // Only the pattern is searched, so a "{}" inside an argument stays as text. "{} von {}" with
    // the single argument "3" gives "3 von ".
    if (next < args.size()) out.append(args[next++]);
    pos = at + 2;
  }
  out.append(pattern.substr(pos));
  return out;
}

std::string key_display_name(std::string_view german_label) {
  std::string out(german_label);
  if (!current_table()) return out;
  for (std::string_view word : kKeyNames) {
    std::string_view with = translate_ui(word);
    std::size_t pos = 0;
    while ((pos = out.find(word, pos)) != std::string::npos) {
      out.replace(pos, word.size(), with);
      // Skips the inserted text; a translation that contains the word, or equals it, would
      // otherwise be found again without end.
      pos += with.size();
    }
  }
  return out;
}

}  // namespace tabrix_app
