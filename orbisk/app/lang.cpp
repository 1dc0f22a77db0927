/*
 * Picks the visible text for a language and formats the small values shown beside it. German and
 * English return one of the two texts the caller passes; Turkish and Polish go through
 * dictionary_of and dictionary_lookup and fall back to the English text. The other text functions
 * build on Lang::text, so that fallback holds for them too. Nothing here keeps state of its own. A
 * returned view may point into the caller's own arguments, so those must outlive it.
 */
#include "orbisk/app/lang.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "orbisk/app/dictionary.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace {

const Dictionary* dictionary_of(Lang lang) {
  switch (lang) {
    case Lang::Tr: return &turkish_dictionary();
    case Lang::Pl: return &polish_dictionary();
    default: return nullptr;
  }
}

// Only the first "{}" is replaced, and the inserted argument is not searched again, so an argument
// that itself contains "{}" comes out as it is. A text without a placeholder comes back unchanged.
std::string replace_first_placeholder(std::string_view text, std::string_view argument) {
  std::string out(text);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, argument);
  return out;
}

// A status of no digits at all still counts ("Talvo antwortet mit .").
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<std::string_view> dictionary_lookup(Lang lang, std::string_view key, std::string_view english) {
  const Dictionary* d = dictionary_of(lang);
  if (!d) return std::nullopt;
  return d->lookup(key, english);
}

std::string_view Lang::text(std::string_view german, std::string_view english) const {
  switch (value_) {
    case De: return german;
    case En: return english;
    default: return dictionary_lookup(*this, german, english).value_or(english);
  }
}

std::string Lang::text_with(std::string_view german, std::string_view english, std::string_view argument) const {
  return replace_first_placeholder(text(german, english), argument);
}

// German and English have no dictionary, so the key plays no part for them. For the others the
// second lookup, by the German text, runs only when the first found nothing.
std::string_view Lang::text_by_key(std::string_view key, std::string_view german, std::string_view english) const {
  if (value_ == De || value_ == En) return text(german, english);
  if (auto t = dictionary_lookup(*this, key, english)) return *t;
  return dictionary_lookup(*this, german, english).value_or(english);
}

// The noun is used as given whatever the count: 1 and 5 get the same word, so a caller that wants
// a singular must pass it.
std::string Lang::count_text(std::uint64_t count, std::string_view german, std::string_view english) const {
  const std::string n = std::to_string(count);
  const std::string_view noun = text(german, english);
  if (value_ == Pl) return std::string(noun) + ": " + n;
  return n + " " + std::string(noun);
}

std::string_view Lang::code() const {
  switch (value_) {
    case En: return "en";
    case Tr: return "tr";
    case Pl: return "pl";
    default: return "de";
  }
}

std::string_view Lang::name() const {
  switch (value_) {
    case En: return "En";
    case Tr: return "Tr";
    case Pl: return "Pl";
    default: return "De";
  }
}

std::optional<Lang> parse_lang_tag(std::string_view tag) {
  std::string_view t = platform::trim_white_space(tag);
  if (t.size() < 2) return std::nullopt;
  // Longer tags count only if the code ends after two characters: "de-AT" passes because its third
  // byte is '-', while "deu" is refused instead of being read as German.
  if (t.size() > 2) {
    const auto third = static_cast<unsigned char>(t[2]);
    if ((third & 0xC0) == 0x80) return std::nullopt;  // the second character is cut
    if ((third >= 'A' && third <= 'Z') || (third >= 'a' && third <= 'z')) return std::nullopt;
  }
  // Lowers ASCII letters only and independent of the process locale, so "TR" gives "tr" under
  // Turkish casing rules too.
  const auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  const std::string code{low(t[0]), low(t[1])};
  if (code == "de") return Lang::De;
  if (code == "en") return Lang::En;
  if (code == "tr") return Lang::Tr;
  if (code == "pl") return Lang::Pl;
  return std::nullopt;
}

std::string transport_error_text(Lang lang, std::string_view message) {
  static constexpr std::pair<std::string_view, std::string_view> kFixed[] = {
      {"Talvo hat unerwartet geantwortet.", "Talvo gave an unexpected answer."},
      {"Talvo ist gerade nicht erreichbar.", "Talvo cannot be reached right now."},
      {"Talvo ist gerade nicht verfügbar.", "Talvo is not available right now."},
      {"Talvo hat nicht rechtzeitig geantwortet.", "Talvo did not answer in time."},
      {"Das hat gerade nicht geklappt. Bitte versuchen Sie es später erneut.",
       "That did not work just now. Please try again later."},
      {"Talvo hat die Anmeldung nicht angenommen. Bitte versuchen Sie es erneut.",
       "Talvo did not accept the sign-in. Please try again."},
      {"Die Antwort von Talvo ist zu groß.", "Talvo's answer is too large."},
      {"Talvo ist nur über eine sichere Verbindung (https) erreichbar.",
       "Talvo can only be reached over a secure connection (https)."},
      {"Die Adresse von Talvo ist ungültig.", "The address of Talvo is not valid."},
      {"Talvo hat auf eine Adresse umgeleitet, der Orbisk nicht folgt.",
       "Talvo redirected to an address Orbisk does not follow."},
      {"Die Verbindung zu Talvo ist nicht sicher.", "The connection to Talvo is not secure."},
      {"Die Verbindung zu Talvo ist fehlgeschlagen.", "The connection to Talvo failed."},
  };
  // The match is on the whole sentence, byte for byte. A sentence whose wording changes in the
  // engine without changing here would be shown in German in every language.
  for (const auto& [german, english] : kFixed)
    if (message == german) return std::string(lang.text(german, english));
  static constexpr std::string_view kStatusHead = "Talvo antwortet mit ";
  if (message.starts_with(kStatusHead) && message.ends_with(".")) {
    // "Talvo antwortet mit 503." has 24 characters, the head 20 and the full stop 1, which leaves
    // "503". The head ends in a space, so a message that passes both tests is at least 21 long and
    // the subtraction cannot wrap.
    const std::string_view number =
        message.substr(kStatusHead.size(), message.size() - kStatusHead.size() - 1);
    if (all_digits(number)) return lang.text_with("Talvo antwortet mit {}.", "Talvo answers with {}.", number);
  }
  return std::string(message);
}

std::string format_byte_size(std::uint64_t size, Lang lang) {
  if (size < 1024) return std::to_string(size) + " B";
  // Adding 1023 before the division rounds up: 1024 bytes give 1 KB, 1025 give 2 KB, and the last
  // size before megabytes gives 1024 KB.
  if (size < 1'048'576) return std::to_string((size + 1023) / 1024) + " KB";
  char buf[64];
  if (size < 1'073'741'824)
    std::snprintf(buf, sizeof buf, "%.1f MB", double(size) / 1'048'576.0);
  else
    std::snprintf(buf, sizeof buf, "%.1f GB", double(size) / 1'073'741'824.0);
  std::string out = buf;
  // The number holds the only full stop in the string, so replacing each one touches nothing but
  // the decimal sign: 1572864 bytes become "1,5 MB".
  if (lang != Lang::En) std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

}  // namespace orbisk_app
