#pragma once
// The settings file "einstellungen.json" in the program's settings folder:
// read once when a window opens, written whole after the commands and
// dialogs that change a setting.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/edit/prefs.hpp"
#include "shared/platform/error.hpp"

namespace lumivo_app {

inline constexpr std::string_view kSettingsFileName = "einstellungen.json";
// A settings file larger than this is not read (the defaults are used).
inline constexpr std::size_t kMaxSettingsBytes = 1u << 20;
// Held while a window reads the file to merge it and writes it.
inline constexpr std::string_view kSettingsLockName = "einstellungen.lock";

// The folder's settings; the default record when there is no folder, no
// file, a read error or any fault in the file. Nothing is written.
lumivo_edit::Prefs load_prefs(const std::optional<std::filesystem::path>& folder);

// Creates the folder (0700) when missing and replaces the file through a
// temporary sibling, so a crash never leaves half a file.
platform::Result<void> write_prefs(const std::filesystem::path& folder, const lumivo_edit::Prefs& prefs);

// The recent list to write when the file may hold another window's: the
// files this window opened since it read `as_read` (the front of `own`, as
// opening puts them there), newest first, then the file's list without them,
// at most kMaxRecent.
std::vector<std::string> merge_recent(const std::vector<std::string>& own, const std::vector<std::string>& as_read,
                                      const std::vector<std::string>& on_disk);

// Writes the window's settings under the settings lock, its recent list
// merged with the file's (another Lumivo process may have written since);
// `prefs.recent` and `recent_as_read` become the list written. Without the
// lock (another window holds it too long) the merge is still made.
platform::Result<void> write_prefs_merged(const std::filesystem::path& folder, lumivo_edit::Prefs& prefs,
                                          std::vector<std::string>& recent_as_read);

// The program's settings folder: "Lumivo" in the user's settings folder
// (APPDATA, else the XDG configuration folder); none when neither is known.
std::optional<std::filesystem::path> app_data_dir();

}  // namespace lumivo_app
