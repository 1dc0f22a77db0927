#include "orbisk/app/lang.hpp"

#include <gtest/gtest.h>

namespace orbisk_app {
namespace {

TEST(OrbiskLang, ChoosesThePairByLanguage) {
  EXPECT_EQ(Lang(Lang::De).text("Rückgängig", "Undo"), "Rückgängig");
  EXPECT_EQ(Lang(Lang::En).text("Rückgängig", "Undo"), "Undo");
  // Without a dictionary entry the English text is shown.
  EXPECT_EQ(Lang(Lang::Tr).text("Rückgängig", "Undo"), "Undo");
  EXPECT_EQ(Lang(Lang::Pl).text_with("Nicht gesendet: {}", "Not sent: {}", "x {}"), "Not sent: x {}");
}

TEST(OrbiskLang, CountTextPutsPolishNounFirst) {
  EXPECT_EQ(Lang(Lang::De).count_text(2, "Unterhaltungen archiviert", "conversations archived"),
            "2 Unterhaltungen archiviert");
  EXPECT_EQ(Lang(Lang::En).count_text(5, "Treffer", "hits"), "5 hits");
  EXPECT_EQ(Lang(Lang::Pl).count_text(5, "Treffer", "hits"), "hits: 5");
}

TEST(OrbiskLang, TagsAndNames) {
  EXPECT_EQ(parse_lang_tag("pl"), Lang::Pl);
  EXPECT_EQ(parse_lang_tag("PL"), std::nullopt);
  EXPECT_EQ(lang_from_name("En"), Lang::En);
  EXPECT_EQ(lang_from_name("en"), std::nullopt);
  EXPECT_EQ(Lang(Lang::Tr).code(), "tr");
}

TEST(OrbiskLang, TransportErrorTexts) {
  struct Row {
    Lang lang;
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {Lang::En, "Talvo ist gerade nicht erreichbar.", "Talvo cannot be reached right now."},
      {Lang::De, "Talvo ist gerade nicht erreichbar.", "Talvo ist gerade nicht erreichbar."},
      {Lang::En, "Das hat gerade nicht geklappt. Bitte versuchen Sie es später erneut.",
       "That did not work just now. Please try again later."},
      {Lang::En, "Talvo antwortet mit 503.", "Talvo answers with 503."},
      {Lang::Pl, "Talvo antwortet mit 503.", "Talvo answers with 503."},
      // Letters in place of the number: the server's own text, in every language.
      {Lang::En, "Talvo antwortet mit abc.", "Talvo antwortet mit abc."},
      {Lang::En, "Talvo antwortet mit .", "Talvo antwortet mit ."},
      {Lang::En, "Postfach voll", "Postfach voll"},
  };
  for (const auto& r : rows) EXPECT_EQ(transport_error_text(r.lang, r.in), r.out) << r.in;
}

}  // namespace
}  // namespace orbisk_app
