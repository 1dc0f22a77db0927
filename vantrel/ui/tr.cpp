/*
 * Looks up interface texts in tables fixed at compile time, and rewrites shortcut symbols as key
 * names. The generated rows are grouped by key length in kIndex, and static_asserts stop the build
 * on a wrong count, a repeated key or an empty text. At run time tr passes the current language
 * byte to tr_in, which searches one length group through find. That byte is the only state that
 * changes here; set_ui_language also hands it to the platform's messages.
 */
#include "vantrel/ui/tr.hpp"

#include <algorithm>
#include <array>
#include <atomic>

#include "shared/platform/wording.hpp"
#include "vantrel/ui/maker.hpp"

namespace vantrel_ui {

namespace {

#include "maker.inc"

struct Row {
  std::string_view key, german, turkish, polish;
};

constexpr Row kRows[] = {
#include "texts_tsv.inc"
};
constexpr std::size_t kCount = std::size(kRows);
static_assert(kCount == 474, "every table holds the same 474 keys");

constexpr std::size_t kMaxKey = [] {
  std::size_t m = 0;
  for (const Row& r : kRows) m = std::max(m, r.key.size());
  return m;
}();

// Rows grouped by the byte length of their key: the rows of length n are
// kOrder[kStart[n]] ... kOrder[kStart[n + 1] - 1].
struct Index {
  std::array<std::uint16_t, kCount> order{};
  // One slot for each length from 0 to kMaxKey and one more for the end, so start[n + 1] exists
  // even for the longest key.
  std::array<std::uint16_t, kMaxKey + 2> start{};
};
// A counting sort by key length. Keys of lengths 2, 4 and 2 give start = 0, 0, 0, 2, 2, 3 and
// order = 0, 2, 1; rows of equal length keep their table order.
constexpr Index kIndex = [] {
  Index ix;
  std::array<std::uint16_t, kMaxKey + 2> count{};
  for (const Row& r : kRows) ++count[r.key.size()];
  std::uint16_t at = 0;
  for (std::size_t n = 0; n <= kMaxKey; ++n) {
    ix.start[n] = at;
    at = std::uint16_t(at + count[n]);
  }
  ix.start[kMaxKey + 1] = at;
  // A copy serves as the write positions, because filling `order` advances them and `start` must
  // stay as it is.
  std::array<std::uint16_t, kMaxKey + 2> next = ix.start;
  for (std::size_t i = 0; i < kCount; ++i) ix.order[next[kRows[i].key.size()]++] = std::uint16_t(i);
  return ix;
}();

constexpr bool keys_unique() {
  // Equal keys have equal lengths, so comparing pairs within one group is enough.
  for (std::size_t n = 0; n <= kMaxKey; ++n)
    for (std::size_t a = kIndex.start[n]; a < kIndex.start[n + 1]; ++a)
      for (std::size_t b = a + 1; b < kIndex.start[n + 1]; ++b)
        if (kRows[kIndex.order[a]].key == kRows[kIndex.order[b]].key) return false;
  return true;
}
static_assert(keys_unique(), "a key appears twice in texts.tsv");

constexpr bool texts_present() {
  for (const Row& r : kRows)
    if (r.german.empty() || r.turkish.empty() || r.polish.empty()) return false;
  return true;
}
static_assert(texts_present(), "every key has a text in every table");

const Row* find(std::string_view key) {
  // A longer key cannot be in the table, and its length would index past the end of `start`.
  if (key.size() > kMaxKey) return nullptr;
  for (std::size_t i = kIndex.start[key.size()]; i < kIndex.start[key.size() + 1]; ++i)
    if (kRows[kIndex.order[i]].key == key) return &kRows[kIndex.order[i]];
  return nullptr;
}

constexpr std::array<std::string_view, kCount> kKeys = [] {
  std::array<std::string_view, kCount> k{};
  for (std::size_t i = 0; i < kCount; ++i) k[i] = kRows[i].key;
  return k;
}();

// Read and written whole; nothing else is published through it.
std::atomic<std::uint8_t> g_language{1};

}  // namespace

std::uint8_t ui_language() { return g_language.load(std::memory_order_relaxed); }
void set_ui_language(std::uint8_t language) {
  g_language.store(language, std::memory_order_relaxed);
  // What the platform says (a save that failed and why) follows the interface.
  platform::set_message_language(language);
}

Language current_language() {
  const std::uint8_t l = ui_language();
  return l > 3 ? Language::German : Language(l);
}

bool language_is_german() { return current_language() == Language::German; }

std::string_view tr_in(std::uint8_t language, std::string_view key) {
  // English shows keys as they are, but for the key that tells the noun
  // "Copy" of a file from the verb.
  if (language == 0) return key == "Copy (file)" ? std::string_view("Copy") : key;
  const Row* r = find(key);
  // The view returned is the caller's own, as in English, so it is valid only as long as the key's
  // storage.
  if (!r) return key;
  switch (language) {
    case 2: return r->turkish;
    case 3: return r->polish;
    default: return r->german;
  }
}

std::string_view tr(std::string_view key) { return tr_in(ui_language(), key); }

std::optional<std::string> turkish_count_phrase(std::string_view count, std::string_view noun) {
  if (noun == "matches") return std::string(count) + " eşleşme";
  if (noun == "Words") return std::string(count) + " sözcük";
  return std::nullopt;
}

std::span<const std::string_view> table_keys() { return kKeys; }

std::string_view maker_domain() { return kDomain; }
std::string_view rights_key() { return kRights; }
std::string web_link_key() { return "Vantrel on " + std::string(kDomain); }
std::string copyright_line() { return "© 2026 " + std::string(kCompany); }

std::string with_key_words(std::string_view text) {
  const bool german = language_is_german();
  const std::string ctrl = german ? "Strg+" : "Ctrl+";
  const std::string shift = german ? "Umschalt+" : "Shift+";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // Each symbol is three bytes in UTF-8, hence the steps of 6 and 3: "⇧⌘S" becomes
    // "Ctrl+Shift+S". A ⇧ with no ⌘ after it is copied as it stands.
    if (text.substr(i).starts_with("\u21E7\u2318")) {
      out += ctrl + shift;
      i += 6;
    } else if (text.substr(i).starts_with("\u2318")) {
      out += ctrl;
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace vantrel_ui
