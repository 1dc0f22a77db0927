/*
 * Table test of which strings count as language tags, which interface language number each gives,
 * and which tag a number gives back.
 */
#include "vantrel/doc/language.hpp"

#include <gtest/gtest.h>

namespace vantrel_doc {
namespace {

TEST(Language, TagsAndTheInterfaceLanguagesTheyName) {
  const struct {
    const char* tag;
    bool valid;
    // Empty for malformed tags and also for valid ones without an interface language, such as
    // fr-FR.
    std::optional<std::uint8_t> language;
  } rows[] = {
      {"de-DE", true, 1},  {"DE-at", true, 1},     {"en-US", true, 0}, {"en", true, 0},  {"tr-TR", true, 2},
      {"pl-PL", true, 3},  {"fr-FR", true, {}},    {"sr-Latn-RS", true, {}}, {"deu", true, {}},
      {"", false, {}},     {"-de", false, {}},     {"de_DE", false, {}}, {"de\"x", false, {}},
      {"abcdefghijklmnopqrstuvwxyzabcdefghij", false, {}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(valid_language_tag(r.tag), r.valid) << r.tag;
    // Case and region don't matter, so DE-at gives 1 like de-DE, but deu doesn't pass for de.
    EXPECT_EQ(interface_language_of(r.tag), r.language) << r.tag;
  }
  EXPECT_EQ(language_tag_for(0), "en-US");
  EXPECT_EQ(language_tag_for(3), "pl-PL");
  // A number outside the table's 0 to 3 falls back to de-DE, not to the en-US of 0.
  EXPECT_EQ(language_tag_for(9), "de-DE");
}

}  // namespace
}  // namespace vantrel_doc
