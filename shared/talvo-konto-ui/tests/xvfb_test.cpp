// Runs the account interface demo on a real X server (Xvfb, Mesa's software
// GL) in each language and keeps the screenshots under the build folder
// (artefacts/talvo_konto_ui) for a person to look at.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

namespace {

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    if (access((std::filesystem::path(p.substr(start, end - start)) / program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

std::optional<int> wait_for(pid_t pid, int seconds) {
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

std::vector<std::string> environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  return env;
}

// An Xvfb of our own on a free display it reports.
struct Xvfb {
  pid_t pid = -1;
  std::string display;
  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                environment());
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 100) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, std::size_t(n));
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

std::filesystem::path artefacts() {
  auto out = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "talvo_konto_ui";
  std::filesystem::create_directories(out);
  return out;
}

// Shots are taken in a folder of this run and only then kept as artefacts,
// so two runs of the same build never read each other's pictures.
struct ShotFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("talvo-konto-ui-shots-" + std::to_string(getpid()));
  ShotFolder() { std::filesystem::create_directories(path); }
  ~ShotFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path shot(const std::string& name) const { return path / name; }
  // Into the artefacts folder through a temporary sibling and a rename.
  static void keep(const std::filesystem::path& shot) {
    const auto target = artefacts() / shot.filename();
    const auto temp = artefacts() / (shot.filename().string() + ".tmp-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::copy_file(shot, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temp, target, ec);
  }
};

std::optional<int> run_demo(const Xvfb& x, int language, const std::filesystem::path& shot, bool closed = false) {
  std::vector<std::string> env;
  for (auto& s : environment())
    if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(s);
  env.push_back("DISPLAY=" + x.display);
  env.push_back("ASAN_OPTIONS=detect_leaks=0");  // Mesa and X keep allocations until exit
  env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  std::vector<std::string> args{TALVO_KONTO_UI_DEMO, std::to_string(language), shot.string()};
  if (closed) args.push_back("closed");
  pid_t demo = spawn(args, env);
  if (demo <= 0) return std::nullopt;
  return wait_for(demo, 120);
}

std::string pixel(const std::filesystem::path& png, int px, int py) {
  std::filesystem::path txt = png.string() + ".pixel.txt";
  std::string cmd = "convert '" + png.string() + "' -format '%[pixel:p{" + std::to_string(px) + "," +
                    std::to_string(py) + "}]' info: > '" + txt.string() + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  char buf[128] = {};
  if (std::FILE* f = std::fopen(txt.c_str(), "r")) {
    if (!std::fgets(buf, sizeof buf, f)) buf[0] = 0;
    std::fclose(f);
  }
  std::filesystem::remove(txt);
  return buf;
}

TEST(AccountUiOnXvfb, ButtonPopupAndAccountWindowInFourLanguages) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const char* names[] = {"en", "de", "tr", "pl"};
  const ShotFolder shots;
  for (int lang = 0; lang < 4; ++lang) {
    std::filesystem::path shot = shots.shot(std::string("account_") + names[lang] + ".png");
    auto rc = run_demo(x, lang, shot);
    ASSERT_TRUE(rc) << "the demo did not finish";
    EXPECT_EQ(*rc, 0);
    ASSERT_TRUE(std::filesystem::exists(shot));
    ShotFolder::keep(shot);
    if (on_path("convert")) {
      EXPECT_EQ(pixel(shot, 64, 240), "srgb(61,110,4)") << names[lang] << ": the signed-in avatar's colour";
      EXPECT_EQ(pixel(shot, 600, 10), "srgb(243,243,243)") << names[lang] << ": the title row";
      EXPECT_EQ(pixel(shot, 1260, 100), "srgb(255,255,255)") << names[lang] << ": the open pop-up's fill";
    }
  }
}

TEST(AccountUiOnXvfb, UpdateStripWithThePopupClosed) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const ShotFolder shots;
  std::filesystem::path shot = shots.shot("update_strip_de.png");
  auto rc = run_demo(x, 1, shot, true);
  ASSERT_TRUE(rc) << "the demo did not finish";
  EXPECT_EQ(*rc, 0);
  ASSERT_TRUE(std::filesystem::exists(shot));
  ShotFolder::keep(shot);
  if (on_path("convert")) EXPECT_EQ(pixel(shot, 700, 45), "srgb(232,240,251)") << "the light strip's fill";
}

}  // namespace
