#include "orbisk/app/lang.hpp"

#include <span>
#include <unordered_map>
#include <utility>

namespace orbisk_app {

namespace {

struct Override {
  std::string_view key;
  std::string_view english;
  std::string_view translation;
};

// The Turkish and Polish tables, keyed by the English text. They are filled
// by the window shell's texts; until then both languages show English.
struct Dictionary {
  std::span<const std::pair<std::string_view, std::string_view>> entries;
  std::span<const Override> overrides;
};

const Dictionary* dictionary_of(Lang lang) {
  static const Dictionary turkish{};
  static const Dictionary polish{};
  switch (lang) {
    case Lang::Tr: return &turkish;
    case Lang::Pl: return &polish;
    default: return nullptr;
  }
}

// Built once per dictionary; magic statics make the first use from two
// threads safe.
const std::unordered_map<std::string_view, std::string_view>& map_of(Lang lang) {
  static const auto build = [](const Dictionary* d) {
    std::unordered_map<std::string_view, std::string_view> m;
    if (d)
      for (const auto& [en, tr] : d->entries) m.emplace(en, tr);
    return m;
  };
  static const auto turkish = build(dictionary_of(Lang::Tr));
  static const auto polish = build(dictionary_of(Lang::Pl));
  static const std::unordered_map<std::string_view, std::string_view> none;
  switch (lang) {
    case Lang::Tr: return turkish;
    case Lang::Pl: return polish;
    default: return none;
  }
}

std::string replace_first_placeholder(std::string_view text, std::string_view argument) {
  std::string out(text);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, argument);
  return out;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<std::string_view> dictionary_lookup(Lang lang, std::string_view key, std::string_view english) {
  const Dictionary* d = dictionary_of(lang);
  if (!d) return std::nullopt;
  for (const Override& o : d->overrides)
    if (o.key == key && o.english == english) return o.translation;
  const auto& m = map_of(lang);
  if (auto it = m.find(english); it != m.end()) return it->second;
  return std::nullopt;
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

std::string_view Lang::text_by_key(std::string_view key, std::string_view german, std::string_view english) const {
  if (value_ == De || value_ == En) return text(german, english);
  if (auto t = dictionary_lookup(*this, key, english)) return *t;
  return dictionary_lookup(*this, german, english).value_or(english);
}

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
  if (tag == "de") return Lang::De;
  if (tag == "en") return Lang::En;
  if (tag == "tr") return Lang::Tr;
  if (tag == "pl") return Lang::Pl;
  return std::nullopt;
}

std::optional<Lang> lang_from_name(std::string_view name) {
  if (name == "De") return Lang::De;
  if (name == "En") return Lang::En;
  if (name == "Tr") return Lang::Tr;
  if (name == "Pl") return Lang::Pl;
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
  };
  for (const auto& [german, english] : kFixed)
    if (message == german) return std::string(lang.text(german, english));
  static constexpr std::string_view kStatusHead = "Talvo antwortet mit ";
  if (message.starts_with(kStatusHead) && message.ends_with(".")) {
    const std::string_view number =
        message.substr(kStatusHead.size(), message.size() - kStatusHead.size() - 1);
    if (all_digits(number)) return lang.text_with("Talvo antwortet mit {}.", "Talvo answers with {}.", number);
  }
  return std::string(message);
}

}  // namespace orbisk_app
