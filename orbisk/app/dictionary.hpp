#pragma once
// The Turkish and Polish dictionaries behind the mail interface's texts.
// Texts are written where they are shown as a German and English pair;
// Turkish and Polish look the English text up here. A few English words need
// a translation that depends on the German text (or a key word): those are
// overrides, checked first. Everything is static text; lookups return views
// of it and never allocate. The lookup map is built on the first lookup,
// safely when two threads look up first at once.

#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace orbisk_app {

struct DictionaryEntry {
  std::string_view english;
  std::string_view translation;
};

struct DictionaryOverride {
  std::string_view key;  // the German text, or a key word such as "absence"
  std::string_view english;
  std::string_view translation;
};

inline constexpr std::size_t kDictionaryEntries = 383;
inline constexpr std::size_t kDictionaryOverrides = 11;

class Dictionary {
 public:
  Dictionary(std::span<const DictionaryEntry> entries, std::span<const DictionaryOverride> overrides)
      : entries_(entries), overrides_(overrides) {}

  // The first override with this key and English text (byte for byte), else
  // the entry of the English text, else none.
  std::optional<std::string_view> lookup(std::string_view key, std::string_view english) const;

  std::span<const DictionaryEntry> entries() const { return entries_; }
  std::span<const DictionaryOverride> overrides() const { return overrides_; }

 private:
  std::span<const DictionaryEntry> entries_;
  std::span<const DictionaryOverride> overrides_;
  mutable std::once_flag built_;
  mutable std::unordered_map<std::string_view, std::string_view> map_;
};

const Dictionary& turkish_dictionary();
const Dictionary& polish_dictionary();

}  // namespace orbisk_app
