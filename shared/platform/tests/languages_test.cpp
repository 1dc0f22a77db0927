/*
 * Checks how locale names become language tags and how four environment variables combine into one
 * list of preferred languages. The second test changes the real environment and restores it by
 * hand at the end, so nothing in between may leave early: EXPECT_EQ carries on after a failure,
 * where ASSERT_EQ would skip the restoring.
 */
#include "shared/platform/languages.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using Opt = std::optional<std::string>;
using Tags = std::vector<std::string>;

void set(const char* name, const Opt& value) {
  if (value) ::setenv(name, value->c_str(), 1);
  else ::unsetenv(name);
}

TEST(Languages, LocaleNamesBecomeTags) {
  // The encoding and the @ modifier are dropped and letter case is normalised, so EN_gb gives
  // en-GB. An empty tag means the name was refused, as for de_ with nothing after the underscore.
  struct Row {
    const char* name;
    const char* tag;
  } rows[] = {
      {"de_DE.UTF-8", "de-DE"}, {"pl_PL.UTF-8@euro", "pl-PL"}, {"tr", "tr"},
      {"en_US", "en-US"},       {"de@euro", "de"},             {"EN_gb", "en-GB"},
      {"es_419", "es-419"},     {"fil_PH", "fil-PH"},           {"C", ""},
      {"C.UTF-8", ""},          {"POSIX", ""},                 {"", ""},
      {"../../etc", ""},        {"d1_DE", ""},                 {"de_", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(platform::language_tag_of_locale(r.name), r.tag) << r.name;
}

TEST(Languages, VariablesInOrderWithoutCAndRepeats) {
  struct Row {
    Opt language, lc_all, lc_messages, lang;
    Tags expected;
    const char* why;
  } rows[] = {
      {"fr_FR:en", "de_DE.UTF-8", "pl_PL", "tr_TR", {"fr-FR", "en", "de-DE", "pl-PL", "tr-TR"}, "order"},
      {std::nullopt, "C.UTF-8", std::nullopt, "de_DE.UTF-8", {"de-DE"}, "C is skipped"},
      {"", "", "", "en_US.UTF-8", {"en-US"}, "empty variables count as unset"},
      {"de::en:", std::nullopt, std::nullopt, "de", {"de", "en"}, "empty list entries and repeats"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, "nothing set"},
      {"POSIX", "C", "C", "C", {}, "only C"},
  };
  const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // Values are copied because later setenv calls may invalidate getenv's pointers; an empty slot
  // makes set remove the variable again.
  Opt saved[4];
  for (int i = 0; i < 4; ++i)
    if (const char* v = std::getenv(vars[i])) saved[i] = v;
  for (const auto& r : rows) {
    set("LANGUAGE", r.language);
    set("LC_ALL", r.lc_all);
    set("LC_MESSAGES", r.lc_messages);
    set("LANG", r.lang);
    EXPECT_EQ(platform::preferred_languages(), r.expected) << r.why;
  }
  for (int i = 0; i < 4; ++i) set(vars[i], saved[i]);
}

}  // namespace
