#pragma once
// The user's preferred interface languages, as the desktop session sets them
// in the environment.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The languages from LANGUAGE (a colon-separated list), then LC_ALL,
// LC_MESSAGES and LANG, in that order, most preferred first: each written as a
// tag of language and optional region ("de-DE", "en", "pt-BR"), with the
// encoding (".UTF-8") and modifier ("@euro") removed. The C and POSIX locales,
// malformed names and repeats are left out; the list is empty when nothing
// usable is set.
std::vector<std::string> preferred_languages();

// One locale name as preferred_languages writes it ("pl_PL.UTF-8" → "pl-PL");
// empty for C, POSIX and names that are not a language.
std::string language_tag_of_locale(std::string_view locale_name);

}  // namespace platform
