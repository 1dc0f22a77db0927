/*
 * Checks how interface text is chosen in German, English, Turkish and Polish, how German transport
 * messages are translated, and how language tags are read. A caller hands over a German and an
 * English text together. German and English are expected straight from that pair, while Turkish
 * and Polish are looked up with it and fall back to English. The tables run row by row through one
 * loop, so a new case is usually just a new row.
 */
#include "orbisk/app/lang.hpp"

#include <gtest/gtest.h>

namespace orbisk_app {
namespace {

TEST(Lang, PairsAreChosenByLanguageAndDictionary) {
  struct Row {
    Lang lang;
    std::string_view german, english, expected, why;
  };
  // The English text alone is not a sufficient key: "Archive" stands for both "Archiv" and
  // "Archivieren", which Turkish separates as "Arşiv" and "Arşivle". The German text therefore has
  // to decide such pairs, and one with an unlisted German text, like "Archivierung", must stay
  // English instead of taking either translation.
  const Row rows[] = {
      {Lang::De, "Posteingang", "Inbox", "Posteingang", "German from the pair"},
      {Lang::En, "Posteingang", "Inbox", "Inbox", "English from the pair"},
      {Lang::Tr, "Posteingang", "Inbox", "Gelen Kutusu", "Turkish by the English key"},
      {Lang::Pl, "Posteingang", "Inbox", "Skrzynka odbiorcza", "Polish by the English key"},
      {Lang::Tr, "Archiv", "Archive", "Arşiv", "override for the folder name"},
      {Lang::Tr, "Archivieren", "Archive", "Arşivle", "override for the action"},
      {Lang::Tr, "Archivierung", "Archive", "Archive", "no entry and no override: English"},
      {Lang::Pl, "Weiter", "Forward", "Dalej", "override by the German text"},
      {Lang::Tr, "Von", "From", "Kimden", "the entry, not the absence override"},
      {Lang::Pl, "Unbekannt", "Not a key", "Not a key", "unknown text falls back to English"},
      {Lang::Pl, "OK", "OK", "OK", "kept as it is in Polish"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.lang.text(r.german, r.english), r.expected) << r.why;
}

TEST(Lang, KeyedTextsCountsAndPlaceholders) {
  EXPECT_EQ(Lang(Lang::Pl).text_by_key("absence", "Von", "From"), "Od");
  // The key tells apart two meanings of the same pair: without it Von/From is "Kimden" in Turkish,
  // as in the table above.
  EXPECT_EQ(Lang(Lang::Tr).text_by_key("absence", "Von", "From"), "Başlangıç");
  EXPECT_EQ(Lang(Lang::Tr).text_by_key("missing", "Archiv", "Archive"), "Arşiv") << "then the German text";
  // Word order belongs to the language: Polish puts the number last, after a colon, so callers
  // must not join number and noun themselves.
  EXPECT_EQ(Lang(Lang::Pl).count_text(3, "Treffer", "hits"), "Wyniki: 3");
  EXPECT_EQ(Lang(Lang::Tr).count_text(3, "Treffer", "hits"), "3 sonuç");
  EXPECT_EQ(Lang(Lang::De).count_text(3, "Treffer", "hits"), "3 Treffer");
  EXPECT_EQ(Lang(Lang::De).text_with("{} und {}", "{} and {}", "A"), "A und {}") << "only the first";
  EXPECT_EQ(Lang(Lang::Pl).text_with("Ordner löschen „{}“?", "Delete folder “{}”?", "Rechnungen"),
            "Usunąć folder „Rechnungen“?");
}

TEST(Lang, TransportErrors) {
  struct Row {
    Lang lang;
    std::string_view message, expected;
  };
  // The status between the fixed words may hold digits only, even none at all, and the final
  // period is required. 503 is carried over, while 5x3 or a missing period leaves the message in
  // German, as does any sentence that is not known.
  const Row rows[] = {
      {Lang::En, "Talvo ist gerade nicht erreichbar.", "Talvo cannot be reached right now."},
      {Lang::Tr, "Talvo ist gerade nicht verfügbar.", "Talvo şu anda kullanılamıyor."},
      {Lang::Pl, "Talvo hat unerwartet geantwortet.", "Talvo udzielił nieoczekiwanej odpowiedzi."},
      {Lang::En, "Talvo antwortet mit 503.", "Talvo answers with 503."},
      {Lang::Pl, "Talvo antwortet mit 503.", "Talvo odpowiada kodem 503."},
      {Lang::Tr, "Talvo antwortet mit 401.", "Talvo 401 koduyla yanıt veriyor."},
      {Lang::En, "Talvo antwortet mit .", "Talvo answers with ."},
      {Lang::En, "Talvo antwortet mit 5x3.", "Talvo antwortet mit 5x3."},
      {Lang::En, "Talvo antwortet mit 503", "Talvo antwortet mit 503"},
      {Lang::En, "Talvo antwortet mit ", "Talvo antwortet mit "},
      {Lang::Pl, "Das Postfach ist voll.", "Das Postfach ist voll."},
      {Lang::En, "Talvo hat auf eine Adresse umgeleitet, der Orbisk nicht folgt.",
       "Talvo redirected to an address Orbisk does not follow."},
      {Lang::Tr, "Die Verbindung zu Talvo ist nicht sicher.", "Talvo bağlantısı güvenli değil."},
      {Lang::Pl, "Die Verbindung zu Talvo ist fehlgeschlagen.", "Nie udało się połączyć z Talvo."},
      {Lang::En, "Die Antwort von Talvo ist zu groß.", "Talvo's answer is too large."},
  };
  for (const Row& r : rows) EXPECT_EQ(transport_error_text(r.lang, r.message), r.expected) << r.message;
}

TEST(Lang, Tags) {
  struct Row {
    std::string_view tag;
    std::optional<Lang> expected;
  };
  // Two letters decide, in either case and with blanks around them, provided no further ASCII
  // letter follows. So "deu" is refused, but "de1" passes, and so does "de" before the bytes of
  // "ä".
  const Row rows[] = {
      {"de", Lang::De},     {"EN", Lang::En},          {" tr-TR ", Lang::Tr},   {"pl_PL.UTF-8", Lang::Pl},
      {"de1", Lang::De},    {"deu", std::nullopt},     {"d", std::nullopt},     {"", std::nullopt},
      {"fr", std::nullopt}, {"de\xC3\xA4", Lang::De},  {"d\xC3\xA4", std::nullopt},
  };
  for (const Row& r : rows) {
    auto got = parse_lang_tag(r.tag);
    EXPECT_EQ(got.has_value(), r.expected.has_value()) << "'" << r.tag << "'";
    // A mismatch in the line above does not end the test, so both values are checked before they
    // are dereferenced.
    if (got && r.expected) { EXPECT_EQ(Lang::Value(*got), Lang::Value(*r.expected)) << "'" << r.tag << "'"; }
  }
}

TEST(Lang, NamesAndCodes) {
  EXPECT_EQ(Lang(Lang::Tr).code(), "tr");
  EXPECT_EQ(Lang(Lang::Pl).name(), "Pl");
  EXPECT_EQ(Lang(Lang::De).count_text(2, "Unterhaltungen archiviert", "conversations archived"),
            "2 Unterhaltungen archiviert");
}

}  // namespace
}  // namespace orbisk_app
