#pragma once
// The suite's interface language, the rule that picks it at start, and the
// translation tables (share dialog, account interface, assistant panel) with
// the small text builders whose wording depends on a count.
//
// Texts are looked up by their English source text. Lookups return views of
// static text (or of the caller's key) and never allocate.
//
// Note: `Language` is the interface language of the shared panels; it is not
// the formula kernel's language byte and must not be mixed with it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvo_konto_ui {

enum class Language : std::uint8_t { English = 0, German = 1, Turkish = 2, Polish = 3 };

// The language for a byte from a program's state; values above 3 count as German.
Language language_from_byte(std::uint8_t value);
// "en", "de", "tr" or "pl" (what Session::set_language takes).
std::string_view language_code(Language language);

// The leading run of ASCII letters of the trimmed text, when it is exactly
// "de", "en", "tr" or "pl" in any case ("pl_PL.UTF-8" is Polish, "deu" none).
std::optional<Language> parse_language_tag(std::string_view text);

// TALVO_SPRACHE when it parses, else the first of the system's preferred
// languages that parses, else German.
Language language_from_environment();
// The same rule on given values, so it can be tested without the process
// environment: the variable's raw bytes (none when unset) and the system list.
Language language_from(std::optional<std::string_view> talvo_sprache,
                       std::span<const std::string> system_languages);

// A program's language: its settings code when it parses, else the environment.
Language resolve_language(std::optional<std::string_view> settings_code);

// The share dialog's, shared-files list's and save-conflict texts.
std::string_view shared_tr(Language language, std::string_view key);
// The account panel's, settings page's, update banner's and session's texts.
std::string_view account_tr(Language language, std::string_view key);

// A text of the account session (an error's display text) in the session's
// message language (`Session::language`), so every program shows it in the
// words of its interface; a text of no table stays as it is.
std::string session_text(std::string_view session_language, std::string_view text);

// The assistant panel's texts.
std::string_view ai_tr(Language language, std::string_view key);
// The label of an executed tool call by the tool's name (compared byte for
// byte); a name the table does not hold is its own label.
std::string_view ai_step_label(Language language, std::string_view tool_name);

// Test seam: every key of each table, so tests see every text translated.
std::vector<std::string_view> shared_keys();
std::vector<std::string_view> account_keys();
std::vector<std::string_view> ai_keys();

// The sign-out button's hover text (not a key of the account table).
std::string_view sign_out_tooltip(Language language);

// ---- text builders
std::string shared_by_text(Language l, std::string_view sharer);
std::string read_only_copy_text(Language l, std::string_view owner);
std::string shared_edit_text(Language l, std::string_view owner);
std::string everyone_can_edit_text(Language l, std::string_view chat, std::string_view file);
std::string share_with_count_text(Language l, std::uint64_t count);
std::string allow_editing_text(Language l, std::string_view name);
std::string share_file_title(Language l, std::string_view file);
std::string via_text(Language l, std::string_view via);
std::string learn_more_text(Language l, std::string_view program);
std::string about_text(Language l, std::string_view program);
std::string theme_name_text(Language l, std::string_view program);
std::string share_with_chats_text(Language l, std::span<const std::string> titles, std::uint64_t count);
std::string person_count_text(Language l, std::uint64_t n);
std::string loses_access_text(Language l, std::string_view name, std::string_view file, bool is_chat);
std::string chat_access_text(Language l, std::string_view title, std::uint64_t others, bool one_to_one);

// True when Polish uses its "few" form for n (2-4 but not 12-14 in the last digits).
bool polish_few(std::uint64_t n);

}  // namespace talvo_konto_ui
