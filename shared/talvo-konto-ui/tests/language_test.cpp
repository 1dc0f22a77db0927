/*
 * Checks how a display language is picked and which words that language then gives. The choice
 * tests go from parsing a single tag, through the order in which sources are asked, to the numeric
 * form of a language. The lookup tests use the English text as the key, so a table without a row
 * for a key hands the key back unchanged. The builder tests cover sentences that take names or
 * counts, with Polish plurals compared against ICU. The environment test changes variables of the
 * whole process and unsets them before it ends, so tests that run later do not inherit them.
 */
#include "shared/talvo-konto-ui/language.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include "shared/talvo-konto/firma.hpp"

namespace talvo_konto_ui {
namespace {

using L = Language;

// Blanks are trimmed, then the run of letters at the start must be exactly a known two-letter
// code, in either case. "pl_PL.UTF-8" stops at the underscore and gives "pl", and "en1" stops at
// the digit and gives English. "deu" is a run of three letters and is refused rather than cut to
// "de", and "-de" starts with no letters at all.
TEST(LanguageTag, ParsesTheLeadingLetters) {
  struct Row {
    std::string_view text;
    std::optional<Language> want;
  };
  const Row rows[] = {
      {"de-DE", L::German},        {"pl_PL.UTF-8", L::Polish}, {"  EN \t", L::English}, {"TR", L::Turkish},
      {"deu", std::nullopt},       {"zh-Hans", std::nullopt},  {"-de", std::nullopt},   {"", std::nullopt},
      {"english", std::nullopt},   {"\u00A0pl\u2003", L::Polish},  // Unicode blanks are trimmed
      {"dé", std::nullopt},        {"en1", L::English},
  };
  for (const auto& r : rows) EXPECT_EQ(parse_language_tag(r.text), r.want) << r.text;
}

// The order is the variable, then the system list from front to back, then German. A source that
// yields no known language is passed over and does not end the search.
TEST(LanguageChoice, VariableThenSystemListThenGerman) {
  using V = std::vector<std::string>;
  // An empty optional means the variable is not set, which leads to the list just as an unusable
  // value does.
  struct Row {
    std::optional<std::string_view> var;
    V system;
    Language want;
    const char* why;
  };
  // In the third row "fr" parses to nothing, then "fr-FR" parses to nothing, and "tr-TR" gives
  // Turkish. The two rows with damaged bytes need hex escapes: 0xFF cannot occur in UTF-8, and
  // 0xC3 must be followed by a continuation byte, which "(" is not.
  const Row rows[] = {
      {"pl_PL.UTF-8", {"tr-TR"}, L::Polish, "the variable wins"},
      {"de-AT", {"en-US"}, L::German, "region ignored"},
      {"fr", {"fr-FR", "tr-TR"}, L::Turkish, "an unknown variable falls through to the list"},
      {"fr", {"fr-FR"}, L::German, "nothing matches: German"},
      {" en ", {"tr-TR"}, L::English, "blanks around the variable"},
      {"english", {"pl-PL"}, L::Polish, "a word is no tag"},
      {std::nullopt, {"fr-FR", "en-US"}, L::English, "first parsable system entry"},
      {"\xFF\xFE", {"tr"}, L::Turkish, "a variable that is not UTF-8 is skipped"},
      {std::nullopt, {"\xC3(", "pl"}, L::Polish, "a damaged system entry is skipped"},
      {std::nullopt, {}, L::German, "empty list"},
  };
  for (const auto& r : rows) EXPECT_EQ(language_from(r.var, r.system), r.want) << r.why;
}

TEST(LanguageChoice, SettingsCodeThenEnvironment) {
  ::setenv("TALVO_SPRACHE", "pl", 1);
  // The settings code wins although the variable says Polish, and upper case is accepted.
  EXPECT_EQ(resolve_language("TR"), L::Turkish);
  EXPECT_EQ(resolve_language("xx"), L::Polish) << "an unknown code leaves it to the environment";
  EXPECT_EQ(resolve_language(std::nullopt), L::Polish);
  ::setenv("TALVO_SPRACHE", "fr", 1);
  ::setenv("LANGUAGE", "fr_FR:tr_TR", 1);
  // TALVO_SPRACHE holds an unknown language here, so LANGUAGE is read next. It is a list split at
  // colons: "fr_FR" is skipped and "tr_TR" matches.
  EXPECT_EQ(language_from_environment(), L::Turkish) << "the desktop's language list";
  ::unsetenv("TALVO_SPRACHE");
  ::setenv("LANGUAGE", "en_GB", 1);
  EXPECT_EQ(language_from_environment(), L::English);
  ::unsetenv("LANGUAGE");
}

// Byte values are a fixed mapping, so reordering the languages would change what an existing byte
// means. 3 is the last value with a language of its own; 4 and 255 both fall back to German
// instead of failing.
TEST(LanguageChoice, BytesAboveThreeAreGerman) {
  EXPECT_EQ(language_from_byte(0), L::English);
  EXPECT_EQ(language_from_byte(3), L::Polish);
  EXPECT_EQ(language_from_byte(4), L::German);
  EXPECT_EQ(language_from_byte(255), L::German);
  EXPECT_EQ(language_code(L::Turkish), "tr");
}

// Keys are matched byte for byte. A near miss such as a different case or different dots is not an
// error; it shows the English key, which is why these rows compare against the key itself.
TEST(Lookup, TellingRows) {
  EXPECT_EQ(shared_tr(L::German, "Share"), "Teilen");
  EXPECT_EQ(shared_tr(L::German, "share"), "share") << "no case folding";
  EXPECT_EQ(shared_tr(L::German, "Share..."), "Share...") << "three full stops are not the ellipsis";
  EXPECT_EQ(shared_tr(L::German, "Share…"), "Teilen …");
  EXPECT_EQ(shared_tr(L::Polish, "You"), "Ty");
  EXPECT_EQ(shared_tr(L::English, "anything at all"), "anything at all");
  EXPECT_EQ(shared_tr(L::Turkish, "Cancel"), "İptal");
  EXPECT_EQ(account_tr(L::Turkish, "Cancel"), "İptal");
  // These two texts have no translation in the table asked, so they stay English in all four
  // languages.
  for (L l : {L::English, L::German, L::Turkish, L::Polish}) {
    EXPECT_EQ(account_tr(l, "Couldn't open the Talvo app."), "Couldn't open the Talvo app.");
    EXPECT_EQ(shared_tr(l, "Talvo has no such address."), "Talvo has no such address.");
  }
  EXPECT_EQ(account_tr(L::German, "System"), "Systemeinstellung");
  // The lookup leaves {new} and {own} standing. Filling them is a separate step, so a translation
  // must carry the same markers.
  EXPECT_EQ(account_tr(L::Polish, "Version {new}, you are working with {own}."),
            "Wersja {new}, Państwo pracują z wersją {own}.");
  EXPECT_EQ(account_tr(L::German, "Your Talvo sign-in has ended. Please sign in again."),
            "Ihre Anmeldung bei Talvo ist abgelaufen. Bitte melden Sie sich erneut an.");
  // The same sentence is translated by one table and returned untouched by the other, so a caller
  // has to ask the table that owns the text.
  EXPECT_EQ(shared_tr(L::German, "No connection to Talvo."), "Keine Verbindung zu Talvo.");
  EXPECT_EQ(account_tr(L::German, "No connection to Talvo."), "No connection to Talvo.")
      << "each table answers for its own keys";
}

// Rows the share dialog and the assistant panel are known by.
TEST(Lookup, ShareAndAssistantRows) {
  // The lookup function is a column of its own, so one loop can run rows from different tables.
  struct Row {
    std::string_view (*tr)(Language, std::string_view);
    std::string_view key, de, tr_text, pl;
  };
  const Row rows[] = {
      {shared_tr, "View", "Ansehen", "Görüntüle", "Wyświetl"},
      {shared_tr, "Owner", "Besitzer", "Sahip", "Właściciel"},
      {shared_tr, "Everyone already has access.", "Alle haben schon Zugriff.", "Herkesin zaten erişimi var.",
       "Wszyscy mają już dostęp."},
      {shared_tr, "This Talvo cannot share files yet.", "Dieses Talvo kann Dateien noch nicht teilen.",
       "Bu Talvo henüz dosya paylaşamıyor.", "Ten Talvo nie potrafi jeszcze udostępniać plików."},
      {shared_tr, "Nothing has been shared with you yet.", "Mit Ihnen ist noch nichts geteilt.",
       "Sizinle henüz bir şey paylaşılmadı.", "Nic Ci jeszcze nie udostępniono."},
      {ai_tr, "Ask Talvo AI…", "Talvo AI fragen …", "Talvo AI'ya sorun…", "Zapytaj Talvo AI…"},
      {ai_tr, "Stopped.", "Angehalten.", "Durduruldu.", "Zatrzymano."},
      {ai_tr, "Done.", "Erledigt.", "Tamamlandı.", "Gotowe."},
  };
  for (const Row& r : rows) {
    // English has no wording of its own to compare: the result must be the key.
    EXPECT_EQ(r.tr(L::English, r.key), r.key);
    EXPECT_EQ(r.tr(L::German, r.key), r.de);
    EXPECT_EQ(r.tr(L::Turkish, r.key), r.tr_text);
    EXPECT_EQ(r.tr(L::Polish, r.key), r.pl);
  }
  EXPECT_EQ(ai_tr(L::German, "Share"), "Share") << "each table answers for its own keys";
}

// The company lookup's errors reach the panel as the lookup's own English
// texts; each has its fixed German, Turkish and Polish wording.
TEST(Lookup, CompanyLookupErrors) {
  using E = talvo_konto::CompanyLookupError;
  struct Row {
    E error;
    const char* de;
    const char* tr;
    const char* pl;
  };
  const Row rows[] = {
      {E::NoAddress, "Bitte geben Sie Ihre E-Mail-Adresse ein.", "Lütfen e-posta adresinizi girin.",
       "Wprowadź adres e-mail."},
      {E::AddressNotFound,
       "Diese E-Mail-Adresse kennen wir nicht. Bitte prüfen Sie die Schreibweise oder fragen Sie Ihre Talvo-Verwaltung.",
       "Bu e-posta adresini tanımıyoruz. Lütfen yazımı kontrol edin veya Talvo yönetiminize danışın.",
       "Nie znamy tego adresu e-mail. Sprawdź pisownię lub zapytaj administrację Talvo."},
      {E::TooManyAttempts, "Zu viele Versuche. Bitte versuchen Sie es in einigen Minuten erneut.",
       "Çok fazla deneme yapıldı. Lütfen birkaç dakika sonra tekrar deneyin.",
       "Zbyt wiele prób. Spróbuj ponownie za kilka minut."},
      {E::NoConnection, "Keine Verbindung. Bitte prüfen Sie die Internetverbindung.",
       "Bağlantı yok. Lütfen internet bağlantınızı kontrol edin.", "Brak połączenia. Sprawdź połączenie z internetem."},
      {E::Other, "Das hat gerade nicht geklappt. Bitte versuchen Sie es in einigen Minuten erneut.",
       "Bu işlem şu anda yapılamadı. Lütfen birkaç dakika sonra tekrar deneyin.",
       "Teraz się nie udało. Spróbuj ponownie za kilka minut."},
      {E::SignedIn, "Bitte melden Sie sich zuerst ab.", "Lütfen önce oturumu kapatın.", "Najpierw się wyloguj."},
  };
  for (const Row& row : rows) {
    // The key is taken from the lookup code and not typed again here. If an English error text is
    // reworded without its table row, the table returns the new text unchanged and the three
    // comparisons below fail.
    const std::string_view key = talvo_konto::company_lookup_error_text(row.error);
    EXPECT_EQ(account_tr(L::English, key), key);
    EXPECT_EQ(account_tr(L::German, key), row.de);
    EXPECT_EQ(account_tr(L::Turkish, key), row.tr);
    EXPECT_EQ(account_tr(L::Polish, key), row.pl);
  }
}

// Walks the full key lists, so a new row is checked for form even if no other test names it.
TEST(Lookup, TablesAreCompleteAndKeepTheirConventions) {
  auto s = shared_keys();
  auto a = account_keys();
  auto k = ai_keys();
  // The sizes are fixed numbers, so adding or removing a row means changing the number here as
  // well.
  EXPECT_EQ(s.size(), 48u);
  EXPECT_EQ(a.size(), 56u);
  EXPECT_EQ(k.size(), 13u);
  // A set drops repeats, so it is as large as the list just when no key occurs twice.
  EXPECT_EQ(std::set<std::string_view>(s.begin(), s.end()).size(), s.size()) << "keys are unique";
  EXPECT_EQ(std::set<std::string_view>(a.begin(), a.end()).size(), a.size());
  EXPECT_EQ(std::set<std::string_view>(k.begin(), k.end()).size(), k.size());
  // Takes the table's lookup function along with the key, because a key has to be asked of the
  // table it came from.
  auto check = [](std::string_view (*tr)(Language, std::string_view), std::string_view key) {
    for (L l : {L::German, L::Turkish, L::Polish}) {
      std::string_view t = tr(l, key);
      EXPECT_FALSE(t.empty()) << key;
      bool ellipsis = key.ends_with("…");
      // German sets a space before the ellipsis, Turkish and Polish do not: "Share…" becomes
      // "Teilen …" in German. The rule is applied to keys that end in the single ellipsis
      // character.
      if (ellipsis && l == L::German) { EXPECT_TRUE(t.ends_with(" …")) << t; }
      if (ellipsis && l != L::German) { EXPECT_TRUE(t.ends_with("…") && !t.ends_with(" …")) << t; }
      // Product names and markers must survive translation. A row that lost {new} would leave no
      // place to put the version.
      for (std::string_view name : {"Talvo", "Quenloft", "{new}", "{own}"})
        if (key.find(name) != std::string_view::npos) { EXPECT_NE(t.find(name), std::string_view::npos) << t; }
    }
  };
  for (auto key : s) check(shared_tr, key);
  for (auto key : a) check(account_tr, key);
  for (auto key : k) check(ai_tr, key);
  // Only a few texts read the same as in English.
  int same = 0;
  // The comparison adds 0 or 1, so this counts the German account texts equal to their key. A
  // missing translation looks the same as an intended match, and a second one breaks the limit.
  for (auto k : a) same += account_tr(L::German, k) == k;
  EXPECT_LE(same, 1) << "\"Version\" is German too";
}

TEST(Lookup, SignOutHintSpeaksOfThisPc) {
  EXPECT_EQ(sign_out_tooltip(L::English), "Signs out of Quenloft on this PC. Your files stay on Talvo and on this PC.");
  for (L l : {L::English, L::German, L::Turkish, L::Polish})
    EXPECT_EQ(sign_out_tooltip(l).find("Mac"), std::string_view::npos);
}

TEST(Builders, FillTheirPlaces) {
  EXPECT_EQ(about_text(L::German, "Lumivo"), "Über Lumivo");
  EXPECT_EQ(theme_name_text(L::German, "Quenloft"), "Quenloft-Design");
  EXPECT_EQ(theme_name_text(L::English, "Quenloft"), "Quenloft Theme");
  EXPECT_EQ(share_file_title(L::Polish, "a.pptx"), "Udostępnij „a.pptx”");
  // The last argument selects the wording: true speaks of everyone in the named group, false of
  // the one named person.
  EXPECT_EQ(loses_access_text(L::German, "Team", "x", true), "Alle in Team verlieren den Zugriff auf „x“.");
  EXPECT_EQ(loses_access_text(L::Turkish, "Ada", "x", false), "Ada, “x” dosyasına erişimini kaybeder.");
  std::vector<std::string> titles{"Vertrieb"};
  EXPECT_EQ(share_with_chats_text(L::English, titles, 1), "Share with Vertrieb?");
  // The count decides the wording, not the list: with 0 the title "Vertrieb" is left out although
  // the list still holds it.
  EXPECT_EQ(share_with_chats_text(L::English, titles, 0), "Share with 0 chats?");
  // With true as the last argument, a count of 1 uses the title as the person who gets access.
  // With false the title is the place and the people are counted.
  EXPECT_EQ(chat_access_text(L::English, "Ops", 0, true), "Nobody but you is in this chat.");
  EXPECT_EQ(chat_access_text(L::English, "Ada", 1, true), "Ada gets access to this document.");
  EXPECT_EQ(chat_access_text(L::German, "Ops", 0, false), "Außer Ihnen ist niemand in Ops.");
  EXPECT_EQ(chat_access_text(L::Polish, "Ops", 1, false), "1 inna osoba w Ops otrzyma dostęp do tego dokumentu.");
  EXPECT_EQ(chat_access_text(L::English, "Ops", 5, false), "All 5 other people in Ops get access to this document.");
  EXPECT_EQ(chat_access_text(L::Turkish, "Ops", 5, false), "Ops içindeki diğer 5 kişinin tümü bu belgeye erişim kazanır.");
  // In Polish the verb changes with the noun: 22 takes "inne osoby" and the plural "otrzymają",
  // while 12 takes "innych osób" and the singular "otrzyma".
  EXPECT_EQ(chat_access_text(L::Polish, "Ops", 22, false), "22 inne osoby w Ops otrzymają dostęp do tego dokumentu.");
  EXPECT_EQ(chat_access_text(L::Polish, "Ops", 12, false), "12 innych osób w Ops otrzyma dostęp do tego dokumentu.");
}

// Exactly 1 is "osoba". A last digit of 2 to 4 gives "osoby", except when the last two digits are
// 12 to 14. So 22 gives "osoby", but 112 ends in 12 and gives "osób", as do 0 and 5.
TEST(Builders, PolishPeopleCounts) {
  EXPECT_EQ(person_count_text(L::Polish, 1), "1 osoba");
  EXPECT_EQ(person_count_text(L::Polish, 2), "2 osoby");
  EXPECT_EQ(person_count_text(L::Polish, 22), "22 osoby");
  EXPECT_EQ(person_count_text(L::Polish, 5), "5 osób");
  EXPECT_EQ(person_count_text(L::Polish, 12), "12 osób");
  EXPECT_EQ(person_count_text(L::Polish, 112), "112 osób");
  EXPECT_EQ(person_count_text(L::Polish, 0), "0 osób");
  EXPECT_EQ(person_count_text(L::English, 1), "1 person");
  EXPECT_EQ(person_count_text(L::German, 3), "3 Personen");
  EXPECT_EQ(person_count_text(L::Turkish, 1), "1 kişi");
}

// ICU's Polish plural rules as an independent check: "one" is osoba, "few"
// osoby, "many" osób.
TEST(Builders, PolishPluralsAgreeWithIcu) {
  UErrorCode status = U_ZERO_ERROR;
  // forLocale hands over ownership of the rules, so the unique_ptr frees them. The status has to
  // be checked before the first use.
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale("pl"), status));
  ASSERT_TRUE(U_SUCCESS(status));
  // The range runs past 100 to include 101, which is "osób" and not "osoba", and 112 to 114, where
  // the exception for 12 to 14 returns.
  for (int n = 0; n <= 200; ++n) {
    icu::UnicodeString kw = rules->select(int32_t(n));
    std::string k;
    kw.toUTF8String(k);
    std::string want = k == "one" ? "1 osoba" : k == "few" ? std::to_string(n) + " osoby" : std::to_string(n) + " osób";
    EXPECT_EQ(person_count_text(L::Polish, std::uint64_t(n)), want) << n;
    // polish_few is compared from 2 upwards; 0 and 1 are covered through the finished text above.
    if (n >= 2) { EXPECT_EQ(polish_few(std::uint64_t(n)), k == "few") << n; }
  }
}

}  // namespace
}  // namespace talvo_konto_ui
