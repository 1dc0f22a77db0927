#pragma once
// The three choices Tabrix keeps across runs — the ribbon shown, the
// appearance and the interface language — in one small JSON object,
// "darstellung.json" in the folder "Tabrix" of the user's settings folder
// (APPDATA). The file is read whenever a setting is needed and never cached;
// every failure is silent and gives the defaults.
//
// The file is written compactly with its keys in byte order; keys this
// program does not know survive a write. Writes replace the file whole
// through a temporary sibling and a rename.

#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tabrix/app/style.hpp"

namespace tabrix_app {

// Off until the program switches it on at start; tests switch it on too.
void set_settings_persistence(bool on);
bool settings_persistence();

// APPDATA/Tabrix/darstellung.json; none while persistence is off or there is
// no settings folder.
std::optional<std::filesystem::path> settings_path();

// The file's JSON value (any type), or an empty object when there is no
// file, it cannot be read or it is no JSON (nesting deeper than 128 levels
// included).
nlohmann::json read_settings();
// The same rule on given bytes.
nlohmann::json parse_settings(std::string_view bytes);

// Stores `value` under `key`, keeping the other keys; a file whose value is
// not an object starts over as an empty object. Errors are ignored.
void write_setting(std::string_view key, const nlohmann::json& value);

// The compact form with keys in byte order, as the file holds it.
std::string settings_text(const nlohmann::json& value);

// "menueband" when it is a JSON boolean, else true.
bool ribbon_expanded_setting();
// "erscheinungsbild": "dunkel" dark, "hell" light, anything else follow the system.
ThemePreference appearance_setting();
// "sprache" when it is a text, for parse_language_tag.
std::optional<std::string> language_setting();

// Applies the preference to the context at once and stores it.
void set_appearance(gui::Context& ctx, ThemePreference preference);

// "dunkel", "hell" or "system".
std::string_view appearance_word(ThemePreference preference);

}  // namespace tabrix_app
