#include "shared/platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>
#include <fmt/std.h>

#include "shared/platform/log.hpp"
#include "shared/platform/sys_error.hpp"
#include "shared/platform/wording.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

auto logger() {
  static auto l = log::get("platform::files");
  return l;
}

// A descriptor closed when the scope ends.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int take() {
    int f = fd;
    fd = -1;
    return f;
  }
};

std::string display_name(const fs::path& p) {
  auto name = p.filename().string();
  return name.empty() ? p.string() : name;
}

// The error for a failed system call on `path`: logged with the detail,
// returned with `sentence`.
std::unexpected<Error> os_failure(int err, std::string_view what, const fs::path& path,
                                  std::string sentence) {
  auto level = err == ENOENT ? spdlog::level::debug : spdlog::level::warn;
  logger()->log(level, "platform: {} {}: {}", what, path.string(), detail::errno_text(err));
  return fail(detail::kind_of_errno(err), std::move(sentence));
}

FileStamp stamp_of(const struct stat& st) {
  const auto ns = [](const struct timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return {st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

}  // namespace

// What stood in the way, in plain words where we can tell it, and the
// system's own reason; in the message language.
std::string save_failure_sentence(const fs::path& target, int err, bool creating) {
  const std::string name = display_name(target);
  const std::string system = system_reason(err);
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string folder = parent.filename().string();
  if (folder.empty() || folder == ".") folder = parent.string();
  // A folder that is there can still answer a new file with "no such file"
  // (a system folder such as /proc does): it refuses the file.
  struct stat st;
  const bool folder_there = ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (creating && (err == EACCES || err == EPERM || ((err == ENOENT || err == ENOTDIR) && folder_there)))
    return say("Couldn't save “{}”: the folder “{}” doesn't allow new files ({}). The file was left as it was; save "
               "it in another folder.",
               name, folder, system);
  if (creating && (err == ENOENT || err == ENOTDIR))
    return say("Couldn't save “{}”: the folder “{}” doesn't exist ({}).", name, folder, system);
  if (err == EROFS) return say("Couldn't save “{}”: the disk is read-only ({}).", name, system);
  if (err == ENOSPC || err == EDQUOT) return say("Couldn't save “{}”: the disk is full ({}).", name, system);
  return say("Couldn't save “{}” ({}).", name, system);
}

namespace {

// Follows symbolic links from `target` to the path of the file they lead to,
// which need not exist yet (a dangling link names the file to create).
Result<fs::path> resolve_links(fs::path target) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::error_code ec;
    fs::path next = fs::read_symlink(target, ec);
    if (ec)
      return os_failure(ec.value(), "couldn't follow the link", target,
                        save_failure_sentence(target, ec.value(), false));
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return os_failure(ELOOP, "too many links at", target, save_failure_sentence(target, ELOOP, false));
}

// A name for the temporary sibling of `name` that no other writer picks: the
// process id and a per-process counter, kept within the file-name limit.
std::string temp_name(const std::string& name, unsigned long long serial) {
  auto suffix = fmt::format(".tmp-{}-{}", ::getpid(), serial);
  std::string stem = name;
  const std::size_t limit = NAME_MAX - 1 - suffix.size();
  if (stem.size() > limit) stem.resize(limit);
  return "." + stem + suffix;
}

// The process id in a name temp_name made for `name`, when `entry` is one.
std::optional<pid_t> temp_owner(std::string_view entry, std::string_view name) {
  const std::size_t at = entry.rfind(".tmp-");
  if (entry.size() < 2 || entry[0] != '.' || at == std::string_view::npos || at < 1) return std::nullopt;
  const std::string_view suffix = entry.substr(at);
  long long pid = 0;
  unsigned long long serial = 0;
  const char* end = suffix.data() + suffix.size();
  auto [after_pid, e1] = std::from_chars(suffix.data() + 5, end, pid);
  if (e1 != std::errc() || pid <= 0 || after_pid == end || *after_pid != '-') return std::nullopt;
  auto [after_serial, e2] = std::from_chars(after_pid + 1, end, serial);
  if (e2 != std::errc() || after_serial != end) return std::nullopt;
  const std::size_t limit = NAME_MAX - 1 - suffix.size();
  if (entry.substr(1, at - 1) != name.substr(0, std::min(name.size(), limit))) return std::nullopt;
  return pid_t(pid);
}

// Held while this process creates and locks a temporary file, and while it
// clears stale ones, so that no save of ours takes another's new file for
// a leftover.
std::mutex temp_mutex;

// Removes the temporary siblings of `name` that a killed save left behind:
// regular files of this user, made by a process that is gone or by this one,
// that no writer holds locked. A live process elsewhere may still be writing
// its own, so those stay.
void remove_stale_siblings(const fs::path& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dfd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const auto owner = temp_owner(e->d_name, name);
    if (!owner) continue;
    if (*owner != ::getpid() && !(::kill(*owner, 0) != 0 && errno == ESRCH)) continue;
    Fd fd(::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.fd < 0) continue;
    struct stat st;
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file we locked under that name.
    struct stat now;
    if (::fstatat(dfd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != st.st_dev ||
        now.st_ino != st.st_ino)
      continue;
    if (::unlinkat(dfd, e->d_name, 0) == 0)
      logger()->info("platform: removed {} left by an earlier save", (folder / e->d_name).string());
  }
  ::closedir(dir);
}

std::atomic<unsigned long long> temp_serial{0};
std::atomic<int> writes_under_way{0};

struct WriteUnderWay {
  WriteUnderWay() { writes_under_way.fetch_add(1); }
  ~WriteUnderWay() { writes_under_way.fetch_sub(1); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Reading

std::optional<FileStamp> file_stamp(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stamp_of(st);
}

bool changed_since(const fs::path& path, const FileStamp& seen) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return stamp_of(st) != seen;
}

Result<std::string> read_file(const fs::path& path, std::size_t max_bytes, FileStamp* stamp) {
  // The system's reason goes with the sentence: a file that is not there
  // reads otherwise than one the user may not read.
  auto sentence = [&](int err) { return say("Couldn't read “{}” ({}).", display_name(path), system_reason(err)); };
  auto failure = [&](int err, std::string_view what) { return os_failure(err, what, path, sentence(err)); };
  // O_NONBLOCK so that opening a FIFO does not hang; cleared below.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.fd < 0) return failure(errno, "couldn't open");
  struct stat st;
  if (::fstat(fd.fd, &st) != 0) return failure(errno, "couldn't inspect");
  if (!S_ISREG(st.st_mode)) {
    logger()->warn("platform: not a regular file: {}", path.string());
    return fail(ErrorKind::Invalid,
                S_ISDIR(st.st_mode) ? sentence(EISDIR) : say("Couldn't read “{}”.", display_name(path)));
  }
  auto too_large = [&] {
    logger()->warn("platform: {} is larger than {} bytes", path.string(), max_bytes);
    return fail(ErrorKind::TooLarge, say("“{}” is too large to open.", display_name(path)));
  };
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) return too_large();
  ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);

  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno, "couldn't read");
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > max_bytes) return too_large();
    out.append(buf, static_cast<std::size_t>(n));
  }
  if (stamp) *stamp = stamp_of(st);
  return out;
}

// ---------------------------------------------------------------------------
// Atomic replace

Result<void> FileSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      logger()->warn("platform: couldn't write a file: {}", detail::errno_text(err));
      return fail(detail::kind_of_errno(err),
                  err == ENOSPC || err == EDQUOT
                      ? std::string(worded("The disk is full."))
                      : say("Couldn't write the file ({}).", system_reason(err)));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<void> replace_file(const fs::path& target, std::string_view bytes,
                          const ReplaceOptions& options) {
  return replace_file_with(
      target, [bytes](FileSink& sink) { return sink.write(bytes); }, options);
}

Result<void> replace_file_with(const fs::path& target,
                               const std::function<Result<void>(FileSink&)>& fill,
                               const ReplaceOptions& options) {
  auto sentence = [&] { return say("Couldn't save “{}”.", display_name(target)); };
  const WriteUnderWay under_way;
  auto resolved = resolve_links(target);
  if (!resolved) return std::unexpected(resolved.error());
  const fs::path& real = *resolved;
  if (real.filename().empty()) {
    logger()->warn("platform: no file name in {}", target.string());
    return fail(ErrorKind::Invalid, sentence());
  }
  const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
  const std::string name = real.filename().string();

  fs::path temp;
  int raw = -1;
  {
    const std::lock_guard lock(temp_mutex);
    remove_stale_siblings(folder, name);
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
      temp = folder / temp_name(name, temp_serial.fetch_add(1));
      raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                   options.mode);
      // A leftover of an earlier process with our id: take the next name.
      if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) {
      const int err = errno;
      return os_failure(err, "couldn't create", temp, save_failure_sentence(real, err, true));
    }
    // Held until the file is renamed or removed: a later save's clean-up
    // leaves a file alone while someone holds it.
    if (::flock(raw, LOCK_EX | LOCK_NB) != 0)
      logger()->debug("platform: couldn't lock {}: {}", temp.string(), detail::errno_text(errno));
  }
  Fd fd(raw);
  // The lock belongs to the open file, not to this descriptor: a copy keeps
  // it after `fd` is closed (to see the close's error) until the rename.
  const Fd lock_holder(::fcntl(raw, F_DUPFD_CLOEXEC, 0));

  auto abandon = [&](Error error) -> Result<void> {
    ::close(fd.take());
    if (::unlink(temp.c_str()) != 0)
      logger()->warn("platform: couldn't remove {}: {}", temp.string(),
                     detail::errno_text(errno));
    return std::unexpected(std::move(error));
  };

  FileSink sink(fd.fd);
  // The fill function is the caller's code: whatever it throws must not leave
  // the temporary file behind nor cross into the caller as an exception.
  Result<void> filled;
  try {
    filled = fill(sink);
  } catch (const std::exception& e) {
    logger()->warn("platform: producing {} failed: {}", real.string(), e.what());
    filled = fail(ErrorKind::Io, sentence());
  } catch (...) {
    logger()->warn("platform: producing {} failed", real.string());
    filled = fail(ErrorKind::Io, sentence());
  }
  if (!filled) return abandon(filled.error());
  if (options.sync && ::fsync(fd.fd) != 0) {
    const int err = errno;
    return abandon(os_failure(err, "couldn't flush", temp, save_failure_sentence(real, err, false)).error());
  }
  if (::close(fd.take()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return os_failure(err, "couldn't close", temp, save_failure_sentence(real, err, false));
  }
  if (::rename(temp.c_str(), real.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return os_failure(err, "couldn't move the new file over", real, save_failure_sentence(real, err, false));
  }
  // Stamped after the rename, which sets the change time, through the
  // descriptor still open: the name may already be another program's file.
  if (options.stamp) {
    struct stat written;
    *options.stamp = lock_holder.fd >= 0 && ::fstat(lock_holder.fd, &written) == 0
                         ? stamp_of(written)
                         : file_stamp(real).value_or(FileStamp{});
  }
  if (options.sync) {
    // The rename is only durable once the folder's entry is on disk. The new
    // content is in place already, so a failure here is logged, not reported.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 || ::fsync(dir.fd) != 0)
      logger()->warn("platform: couldn't flush the folder {}: {}", folder.string(),
                     detail::errno_text(errno));
  }
  return {};
}

bool wait_for_pending_writes(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (writes_under_way.load() > 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// ---------------------------------------------------------------------------
// Locks

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);  // closing drops the lock in any case
  fd_ = -1;
}

Result<FileLock> lock_file(const fs::path& lock_path, std::chrono::milliseconds max_wait) {
  auto sentence = [] { return std::string(worded("Couldn't lock the file; another program may be using it.")); };
  Fd fd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
  if (fd.fd < 0) return os_failure(errno, "couldn't open the lock", lock_path, sentence());

  // flock has no timed form: poll with a growing pause, which stays cheap for
  // the short waits these locks see.
  // A wait longer than the clock can count (milliseconds::max() for "as long
  // as it takes") must not overflow into a deadline in the past.
  const auto start = std::chrono::steady_clock::now();
  const auto room = std::chrono::floor<std::chrono::milliseconds>(
      std::chrono::steady_clock::time_point::max() - start);
  const auto deadline = max_wait < room ? start + max_wait : std::chrono::steady_clock::time_point::max();
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd.fd, LOCK_EX | LOCK_NB) == 0) return FileLock(fd.take());
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK)
      return os_failure(errno, "couldn't lock", lock_path, sentence());
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      logger()->warn("platform: gave up waiting {} ms for the lock {}", max_wait.count(),
                     lock_path.string());
      return fail(ErrorKind::Busy, sentence());
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

// ---------------------------------------------------------------------------
// Private temporary folders

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(other.release()) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = other.release();
  }
  return *this;
}

TempFolder::~TempFolder() { remove(); }

void TempFolder::remove() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
  if (ec) logger()->warn("platform: couldn't remove {}: {}", path_.string(), ec.message());
  path_.clear();
}

fs::path TempFolder::release() {
  fs::path p = std::move(path_);
  path_.clear();
  return p;
}

Result<TempFolder> make_temp_folder(std::string_view prefix) {
  const std::string sentence(worded("Couldn't create a temporary folder."));
  if (prefix.find('/') != std::string_view::npos || prefix.find('\0') != std::string_view::npos) {
    logger()->warn("platform: unusable temporary folder prefix {}", prefix);
    return fail(ErrorKind::Invalid, sentence);
  }
  fs::path base;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') {
    std::error_code ec;
    if (fs::is_directory(run, ec)) base = run;
  }
  if (base.empty()) {
    std::error_code ec;
    base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
  }
  std::string templ = (base / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr)  // mkdtemp makes it 0700
    return os_failure(errno, "couldn't create a temporary folder in", base, sentence);
  return TempFolder(fs::path(templ));
}

}  // namespace platform
