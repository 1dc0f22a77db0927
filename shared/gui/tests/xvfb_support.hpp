#pragma once
// What tests need to run a program on a real X server: an Xvfb of their own
// on a free display, spawning and waiting with a time limit, and reading a
// pixel of a screenshot with ImageMagick. Header-only, for test programs of
// any folder.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace gui::testing {

inline bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::filesystem::path candidate = std::filesystem::path(p.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Waits for `pid` up to `seconds`; kills it when the time is up.
inline std::optional<int> wait_for(pid_t pid, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::optional(-1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

// An Xvfb of our own; it picks a free display and tells us its number.
struct Xvfb {
  pid_t pid = -1;
  std::string display;

  // `screen`: width x height x depth of the one screen.
  bool start(const std::string& screen = "1280x800x24") {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // -noreset: by default the server resets when its last client leaves,
    // and a program that connects in that moment is hung up on, which on a
    // busy machine happens between two xdotool calls of a test.
    pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                env);
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (poll(&p, 1, 100) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, std::size_t(n));
        if (number.find('\n') != std::string::npos) break;
      }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) return false;
    display = ":" + number;
    return true;
  }
  ~Xvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      if (!wait_for(pid, 10)) kill(pid, SIGKILL);
    }
  }
};

// The environment of this process with DISPLAY pointing at `x`, set up for
// Mesa's software renderer; leak checks off, since Mesa and the X libraries
// keep allocations until exit on purpose.
inline std::vector<std::string> display_env(const Xvfb& x) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(s);
  }
  env.push_back("DISPLAY=" + x.display);
  // Without a session bus, libdbus would start one through the X server when
  // SDL starts; that can stall a program for good when many start at once.
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  return env;
}

// The colour of one pixel as ImageMagick reads it, e.g. "srgb(40,70,120)".
inline std::string pixel(const std::filesystem::path& png, int px, int py) {
  std::filesystem::path txt = png.string() + ".pixel.txt";
  std::string cmd = "convert '" + png.string() + "' -format '%[pixel:p{" + std::to_string(px) + "," +
                    std::to_string(py) + "}]' info: > '" + txt.string() + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  std::FILE* f = std::fopen(txt.c_str(), "r");
  char buf[128] = {};
  if (f) {
    if (!std::fgets(buf, sizeof buf, f)) buf[0] = 0;
    std::fclose(f);
  }
  std::filesystem::remove(txt);
  return buf;
}

// A picture of the whole screen of this process's display (ImageMagick).
inline bool screenshot_root(const std::string& png) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  const pid_t pid = spawn({"import", "-window", "root", png}, env);
  return pid > 0 && wait_for(pid, 60) == 0;
}

// Keeps `file` as `folder`/`name`, through a temporary sibling and a rename,
// so a test running beside another never leaves half a picture.
inline bool keep_artefact(const std::filesystem::path& file, const std::filesystem::path& folder,
                          const std::string& name) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto part = folder / (name + ".part-" + std::to_string(getpid()));
  std::filesystem::copy_file(file, part, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(part, folder / name, ec);
  if (ec) std::filesystem::remove(part, ec);
  return !ec;
}

}  // namespace gui::testing
