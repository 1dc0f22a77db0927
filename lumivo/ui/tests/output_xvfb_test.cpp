// The real program on a real X server (Xvfb) exports a five-slide deck as
// pictures and shows the print dialog: the command palette opens "Als Bilder exportieren", Enter
// exports into the folder a stand-in for the desktop's dialog program
// answers, and ImageMagick reads the files. Screenshots stay under
// build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace fs = std::filesystem;

class LumivoOutputXvfb : public lumivo_ui::test::ProgramOnXvfb {
 protected:
  LumivoOutputXvfb() : ProgramOnXvfb("output", {1360, 860}, {"identify"}) {}

  std::optional<lumivo_model::Deck> sample() const override {
    lumivo_model::Deck deck = lumivo_ui::test::titled_deck();
    while (deck.slides.size() < 5) {
      lumivo_model::Slide slide;
      slide.id = deck.new_id();
      slide.layout = deck.slides[0].layout;
      deck.slides.push_back(slide);
    }
    return deck;
  }

  void SetUp() override {
    ProgramOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(out());
    lumivo_edit::Prefs prefs;
    prefs.lang = "de";
    prefs.asked_layout = true;
    write_prefs("de", prefs);
    ASSERT_TRUE(platform::replace_file(dir.path() / "zenity", "#!/bin/sh\nprintf '%s\\n' '" + out().string() +
                                                                  "'\nexit 0\n"));
    fs::permissions(dir.path() / "zenity", fs::perms::owner_all);
    extra_env = {"TALVO_SPRACHE=de", "QUENLOFT_DIALOGS=" + (dir.path() / "zenity").string()};
  }

  fs::path out() const { return dir.path() / "bilder"; }

  // Keys to `window`, then (unless `watched`: what they start is watched
  // right away) until it has taken them and drawn the frame after.
  void keys(const std::string& window, std::vector<std::string> args, bool watched = false) {
    ASSERT_TRUE(to_window(window, std::move(args)));
    if (!watched) {
      ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
    }
  }
};

TEST_F(LumivoOutputXvfb, ExportsEverySlideAsPng) {
  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, "de", "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  std::string drawn;
  ASSERT_TRUE(placed(window, drawn)) << "the window is not drawn";  // its fonts are read

  keys(window, {"key", "--clearmodifiers", "ctrl+shift+p"});
  keys(window, {"type", "--delay", "40", "Als Bilder"});
  keys(window, {"key", "Return"});
  const auto at = origin(window);
  ASSERT_TRUE(at);
  const gui::Color32 fill = lumivo_ui::colors_of(lumivo_app::kLightPalette).window_bg;
  const auto dialog = screenshot_until("export_pictures_dialog.png",
                                       [&](const auto& p) { return shows_dialog(p, *at, fill); });
  EXPECT_TRUE(shows_dialog(dialog, *at, fill)) << "no export dialog";
  keys(window, {"key", "Return"}, true);

  // A notice below the slide says how many pictures were written; it shows
  // for 2.2 s only, so the place is watched from the moment the export
  // starts, a small crop at a time (quick to grab on a busy machine).
  const gui::Vec2 notice_at{at->x + 560, at->y + 770};
  const gui::Vec2 notice_size{240, 40};
  const auto noticed = screenshot_until(
      "export_pictures_notice.png",
      [&](const auto& p) { return gui::testing::count_marks(p, gui::testing::Area{0, 0, 240, 40}) > 40; },
      notice_at, notice_size);
  EXPECT_GT(gui::testing::count_marks(noticed, gui::testing::Area{0, 0, 240, 40}), 40) << "no notice of the pictures";
  const auto deadline = gui::testing::deadline_in(120);
  const fs::path last = out() / "Bericht Folie 5.png";
  while (!fs::exists(last) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The dialog has gone and the window is lit again.
  auto exported = [&](const gui::testing::Picture& p) {
    return !shows_dialog(p, *at, fill) && gui::testing::count_changed(dialog, p, window_area(*at)) > 5000;
  };
  const auto done = screenshot_until("export_pictures_done.png", exported);
  EXPECT_TRUE(exported(done)) << "dialog gone: " << !shows_dialog(done, *at, fill);
  for (int i = 1; i <= 5; ++i) {
    const fs::path file = out() / ("Bericht Folie " + std::to_string(i) + ".png");
    ASSERT_TRUE(fs::exists(file)) << file;
    auto r = tool({"identify", "-format", "%m %w %h", file.string()});
    ASSERT_TRUE(r && r->exit_code == 0) << file;
    EXPECT_EQ(r->out, "PNG 1920 1080") << file;
  }
  EXPECT_FALSE(fs::exists(out() / "Bericht Folie 6.png"));

  // Ctrl+P opens the print dialog; Escape closes it without printing.
  keys(window, {"key", "--clearmodifiers", "ctrl+p"});
  const auto print = screenshot_until("print_dialog.png", [&](const auto& p) { return shows_dialog(p, *at, fill); });
  EXPECT_TRUE(shows_dialog(print, *at, fill)) << "no print dialog";
  keys(window, {"key", "Escape"});
}

}  // namespace
