/*
 * Scans the overrides one by one, then asks a hash map filled once from the entries, where
 * `emplace` keeps the first translation of a repeated English text.
 */
#include "orbisk/app/dictionary.hpp"

namespace orbisk_app {

std::optional<std::string_view> Dictionary::lookup(std::string_view key, std::string_view english) const {
  for (const DictionaryOverride& o : overrides_)
    if (o.key == key && o.english == english) return o.translation;
  std::call_once(built_, [this] {
    map_.reserve(entries_.size());
    for (const DictionaryEntry& e : entries_) map_.emplace(e.english, e.translation);
  });
  if (auto it = map_.find(english); it != map_.end()) return it->second;
  return std::nullopt;
}

}  // namespace orbisk_app
