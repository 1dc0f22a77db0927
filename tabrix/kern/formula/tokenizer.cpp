/*
 * Splits formula text into a flat list of tokens in one pass from left to right, without judging
 * whether their order makes a formula. tokenize skips blanks, then tries its cases in a fixed
 * order: separators that depend on braces before the argument separator, numbers before names. The
 * first failure ends the pass with a localized message in place of the tokens. Number runs are
 * rewritten with "." and handed to read_decimal; error values are looked up in the table from
 * error_names_by_length.
 */
#include "tabrix/kern/formula/tokenizer.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern {
namespace {

constexpr Localized4 kUnclosedText{
    "Ein Text ist nicht geschlossen (\").", "A text is not closed (\").", "Bir metin kapatılmamış (\").",
    "Tekst nie jest zamknięty (\")."};
constexpr Localized4 kUnclosedSheet{
    "Ein Blattname ist nicht geschlossen (').", "A sheet name is not closed (').",
    "Bir sayfa adı kapatılmamış (').", "Nazwa arkusza nie jest zamknięta (')."};
constexpr Localized4 kUnknownError{
    "Unbekannter Fehlerwert nach #.", "Unknown error value after #.",
    "# işaretinden sonra bilinmeyen hata değeri.", "Nieznana wartość błędu po #."};
constexpr Localized4 kInvalidNumber{"Ungültige Zahl.", "Invalid number.", "Geçersiz sayı.",
                                    "Nieprawidłowa liczba."};
constexpr Localized4 kUnexpectedChar{"Unerwartetes Zeichen „{}“", "Unexpected character “{}”",
                                     "Beklenmeyen karakter “{}”", "Nieoczekiwany znak „{}”"};

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// strtod in the "C" locale, whatever the process locale says.
double strtod_c(const char* text) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return strtod_l(text, nullptr, c_locale);
}

// Reads a quoted run starting after the opening quote; doubled quotes stand
// for one. Returns the index after the closing quote, or npos.
std::size_t read_quoted(std::string_view text, std::size_t i, char quote, std::string& out) {
  // For a""b" the loop copies a, turns the pair into one quote, copies b and returns 5, just past
  // the closing quote. The pair has to be tested first, or the text would end after a.
  while (i < text.size()) {
    char ch = text[i];
    if (ch == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        out.push_back(quote);
        i += 2;
        continue;
      }
      return i + 1;
    }
    out.push_back(ch);
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace

// The shape is checked by hand because from_chars alone would also take a leading minus, "inf" or
// "nan". "5." and ".5" pass, "." and "1e" do not.
std::optional<double> read_decimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_digit(text[i])) ++i;
  std::size_t int_digits = i;
  std::size_t frac_digits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) {
      ++i;
      ++frac_digits;
    }
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j >= text.size() || !is_digit(text[j])) return std::nullopt;
    while (j < text.size() && is_digit(text[j])) ++j;
    i = j;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  // Out of range leaves the value untouched; strtod then gives infinity or
  // the nearest tiny value, as reading to the nearest double asks.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec == std::errc() && end == text.data() + text.size()) return value;
  if (ec == std::errc::result_out_of_range) {
    // Overflow becomes infinity, underflow the nearest subnormal or zero.
    std::string copy(text);
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy. Only
    // values out of range, such as 1E+309, get here.
    return strtod_c(copy.c_str());
  }
  return std::nullopt;
}

std::vector<std::pair<std::string_view, ErrorCode>> error_names_by_length() {
  std::vector<std::pair<std::string_view, ErrorCode>> names;
  names.reserve(2 * kErrorCodeCount);
  for (std::uint8_t code = 0; code < kErrorCodeCount; ++code) {
    auto e = static_cast<ErrorCode>(code);
    names.emplace_back(error_name(e, false), e);
    names.emplace_back(error_name(e, true), e);
  }
  // Names of equal length keep their order by code.
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  return names;
}

std::expected<std::vector<Token>, std::string> tokenize(std::string_view text, bool german_separators) {
  const char arg_sep = german_separators ? ';' : ',';
  const char decimal_mark = german_separators ? ',' : '.';
  std::vector<Token> tokens;
  // Counts open braces, not parentheses: ";", "." and "\" change their meaning inside an array
  // constant.
  long depth = 0;
  std::size_t i = 0;
  auto simple = [&](TokenKind kind) {
    Token t;
    t.kind = kind;
    tokens.push_back(std::move(t));
  };
  auto op = [&](std::string_view s) {
    Token t;
    t.kind = TokenKind::Operator;
    t.text = std::string(s);
    tokens.push_back(std::move(t));
  };

  while (i < text.size()) {
    char ch = text[i];
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      ++i;
      continue;
    }
    switch (ch) {
      case '!': simple(TokenKind::Bang); ++i; continue;
      case '(': simple(TokenKind::OpenParen); ++i; continue;
      case ')': simple(TokenKind::CloseParen); ++i; continue;
      case ':': simple(TokenKind::Colon); ++i; continue;
      case '{': simple(TokenKind::OpenBrace); ++depth; ++i; continue;
      case '}': simple(TokenKind::CloseBrace); --depth; ++i; continue;
      default: break;
    }
    // Has to come before the arg_sep test: with german_separators ";" is also the argument
    // separator, but in {1;2} it starts a new row.
    if (ch == ';' && depth >= 1) { simple(TokenKind::RowSeparator); ++i; continue; }
    // With german_separators {1.2} gives 1, separator, 2, since the number scan stops at "." when
    // the decimal mark is ",". Otherwise the same text holds the one number 1.2.
    if (ch == '.' && german_separators && depth >= 1) { simple(TokenKind::Separator); ++i; continue; }
    // A column separator in both syntaxes; outside braces "\" falls through and starts a name.
    if (ch == '\\' && depth >= 1) { simple(TokenKind::Separator); ++i; continue; }
    if (ch == '"') {
      Token t;
      t.kind = TokenKind::String;
      auto next = read_quoted(text, i + 1, '"', t.text);
      if (next == std::string_view::npos) return std::unexpected(pick_localized(kUnclosedText));
      tokens.push_back(std::move(t));
      i = next;
      continue;
    }
    if (ch == '\'') {
      Token t;
      t.kind = TokenKind::QuotedSheet;
      auto next = read_quoted(text, i + 1, '\'', t.text);
      if (next == std::string_view::npos) return std::unexpected(pick_localized(kUnclosedSheet));
      tokens.push_back(std::move(t));
      i = next;
      continue;
    }
    if (ch == '#') {
      // Only the next few characters can belong to a name; upper-casing the
      // whole rest for each "#" would make long texts quadratic.
      std::size_t end = i;
      // Counts characters rather than bytes, so the slice does not end inside a UTF-8 sequence.
      // The window must stay at least as long as the longest error name.
      for (int n = 0; n < 16 && end < text.size(); ++n) {
        std::size_t len = 0;
        decode_utf8(text, end, len);
        end += len;
      }
      std::string upper = upper_full(text.substr(i, end - i));
      bool found = false;
      static const auto names = error_names_by_length();
      for (const auto& [name, code] : names) {
        if (upper.starts_with(name)) {
          Token t;
          t.kind = TokenKind::Error;
          t.error = code;
          tokens.push_back(std::move(t));
          // advance by the name's characters in the original text
          std::size_t chars = count_code_points(name);
          // The match was made in upper-cased text, whose byte length may differ from the
          // original, so i cannot simply move by name.size().
          for (std::size_t n = 0; n < chars && i < text.size(); ++n) {
            std::size_t len = 0;
            decode_utf8(text, i, len);
            i += len;
          }
          found = true;
          break;
        }
      }
      if (!found) return std::unexpected(pick_localized(kUnknownError));
      continue;
    }
    // Outside braces the other syntax's separator is refused: ";" without german_separators ends
    // as an unexpected character, and so does "," with them unless it belongs to a number.
    if (ch == arg_sep) { simple(TokenKind::Separator); ++i; continue; }
    switch (ch) {
      // Signs are operators here, so -5 becomes "-" and 5; only a sign inside an exponent, as in
      // 1E-5, joins the number.
      case '%': case '^': case '*': case '/': case '+': case '-': case '&': case '=':
        op(std::string_view(&text[i], 1));
        ++i;
        continue;
      case '<':
        if (i + 1 < text.size() && (text[i + 1] == '=' || text[i + 1] == '>')) {
          op(text.substr(i, 2));
          i += 2;
        } else {
          op("<");
          ++i;
        }
        continue;
      case '>':
        if (i + 1 < text.size() && text[i + 1] == '=') {
          op(">=");
          i += 2;
        } else {
          op(">");
          ++i;
        }
        continue;
      default: break;
    }
    // A leading mark needs a digit after it: .5 is a number, a lone "." is not. A row range such
    // as 1:3 comes out as number, colon, number.
    if (is_digit(ch) || (ch == decimal_mark && i + 1 < text.size() && is_digit(text[i + 1]))) {
      std::size_t start = i;
      while (i < text.size() && is_digit(text[i])) ++i;
      if (i < text.size() && text[i] == decimal_mark) {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i;
      }
      if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // j runs ahead on trial and i follows only if a digit is found. So 2E+A1 reads as 2, the
        // name E, "+" and the name A1 instead of failing as a bad exponent.
        if (j < text.size() && is_digit(text[j])) {
          while (j < text.size() && is_digit(text[j])) ++j;
          i = j;
        }
      }
      std::string run(text.substr(start, i - start));
      if (decimal_mark != '.') std::replace(run.begin(), run.end(), decimal_mark, '.');
      auto value = read_decimal(run);
      if (!value) return std::unexpected(pick_localized(kInvalidNumber));
      Token t;
      t.kind = TokenKind::Number;
      t.number = *value;
      tokens.push_back(std::move(t));
      continue;
    }
    std::size_t len = 0;
    char32_t c = decode_utf8(text, i, len);
    if (is_letter_or_digit(c) || c == '$' || c == '\\' || c == '_') {
      std::size_t start = i;
      // The first character passes this test too, so a name is never empty and i moves on. "." may
      // continue a name but not start one; "$" is taken in, so $A$1 is a single name.
      while (i < text.size()) {
        char32_t d = decode_utf8(text, i, len);
        if (!(is_letter_or_digit(d) || d == '$' || d == '.' || d == '\\' || d == '_')) break;
        i += len;
      }
      Token t;
      t.kind = TokenKind::Name;
      t.text = std::string(text.substr(start, i - start));
      tokens.push_back(std::move(t));
      continue;
    }
    std::string shown;
    append_utf8(shown, c);
    return std::unexpected(pick_localized(kUnexpectedChar, shown));
  }
  return tokens;
}

}  // namespace tabrix_kern
