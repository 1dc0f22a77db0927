// Runs the reading pane in Orbisk's real shell on a real X server (Xvfb,
// Mesa's software GL) with the demo service and keeps the screenshots under
// build/test/artefacts/orbisk_html for a person to look at: quotes and a
// table, earlier messages shown, an invitation with attachments, pictures
// blocked and allowed.

#include <gtest/gtest.h>

#include <thread>

#include <fstream>

#include "shared/gui/tests/xvfb_support.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

using namespace gui::testing;

std::filesystem::path artefacts() {
  auto out = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "orbisk_html";
  std::filesystem::create_directories(out);
  return out;
}

struct ShotFolder {
  std::filesystem::path path;
  ShotFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orbisk-html-shots-XXXXXX").string();
    path = mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::temp_directory_path();
  }
  ~ShotFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Shot in a folder of this run, then kept through a temporary sibling and a rename.
void run_and_keep(const Xvfb& x, const ShotFolder& shots, const std::string& scenario, const std::string& lang) {
  const std::filesystem::path shot = shots.path / (scenario + "_" + lang + ".png");
  pid_t pid = spawn({ORBISK_HTML_DEMO, scenario, lang, shot.string()}, display_env(x));
  ASSERT_GT(pid, 0);
  auto rc = wait_for(pid, 120);
  ASSERT_TRUE(rc) << scenario << ": the demo did not finish";
  EXPECT_EQ(*rc, 0) << scenario;
  ASSERT_TRUE(std::filesystem::exists(shot)) << scenario;
  const auto target = artefacts() / shot.filename();
  const auto temp = artefacts() / (shot.filename().string() + ".tmp-" + std::to_string(getpid()));
  std::error_code ec;
  std::filesystem::copy_file(shot, temp, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(temp, target, ec);
}

TEST(OrbiskReadingPaneOnXvfb, QuotesTablesPicturesInvitationAndAttachments) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  if (!on_path("import")) GTEST_SKIP() << "ImageMagick's import is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const ShotFolder shots;
  for (const char* s : {"empty", "reply", "earlier", "invitation", "pictures-blocked", "pictures-allowed"})
    run_and_keep(x, shots, s, "de");
  run_and_keep(x, shots, "invitation", "en");
  if (on_path("convert")) {
    // The picture notice's neutral fill is there only while pictures are blocked.
    const auto blocked = artefacts() / "pictures-blocked_de.png";
    const auto allowed = artefacts() / "pictures-allowed_de.png";
    EXPECT_EQ(pixel(blocked, 900, 300), "srgb(244,241,234)");
    EXPECT_NE(pixel(allowed, 900, 300), "srgb(244,241,234)");
  }
}

// The output of a helper program run to its end.
std::optional<std::string> output_of(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                     const std::filesystem::path& dir) {
  const auto out = dir / "out.txt";
  std::vector<std::string> sh = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + out.string() + "' 2>/dev/null"};
  sh.insert(sh.end(), args.begin(), args.end());
  const pid_t pid = spawn(sh, env);
  if (pid <= 0) return std::nullopt;
  auto rc = wait_for(pid, 60);
  if (!rc || *rc != 0) return std::nullopt;
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OrbiskReadingPaneOnXvfb, TheRealProgramShowsAReplyAndAnInvitation) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
  const ShotFolder home;
  std::vector<std::string> env = display_env(x);
  for (const char* dir : {"run", "config", "data"}) std::filesystem::create_directories(home.path / dir);
  env.push_back("XDG_RUNTIME_DIR=" + (home.path / "run").string());
  env.push_back("APPDATA=" + (home.path / "config").string());
  env.push_back("LOCALAPPDATA=" + (home.path / "data").string());
  env.push_back("HOME=" + home.path.string());
  env.push_back("TALVO_KONTO_DIR=" + (home.path / "config").string());
  const pid_t program = spawn({ORBISK_PROGRAM, "--demo"}, env);
  ASSERT_GT(program, 0);
  std::optional<std::string> window;
  for (const auto until = deadline_in(120); !window && std::chrono::steady_clock::now() < until;) {
    auto found = output_of({"xdotool", "search", "--name", "^Orbisk$"}, env, home.path);
    if (found && !found->empty()) window = found->substr(0, found->find('\n'));
    else std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(window) << "no window";
  output_of({"xdotool", "windowmove", *window, "0", "0"}, env, home.path);
  // Each step is taken and its frame drawn, and the window (1440 x 900 at
  // the top left) holds still.
  auto settled = [&] {
    ASSERT_TRUE(wait_until_answering(x.display, std::stoul(*window)));
    ASSERT_TRUE(screen_at_rest(x.display, 0, 0, 1440, 900));
  };
  settled();
  auto keep = [&](const std::string& name) {
    const auto shot = home.path / name;
    output_of({"import", "-window", "root", shot.string()}, env, home.path);
    ASSERT_TRUE(std::filesystem::exists(shot)) << name;
    gui::testing::keep_artefact(shot, artefacts(), name);
  };
  // The list: a pinned conversation first, then the offer's reply thread and
  // the invitation; the list cursor opens them.
  output_of({"xdotool", "mousemove", "--window", *window, "1000", "600", "click", "1"}, env, home.path);
  for (const char* k : {"Down", "Down"}) output_of({"xdotool", "key", k}, env, home.path);
  settled();
  keep("program_reply_de.png");
  output_of({"xdotool", "key", "Down"}, env, home.path);
  settled();
  keep("program_invitation_de.png");
  kill(program, SIGTERM);
  wait_for(program, 30);
}

}  // namespace
