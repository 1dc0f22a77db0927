#pragma once
// Files and pictures that arrive with mail: which attachment types the
// program never opens itself, how names from mail become safe local names,
// the private folder opened attachments are written to, and how pictures of
// mail bodies are decoded and named in the picture cache.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "orbisk/engine/worker.hpp"

namespace orbisk_app {

// The most characters a sanitised name keeps.
inline constexpr std::size_t kMaxSafeNameChars = 120;
// Pictures wider or higher than this are scaled down to fit.
inline constexpr std::uint32_t kMaxPictureSide = 2048;

// Control characters, bidi controls and / \ : * ? " < > | become "_"; what
// hides at the end (invisible characters, those that become "_") is
// dropped, then white space and dots are trimmed at both ends; "Datei" when
// nothing is left. At most 120 characters: a longer name loses the middle
// of its stem ("…") and keeps the stem's end and its extension.
std::string sanitize_file_name(std::string_view name);

// The extension an attachment's type is judged by: after the last "." of
// its name without what hides at its end, without invisible characters, in
// compatibility form (NFKC) and lower case; empty without one.
std::string attachment_type(std::string_view name);

// The type badge's letters: the first three of attachment_type, upper-cased
// (of the whole name when it has no extension).
std::string attachment_badge_text(std::string_view name);

// The safe name to write an attachment under, or none when it is only to be
// saved: a type the program never opens (executables, scripts, installers,
// HTML, SVG, ...), also when its badge would name one ("HTM" for ".htmx"),
// and a name without an extension, which the desktop judges by its content.
// The type is that of the whole name, before it is cut to the limit.
std::optional<std::string> attachment_file_name(std::string_view name);

// Whether an attachment's bytes are of a type the program never opens,
// whatever its name says: programs, scripts, desktop launchers, markup.
bool content_is_blocked(std::span<const std::uint8_t> bytes);

// True when the lower-cased extension is on the blocked list.
bool is_blocked_extension(std::string_view extension);

// The private folder of opened attachments: "orbisk" in $XDG_RUNTIME_DIR,
// else "orbisk-<uid>" in the system's temporary folder.
std::filesystem::path attachments_temp_dir();

// Several Orbisk processes of one user share the folder. Each keeps a
// shared hold on it from its start to its exit, and removes at its exit only
// what it wrote itself; the first to start while no other holds the folder
// removes what programs that ended without their exit left. A file is only
// ever removed as it was written: one changed since (an opened attachment
// the user edited and saved) or not alone in its subfolder (a program that
// has it open keeps a lock file beside it) stays.
class AttachmentsHold {
 public:
  AttachmentsHold() = default;
  AttachmentsHold(AttachmentsHold&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  AttachmentsHold& operator=(AttachmentsHold&& other) noexcept;
  AttachmentsHold(const AttachmentsHold&) = delete;
  AttachmentsHold& operator=(const AttachmentsHold&) = delete;
  ~AttachmentsHold();
  bool held() const { return fd_ >= 0; }

 private:
  friend AttachmentsHold hold_attachments_folder(const std::filesystem::path& folder);
  explicit AttachmentsHold(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// At the program's start: creates the folder when missing and holds it for
// this process; when no other process holds it, first removes the leftovers
// of ended ones. Not held (and nothing removed) when the folder is not a
// private one of this user, or through a link.
AttachmentsHold hold_attachments_folder(const std::filesystem::path& folder);

// At the program's exit: removes the files this process wrote (the paths
// write_temp_and_open gave) with their subfolders, each only when it is as
// it was written; failures are ignored.
void remove_written_attachments(const std::filesystem::path& folder, std::span<const std::filesystem::path> files);

// Writes `bytes` as a new file `name` (0600) in a new subfolder (0700, named
// by 22 random characters) of `folder`, which is created (0700) when missing
// and must be a folder of this user that no one else may enter, and notes
// beside the subfolder what the file looked like once written. Links are
// never followed. Gives the file's path or the failure's text.
std::expected<std::filesystem::path, std::string> write_temp_and_open(const std::filesystem::path& folder,
                                                                      std::string_view name,
                                                                      std::span<const std::uint8_t> bytes);

// PNG, JPEG, GIF, WebP or BMP to RGBA, at most 2048 on each side (larger
// pictures are scaled down by area averaging). The pixel size is checked
// before any pixel is decoded; TIFF and everything else is refused.
std::expected<orbisk_engine::DecodedPicture, std::string> decode_image(std::span<const std::uint8_t> bytes);

// Picture-cache keys, one kind per picture source of a body.
std::string inline_image_key(std::string_view message_id, std::string_view content_id);
std::string remote_image_key(std::string_view message_id, std::string_view url);
// Embedded "data:" pictures: the message id, the data's length and a hash of
// all of its bytes (so two pictures that differ only after their start never
// share an entry), computed once when the body was converted (hashing a large
// picture on every frame costs milliseconds).
std::string data_image_key(std::string_view message_id, std::size_t size, std::uint64_t digest);
// The digest of a picture's bytes that its key holds.
std::uint64_t picture_digest(std::span<const std::uint8_t> bytes);

}  // namespace orbisk_app
