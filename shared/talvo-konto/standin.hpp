#pragma once
// STAND-IN, to be replaced: the few operating-system services of the
// platform layer that the account client needs (files, locks, private temp
// folders, child processes), written small until shared/platform's own land
// on main. The names and shapes follow the platform layer's so that the swap
// is a change of namespace.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/error.hpp"

namespace talvo_konto::standin {

using platform::Result;

platform::Result<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes);

struct ReplaceOptions {
  mode_t mode = 0644;
  bool sync = true;
};

// Unique sibling temp (O_EXCL), write, fsync, rename; temp removed on failure.
platform::Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes,
                                    const ReplaceOptions& options = {});

class FileLock {
 public:
  FileLock() = default;
  explicit FileLock(int fd) : fd_(fd) {}
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }
  bool held() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
};

platform::Result<FileLock> lock_file(const std::filesystem::path& lock_path, std::chrono::milliseconds max_wait);

class TempFolder {
 public:
  TempFolder() = default;
  explicit TempFolder(std::filesystem::path adopted) : path_(std::move(adopted)) {}
  TempFolder(TempFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempFolder& operator=(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { remove(); }
  const std::filesystem::path& path() const { return path_; }
  void remove();

 private:
  std::filesystem::path path_;
};

platform::Result<TempFolder> make_temp_folder(std::string_view prefix);

// Creates a new file (O_EXCL, no symlink followed) with `mode` and writes it.
platform::Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

struct RunResult {
  int exit_code = -1;  // -1 when killed or not ended normally
  bool timed_out = false;
  std::string out;
  std::string err;
};

// Runs argv[0] (searched in PATH when it has no slash) with stdin from
// /dev/null, capturing stdout and stderr (each cut at `max_output` bytes),
// killing it after `time_limit`.
platform::Result<RunResult> run_program(const std::vector<std::string>& argv, std::chrono::milliseconds time_limit,
                                        std::size_t max_output = 1 << 20);

// Starts argv[0] without waiting; stdio to /dev/null; the child is reaped.
platform::Result<void> launch_program(const std::vector<std::string>& argv);

}  // namespace talvo_konto::standin
