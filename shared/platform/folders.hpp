#pragma once
// The user's folders under the names the programs were written for, and
// creating folders only the user can enter.
//
//   APPDATA       the variable when set and not empty, else $XDG_CONFIG_HOME,
//                 else $HOME/.config
//   LOCALAPPDATA  the variable when set and not empty, else $XDG_DATA_HOME,
//                 else $HOME/.local/share
//   HOME          the variable when set and not empty
//
// XDG variables count only when they hold an absolute path, as their
// specification says. Errors are logged under "platform::folders".

#include <filesystem>
#include <optional>

#include "shared/platform/error.hpp"

namespace platform {

// The roaming settings folder (APPDATA); none when nothing above is set.
std::optional<std::filesystem::path> app_data_folder();

// The local data folder (LOCALAPPDATA); none when nothing above is set.
std::optional<std::filesystem::path> local_app_data_folder();

// The home folder ($HOME); none when unset or empty.
std::optional<std::filesystem::path> home_folder();

// Creates `path` with every missing parent; each folder created gets mode
// 0700, folders that exist already are left as they are. Succeeds when the
// folder exists already.
Result<void> create_folders(const std::filesystem::path& path);

// Creates the one folder `path` with mode 0700; fails with AlreadyExists when
// anything has that name, and with NotFound when the parent is missing.
Result<void> create_new_folder(const std::filesystem::path& path);

}  // namespace platform
