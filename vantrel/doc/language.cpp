/*
 * Checks language tags and maps them to and from interface language numbers, which are the indexes
 * into two parallel arrays.
 */
#include "vantrel/doc/language.hpp"

#include <array>

namespace vantrel_doc {

namespace {
// Both arrays must keep the same order, as an index found here selects from `kTags`.
constexpr std::array<std::string_view, 4> kPrimary = {"en", "de", "tr", "pl"};
constexpr std::array<std::string_view, 4> kTags = {"en-US", "de-DE", "tr-TR", "pl-PL"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
}  // namespace

bool valid_language_tag(std::string_view tag) {
  // The empty test comes first so that `tag[0]` exists below.
  if (tag.empty() || tag.size() > 35) return false;
  if (!((tag[0] >= 'a' && tag[0] <= 'z') || (tag[0] >= 'A' && tag[0] <= 'Z'))) return false;
  for (char c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

std::optional<std::uint8_t> interface_language_of(std::string_view tag) {
  if (!valid_language_tag(tag)) return std::nullopt;
  // Without a hyphen the whole tag is taken. "DE-at" gives "DE" and so 1, while "deu" fails the
  // length test.
  const std::string_view first = tag.substr(0, tag.find('-'));
  for (std::size_t i = 0; i < kPrimary.size(); ++i)
    if (first.size() == 2 && lower(first[0]) == kPrimary[i][0] && lower(first[1]) == kPrimary[i][1])
      return std::uint8_t(i);
  return std::nullopt;
}

std::string_view language_tag_for(std::uint8_t interface_language) {
  return kTags[interface_language < kTags.size() ? interface_language : 1];
}

}  // namespace vantrel_doc
