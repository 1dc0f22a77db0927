#pragma once
// Open and save: a new presentation, a file's bytes made the window's
// document (native, or PowerPoint by the extension), the document written
// back, the guard that keeps a file the model could not hold whole from
// being overwritten, and the file-kind rules by extension. The dispatcher
// (dispatcher.hpp) runs them for the file commands.
//
// Failures are reported in the window's message dialog (a heading and an
// explanation), successes with a notice; a cancelled dialog is silent.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/edit/command.hpp"
#include "lumivo/edit/host.hpp"
#include "lumivo/edit/state.hpp"

namespace lumivo_edit {

// Largest presentation file the open command reads into memory.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t(2) << 30;

// A new presentation in the design (code 1): in this window when it holds
// nothing worth keeping, else in a new window.
void new_presentation(EditState& s, EditHost& host, const std::string& design);

// Opens a presentation file (codes 3 and 4): nothing for the file already
// open, a new window when this one holds a document, else read and opened
// here. Picture files are not taken (false): they are inserted.
bool open_path(EditState& s, EditHost& host, const std::filesystem::path& path);

// Replaces the window's document with the presentation in `bytes` (native,
// or PowerPoint by the extension "pptx", "potx", "ppsx"); puts the path
// first in the recent list and writes the settings. On failure the message
// dialog names the file and the document stays. True when it loaded.
bool open_document(EditState& s, EditHost& host, const std::filesystem::path& path,
                   std::span<const std::uint8_t> bytes);

// Save (to the document's file when it has one it may overwrite) or save as
// (always asks). True when the file was written or is being written (the
// host's start_save); `then` runs once it is. A save over the document's
// file after another program changed it opens the question whether to
// overwrite that version (ChangedOnDisk, with `then`) instead, unless
// `overwrite_changed` says the user chose to. While a save runs, another
// follows it.
bool save_document(EditState& s, EditHost& host, bool save_as, bool overwrite_changed = false,
                   std::optional<Command> then = std::nullopt);
// The end of the document's running save: the file is the document's now,
// clean unless it was edited meanwhile, or the message says why it was not
// written. True when it was.
bool save_finished(EditState& s, EditHost& host, SaveOutcome outcome);
// Closing while a save runs that holds every edit: the window closes once
// the file is written, without asking (a failed save says why and keeps
// the window). False when there is an edit the save does not hold.
bool close_after_running_save(EditState& s);
// What makes and writes a save's file; the program's run on its save thread.
struct SaveWriters {
  std::function<std::expected<std::vector<std::uint8_t>, std::string>(const lumivo_model::Deck&)> pptx;
  std::function<platform::Result<void>(const std::filesystem::path&, std::span<const std::uint8_t>,
                                       platform::FileStamp*)>
      file;
};
// A save job's bytes (PowerPoint by `writers.pptx`, else native) written by
// `writers.file`.
SaveOutcome write_save_job(const SaveJob& job, const SaveWriters& writers);
// "Kopie sichern …" after another program changed the document's file: the
// dialog proposes "{} (Kopie)", and that very file is refused with a
// message. True when the copy is written or being written; it is the
// document's file then, and `then` runs.
bool save_copy_of_changed(EditState& s, EditHost& host, std::optional<Command> then = std::nullopt);

// True, with a message, when `target` is the document's own source file and
// that file must not be overwritten (it lost content when read, or it is a
// view-only shared file).
bool guard_lossy_pptx_overwrite(EditState& s, EditHost& host, const std::filesystem::path& target);

// After a protected document was saved under a new name: it is now the
// user's own; the notice names the new file.
void report_saved_as_copy(EditState& s, EditHost& host, std::string_view file_name, bool to_cloud);

// The document's source file must not be overwritten.
bool source_protected(const Document& doc);

// Where the save and export dialogs start: the folder of the file the
// document came from or went to; none for a new or downloaded document.
std::optional<std::filesystem::path> document_folder(const Document& doc);

// The text after the last "." of the file name, lower-cased; empty for a
// name without one, a name whose only dot leads, and "..".
std::string lowercase_extension(const std::filesystem::path& path);
// The path PowerPoint files are written to ("potx" and "ppsx" become
// "pptx") and whether the file is written as PowerPoint.
std::pair<std::filesystem::path, bool> pptx_save_target(const std::filesystem::path& path);
// The name for a cloud upload as PowerPoint or native.
std::string cloud_file_name(std::string_view name, bool as_powerpoint);
void remove_equal_strings(std::vector<std::string>& list, std::string_view text);
// Equal after making both absolute and lexically normal.
bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b);
// The same file on disk: existing files by device and inode, others by
// their paths canonicalised as far as they exist.
bool same_file_path(const std::filesystem::path& a, const std::filesystem::path& b);
// The path made absolute against the working folder (as it is when that fails).
std::filesystem::path absolute_path(const std::filesystem::path& p);
// A path as text, invalid sequences replaced by U+FFFD.
std::string path_text(const std::filesystem::path& p);

// Extensions the picture import takes; such files are not opened as
// presentations.
bool is_picture_path(const std::filesystem::path& path);

}  // namespace lumivo_edit
