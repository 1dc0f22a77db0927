/*
 * Chooses the interface language and supplies the texts in English, German, Turkish and Polish.
 * The language comes from a settings code, then an environment variable, then the system's list,
 * and is German if none of these names a supported one. Fixed texts are looked up in tables built
 * on first use and keyed by the English text, so English needs no column and an unknown key comes
 * back unchanged. Sentences with names or counts go through pick, which selects a format, and
 * fill, which inserts the values. Placeholders are filled strictly in order, so a language with
 * another word order needs its arguments swapped.
 */
#include "shared/talvo-konto-ui/language.hpp"

#include <cstdlib>
#include <unordered_map>

#include <fmt/format.h>

#include "shared/platform/languages.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/translations.hpp"

namespace talvo_konto_ui {

namespace {

using detail::Row;

// Built once; lookups then hash the key and compare it, without allocating.
class Table {
 public:
  // The map stores views and pointers into the rows, so the rows must outlive the table. If a key
  // occurs twice, the first row wins, because emplace does not replace an entry.
  explicit Table(std::span<const Row> rows) {
    for (const Row& r : rows) map_.emplace(r.key, &r);
  }
  // The result may be the caller's own key, for English or an unknown key, so it is valid only as
  // long as that text. Otherwise it points into the row.
  std::string_view lookup(Language l, std::string_view key) const {
    if (l == Language::English) return key;
    auto it = map_.find(key);
    if (it == map_.end()) return key;
    switch (l) {
      case Language::German: return it->second->de;
      case Language::Turkish: return it->second->tr;
      case Language::Polish: return it->second->pl;
      default: return key;
    }
  }

 private:
  std::unordered_map<std::string_view, const Row*> map_;
};

const Table& shared_table() {
  // A local static is built once on the first call, even if several threads arrive together. The
  // other two tables work the same way.
  static const Table t(detail::shared_rows());
  return t;
}
const Table& account_table() {
  static const Table t(detail::account_rows());
  return t;
}
const Table& ai_table() {
  static const Table t(detail::ai_rows());
  return t;
}

// Picks the text for the language out of four.
std::string_view pick(Language l, std::string_view en, std::string_view de, std::string_view tr,
                      std::string_view pl) {
  // German is the default branch, so a value outside the four gives the German text, unlike
  // Table::lookup, which falls back to the key.
  switch (l) {
    case Language::English: return en;
    case Language::Turkish: return tr;
    case Language::Polish: return pl;
    default: return de;
  }
}

// The format is checked only at run time: more placeholders than arguments makes fmt throw.
// Inserted values are not parsed again, so a file named "{}" appears just like that.
std::string fill(std::string_view format, std::string_view a) {
  return fmt::format(fmt::runtime(format), a);
}
std::string fill(std::string_view format, std::string_view a, std::string_view b) {
  return fmt::format(fmt::runtime(format), a, b);
}

// Text counts as valid when platform::valid_utf8 gives it back unchanged.
bool is_valid_utf8(std::string_view s) { return platform::valid_utf8(s) == s; }

}  // namespace

Language language_from_byte(std::uint8_t value) {
  // Bytes 0 to 3 are cast directly, so the order of the enumerators must stay fixed; 4 and above
  // become German.
  return value > 3 ? Language::German : Language(value);
}

std::string_view language_code(Language language) {
  return pick(language, "en", "de", "tr", "pl");
}

// Reads the leading ASCII letters after white space, lowercased, and ignores what follows the
// first other character. " DE-at" gives "de" and so German, while "deu" is refused at its third
// letter. Empty text gives an empty run and no language.
std::optional<Language> parse_language_tag(std::string_view text) {
  std::u32string chars = platform::decode_utf8_lossy(text);
  std::size_t a = 0, b = chars.size();
  while (a < b && platform::is_white_space(chars[a])) ++a;
  while (b > a && platform::is_white_space(chars[b - 1])) --b;
  std::string run;
  for (std::size_t i = a; i < b; ++i) {
    char32_t c = chars[i];
    bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (!letter) break;
    run.push_back(char(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c));
    // Stopping here keeps a longer word such as "polish" from being cut down to a known code, and
    // bounds the run whatever the input's length.
    if (run.size() > 2) return std::nullopt;
  }
  if (run == "de") return Language::German;
  if (run == "en") return Language::English;
  if (run == "tr") return Language::Turkish;
  if (run == "pl") return Language::Polish;
  return std::nullopt;
}

Language language_from(std::optional<std::string_view> talvo_sprache,
                       std::span<const std::string> system_languages) {
  // The parser decodes leniently and stops at the first non-letter, so without this check "de"
  // followed by a broken byte would pass as German. An unusable value is not an error; the search
  // moves on to the system list.
  if (talvo_sprache && is_valid_utf8(*talvo_sprache))
    if (auto l = parse_language_tag(*talvo_sprache)) return *l;
  // The first entry that names a supported language wins: with "fr-FR" before "pl-PL" the result
  // is Polish.
  for (const std::string& entry : system_languages) {
    if (!is_valid_utf8(entry)) continue;
    if (auto l = parse_language_tag(entry)) return *l;
  }
  return Language::German;
}

Language language_from_environment() {
  const char* v = std::getenv("TALVO_SPRACHE");
  std::optional<std::string_view> value;
  // getenv returns null for an unset variable, and a view must not be built from null. A variable
  // that is set but empty names no language, so the system list decides.
  if (v) value = v;
  std::vector<std::string> system = platform::preferred_languages();
  return language_from(value, system);
}

Language resolve_language(std::optional<std::string_view> settings_code) {
  // A settings code that is present but not recognised counts as absent and leaves the decision to
  // the environment.
  if (settings_code)
    if (auto l = parse_language_tag(*settings_code)) return *l;
  return language_from_environment();
}

std::string_view shared_tr(Language language, std::string_view key) {
  return shared_table().lookup(language, key);
}

std::string_view account_tr(Language language, std::string_view key) {
  return account_table().lookup(language, key);
}

std::string session_text(std::string_view session_language, std::string_view text) {
  // An unrecognised session language becomes English here, not German as in language_from, so the
  // text then comes back as it was given.
  const Language l = parse_language_tag(session_language).value_or(Language::English);
  const std::string_view a = account_tr(l, text);
  // An unchanged result is taken to mean that the account table lacks the text, and the shared
  // table is tried next. The comparison is by content, so a translation that equals its key also
  // goes on to the shared table. The returned copy does not depend on the caller's text staying
  // alive.
  return std::string(a != text ? a : shared_tr(l, text));
}

std::string_view ai_tr(Language language, std::string_view key) { return ai_table().lookup(language, key); }

std::string_view ai_step_label(Language language, std::string_view tool_name) {
  // Here the key is a tool's name, not an English text, so English has its own column and goes
  // through pick like the others.
  static const std::unordered_map<std::string_view, const detail::StepRow*> map = [] {
    std::unordered_map<std::string_view, const detail::StepRow*> m;
    for (const detail::StepRow& r : detail::step_rows()) m.emplace(r.name, &r);
    return m;
  }();
  auto it = map.find(tool_name);
  // An unknown tool is shown under its own name, and the view returned is then the caller's.
  if (it == map.end()) return tool_name;
  return pick(language, it->second->en, it->second->de, it->second->tr, it->second->pl);
}

std::vector<std::string_view> ai_keys() {
  std::vector<std::string_view> out;
  // Keys come in row order with duplicates kept, unlike in the lookup map. The views point into
  // the rows; shared_keys and account_keys do the same for their tables.
  for (const Row& r : detail::ai_rows()) out.push_back(r.key);
  return out;
}

std::vector<std::string_view> shared_keys() {
  std::vector<std::string_view> out;
  for (const Row& r : detail::shared_rows()) out.push_back(r.key);
  return out;
}

std::vector<std::string_view> account_keys() {
  std::vector<std::string_view> out;
  for (const Row& r : detail::account_rows()) out.push_back(r.key);
  return out;
}

// The suite runs on PCs: the hover text speaks of "this PC" in every language.
std::string_view sign_out_tooltip(Language language) {
  // The formats given to pick are literals, so this view stays valid for the whole run.
  return pick(language, "Signs out of Quenloft on this PC. Your files stay on Talvo and on this PC.",
              "Meldet Quenloft auf diesem PC ab. Ihre Dateien bleiben in Talvo und auf diesem PC.",
              "Bu bilgisayarda Quenloft oturumunu kapatır. Dosyalarınız Talvo'da ve bu bilgisayarda kalır.",
              "Wylogowuje Quenloft na tym komputerze. Twoje pliki zostają w Talvo i na tym komputerze.");
}

// Tells whether a Polish count takes the "few" form: a last digit of 2 to 4, except for 12 to 14.
// So 3, 22 and 104 give true, while 1, 5, 12 and 112 give false. The number 1 has its own form,
// which callers handle first.
bool polish_few(std::uint64_t n) {
  std::uint64_t d = n % 10, dd = n % 100;
  return d >= 2 && d <= 4 && !(dd >= 12 && dd <= 14);
}

std::string shared_by_text(Language l, std::string_view sharer) {
  return fill(pick(l, "Shared by {}", "Geteilt von {}", "Paylaşan: {}", "Udostępnia: {}"), sharer);
}

std::string read_only_copy_text(Language l, std::string_view owner) {
  // The name goes in unchanged, so the sentences put the case ending on a word beside it: "kişiye"
  // in Turkish, "użytkownika" in Polish. Keep that shape when rewording, since a name cannot be
  // inflected here.
  return fill(pick(l,
                   "This file belongs to {}. You can view it but not change it. Anything you change here is saved "
                   "as your own copy.",
                   "Diese Datei gehört {}. Sie können sie ansehen, aber nicht ändern. Was Sie hier ändern, speichern "
                   "Sie als eigene Kopie.",
                   "Bu dosya {} adlı kişiye ait. Görüntüleyebilirsiniz, ancak değiştiremezsiniz. Burada yaptığınız "
                   "değişiklikleri kendi kopyanız olarak kaydedersiniz.",
                   "Ten plik należy do użytkownika {}. Możesz go wyświetlać, ale nie zmieniać. To, co tu zmienisz, "
                   "zapiszesz jako własną kopię."),
              owner);
}

std::string shared_edit_text(Language l, std::string_view owner) {
  return fill(pick(l, "This file belongs to {}. Saving writes a new version into their file; AutoSave is off here.",
                   "Diese Datei gehört {}. Speichern schreibt eine neue Fassung in diese Datei; automatisch "
                   "gespeichert wird hier nicht.",
                   "Bu dosya {} adlı kişiye ait. Kaydetmek o dosyaya yeni bir sürüm yazar; burada otomatik kaydetme "
                   "kapalıdır.",
                   "Ten plik należy do użytkownika {}. Zapis tworzy nową wersję w tym pliku; autozapis jest tu "
                   "wyłączony."),
              owner);
}

std::string everyone_can_edit_text(Language l, std::string_view chat, std::string_view file) {
  // All four texts name the chat first and the file second, as the arguments below require.
  return fill(pick(l, "Everyone in {} will then be able to save changes to “{}”.",
                   "Alle in {} dürfen dann Änderungen in „{}“ speichern.",
                   "Bundan sonra {} içindeki herkes “{}” dosyasına değişiklik kaydedebilir.",
                   "Wszyscy w {} będą mogli zapisywać zmiany w pliku „{}”."),
              chat, file);
}

std::string share_with_count_text(Language l, std::uint64_t count) {
  // fill takes only text, so the count is turned into digits first, without grouping separators.
  return fill(pick(l, "Share with {}", "Mit {} teilen", "{} alıcıyla paylaş", "Udostępnij {} odbiorcom"),
              std::to_string(count));
}

std::string allow_editing_text(Language l, std::string_view name) {
  return fill(pick(l, "Allow editing for {}?", "Bearbeiten für {}?", "{} için düzenleme açılsın mı?",
                   "Zezwolić na edycję w {}?"),
              name);
}

std::string share_file_title(Language l, std::string_view file) {
  return fill(pick(l, "Share “{}”", "„{}“ teilen", "“{}” dosyasını paylaş", "Udostępnij „{}”"), file);
}

std::string via_text(Language l, std::string_view via) {
  return fill(pick(l, "via {}", "über {}", "{} üzerinden", "przez {}"), via);
}

std::string learn_more_text(Language l, std::string_view program) {
  return fill(pick(l, "Learn more about {}, its version and copyright information.",
                   "Weitere Informationen zu {}, zur Version und zum Copyright.",
                   "{}, sürümü ve telif hakkı bilgileri hakkında daha fazla bilgi edinin.",
                   "Dowiedz się więcej o aplikacji {}, jej wersji i prawach autorskich."),
              program);
}

std::string about_text(Language l, std::string_view program) {
  return fill(pick(l, "About {}", "Über {}", "{} Hakkında", "O programie {}"), program);
}

std::string theme_name_text(Language l, std::string_view program) {
  return fill(pick(l, "{} Theme", "{}-Design", "{} Teması", "Motyw {}"), program);
}

std::string share_with_chats_text(Language l, std::span<const std::string> titles, std::uint64_t count) {
  // The count decides the wording, not the length of the list. A title is named only for exactly
  // one chat, and the check for an empty list guards front(), which is undefined on an empty span.
  if (count == 1 && !titles.empty())
    return fill(pick(l, "Share with {}?", "Mit {} teilen?", "{} ile paylaşılsın mı?", "Udostępnić w {}?"),
                titles.front());
  return fill(pick(l, "Share with {} chats?", "Mit {} Chats teilen?", "{} sohbetle paylaşılsın mı?",
                   "Udostępnić w {} czatach?"),
              std::to_string(count));
}

std::string person_count_text(Language l, std::uint64_t n) {
  std::string c = std::to_string(n);
  // Turkish keeps the singular noun after a number, so one format serves every count.
  switch (l) {
    case Language::English: return n == 1 ? "1 person" : fill("{} people", c);
    case Language::Turkish: return fill("{} kişi", c);
    case Language::Polish:
      if (n == 1) return "1 osoba";
      // For example 3 gives "3 osoby", 5 gives "5 osób" and 22 gives "22 osoby"; 0 also takes the
      // second form.
      return fill(polish_few(n) ? "{} osoby" : "{} osób", c);
    default: return n == 1 ? "1 Person" : fill("{} Personen", c);
  }
}

std::string loses_access_text(Language l, std::string_view name, std::string_view file, bool is_chat) {
  // For a chat, `name` is its title and the sentence speaks of everyone in it; otherwise `name` is
  // the one who loses access. Both sets take the name before the file.
  if (is_chat)
    return fill(pick(l, "Everyone in {} loses access to “{}”.", "Alle in {} verlieren den Zugriff auf „{}“.",
                     "{} içindeki herkes “{}” dosyasına erişimini kaybeder.",
                     "Wszyscy w {} stracą dostęp do pliku „{}”."),
                name, file);
  return fill(pick(l, "{} loses access to “{}”.", "{} verliert den Zugriff auf „{}“.",
                   "{}, “{}” dosyasına erişimini kaybeder.", "{} straci dostęp do pliku „{}”."),
              name, file);
}

std::string chat_access_text(Language l, std::string_view title, std::uint64_t others, bool one_to_one) {
  // In a one-to-one chat the title stands in the sentence as the one who gets access, so no count
  // appears. Any `others` above zero gives the same sentence.
  if (one_to_one) {
    if (others == 0)
      return std::string(pick(l, "Nobody but you is in this chat.", "Außer Ihnen ist niemand in diesem Chat.",
                              "Bu sohbette sizden başka kimse yok.", "Oprócz Ciebie nie ma nikogo na tym czacie."));
    return fill(pick(l, "{} gets access to this document.", "{} bekommt Zugriff auf dieses Dokument.",
                     "{} bu belgeye erişim kazanır.", "{} otrzyma dostęp do tego dokumentu."),
                title);
  }
  if (others == 0)
    return fill(pick(l, "Nobody but you is in {}.", "Außer Ihnen ist niemand in {}.",
                     "{} içinde sizden başka kimse yok.", "Oprócz Ciebie nie ma nikogo w {}."),
                title);
  // The 1 is written into these texts and only the title is filled in. From here on the count is
  // at least 2, so the switch below needs no singular.
  if (others == 1)
    return fill(pick(l, "1 other person in {} gets access to this document.",
                     "1 weitere Person in {} bekommt Zugriff auf dieses Dokument.",
                     "{} içindeki 1 kişi daha bu belgeye erişim kazanır.",
                     "1 inna osoba w {} otrzyma dostęp do tego dokumentu."),
                title);
  std::string c = std::to_string(others);
  switch (l) {
    case Language::English: return fill("All {} other people in {} get access to this document.", c, title);
    // Turkish names the chat before the number, so title and count are swapped here compared with
    // the other languages.
    case Language::Turkish: return fill("{} içindeki diğer {} kişinin tümü bu belgeye erişim kazanır.", title, c);
    case Language::Polish:
      // The verb changes along with the noun: 3 gives "3 inne osoby … otrzymają", 5 and 12 give
      // "innych osób … otrzyma". That is why whole sentences are chosen instead of a single word.
      return fill(polish_few(others) ? "{} inne osoby w {} otrzymają dostęp do tego dokumentu."
                                     : "{} innych osób w {} otrzyma dostęp do tego dokumentu.",
                  c, title);
    default: return fill("Alle {} weiteren Personen in {} bekommen Zugriff auf dieses Dokument.", c, title);
  }
}

}  // namespace talvo_konto_ui
