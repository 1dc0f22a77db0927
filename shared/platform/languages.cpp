/*
 * Turns locale names from the environment into language tags, most preferred first.
 * preferred_languages collects the raw names and passes each through language_tag_of_locale, whose
 * empty answer marks a name to drop.
 */
#include "shared/platform/languages.hpp"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

// Compared by hand, since std::isalpha depends on the C locale.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_alnum(char c) { return is_alpha(c) || (c >= '0' && c <= '9'); }

}  // namespace

std::string language_tag_of_locale(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  name = name.substr(0, name.find_first_of(".@"));
  auto sep = name.find('_');
  std::string_view language = name.substr(0, sep);
  std::string_view region = sep == std::string_view::npos ? std::string_view() : name.substr(sep + 1);
  // "C" and "POSIX" are not languages; three-letter codes (ISO 639-2) are.
  if (language.size() < 2 || language.size() > 3 || !std::all_of(language.begin(), language.end(), is_alpha))
    return {};
  // Testing sep and not the region refuses a name with nothing after the underscore, such as de_.
  // Digits are allowed, so es_419 gives es-419.
  if (sep != std::string_view::npos &&
      (region.size() < 2 || region.size() > 3 || !std::all_of(region.begin(), region.end(), is_alnum)))
    return {};
  std::string tag;
  for (char c : language) tag += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (!region.empty()) {
    tag += '-';
    for (char c : region) tag += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return tag;
}

std::vector<std::string> preferred_languages() {
  std::vector<std::string> names;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      auto colon = rest.find(':');
      names.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var)) names.emplace_back(v);

  std::vector<std::string> tags;
  for (const auto& n : names) {
    auto tag = language_tag_of_locale(n);
    // The first place of a tag wins, and de and de-DE count as different: LANGUAGE=de:en with only
    // LANG=de_DE.UTF-8 besides gives de, en, de-DE.
    if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end())
      tags.push_back(std::move(tag));
  }
  return tags;
}

}  // namespace platform
