// Runs the shell demo on a real X server (Xvfb, Mesa's software GL) with the
// demo service and keeps its screenshots under build/test/artefacts/orbisk_ui
// for a person to look at: the sign-in card's states, the start card's, the
// working window in its three layouts with a held send and toasts, in German
// and Polish, and the icons; and types an emoji into the search box with
// xdotool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_support.hpp"

namespace {

using namespace gui::testing;

std::filesystem::path artefacts() {
  auto out = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "orbisk_ui";
  std::filesystem::create_directories(out);
  return out;
}

// Shots are taken in a folder of this run, then copied into the artefacts
// through a temporary sibling and a rename.
struct ShotFolder {
  std::filesystem::path path;
  ShotFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orbisk-ui-shots-XXXXXX").string();
    path = mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::temp_directory_path();
  }
  ~ShotFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path shot(const std::string& name) const { return path / name; }
  static void keep(const std::filesystem::path& shot) {
    const auto target = artefacts() / shot.filename();
    const auto temp = artefacts() / (shot.filename().string() + ".tmp-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::copy_file(shot, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temp, target, ec);
  }
};

std::optional<int> run_demo(const Xvfb& x, const std::string& scenario, const std::string& lang,
                            const std::filesystem::path& shot) {
  pid_t pid = spawn({ORBISK_UI_DEMO, scenario, lang, shot.string()}, display_env(x));
  if (pid <= 0) return std::nullopt;
  return wait_for(pid, 120);
}

void run_and_keep(const Xvfb& x, const ShotFolder& shots, const std::string& scenario, const std::string& lang) {
  std::filesystem::path shot = shots.shot(scenario + "_" + lang + ".png");
  auto rc = run_demo(x, scenario, lang, shot);
  ASSERT_TRUE(rc) << scenario << ": the demo did not finish";
  EXPECT_EQ(*rc, 0) << scenario;
  ASSERT_TRUE(std::filesystem::exists(shot)) << scenario;
  ShotFolder::keep(shot);
}

// A screenshot's pixels, read through ImageMagick as a binary PPM.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3]; }
  // Pixels in the rectangle for which `pick` (r, g, b) holds.
  template <class F>
  int count(int x0, int y0, int w, int h, F pick) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y0 + h, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x0 + w, width); ++x) {
        const unsigned char* p = at(x, y);
        n += pick(p[0], p[1], p[2]) ? 1 : 0;
      }
    return n;
  }
};

std::optional<Picture> read_picture(const std::filesystem::path& png) {
  const auto ppm = std::filesystem::path(png.string() + ".ppm");
  const std::string cmd = "convert '" + png.string() + "' -depth 8 'ppm:" + ppm.string() + "'";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  Picture p;
  int maxval = 0;
  in >> magic >> p.width >> p.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255 || p.width <= 0 || p.height <= 0 || p.width > 8192 || p.height > 8192)
    return std::nullopt;
  p.rgb.resize(std::size_t(p.width) * std::size_t(p.height) * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
  std::filesystem::remove(ppm);
  if (!in) return std::nullopt;
  return p;
}

// Within `tolerance` of the colour in every channel.
auto near(int r, int g, int b, int tolerance = 6) {
  return [=](int pr, int pg, int pb) {
    return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
  };
}

#define NEED_XVFB()                                                                       \
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped"; \
  if (!on_path("import")) GTEST_SKIP() << "ImageMagick's import is not installed"

TEST(OrbiskShellOnXvfb, SignInCardStates) {
  NEED_XVFB();
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const ShotFolder shots;
  for (const char* s : {"signin-email", "signin-lookup", "signin-choose", "signin-app", "signin-browser",
                        "signin-notice"})
    run_and_keep(x, shots, s, "de");
  run_and_keep(x, shots, "signin-notice", "pl");
  if (on_path("convert")) {
    auto shot = artefacts() / "signin-email_de.png";
    EXPECT_EQ(pixel(shot, 20, 20), "srgb(244,241,234)") << "the page behind the card";
    EXPECT_EQ(pixel(shot, 640, 230), "srgb(255,253,249)") << "the card's paper";
  }
}

TEST(OrbiskShellOnXvfb, StartCardStates) {
  NEED_XVFB();
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const ShotFolder shots;
  for (const char* s : {"start-loading", "start-nomailbox", "start-error"}) run_and_keep(x, shots, s, "de");
  run_and_keep(x, shots, "start-error", "pl");
  if (!on_path("convert")) return;
  // What each card shows: the notice's pale red box only for an error, the
  // dark retry button for an error and a missing mailbox, neither while
  // loading; the card's paper in the middle of the screen for all.
  struct Case {
    const char* shot;
    bool notice, button;
  };
  for (const Case c : {Case{"start-loading_de.png", false, false}, Case{"start-nomailbox_de.png", false, true},
                       Case{"start-error_de.png", true, true}, Case{"start-error_pl.png", true, true}}) {
    SCOPED_TRACE(c.shot);
    auto pic = read_picture(artefacts() / c.shot);
    ASSERT_TRUE(pic);
    const int card_paper = pic->count(440, 250, 400, 300, near(255, 253, 249, 1));
    EXPECT_GT(card_paper, 20000) << "the card";
    const int notice = pic->count(0, 0, pic->width, pic->height, near(0xF6, 0xE9, 0xE4, 2));
    // Below the logo and name, which are dark too.
    const int button = pic->count(440, 290, 400, 230, near(0x15, 0x26, 0x41, 24));
    if (c.notice)
      EXPECT_GT(notice, 3000);
    else
      EXPECT_EQ(notice, 0);
    if (c.button)
      EXPECT_GT(button, 1500);
    else
      EXPECT_LT(button, 200);
  }
  // The Polish card says it in Polish: the notice's and the buttons' lines
  // differ from the German card's.
  auto de = read_picture(artefacts() / "start-error_de.png");
  auto pl = read_picture(artefacts() / "start-error_pl.png");
  ASSERT_TRUE(de && pl);
  ASSERT_EQ(de->width, pl->width);
  int differing = 0;
  for (int y = 290; y < 380; ++y)
    for (int x = 440; x < 840; ++x) differing += std::memcmp(de->at(x, y), pl->at(x, y), 3) != 0;
  EXPECT_GT(differing, 500) << "the texts are the language's own";
}

TEST(OrbiskShellOnXvfb, WorkingWindowLayoutsWithToastsInGermanAndPolish) {
  NEED_XVFB();
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const ShotFolder shots;
  for (const char* lang : {"de", "pl"})
    for (const char* s : {"work-right", "work-bottom", "work-off"}) run_and_keep(x, shots, s, lang);
  if (on_path("convert")) {
    auto shot = artefacts() / "work-right_de.png";
    EXPECT_EQ(pixel(shot, 100, 400), "srgb(21,38,65)") << "the navy column";
    EXPECT_EQ(pixel(shot, 900, 300), "srgb(244,241,234)") << "the reading pane's page fill";
  }
}

TEST(OrbiskShellOnXvfb, IconsAtSixteenAndThirtyTwoPixels) {
  NEED_XVFB();
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const ShotFolder shots;
  run_and_keep(x, shots, "icons", "de");
  if (!on_path("convert")) return;
  auto pic = read_picture(artefacts() / "icons_de.png");
  ASSERT_TRUE(pic);
  // Each icon drawn twice under its number, 12 to a row: ink at 16 px, blue
  // at 32 px, on the paper; every box holds its icon and the larger one more
  // of it.
  const auto inked = [](int r, int g, int b) { return r + g + b < 600; };
  for (int i = 0; i < 47; ++i) {
    const int x = 30 + (i % 12) * 100, y = 30 + (i / 12) * 150;
    const int small = pic->count(x + 8, y + 24, 16, 16, inked);
    const int large = pic->count(x, y + 56, 32, 32, inked);
    EXPECT_GE(small, 4) << "icon " << i << " at 16 px";
    EXPECT_GT(large, small) << "icon " << i << " at 32 px";
    EXPECT_GT(pic->count(x, y + 56, 32, 32, near(0x2A, 0x5F, 0x9E, 40)), 0) << "icon " << i << " is blue at 32 px";
    // Nothing spills between the two sizes.
    EXPECT_EQ(pic->count(x - 4, y + 44, 40, 8, inked), 0) << "icon " << i;
  }
  // Forty-seven different pictures, not one drawn again and again.
  std::set<std::string> shapes;
  for (int i = 0; i < 47; ++i) {
    const int x = 30 + (i % 12) * 100, y = 30 + (i / 12) * 150;
    std::string mask;
    for (int dy = 0; dy < 32; ++dy)
      for (int dx = 0; dx < 32; ++dx) {
        const unsigned char* p = pic->at(x + dx, y + 56 + dy);
        mask.push_back(inked(p[0], p[1], p[2]) ? '#' : '.');
      }
    shapes.insert(mask);
  }
  EXPECT_EQ(shapes.size(), 47u);
}

TEST(OrbiskShellOnXvfb, AnEmojiTypedIntoTheSearchBoxSurvives) {
  NEED_XVFB();
  if (!on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const ShotFolder shots;
  const auto shot = shots.shot("search_de.png");
  const auto state = shots.shot("search.state");
  pid_t demo = spawn({ORBISK_UI_DEMO, "search", "de", shot.string(), state.string()}, display_env(x));
  ASSERT_GT(demo, 0);
  for (const auto until = gui::testing::deadline_in(30);
       !std::filesystem::exists(state.string() + ".ready") && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(state.string() + ".ready")) << "the window did not come up";
  // The search box sits in the top bar right of the 232 px column and the
  // list title.
  auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    pid_t p = spawn(args, display_env(x));
    return p > 0 ? wait_for(p, 30) : std::nullopt;
  };
  // Clicks until the field reports the focus (a loaded machine may take a while).
  for (const auto until = gui::testing::deadline_in(10);
       !std::filesystem::exists(state.string() + ".focused") && std::chrono::steady_clock::now() < until;) {
    EXPECT_EQ(xdo({"mousemove", "520", "28", "click", "1"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(std::filesystem::exists(state.string() + ".focused")) << "the search box never took the focus";
  EXPECT_EQ(xdo({"type", "--delay", "60", "Rechnung "}), 0);
  // xdotool types a character the keyboard lacks by mapping it to a spare key
  // and restoring the map afterwards; a slow program may look the key up after
  // the restore, so the map is held much longer for the emoji.
  // Held that long, the key would repeat.
  if (on_path("xset"))
    if (pid_t p = spawn({"xset", "r", "off"}, display_env(x)); p > 0) wait_for(p, 30);
  EXPECT_EQ(xdo({"type", "--delay", "3000", "\xF0\x9F\x93\x8E"}), 0);
  auto rc = wait_for(demo, 90);
  ASSERT_TRUE(rc) << "the demo did not finish";
  EXPECT_EQ(*rc, 0);
  std::ifstream in(state, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Rechnung \xF0\x9F\x93\x8E") << "the emoji stays whole in the search text";
  if (std::filesystem::exists(shot)) ShotFolder::keep(shot);
}

}  // namespace
