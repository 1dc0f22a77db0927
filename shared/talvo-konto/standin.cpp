// STAND-IN, to be replaced by shared/platform's files and process modules.
#include "shared/talvo-konto/standin.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

// Wraps POSIX calls for bounded file reads, file creation and atomic replacement, a lock between
// processes, private temporary folders and child processes. Failures come back as platform errors,
// with errno values turned into them by one pair of helpers. Descriptors are opened close-on-exec,
// so a child started by another thread inherits none of them. The lock and the temporary folder
// are move-only style owners: assigning to one first gives up what it held, then empties the
// source.
extern char** environ;

namespace talvo_konto::standin {
namespace {

// Codes without a case of their own become Io; for instance ELOOP, which O_NOFOLLOW gives for a
// symbolic link.
platform::ErrorKind kind_of(int err) {
  switch (err) {
    case ENOENT: return platform::ErrorKind::NotFound;
    case EACCES:
    case EPERM: return platform::ErrorKind::PermissionDenied;
    case EEXIST: return platform::ErrorKind::AlreadyExists;
    default: return platform::ErrorKind::Io;
  }
}

std::unexpected<platform::Error> os_error(int err) { return platform::fail(kind_of(err), std::strerror(err)); }

std::atomic<std::uint64_t> g_temp_counter{0};

}  // namespace

// The limit is inclusive: a file of exactly max_bytes is read, one byte more gives TooLarge. An
// empty file gives an empty string.
platform::Result<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the regular-file check then
  // turns the FIFO away.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return os_error(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return platform::fail(platform::ErrorKind::Invalid, "That is not a file.");
  }
  if (std::size_t(st.st_size) > max_bytes) {
    ::close(fd);
    return platform::fail(platform::ErrorKind::TooLarge, "The file is too large.");
  }
  std::string out;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      int err = errno;
      ::close(fd);
      return os_error(err);
    }
    if (n == 0) break;
    out.append(buffer, std::size_t(n));
    // Checked again while reading, since the file may have grown after fstat or may report size 0,
    // as files in /proc do.
    if (out.size() > max_bytes) {
      ::close(fd);
      return platform::fail(platform::ErrorKind::TooLarge, "The file is too large.");
    }
  }
  ::close(fd);
  return out;
}

// O_EXCL makes this fail with AlreadyExists if the name is taken, even by a dangling link. The
// process umask can still remove bits from mode.
platform::Result<void> write_new_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return os_error(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return os_error(err);
    }
    done += std::size_t(n);
  }
  // Some file systems report a failed write only at close, so its result counts.
  if (::close(fd) != 0) return os_error(errno);
  return {};
}

// Readers see either the old content or the new, never a partly written file, because the bytes go
// to a temporary file that is then renamed over the target. If the target is a symbolic link, the
// link itself is replaced.
platform::Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes,
                                    const ReplaceOptions& options) {
  // Unique per process and thread: pid plus a process-wide counter.
  auto temp = target;
  // The temporary file sits beside the target, since rename can't cross file systems. In process
  // 412 the first one for "a.json" is "a.json.tmp-412-0".
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_temp_counter.fetch_add(1));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options.mode);
  if (fd < 0) return os_error(errno);
  // For use only while fd is open. The error is passed by value, so close and unlink can't change
  // it.
  auto fail_with = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return os_error(err);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail_with(errno);
    }
    done += std::size_t(n);
  }
  // Must come before the rename; otherwise a crash could leave the new name on data that never
  // reached the disk.
  if (options.sync && ::fsync(fd) != 0) return fail_with(errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return os_error(err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return os_error(err);
  }
  return {};
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // Gives up the lock held so far; overwriting fd_ would leak its descriptor.
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void FileLock::release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

// Tries at least once, even with a wait of zero. With 50 ms it tries at about 0, 20, 40 and 60 ms,
// then returns Busy.
platform::Result<FileLock> lock_file(const std::filesystem::path& lock_path, std::chrono::milliseconds max_wait) {
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return os_error(errno);
  const auto deadline = std::chrono::steady_clock::now() + max_wait;
  for (;;) {
    // flock belongs to the open file, and each call opens its own, so two holders within one
    // process also exclude each other.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(fd);
    if (errno != EWOULDBLOCK && errno != EINTR) {
      int err = errno;
      ::close(fd);
      return os_error(err);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return platform::fail(platform::ErrorKind::Busy, "Another program holds the lock.");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void TempFolder::remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

platform::Result<TempFolder> make_temp_folder(std::string_view prefix) {
  std::filesystem::path base;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && std::filesystem::is_directory(run)) {
    base = run;
  } else {
    std::error_code ec;
    base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
  }
  // mkdtemp writes the final name over the six X's, so the pattern must be a writable string and
  // holds the real path afterwards.
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return os_error(errno);  // mkdtemp makes it 0700
  return TempFolder(std::filesystem::path(pattern));
}

platform::Result<RunResult> run_program(const std::vector<std::string>& argv, std::chrono::milliseconds time_limit,
                                        std::size_t max_output) {
  if (argv.empty()) return platform::fail(platform::ErrorKind::Invalid, "No program given.");
  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return os_error(errno);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    int err = errno;
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return os_error(err);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // Returns the error number itself rather than setting errno. The child keeps only the copies on
  // 0, 1 and 2; the parent must close its write ends, or the reads below would never see end of
  // file.
  int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (rc != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return os_error(rc);
  }
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_count = 2;
  while (open_count > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    // Waits at most a second per round: 2500 ms left gives 1000, 300 left gives 300.
    int n = ::poll(fds, 2, int(std::min<long long>(left.count(), 1000)));
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[8192];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        if (got < 0 && errno == EINTR) continue;
        ::close(fds[i].fd);
        // poll skips negative descriptors, and the cleanup after the loop uses the same mark to
        // avoid a second close.
        fds[i].fd = -1;
        --open_count;
        continue;
      }
      std::string& sink = i == 0 ? result.out : result.err;
      // Output past the limit is still read but dropped, so the child doesn't block on a full
      // pipe. With a limit of 10000, two reads of 8192 add 8192 and then 1808 bytes.
      if (sink.size() < max_output) sink.append(buffer, std::min(std::size_t(got), max_output - sink.size()));
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  if (result.timed_out) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // -1 stands for a timeout or an end by signal. A timed-out run still returns a result, with the
  // output collected so far.
  result.exit_code = (!result.timed_out && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return result;
}

// Success means only that the program started; its exit code is dropped.
platform::Result<void> launch_program(const std::vector<std::string>& argv) {
  if (argv.empty()) return platform::fail(platform::ErrorKind::Invalid, "No program given.");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return os_error(rc);
  // Reap it in the background so that no zombie is left.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace talvo_konto::standin
