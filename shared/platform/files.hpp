#pragma once
// Files as the programs use them: read whole with a size cap, replaced whole
// through a temporary sibling and a rename, locked with flock, and private
// temporary folders that remove themselves.
//
// Every function returns an error value with a sentence for the user; the
// system's detail goes to the log target "platform::files".

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/platform/error.hpp"

namespace platform {

// ---------------------------------------------------------------------------
// Versions of a file

// What tells one version of a file from the next without reading it: which
// file it is (device and inode; a replacement through a rename is another
// file), its size, and its modification and change times to the nanosecond.
// A program may put the modification time back after writing in place; the
// change time only the system sets.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at `path`, links followed; none when it cannot be
// examined (it is gone, or the folder may not be entered).
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

// Whether the file at `path` is no longer the version `seen`: another
// program wrote or replaced it. A file that is gone counts as unchanged, as
// saving it again loses nothing.
bool changed_since(const std::filesystem::path& path, const FileStamp& seen);

// ---------------------------------------------------------------------------
// Reading

// The whole content of the regular file at `path`. A file larger than
// `max_bytes` is refused with TooLarge before it is read; so is one that grows
// past the cap while being read. Directories, pipes and devices are refused
// with Invalid (a pipe would block the caller). `stamp`, when given, receives
// the stamp of the version that was read.
Result<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes,
                              FileStamp* stamp = nullptr);

// ---------------------------------------------------------------------------
// Atomic replace

struct ReplaceOptions {
  mode_t mode = 0644;  // of the new file, before the umask; 0600 for secrets
  bool sync = true;    // fsync the file before the rename and the folder after it
  FileStamp* stamp = nullptr;  // receives the new file's stamp once it is in place
};

// Where the replacement's bytes go; handed to the fill function of
// replace_file_with while the temporary file is open.
class FileSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  // Writes all of `bytes` (retrying short writes); fails with the system's
  // error, e.g. a full disk.
  Result<void> write(std::string_view bytes);

 private:
  int fd_;
};

// Replaces the file at `target` with `bytes` so that a reader sees either
// the old or the new complete file: a unique sibling temporary file
// (".<name>.tmp-<pid>-<n>") is created with O_EXCL, written, synced and
// renamed over the target. On any failure the temporary file is removed and
// the old file is left as it was; the target is never written in place, so a
// folder that refuses new files refuses the save. When `target` is a
// symbolic link, the file it points to is replaced and the link is kept. The
// parent folder must exist. The error's sentence names the file and the
// reason the system gave.
//
// Siblings of this name left by a save that was killed are removed first:
// those of this user whose process is gone (or is this one) and that no
// writer holds (a writer keeps its temporary file locked).
Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes,
                          const ReplaceOptions& options = {});

// The sentence replace_file gives when saving `target` failed with the
// system's error number `err`; `creating`: the temporary file beside the
// target could not be made, so the folder refused. In the message language
// (wording.hpp).
std::string save_failure_sentence(const std::filesystem::path& target, int err, bool creating);

// As replace_file, with the content produced by `fill` writing into the sink.
// An error returned by `fill` abandons the replacement and is passed on.
Result<void> replace_file_with(const std::filesystem::path& target,
                               const std::function<Result<void>(FileSink&)>& fill,
                               const ReplaceOptions& options = {});

// Waits until no replacement is under way in this process, at most `limit`;
// whether none is. For a program that must end at once (its display went
// away) and would rather not cut a save short.
bool wait_for_pending_writes(std::chrono::milliseconds limit);

// ---------------------------------------------------------------------------
// Locks

// An exclusive flock on an open lock file; released when the value ends.
// flock belongs to the open file, so a second lock_file on the same path waits
// even inside the same process: a thread must not take a lock it holds.
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool held() const { return fd_ >= 0; }
  void release();

 private:
  friend Result<FileLock> lock_file(const std::filesystem::path&, std::chrono::milliseconds);
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Opens (creating it with mode 0600, never truncating) the file at
// `lock_path` and takes an exclusive lock on it, waiting at most `max_wait`
// for another holder to let go. Gives up with Busy. The folder must exist.
Result<FileLock> lock_file(const std::filesystem::path& lock_path,
                           std::chrono::milliseconds max_wait);

// ---------------------------------------------------------------------------
// Private temporary folders

// A folder that is removed with everything in it when the value ends.
class TempFolder {
 public:
  TempFolder() = default;
  // Takes over an existing folder, e.g. one made with create_new_folder.
  explicit TempFolder(std::filesystem::path adopted) : path_(std::move(adopted)) {}
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  // Removes the folder now; a failure is logged, not reported.
  void remove();
  // Gives up ownership: the folder stays.
  std::filesystem::path release();

 private:
  std::filesystem::path path_;
};

// A new folder only the current user can enter (mode 0700), named `prefix`
// followed by random characters, under $XDG_RUNTIME_DIR when that is an
// existing folder, else under the system's temporary folder. `prefix` must not
// contain "/".
Result<TempFolder> make_temp_folder(std::string_view prefix);

}  // namespace platform
