#include "shared/platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "shared/platform/log.hpp"
#include "shared/platform/sys_error.hpp"
#include "shared/platform/wording.hpp"

extern char** environ;

namespace platform {
namespace {

auto logger() {
  static auto l = log::get("platform::process");
  return l;
}

using Clock = std::chrono::steady_clock;

// glibc 2.36 declares pidfd_open without C linkage; go to the kernel directly.
int open_pidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

std::string program_name(const std::vector<std::string>& argv) {
  auto slash = argv[0].rfind('/');
  return slash == std::string::npos ? argv[0] : argv[0].substr(slash + 1);
}

// argv and envp as the C arrays posix_spawn wants; the strings stay owned here.
struct CArgs {
  std::vector<std::string> env_storage;
  std::vector<char*> argv, envp;
};

Result<void> check_argv(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) {
    logger()->error("platform: asked to run an empty command");
    return fail(ErrorKind::Invalid, std::string(worded("Couldn't start the program.")));
  }
  for (const auto& a : argv)
    if (a.find('\0') != std::string::npos) {
      // The child would see a shortened argument: refuse instead.
      logger()->warn("platform: an argument for {} holds a NUL byte", argv[0]);
      return fail(ErrorKind::Invalid,
                  say("Couldn't start “{}”.", program_name(argv)));
    }
  return {};
}

CArgs make_c_args(const std::vector<std::string>& argv,
                  const std::vector<std::pair<std::string, std::string>>& extra_env) {
  CArgs c;
  for (const auto& a : argv) c.argv.push_back(const_cast<char*>(a.c_str()));
  c.argv.push_back(nullptr);
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    auto name = entry.substr(0, entry.find('='));
    bool replaced = std::any_of(extra_env.begin(), extra_env.end(),
                                [&](const auto& kv) { return kv.first == name; });
    if (!replaced) c.env_storage.emplace_back(entry);
  }
  for (const auto& [name, value] : extra_env) c.env_storage.push_back(name + "=" + value);
  for (auto& s : c.env_storage) c.envp.push_back(s.data());
  c.envp.push_back(nullptr);
  return c;
}

// Spawn attributes shared by both ways of starting: default signal handling
// and an empty signal mask in the child, whatever this process has set.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup(short flags) {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | flags);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

std::unexpected<Error> start_failure(int err, const std::vector<std::string>& argv) {
  logger()->warn("platform: couldn't start {}: {}", argv[0], detail::errno_text(err));
  auto kind = err == ENOENT ? ErrorKind::NotFound : detail::kind_of_errno(err);
  if (kind == ErrorKind::NotFound)
    return fail(kind, say("The program “{}” is not installed.", program_name(argv)));
  return fail(kind, say("Couldn't start “{}”.", program_name(argv)));
}

// The file run_program starts for argv[0]: itself when it holds a "/", else
// the first executable regular file of that name along this process's PATH,
// as posix_spawnp looks. ENOENT when there is none.
std::expected<std::string, int> find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* env = std::getenv("PATH");
  std::string_view rest = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  int err = ENOENT;
  while (true) {
    const auto colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      err = EACCES;
    }
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  return std::unexpected(err);
}

// Starts the child of run_program: a process group of its own, standard
// input from /dev/null, its outputs on `out_fd` and `err_fd`, no other
// descriptor, default signal handling, and bound to the life of this
// thread: the kernel kills it when we end, even by SIGKILL, so no dialog or
// download outlives the program that waits for it. posix_spawn cannot ask
// for that, so it is a fork whose child makes nothing but system calls
// until exec. The pid, or the errno of a start that failed.
std::expected<pid_t, int> spawn_bound(const std::string& path, CArgs& c, int out_fd, int err_fd) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return std::unexpected(errno);
  const pid_t parent = ::getpid();
  // No handler of ours may run in the child between fork and exec.
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto fail = [&](int err) {
      (void)!::write(report[1], &err, sizeof err);
      ::_exit(127);
    };
    ::setpgid(0, 0);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(errno);
    if (::getppid() != parent) ::_exit(127);  // we ended before the binding took hold
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) fail(errno);
    // Everything from 3 up closes at exec, the report pipe with it.
    ::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path.c_str(), c.argv.data(), c.envp.data());
    fail(errno);
  }
  const int fork_err = errno;
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return std::unexpected(fork_err);
  }
  ::setpgid(pid, pid);  // also here, so a time-out can stop the group at once
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n == sizeof err) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(err);
  }
  return pid;
}

// Kills the child and everything it started in its group, then reaps it.
void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Reads what is available on a non-blocking pipe, but no more than one byte
// past `cap` in all: a child that writes as fast as we read must not keep us
// here, nor grow the buffer without end. Returns false at end of file or on an
// error; the descriptor is closed then.
bool drain(Fd& fd, std::string& into, std::size_t cap) {
  char buf[65536];
  for (;;) {
    if (into.size() > cap) return true;
    const std::size_t left = cap - into.size();  // cap may be SIZE_MAX: no "+ 1" before the min
    const std::size_t room = left >= sizeof buf ? sizeof buf : left + 1;
    ssize_t n = ::read(fd.fd, buf, room);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    fd.reset();
    return false;
  }
}

// Waits in the background for a detached child so that it does not stay a
// zombie, and notes how it ended.
void reap_later(pid_t pid, std::string name) {
  try {
    std::thread([pid, name = std::move(name)] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        logger()->warn("platform: {} ended with exit code {}", name, WEXITSTATUS(status));
    }).detach();
  } catch (const std::exception& e) {
    logger()->warn("platform: couldn't start a thread to wait for {}: {}", name, e.what());
  }
}

bool has_control_character(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

constexpr std::size_t max_address_length = 32768;

}  // namespace

// ---------------------------------------------------------------------------
// Running and waiting

Result<RunResult> run_program(const std::vector<std::string>& argv, const RunOptions& options) {
  if (auto ok = check_argv(argv); !ok) return std::unexpected(ok.error());
  const std::string name = program_name(argv);
  for (const auto& [var, value] : options.extra_env)
    if (var.empty() || var.find_first_of(std::string_view("=\0", 2)) != std::string::npos ||
        value.find('\0') != std::string::npos) {
      // A "=" in the name or a NUL anywhere would set some other variable or
      // a shortened value.
      logger()->warn("platform: an unusable environment variable for {}", argv[0]);
      return fail(ErrorKind::Invalid, say("Couldn't start “{}”.", name));
    }

  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return start_failure(errno, argv);
  Fd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return start_failure(errno, argv);
  Fd err_read(err_pipe[0]), err_write(err_pipe[1]);

  // Own process group, so that a time-out also stops what the child started.
  const auto path = find_program(argv[0]);
  if (!path) return start_failure(path.error(), argv);
  CArgs c = make_c_args(argv, options.extra_env);
  const auto spawned = spawn_bound(*path, c, out_write.fd, err_write.fd);
  if (!spawned) return start_failure(spawned.error(), argv);
  const pid_t pid = *spawned;
  out_write.reset();
  err_write.reset();
  ::fcntl(out_read.fd, F_SETFL, O_NONBLOCK);
  ::fcntl(err_read.fd, F_SETFL, O_NONBLOCK);

  // A pidfd lets one poll() wait for output and for the end together; without
  // it (old kernels) the loop looks at the child every few milliseconds.
  Fd exit_fd(open_pidfd(pid));

  const bool limited = options.time_limit.count() > 0;
  // A limit past what the clock can count means no limit in practice; adding
  // it would overflow into a deadline in the past.
  const auto start = Clock::now();
  const auto room = std::chrono::floor<std::chrono::milliseconds>(Clock::time_point::max() - start);
  const auto deadline = options.time_limit < room ? start + options.time_limit : Clock::time_point::max();
  RunResult result;
  int status = 0;
  bool reaped = false;
  while (!reaped) {
    int timeout = -1;
    if (limited) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        kill_and_reap(pid);
        logger()->warn("platform: {} ran longer than {} ms and was stopped", argv[0],
                       options.time_limit.count());
        return fail(ErrorKind::TimedOut,
                    say("“{}” took too long and was stopped.", name));
      }
      timeout = static_cast<int>(std::min<long long>(left, 1 << 30));
    }
    if (exit_fd.fd < 0) timeout = timeout < 0 ? 10 : std::min(timeout, 10);

    pollfd fds[3];
    nfds_t n = 0;
    if (out_read.fd >= 0) fds[n++] = {out_read.fd, POLLIN, 0};
    if (err_read.fd >= 0) fds[n++] = {err_read.fd, POLLIN, 0};
    if (exit_fd.fd >= 0) fds[n++] = {exit_fd.fd, POLLIN, 0};
    if (::poll(fds, n, timeout) < 0 && errno != EINTR) {
      int err = errno;
      kill_and_reap(pid);
      logger()->warn("platform: waiting for {} failed: {}", argv[0], detail::errno_text(err));
      return fail(ErrorKind::Io, say("Couldn't run “{}”.", name));
    }
    if (out_read.fd >= 0) drain(out_read, result.out, options.max_output);
    if (err_read.fd >= 0) drain(err_read, result.err, options.max_output);
    if (result.out.size() > options.max_output || result.err.size() > options.max_output) {
      kill_and_reap(pid);
      logger()->warn("platform: {} wrote more than {} bytes and was stopped", argv[0],
                     options.max_output);
      return fail(ErrorKind::TooLarge, say("“{}” gave too much output.", name));
    }
    pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) reaped = true;
    if (w < 0 && errno == ECHILD) {
      // Someone else reaped the child (SIGCHLD ignored in this process): how
      // it ended is lost, and waiting on would never end.
      logger()->warn("platform: {} was reaped elsewhere; its exit status is unknown", argv[0]);
      return fail(ErrorKind::Io, say("Couldn't run “{}”.", name));
    }
  }
  // Whatever the child wrote is in the pipes now; a grandchild that keeps them
  // open must not hold us, so take what is there and stop.
  if (out_read.fd >= 0) drain(out_read, result.out, options.max_output);
  if (err_read.fd >= 0) drain(err_read, result.err, options.max_output);
  if (result.out.size() > options.max_output || result.err.size() > options.max_output) {
    logger()->warn("platform: {} wrote more than {} bytes", argv[0], options.max_output);
    return fail(ErrorKind::TooLarge, say("“{}” gave too much output.", name));
  }
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.exit_code = -1;
    result.signal = WTERMSIG(status);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Starting without waiting

namespace {

// Starts `argv` detached; the pid of the child.
Result<pid_t> spawn_detached(const std::vector<std::string>& argv) {
  if (auto ok = check_argv(argv); !ok) return std::unexpected(ok.error());
  SpawnSetup setup(POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  CArgs c = make_c_args(argv, {});
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, c.argv[0], &setup.actions, &setup.attr, c.argv.data(),
                          c.envp.data());
  if (rc != 0) return start_failure(rc, argv);
  return pid;
}

}  // namespace

Result<void> launch_detached(const std::vector<std::string>& argv) {
  auto pid = spawn_detached(argv);
  if (!pid) return std::unexpected(pid.error());
  reap_later(*pid, argv[0]);
  return {};
}

namespace {

// Starts a launcher such as xdg-open and goes on: xdg-open may stay until
// the viewer or browser it started is closed, and the caller is often the
// interface thread. Only a start that fails is reported; how it ends goes
// to the log.
Result<void> run_launcher(const std::vector<std::string>& argv, std::string_view sentence) {
  auto started = launch_detached(argv);
  if (!started && started.error().kind != ErrorKind::NotFound)
    return fail(started.error().kind, std::string(sentence));
  return started;
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening addresses and files

Result<void> check_web_address(std::string_view address) {
  auto refuse = [&](const char* why) -> Result<void> {
    // The address itself may hold tokens; log only why it was refused.
    logger()->warn("platform: refused to open an address: {}", why);
    return fail(ErrorKind::Invalid, std::string(worded("This address can't be opened.")));
  };
  if (address.empty() || address.size() > max_address_length) return refuse("empty or too long");
  if (has_control_character(address)) return refuse("control character");
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::size_t colon = 0;
  if (!is_alpha(address[0])) return refuse("no scheme");
  while (colon < address.size() &&
         (is_alpha(address[colon]) || (address[colon] >= '0' && address[colon] <= '9') ||
          address[colon] == '+' || address[colon] == '-' || address[colon] == '.'))
    ++colon;
  if (colon == address.size() || address[colon] != ':') return refuse("no scheme");
  std::string scheme(address.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  std::string_view rest = address.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (!rest.starts_with("//") || rest.size() == 2) return refuse("no host");
    return {};
  }
  if (scheme == "mailto") {
    if (rest.empty()) return refuse("no recipient");
    return {};
  }
  return refuse("scheme not allowed");
}

Result<void> check_local_file(std::string_view path) {
  if (path.empty() || path[0] != '/' || has_control_character(path) ||
      path.find('\0') != std::string_view::npos) {
    logger()->warn("platform: refused to open a file that is not an absolute path");
    return fail(ErrorKind::Invalid, std::string(worded("This file can't be opened.")));
  }
  return {};
}

Result<void> open_web_address(std::string_view address) {
  if (auto ok = check_web_address(address); !ok) return ok;
  return run_launcher({"xdg-open", std::string(address)},
                      std::string(worded("Couldn't open the address in the browser.")));
}

Result<void> open_local_file(const std::filesystem::path& path) {
  if (auto ok = check_local_file(path.native()); !ok) return ok;
  auto name = path.filename().string();
  return run_launcher({"xdg-open", path.string()}, say("Couldn't open “{}”.", name));
}

}  // namespace platform
