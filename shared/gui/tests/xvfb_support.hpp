#pragma once
// What tests need to run a program on a real X server: an Xvfb of their own
// on a free display, spawning and waiting with a time limit, and reading a
// screenshot's pixels with ImageMagick: one pixel, or counts of the pixels
// in a rectangle that show a colour, ink or a change against another
// picture. Header-only, for test programs of any folder.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shared/platform/tests/patience.hpp"

extern char** environ;

namespace gui::testing {

using platform::testing::deadline_in;
using platform::testing::patience;
using platform::testing::patient;
using platform::testing::patient_now;
using platform::testing::slowness;
using platform::testing::wait_until;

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
  auto deadline = gui::testing::deadline_in(seconds);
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

// Runs `steps` (input sent to the program, true when all of it was sent)
// while `pid` is held, so that all of it reaches the program in one batch,
// as a busy machine delivers it. True when every step was sent and the
// program runs again.
template <class Steps>
bool in_one_batch(pid_t pid, const Steps& steps) {
  if (kill(pid, SIGSTOP) != 0) return false;
  const bool sent = steps();
  return kill(pid, SIGCONT) == 0 && sent;
}

// Whether some X server holds display `n`: a lock file of a live server, or
// a listening socket of that number (in the file system or the abstract
// namespace, as /proc/net/unix lists them).
inline bool display_taken(int n) {
  const std::string number = std::to_string(n);
  if (std::ifstream lock("/tmp/.X" + number + "-lock"); lock) {
    long pid = 0;
    if (lock >> pid && pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM)) return true;
  }
  std::ifstream sockets("/proc/net/unix");
  const std::string name = "/tmp/.X11-unix/X" + number;
  for (std::string line; std::getline(sockets, line);) {
    const auto at = line.rfind(' ');
    if (at == std::string::npos) continue;
    std::string_view path(line.c_str() + at + 1);
    if (!path.empty() && path.front() == '@') path.remove_prefix(1);
    if (path == name) return true;
  }
  return false;
}

// A display number of this suite's own: numbers from 100 up, each taken with
// an flock on a file of its own under /tmp, held until the
// lease ends, and only where no other server holds the number. Tests of
// several work trees running at once never meet on one.
class DisplayLease {
 public:
  DisplayLease() = default;
  DisplayLease(const DisplayLease&) = delete;
  DisplayLease& operator=(const DisplayLease&) = delete;
  ~DisplayLease() { release(); }

  // Takes a free number, starting past `after` (-1: from a place of this
  // process's own, so that tests starting together do not all try the same
  // numbers first).
  bool take(int after = -1) {
    release();
    constexpr int kFirst = 100, kCount = 2000;
    // Beside the X servers' own lock files, whatever TMPDIR a test sets.
    const std::filesystem::path folder = "/tmp/quenloft-displays";
    std::error_code ec;
    if (std::filesystem::create_directory(folder, ec)) ::chmod(folder.c_str(), 01777);
    const int start = after >= kFirst ? after + 1 - kFirst : int(getpid() % kCount);
    for (int i = 0; i < kCount; ++i) {
      const int n = kFirst + (start + i) % kCount;
      const int fd = ::open((folder / (std::to_string(n) + ".lock")).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || display_taken(n)) {
        ::close(fd);
        continue;
      }
      fd_ = fd;
      number_ = n;
      return true;
    }
    return false;
  }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    number_ = -1;
  }
  int number() const { return number_; }

 private:
  int fd_ = -1;
  int number_ = -1;
};

// An Xvfb of our own on a display leased for it; it tells us when it is
// ready to take connections.
struct Xvfb {
  pid_t pid = -1;
  std::string display;

  // `screen`: width x height x depth of the one screen.
  bool start(const std::string& screen = "1280x800x24") {
    // Another server may take a number between our look and Xvfb's start,
    // if it is not one of ours: then the next number.
    for (int attempt = 0, after = -1; attempt < 3; ++attempt, after = lease_.number()) {
      if (!lease_.take(after)) return false;
      if (launch(screen)) return true;
    }
    lease_.release();
    return false;
  }
  ~Xvfb() {
    stop();
    lease_.release();
  }

 private:
  bool launch(const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    const std::string number = std::to_string(lease_.number());
    // -noreset: by default the server resets when its last client leaves,
    // and a program that connects in that moment is hung up on, which on a
    // busy machine happens between two xdotool calls of a test.
    // -r: no auto-repeat. A tool held off the processor between a key's
    // press and its release would otherwise type the key again and again.
    pid = spawn({"Xvfb", ":" + number, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                 "tcp", "-noreset", "-r"},
                env);
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return false;
    }
    // The server writes its number once it listens; it ends at once when
    // it cannot have the display.
    std::string told;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = deadline_in(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (poll(&p, 1, 100) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        told.append(buf, std::size_t(n));
        if (told.find('\n') != std::string::npos) break;
      }
    }
    close(fds[0]);
    while (!told.empty() && (told.back() == '\n' || told.back() == '\r')) told.pop_back();
    if (told != number) {
      stop();
      return false;
    }
    display = ":" + number;
    return true;
  }
  void stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      if (!wait_for(pid, 10)) kill(pid, SIGKILL);
    }
    pid = -1;
  }

  DisplayLease lease_;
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

// display_env without the variables that start with one of `drop`, for a
// program given its own home, settings and language by the test.
inline std::vector<std::string> display_env_without(const Xvfb& x, std::initializer_list<const char*> drop) {
  std::vector<std::string> env;
  for (auto& v : display_env(x)) {
    bool dropped = false;
    for (const char* d : drop) dropped = dropped || v.rfind(d, 0) == 0;
    if (!dropped) env.push_back(std::move(v));
  }
  return env;
}

// Ends the programs a test started that are still running.
inline void kill_all(const std::vector<pid_t>& programs) {
  for (pid_t pid : programs) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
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

// A picture file's pixels, 8-bit RGB rows from the top, read through
// ImageMagick; empty when it could not be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  bool empty() const { return rgb.empty(); }
  std::array<int, 3> at(int px, int py) const {
    const std::size_t i = (std::size_t(py) * std::size_t(width) + std::size_t(px)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline Picture read_picture(const std::filesystem::path& file) {
  const std::filesystem::path ppm = file.string() + ".pixels.ppm";
  const std::string cmd = "convert '" + file.string() + "' -alpha off -depth 8 'ppm:" + ppm.string() + "'";
  Picture p;
  if (std::system(cmd.c_str()) != 0) return p;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int max = 0;
  if (in >> magic >> p.width >> p.height >> max && magic == "P6" && max == 255 && p.width > 0 && p.height > 0) {
    in.get();
    p.rgb.resize(std::size_t(p.width) * std::size_t(p.height) * 3);
    if (!in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()))) p.rgb.clear();
  }
  in.close();
  std::error_code ec;
  std::filesystem::remove(ppm, ec);
  return p;
}

// A rectangle of screen pixels, [x0, x1) by [y0, y1).
struct Area {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The pixels inside `area` (clipped to the picture) for which `test(r, g, b)`
// holds.
template <class Test>
long count_pixels(const Picture& p, Area area, const Test& test) {
  long n = 0;
  for (int py = std::max(area.y0, 0); py < std::min(area.y1, p.height); ++py)
    for (int px = std::max(area.x0, 0); px < std::min(area.x1, p.width); ++px) {
      const auto c = p.at(px, py);
      if (test(c[0], c[1], c[2])) ++n;
    }
  return n;
}

// Pixels within `tolerance` per channel of `colour`.
inline long count_colour(const Picture& p, Area area, std::array<int, 3> colour, int tolerance = 6) {
  return count_pixels(p, area, [&](int r, int g, int b) {
    return std::abs(r - colour[0]) <= tolerance && std::abs(g - colour[1]) <= tolerance &&
           std::abs(b - colour[2]) <= tolerance;
  });
}

// The grey level of a colour, as the eye weighs its channels.
inline int grey_level(int r, int g, int b) { return (r * 30 + g * 59 + b * 11) / 100; }

// Pixels of ink: darker than `grey` on a light ground, or lighter than
// 255 - `grey` on a dark one.
inline long count_ink(const Picture& p, Area area, bool dark_ground = false, int grey = 120) {
  return count_pixels(p, area, [&](int r, int g, int b) {
    const int level = grey_level(r, g, b);
    return dark_ground ? level > 255 - grey : level < grey;
  });
}

// Pixels inside `area` that stand out from its ground: whose grey level is
// more than `contrast` from the area's most common one. Text, an icon or a
// line drawn there, in any look and on any fill.
inline long count_marks(const Picture& p, Area area, int contrast = 60) {
  std::array<long, 256> levels{};
  count_pixels(p, area, [&](int r, int g, int b) {
    ++levels[std::size_t(grey_level(r, g, b))];
    return false;
  });
  const int ground = int(std::max_element(levels.begin(), levels.end()) - levels.begin());
  return count_pixels(p, area, [&](int r, int g, int b) { return std::abs(grey_level(r, g, b) - ground) > contrast; });
}

// Pixels inside `area` where two pictures of one size differ by more than
// `threshold` in a channel; -1 when their sizes differ.
// The smallest box around the pixels of `fill` inside `area`: a modal's card, a
// frame drawn in that colour.
inline Area colour_box(const Picture& p, Area area, std::array<int, 3> fill, int tolerance = 3) {
  Area box{area.x1, area.y1, area.x0, area.y0};
  for (int y = std::max(area.y0, 0); y < std::min(area.y1, p.height); ++y)
    for (int x = std::max(area.x0, 0); x < std::min(area.x1, p.width); ++x) {
      const std::size_t i = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 3;
      if (std::abs(p.rgb[i] - fill[0]) > tolerance || std::abs(p.rgb[i + 1] - fill[1]) > tolerance ||
          std::abs(p.rgb[i + 2] - fill[2]) > tolerance)
        continue;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    }
  return box;
}

inline long count_changed(const Picture& a, const Picture& b, Area area, int threshold = 40) {
  if (a.width != b.width || a.height != b.height || a.empty()) return -1;
  long n = 0;
  for (int py = std::max(area.y0, 0); py < std::min(area.y1, a.height); ++py)
    for (int px = std::max(area.x0, 0); px < std::min(area.x1, a.width); ++px) {
      const auto c = a.at(px, py), d = b.at(px, py);
      if (std::abs(c[0] - d[0]) > threshold || std::abs(c[1] - d[1]) > threshold || std::abs(c[2] - d[2]) > threshold)
        ++n;
    }
  return n;
}

// Whether a picture shows a modal dialog (gui::modal) over the window at
// `window`: a card of the `fill` colour, at least `card` pixels of it, over
// a backdrop that dims the rest, so that the window's corners are darker
// than the card by `margin` grey levels. A dark card is barely lighter than
// the dimmed corners of a dark window, which come out a few levels apart
// from one start to the next: half a dozen levels tell them apart there.
inline bool shows_modal(const Picture& p, Area window, std::array<int, 3> fill, long card = 15000, int margin = 12) {
  long sum = 0, n = 0;
  for (int x : {window.x0, window.x1 - 80})
    for (int y : {window.y0, window.y1 - 40})
      n += count_pixels(p, {x, y, x + 80, y + 40}, [&](int r, int g, int b) {
        sum += grey_level(r, g, b);
        return true;
      });
  return n > 0 && sum / n + margin < grey_level(fill[0], fill[1], fill[2]) && count_colour(p, window, fill, 3) > card;
}

// Takes screenshots with `take` (which answers the file it wrote, empty on
// failure) until `shows` holds for one, or `seconds` have passed: the
// screen of a loaded machine may lag behind the input. The last picture.
template <class Take, class Shows>
Picture picture_until(const Take& take, const Shows& shows, int seconds = 90) {
  const auto deadline = gui::testing::deadline_in(seconds);
  Picture p;
  for (bool first = true;; first = false) {
    if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::filesystem::path file = take();
    p = file.empty() ? Picture{} : read_picture(file);
    if ((!p.empty() && shows(p)) || std::chrono::steady_clock::now() >= deadline) return p;
  }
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
