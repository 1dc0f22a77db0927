// The system's spell checker on this platform: Hunspell with the
// dictionaries of the distribution.

#include <unicode/ucnv.h>

#include <filesystem>
#include <hunspell/hunspell.hxx>
#include <map>

#include "shared/platform/unicode.hpp"
#include "vantrel/editor/spell.hpp"

namespace vantrel_editor {

namespace {

constexpr std::size_t kMaxWord = 100;  // Hunspell's own limit

// Null for other languages, which then get no engine.
const char* dictionary_of(std::string_view language) {
  if (language == "de") return "de_DE";
  if (language == "tr") return "tr_TR";
  if (language == "pl") return "pl_PL";
  if (language == "en") return "en_US";
  return nullptr;
}

bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

// The characters of web and mail addresses ("https://...", "www.",
// "name@host"): their pieces are not words to check.
std::vector<bool> in_addresses(const std::u32string& chars) {
  std::vector<bool> out(chars.size(), false);
  std::size_t i = 0;
  while (i < chars.size()) {
    if (platform::is_white_space(chars[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < chars.size() && !platform::is_white_space(chars[end])) ++end;
    std::u32string_view token(chars.data() + i, end - i);
    if (token.find(U"://") != token.npos || token.starts_with(U"www.") || token.find(U'@') != token.npos)
      std::fill(out.begin() + std::ptrdiff_t(i), out.begin() + std::ptrdiff_t(end), true);
    i = end;
  }
  return out;
}

// Letters joined to digits, underscores, "@" or "/" belong to codes, mail
// and web addresses and are not words to check.
bool is_code_neighbour(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'_' || c == U'@' || c == U'/' || c == U'\\';
}

// Words are found in decoded characters, while Hunspell is asked in the dictionary's own encoding,
// so each word is converted on the way in and suggestions are converted on the way out.
class HunspellEngine final : public SpellEngine {
 public:
  HunspellEngine(const std::filesystem::path& aff, const std::filesystem::path& dic)
      : speller_(aff.c_str(), dic.c_str()), encoding_(speller_.get_dict_encoding()) {}

  // The ranges count characters of the decoded text, not bytes. Each pass moves i beyond the word
  // before judging it, so skipping a word cannot stall the loop.
  SpellRanges misspelled(std::string_view text) override {
    SpellRanges out;
    std::u32string chars = platform::decode_utf8_lossy(text);
    const std::vector<bool> address = in_addresses(chars);
    std::size_t i = 0;
    while (i < chars.size()) {
      if (!platform::is_alphabetic(chars[i]) || address[i]) {
        ++i;
        continue;
      }
      std::size_t start = i;
      // An apostrophe belongs to the word only with a letter after it: "don't" is one word of five
      // characters, while "dogs'" ends after the s.
      while (i < chars.size() && (platform::is_alphabetic(chars[i]) ||
                                  (is_apostrophe(chars[i]) && i + 1 < chars.size() && platform::is_alphabetic(chars[i + 1]))))
        ++i;
      std::size_t end = i;
      // One neighbour on either side is enough: in "mp3" the digit keeps "mp" from being looked
      // up.
      bool code = (start > 0 && is_code_neighbour(chars[start - 1])) || (end < chars.size() && is_code_neighbour(chars[end]));
      if (code || end - start < 2 || end - start > kMaxWord) continue;
      std::u32string word = chars.substr(start, end - start);
      // Typographic apostrophes are looked up as plain ones. The exchange is one for one and made
      // in a copy, so start and end still fit the text.
      for (char32_t& c : word)
        if (c == U'\u2019') c = U'\'';
      if (!known(platform::encode_utf8(word))) out.push_back({start, end});
    }
    return out;
  }

  std::vector<std::string> suggestions(std::string_view word) override {
    std::vector<std::string> out;
    if (word.empty() || platform::char_count(word) > kMaxWord) return out;
    auto encoded = to_dictionary(word);
    if (!encoded) return out;
    // Suggestions that cannot be converted back are dropped and do not count towards the limit of
    // eight.
    for (const std::string& s : speller_.suggest(*encoded)) {
      if (auto utf8 = from_dictionary(s)) out.push_back(*utf8);
      if (out.size() == 8) break;
    }
    return out;
  }

  // The word goes into the dictionary in memory, so it lasts as long as this engine. One that
  // cannot be encoded is passed over.
  void learn(std::string_view word) override {
    if (auto encoded = to_dictionary(word)) speller_.add(*encoded);
  }

 private:
  bool known(const std::string& utf8) {
    auto encoded = to_dictionary(utf8);
    // A word the dictionary's alphabet cannot spell is not its to judge.
    return !encoded || speller_.spell(*encoded);
  }
  bool utf8_dictionary() const { return encoding_ == "UTF-8" || encoding_ == "utf-8" || encoding_ == "UTF8"; }
  std::optional<std::string> convert(const char* to, const char* from, std::string_view text) const {
    if (text.empty()) return std::string();
    UErrorCode status = U_ZERO_ERROR;
    // Substitution characters would make a word the dictionary cannot hold.
    std::string out(text.size() * 4 + 8, '\0');
    // The buffer holds four bytes for each input byte and eight more, so 10 bytes get 48. Should
    // the result still not fit, ICU reports a failure and the word counts as not convertible.
    int32_t n = ucnv_convert(to, from, out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), &status);
    if (U_FAILURE(status) || n < 0) return std::nullopt;
    out.resize(std::size_t(n));
    // A question mark in the input is refused as well, as it cannot be told from a substituted
    // one.
    if (out.find('\x1a') != std::string::npos || out.find('?') != std::string::npos) return std::nullopt;
    return out;
  }
  std::optional<std::string> to_dictionary(std::string_view utf8) const {
    if (utf8_dictionary()) return std::string(utf8);
    return convert(encoding_.c_str(), "UTF-8", utf8);
  }
  std::optional<std::string> from_dictionary(const std::string& text) const {
    if (utf8_dictionary()) return platform::valid_utf8(text);
    return convert("UTF-8", encoding_.c_str(), text);
  }

  // Must stay declared before encoding_, whose initialiser asks the loaded dictionary for its
  // encoding.
  Hunspell speller_;
  std::string encoding_;
};

}  // namespace

std::shared_ptr<SpellEngine> system_spell_engine(std::string_view language) {
  static std::map<std::string, std::shared_ptr<SpellEngine>, std::less<>> loaded;
  if (auto it = loaded.find(language); it != loaded.end()) return it->second;
  std::shared_ptr<SpellEngine> engine;
  if (const char* name = dictionary_of(language)) {
    const std::filesystem::path folder = "/usr/share/hunspell";
    std::filesystem::path aff = folder / (std::string(name) + ".aff"), dic = folder / (std::string(name) + ".dic");
    std::error_code ec;
    // Both files are needed. The error_code overloads report an unreadable path as false where the
    // others would throw.
    if (std::filesystem::is_regular_file(aff, ec) && std::filesystem::is_regular_file(dic, ec))
      engine = std::make_shared<HunspellEngine>(aff, dic);
  }
  // A missing dictionary is stored too, as a null pointer, so the disk is not searched again for
  // that language while the process runs.
  loaded.emplace(std::string(language), engine);
  return engine;
}

}  // namespace vantrel_editor
