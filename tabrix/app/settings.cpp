/*
 * Keeps the interface choices in one JSON file that is read afresh by the getters and rewritten by
 * each stored change. Everything passes through settings_path, so while persistence is off the
 * getters fall back to their defaults and write_setting returns before it touches the disk. The
 * getters check the type of a value before they use it, so a file edited by hand cannot make them
 * throw.
 */
#include "tabrix/app/settings.hpp"

#include <atomic>

#include "shared/platform/files.hpp"
#include "shared/platform/folders.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/log.hpp"

namespace tabrix_app {
namespace {

// Atomic, so one thread may switch it while another reads it, without a lock.
std::atomic<bool> g_persistence{false};

// The file holds three short values; anything bigger is not ours.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

auto logger() { return platform::log::get("tabrix_app::settings"); }

}  // namespace

void set_settings_persistence(bool on) { g_persistence.store(on); }
bool settings_persistence() { return g_persistence.load(); }

std::optional<std::filesystem::path> settings_path() {
  if (!settings_persistence()) return std::nullopt;
  auto folder = platform::app_data_folder();
  if (!folder) return std::nullopt;
  return *folder / "Tabrix" / "darstellung.json";
}

nlohmann::json parse_settings(std::string_view bytes) {
  platform::json::ReadOptions options;
  options.max_depth = 128;
  // With {"sprache":"de","sprache":"en"} the later entry counts and "en" is read.
  options.duplicates = platform::json::DuplicateKeys::KeepLast;
  auto value = platform::json::read(bytes, options);
  if (!value) return nlohmann::json::object();
  // Moves the parsed tree out of the result; returning *value alone would copy it.
  return std::move(*value);
}

nlohmann::json read_settings() {
  auto path = settings_path();
  if (!path) return nlohmann::json::object();
  auto bytes = platform::read_file(*path, kMaxSettingsBytes);
  if (!bytes) return nlohmann::json::object();
  return parse_settings(*bytes);
}

std::string settings_text(const nlohmann::json& value) {
  platform::json::WriteOptions options;
  options.sort_keys = true;
  auto text = platform::json::write(value, options);
  // A value that cannot be written becomes an empty object, which parse_settings reads back as no
  // settings.
  return text ? *text : std::string("{}");
}

void write_setting(std::string_view key, const nlohmann::json& value) {
  nlohmann::json object = read_settings();
  // A file holding an array such as [1] parses well, but indexing it with a string key would
  // throw, so it is swapped for an object first.
  if (!object.is_object()) object = nlohmann::json::object();
  object[std::string(key)] = value;
  auto path = settings_path();
  if (!path) return;
  // A failure here does not end the write: the replacement is still tried and reports its own
  // error.
  if (auto made = platform::create_folders(path->parent_path()); !made)
    logger()->debug("tabrix: settings folder not created: {}", made.error().message);
  if (auto written = platform::replace_file(*path, settings_text(object)); !written)
    logger()->warn("tabrix: settings not written: {}", written.error().message);
}

bool ribbon_expanded_setting() {
  nlohmann::json s = read_settings();
  if (!s.is_object()) return true;
  auto it = s.find("menueband");
  // The type test must come before get<bool>, which throws for a value such as "ja" or 1.
  return it != s.end() && it->is_boolean() ? it->get<bool>() : true;
}

ThemePreference appearance_setting() {
  nlohmann::json s = read_settings();
  if (!s.is_object()) return ThemePreference::System;
  auto it = s.find("erscheinungsbild");
  if (it == s.end() || !it->is_string()) return ThemePreference::System;
  // Borrows the string inside `s`, which lives until the function returns.
  const std::string& word = it->get_ref<const std::string&>();
  if (word == "dunkel") return ThemePreference::Dark;
  if (word == "hell") return ThemePreference::Light;
  return ThemePreference::System;
}

std::optional<std::string> language_setting() {
  nlohmann::json s = read_settings();
  if (!s.is_object()) return std::nullopt;
  auto it = s.find("sprache");
  if (it == s.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Counterpart of appearance_setting: "system" matches neither word tested there and reaches its
// fallback, so the three preferences survive a round trip.
std::string_view appearance_word(ThemePreference preference) {
  switch (preference) {
    case ThemePreference::Dark: return "dunkel";
    case ThemePreference::Light: return "hell";
    case ThemePreference::System: return "system";
  }
  return "system";
}

void set_appearance(gui::Context& ctx, ThemePreference preference) {
  set_theme_preference(ctx, preference);
  write_setting("erscheinungsbild", std::string(appearance_word(preference)));
}

}  // namespace tabrix_app
