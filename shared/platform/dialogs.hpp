#pragma once
// The desktop's own modal dialogs: choosing files and folders, and message
// boxes with up to three buttons. They are shown by zenity (or kdialog where
// zenity is missing), started by argument list, and block the calling thread
// until the user answers, as native dialogs do.
//
// Tests put a fake `zenity` first in PATH; QUENLOFT_DIALOGS names the dialog
// program outright ("zenity" or "kdialog" style is taken from its file name).
// Errors are logged under "platform::dialogs".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/platform/error.hpp"

namespace platform::dialogs {

// One entry of a dialog's file-type list: a display name and extensions
// without the dot ("png", "jpg").
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// The title of a dialog that is given none: the program's own name, set at
// start (the GUI frame sets its application name). Unset, such a dialog is
// titled by the helper program after itself.
void set_program_title(std::string title);
// The X window the dialogs are shown for: they open modal to it and stay
// above it (0, the start: none). The GUI frame sets its focused window.
void set_parent_window(std::uint64_t x11_window);
// The window closes: no longer the parent, when it was.
void forget_parent_window(std::uint64_t x11_window);

struct FileDialog {
  std::string title;                 // empty: the program's title (set_program_title)
  std::vector<FileFilter> filters;   // in the order they are listed
  std::string suggested_name;        // save dialogs: the proposed file name
  std::optional<std::filesystem::path> start_folder;
};

// The chosen file, or none when the user cancelled. Fails when no dialog
// program can be started (NotFound) or it fails otherwise.
Result<std::optional<std::filesystem::path>> open_file(const FileDialog& dialog);
// Several files at once; empty when the user cancelled.
Result<std::vector<std::filesystem::path>> open_files(const FileDialog& dialog);
// The chosen target (the dialog asks before replacing an existing file).
Result<std::optional<std::filesystem::path>> save_file(const FileDialog& dialog);
// A folder; `dialog.filters` and `suggested_name` are not used.
Result<std::optional<std::filesystem::path>> pick_folder(const FileDialog& dialog);

enum class MessageKind { Info, Warning, Error, Question };

struct MessageBox {
  MessageKind kind = MessageKind::Info;
  std::string title;                 // empty: the program's title (set_program_title)
  std::string text;                  // shown as plain text, never as markup
  // Button labels, the default (confirming) one first; at most three. Empty:
  // one "OK" button.
  std::vector<std::string> buttons;
  // The index that Escape or the window's close button answers; by default
  // the last button.
  std::optional<std::size_t> cancel_index;
};

// The index of the button the user chose (the cancel index when the dialog
// was closed without a choice).
Result<std::size_t> message_box(const MessageBox& box);

}  // namespace platform::dialogs
