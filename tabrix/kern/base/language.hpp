#pragma once
// The kernel's own language: a per-thread slot over a process default, so a
// message can be chosen on any thread without the application state. Its
// order (0 German, 1 English, 2 Turkish, 3 Polish) is not the shared
// interface Language's (0 English, 1 German); the application converts at
// its boundary (kernel_language_byte).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tabrix/kern/base/value.hpp"

namespace tabrix_kern {

enum class UiLanguage : std::uint8_t { German = 0, English = 1, Turkish = 2, Polish = 3 };

// The thread slot's "unset" byte.
inline constexpr std::uint8_t kUnsetLanguage = 255;

// The effective language of the calling thread: its slot when set, else the
// process default, where a default above 3 counts as German.
UiLanguage ui_language();
bool ui_language_is_german();
// Stores the process default (any byte; above 3 reads as German).
void set_default_ui_language(std::uint8_t value);
// Test seam: the stored default, for tests to check it and put it back.
std::uint8_t default_ui_language_byte();
// The calling thread's raw slot (255 when unset), for saving before a change.
std::uint8_t thread_ui_language_byte();
void set_thread_ui_language(UiLanguage language);
// Puts a saved slot byte back; bytes other than 0 to 3 and 255 store 255.
void restore_ui_language(std::uint8_t saved);

// Runs a scope under a language and restores the thread's slot when the scope
// ends, also by unwinding.
class ScopedUiLanguage {
 public:
  explicit ScopedUiLanguage(UiLanguage language) : saved_(thread_ui_language_byte()) {
    set_thread_ui_language(language);
  }
  ~ScopedUiLanguage() { restore_ui_language(saved_); }
  ScopedUiLanguage(const ScopedUiLanguage&) = delete;
  ScopedUiLanguage& operator=(const ScopedUiLanguage&) = delete;

 private:
  std::uint8_t saved_;
};


// A kernel message in German, English, Turkish and Polish. A message that names
// something holds "{}" once.
struct Localized4 {
  std::string_view de;
  std::string_view en;
  std::string_view tr;
  std::string_view pl;
};

std::string pick_localized(std::string_view de, std::string_view en, std::string_view tr, std::string_view pl);
std::string pick_localized(const Localized4& message);
// The chosen text with its "{}" replaced by the argument.
std::string pick_localized(const Localized4& message, std::string_view argument);
// The message for one thing, or the one for `count` of them with "{}"
// replaced by the count.
std::string pick_localized_count(const Localized4& one, const Localized4& many, std::uint64_t count);

// Formula-text switches that follow the effective language.
struct FormulaConventions {
  bool german_names = false;       // German function, boolean and error names
  bool german_separators = false;  // ";" between arguments, "," as decimal mark
};
FormulaConventions formula_conventions();

// An error literal in either language, matched after full upper-casing.
std::optional<ErrorCode> parse_error_literal(std::string_view text);

// "TRUE"/"FALSE" or "WAHR"/"FALSCH".
std::string_view bool_name(bool value, bool german);

}  // namespace tabrix_kern
