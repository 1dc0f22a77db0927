#pragma once
// The settings file "einstellungen.json" in the program's settings folder:
// read once when a window opens, written whole after the commands and
// dialogs that change a setting.

#include <filesystem>
#include <optional>
#include <string_view>

#include "lumivo/edit/prefs.hpp"
#include "shared/platform/error.hpp"

namespace lumivo_app {

inline constexpr std::string_view kSettingsFileName = "einstellungen.json";
// A settings file larger than this is not read (the defaults are used).
inline constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// The folder's settings; the default record when there is no folder, no
// file, a read error or any fault in the file. Nothing is written.
lumivo_edit::Prefs load_prefs(const std::optional<std::filesystem::path>& folder);

// Creates the folder (0700) when missing and replaces the file through a
// temporary sibling, so a crash never leaves half a file.
platform::Result<void> write_prefs(const std::filesystem::path& folder, const lumivo_edit::Prefs& prefs);

// The program's settings folder: "Lumivo" in the user's settings folder
// (APPDATA, else the XDG configuration folder); none when neither is known.
std::optional<std::filesystem::path> app_data_dir();

}  // namespace lumivo_app
