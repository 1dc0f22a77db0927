/*
 * Rewrites number-format codes between the stored form and the one shown in the interface
 * language. German goes through convert_format_code, which changes letters and separators; Turkish
 * and Polish go through separator_swap, and English codes are copied. Both routes use pass for the
 * characters and holds_dates to decide whether separators may be swapped.
 */
#include "tabrix/kern/numfmt/code_convert.hpp"

#include <algorithm>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

namespace tabrix_kern {
namespace {

// One date section is enough to keep the separators of the whole code.
bool holds_dates(std::string_view code) {
  auto format = parse_number_format(code);
  return std::any_of(format.sections.begin(), format.sections.end(),
                     [](const FormatSection& s) { return s.is_datetime; });
}

// One pass of the character rules: letters by direction (when converting
// letters), separators swapped when asked; quotes and brackets protect.
std::string pass(std::string_view code, bool letters, CodeDirection direction, bool swap) {
  std::string out;
  out.reserve(code.size());
  bool quoted = false;
  bool bracket = false;
  for (char ch : code) {
    if (quoted) {
      if (ch == '"') quoted = false;
      out.push_back(ch);
      continue;
    }
    // Without this, the "d" in "[Red]" would turn into a "T" on the way to German.
    if (bracket) {
      if (ch == ']') bracket = false;
      out.push_back(ch);
      continue;
    }
    if (ch == '"') {
      quoted = true;
      out.push_back(ch);
      continue;
    }
    if (ch == '[') {
      bracket = true;
      out.push_back(ch);
      continue;
    }
    if (letters) {
      if (direction == CodeDirection::ToCanonical) {
        if (ch == 'J' || ch == 'j') ch = 'y';
        else if (ch == 'T' || ch == 't') ch = 'd';
      } else {
        if (ch == 'D' || ch == 'd') ch = 'T';
        else if (ch == 'Y' || ch == 'y') ch = 'J';
      }
    }
    if (swap) {
      if (ch == ',') ch = '.';
      else if (ch == '.') ch = ',';
    }
    out.push_back(ch);
  }
  return out;
}

// Serves both directions, since swapping twice restores the code. The direction handed to pass has
// no effect while letters is false.
std::string separator_swap(std::string_view code) {
  if (holds_dates(code)) return std::string(code);
  return pass(code, false, CodeDirection::ToCanonical, true);
}

}  // namespace

// Works in two passes because the swap depends on the letters. "TT.MM.JJJJ" first becomes
// "dd.MM.yyyy", is seen to be a date and keeps its dots, while "#.##0,00" holds no date and
// becomes "#,##0.00".
std::string convert_format_code(std::string_view code, CodeDirection direction) {
  std::string letters_only = pass(code, true, direction, false);
  // Whether it is a date is decided on the letters in canonical spelling.
  std::string probe = direction == CodeDirection::ToCanonical ? letters_only : std::string(code);
  bool swap = !holds_dates(probe);
  // Starts again from the original code, now with the swap decided.
  return pass(code, true, direction, swap);
}

std::string format_code_to_canonical(std::string_view code) {
  switch (ui_language()) {
    case UiLanguage::English: return std::string(code);
    case UiLanguage::German: return convert_format_code(code, CodeDirection::ToCanonical);
    case UiLanguage::Turkish:
    case UiLanguage::Polish: return separator_swap(code);
  }
  return std::string(code);
}

std::string format_code_to_ui(std::string_view canonical) {
  switch (ui_language()) {
    case UiLanguage::English: return std::string(canonical);
    case UiLanguage::German: return convert_format_code(canonical, CodeDirection::ToGerman);
    case UiLanguage::Turkish:
    case UiLanguage::Polish: return separator_swap(canonical);
  }
  return std::string(canonical);
}

}  // namespace tabrix_kern
