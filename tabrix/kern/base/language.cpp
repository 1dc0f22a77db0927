/*
 * Chooses the language for kernel messages and formula text. The thread's slot wins over the
 * process default, and effective_byte settles this anew on each call, so a changed slot or default
 * shows at the next lookup. Error literals are the exception: they are recognised in both
 * spellings whatever the language.
 */
#include "tabrix/kern/base/language.hpp"

#include <atomic>

#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern {
namespace {

// Written by the main thread, read anywhere; a reader sees the old or the new byte.
std::atomic<std::uint8_t> g_default_language{0};
// Each thread has its own copy, so it needs no atomic; a new thread starts unset and follows the
// default.
thread_local std::uint8_t t_language = kUnsetLanguage;

std::uint8_t effective_byte() {
  std::uint8_t slot = t_language;
  if (slot != kUnsetLanguage) return slot;
  // Relaxed order is enough because the byte stands alone and announces no other data.
  std::uint8_t def = g_default_language.load(std::memory_order_relaxed);
  return def > 3 ? 0 : def;
}

}  // namespace

UiLanguage ui_language() { return static_cast<UiLanguage>(effective_byte()); }

bool ui_language_is_german() { return effective_byte() == 0; }

void set_default_ui_language(std::uint8_t value) { g_default_language.store(value, std::memory_order_relaxed); }

std::uint8_t default_ui_language_byte() { return g_default_language.load(std::memory_order_relaxed); }

std::uint8_t thread_ui_language_byte() { return t_language; }

void set_thread_ui_language(UiLanguage language) { t_language = static_cast<std::uint8_t>(language); }

// A saved 255 takes the second branch, so the thread follows the process default again.
void restore_ui_language(std::uint8_t saved) { t_language = (saved <= 3) ? saved : kUnsetLanguage; }

std::string pick_localized(std::string_view de, std::string_view en, std::string_view tr, std::string_view pl) {
  switch (ui_language()) {
    case UiLanguage::German: return std::string(de);
    case UiLanguage::English: return std::string(en);
    case UiLanguage::Turkish: return std::string(tr);
    case UiLanguage::Polish: return std::string(pl);
  }
  return std::string(de);
}

std::string pick_localized(const Localized4& message) {
  return pick_localized(message.de, message.en, message.tr, message.pl);
}

std::string pick_localized(const Localized4& message, std::string_view argument) {
  std::string text = pick_localized(message);
  // Only the first "{}" is replaced, so one inside the argument itself stays as it is.
  auto at = text.find("{}");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

std::string pick_localized_count(const Localized4& one, const Localized4& many, std::uint64_t count) {
  return count == 1 ? pick_localized(one) : pick_localized(many, std::to_string(count));
}

FormulaConventions formula_conventions() {
  UiLanguage language = ui_language();
  // Turkish and Polish combine English names with German separators, which is why these are two
  // flags.
  return {language == UiLanguage::German, language != UiLanguage::English};
}

std::optional<ErrorCode> parse_error_literal(std::string_view text) {
  // The limit counts bytes and spares long texts the case mapping.
  if (text.empty() || text.size() > 32) return std::nullopt;
  std::string upper = upper_full(text);
  for (std::uint8_t code = 0; code < kErrorCodeCount; ++code) {
    auto e = static_cast<ErrorCode>(code);
    // "#wert!" has become "#WERT!" by now and matches the German name even under an English
    // interface.
    if (upper == error_name(e, false) || upper == error_name(e, true)) return e;
  }
  return std::nullopt;
}

std::string_view bool_name(bool value, bool german) {
  if (german) return value ? "WAHR" : "FALSCH";
  return value ? "TRUE" : "FALSE";
}

}  // namespace tabrix_kern
