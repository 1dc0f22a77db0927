#pragma once
// Vantrel's settings file "einstellungen.json": one JSON object with the
// fourteen keys of `Settings` in declared order. Read when a window starts,
// written whole after each change; the last writer wins.

#include <filesystem>
#include <string>
#include <vector>

#include "shared/platform/error.hpp"

namespace vantrel_app {

struct Settings {
  std::string author;                         // default: $USER, else $USERNAME
  std::string language = "system";           // a language tag or "system"
  std::string appearance = "system";         // "system", "light", "white", "dark"
  std::vector<std::filesystem::path> recent;  // most recent first, at most 12
  float zoom = 1.0f;
  bool ruler = true;
  bool nav = false;
  bool gallery = true;
  bool smart_quotes = true;
  bool autoformat = true;
  bool spell = true;
  bool autosave = true;
  std::string font = "Arial";
  float size = 11.0f;

  static Settings defaults();
  // The file's settings; the defaults when it is missing or not a valid
  // settings file (any wrong type or repeated key spoils the whole file).
  static Settings load();
  // Writes the whole file through a temporary sibling; callers ignore errors.
  platform::Result<void> save() const;
  // Puts `path` first (dropping an equal entry), keeps 12, and saves.
  platform::Result<void> add_recent(const std::filesystem::path& path);

  bool operator==(const Settings&) const = default;
};

inline constexpr std::size_t kMaxRecent = 12;

// $APPDATA/Vantrel, else $HOME/.config/vantrel.
std::filesystem::path config_dir();
std::filesystem::path settings_file_path();

// The settings text as it is written, and the reader behind load (for tests).
std::string settings_json(const Settings& settings);
Settings settings_from_json(std::string_view text);

// True when the two paths name the same file component by component
// (repeated and trailing separators make no difference).
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace vantrel_app
