#pragma once
// Running other programs: always by argument list (fork and exec, or
// posix_spawn), never through a shell, so no argument is ever parsed as a
// command. Also opening web addresses and local files in the user's programs
// through xdg-open.
//
// Errors are logged under "platform::process".

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/platform/error.hpp"

namespace platform {

struct RunOptions {
  // The child is killed (with its process group) after this long; 0 = never.
  std::chrono::milliseconds time_limit{0};
  // Variables set for the child on top of this process's environment.
  std::vector<std::pair<std::string, std::string>> extra_env;
  // A child writing more than this to standard output or to standard error is
  // killed and the run fails with TooLarge.
  std::size_t max_output = 16u << 20;
};

struct RunResult {
  int exit_code = 0;  // when the program ended by itself; -1 when a signal ended it
  int signal = 0;     // the signal that ended it, else 0
  std::string out;    // everything written to standard output
  std::string err;    // everything written to standard error
};

// Runs `argv` (argv[0] is looked up in PATH unless it holds a "/") with
// standard input from /dev/null and both outputs captured, and waits for it.
// No other descriptor of this process reaches the child, and the child does
// not outlive its caller: when this process ends, even killed with SIGKILL,
// the kernel kills the child too (a dialog helper must not stay on screen for
// a program that is gone). Fails when the
// program cannot be started (NotFound when it is missing), when the time limit
// passes (TimedOut; the child is killed) and when the output is too large.
// A program that ends with a non-zero code is not a failure: see exit_code.
Result<RunResult> run_program(const std::vector<std::string>& argv, const RunOptions& options = {});

// Starts `argv` on its own, detached from this process (new session; standard
// streams on /dev/null), and returns once it has started. The child is reaped
// when it ends, so it never lingers as a zombie.
Result<void> launch_detached(const std::vector<std::string>& argv);

// Whether `address` may be handed to the browser: an http, https or mailto
// address without control characters. Everything else (javascript:, file:,
// data:, a bare path, an option-like text) is refused with Invalid.
Result<void> check_web_address(std::string_view address);

// Whether `path` may be opened as a local file: an absolute path without
// control characters.
Result<void> check_local_file(std::string_view path);

// Opens a web address in the user's browser (mail program for mailto) with
// xdg-open, after check_web_address. Returns once xdg-open has started,
// without waiting for it: only a start that fails is reported.
Result<void> open_web_address(std::string_view address);

// Opens a local file in the program the desktop associates with it, for the
// places where a program opens a file on purpose. Returns once xdg-open has
// started, as open_web_address does.
Result<void> open_local_file(const std::filesystem::path& path);

}  // namespace platform
