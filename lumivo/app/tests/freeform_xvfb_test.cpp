// A PowerPoint deck whose one slide holds a free-form shape of 50,000 to
// 1,000,000 points that cross themselves everywhere (a scribble), made in the
// test from a deck of the repository, opened in the real program on an X
// server of its own under a window manager. The window answers within two
// seconds from its first frame on, while the shape is selected and while the
// pointer moves over it, and the shape is drawn on the slide and in the
// navigator's thumbnail. Deleting it and taking the deletion back each show
// on the screen within ten seconds, the window answering all the while.
// Screenshots are kept under build/test/artefacts/lumivo_app/.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/zip.hpp"
// Last: Xlib's macros (Bool, None, Status) would break the headers above.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace fs = std::filesystem;
namespace gt = gui::testing;
using Clock = std::chrono::steady_clock;

fs::path artefacts() {
  fs::path out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_app";
  fs::create_directories(out);
  return out;
}

// The slide's free-form shape: a closed random walk of `points` points over
// a 6 x 4 inch frame in path units of 0..100000, with steps of a few percent
// of the frame, so that it crosses itself at every turn. Filled green
// (00B050), outlined dark blue.
std::string scribble_slide(std::size_t points) {
  std::mt19937 rng(20240229);
  std::normal_distribution<double> step(0, 2500);
  std::string path;
  path.reserve(points * 48);
  double x = 50000, y = 50000;
  for (std::size_t i = 0; i < points; ++i) {
    x = std::clamp(x + step(rng), 0.0, 100000.0);
    y = std::clamp(y + step(rng), 0.0, 100000.0);
    path += i == 0 ? "<a:moveTo>" : "<a:lnTo>";
    path += "<a:pt x=\"" + std::to_string(int(x)) + "\" y=\"" + std::to_string(int(y)) + "\"/>";
    path += i == 0 ? "</a:moveTo>" : "</a:lnTo>";
  }
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:sld xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/><p:sp><p:nvSpPr><p:cNvPr id="2" name="Freihandform 1"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x="1371600" y="914400"/><a:ext cx="5486400" cy="3657600"/></a:xfrm><a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:rect l="0" t="0" r="r" b="b"/><a:pathLst><a:path w="100000" h="100000">)" +
         path + R"(<a:close/></a:path></a:pathLst></a:custGeom><a:solidFill><a:srgbClr val="00B050"/></a:solidFill><a:ln w="3175"><a:solidFill><a:srgbClr val="1F3864"/></a:solidFill></a:ln></p:spPr></p:sp></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>)";
}

// A deck of the repository with its first slide replaced by the scribble.
bool write_deck(const fs::path& out, std::size_t points) {
  const fs::path golden = fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/golden/present1.pptx";
  auto golden_bytes = platform::read_file(golden, 64 << 20);
  if (!golden_bytes) return false;
  auto reader = platform::zip::Reader::open_memory(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(golden_bytes->data()), golden_bytes->size()));
  if (!reader) return false;
  platform::zip::Writer writer;
  for (std::size_t i = 0; i < reader->entries().size(); ++i) {
    const std::string name = reader->entries()[i].name;
    if (name == "ppt/slides/slide1.xml") {
      if (!writer.add(name, scribble_slide(points))) return false;
      continue;
    }
    auto bytes = reader->read(i);
    if (!bytes || !writer.add(name, std::span<const std::uint8_t>(*bytes))) return false;
  }
  auto archive = writer.finish();
  return archive && platform::replace_file(out, std::string_view(reinterpret_cast<const char*>(archive->data()),
                                                                 archive->size()))
                        .has_value();
}

// The fill (00B050) or the outline (1F3864), which at this density covers
// most of it.
bool shape_colour(int r, int g, int b) {
  const bool fill = r < 60 && g > 140 && g < 210 && b > 40 && b < 120;
  const bool line = r < 70 && g < 90 && b > 70 && b < 140;
  return fill || line;
}

class FreeformXvfb : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox", "xprop"})
      if (!gt::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    ASSERT_TRUE(x.start("1600x1000x24"));
    dir = std::move(*platform::make_temp_folder("lumivo-freeform-"));
    fs::create_directories(dir.path() / "home");
    for (auto& e : gt::display_env_without(x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_SPRACHE="})) {
      // A program that runs away with memory is stopped before the machine is.
      if (e.rfind("ASAN_OPTIONS=", 0) == 0) e += ":hard_rss_limit_mb=4000";
      env.push_back(e);
    }
    env.push_back("HOME=" + (dir.path() / "home").string());
    env.push_back("TALVO_SPRACHE=de");
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    wm = gt::spawn({"openbox", "--sm-disable"}, env);
    ASSERT_GT(wm, 0);
    ASSERT_TRUE(gt::wait_for_window_manager(x.display)) << "openbox did not start";
  }
  void TearDown() override { gt::kill_all({pid, wm}); }

  bool xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return gt::run_tool(argv, env).has_value();
  }
  fs::path shot(const std::string& name) {
    const fs::path file = dir.path() / name;
    if (!gt::run_tool({"import", "-window", "root", file.string()}, env)) return {};
    gt::keep_artefact(file, artefacts(), name);
    return file;
  }

  gt::Xvfb x;
  platform::TempFolder dir;
  std::vector<std::string> env;
  pid_t pid = -1, wm = -1;
};

TEST_P(FreeformXvfb, AScribbleOfManyPointsIsDrawnAndTheWindowAnswers) {
  const std::size_t points = GetParam();
  const fs::path file = dir.path() / "Freihand.pptx";
  ASSERT_TRUE(write_deck(file, points));
  pid = gt::spawn({LUMIVO_PROGRAM, file.string()}, env);
  ASSERT_GT(pid, 0);
  auto found = gt::find_window("Freihand.*", 300, env);
  ASSERT_TRUE(found) << "no window shows the deck";
  const Window window = std::stoul(*found);
  gt::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  // From its first frame on, every answer comes within two seconds (on a
  // quiet machine: gt::Answering).
  gt::Answering answering(probe);
  const auto opened = Clock::now();
  int answered = 0;
  while (std::chrono::duration<double>(Clock::now() - opened).count() < 6) {
    ASSERT_TRUE(answering.answers(window, 2.0)) << answering.said() << ", " << answered << " answers after opening";
    ++answered;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the pace of the measured stretch
  }
  const gt::WindowGeometry g = gt::window_geometry(*found, env);
  ASSERT_GT(g.w, 800);
  // The slide lies right of the navigator; the thumbnails within it.
  const gt::Area slide{g.x + 300, g.y + 200, g.x + g.w - 300, g.y + g.h - 60};
  const gt::Area navigator{g.x, g.y + 200, g.x + 280, g.y + 420};
  const std::string name = "freeform_" + std::to_string(points) + ".png";
  // The 6 x 4 inch frame covers some 200,000 pixels of the slide at its
  // zoom, its thumbnail some 6,000.
  const auto drawn = gt::picture_until([&] { return shot(name); }, [&](const gt::Picture& p) {
    return gt::count_pixels(p, slide, shape_colour) > 120000 && gt::count_pixels(p, navigator, shape_colour) > 3000;
  });
  EXPECT_GT(gt::count_pixels(drawn, slide, shape_colour), 120000) << "the scribble on the slide";
  EXPECT_GT(gt::count_pixels(drawn, navigator, shape_colour), 3000) << "and in its thumbnail";

  // Selecting the shape and moving over it: hit tests, handles, hover.
  const int cx = (slide.x0 + slide.x1) / 2, cy = (slide.y0 + slide.y1) / 2;
  ASSERT_TRUE(gt::hand_click(cx, cy, env));
  EXPECT_TRUE(answering.answers(window, 2.0)) << "after the click on the shape: " << answering.said();
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(xdo({"mousemove", std::to_string(cx - 120 + 30 * i), std::to_string(cy - 40 + 10 * i)}));
    EXPECT_TRUE(answering.answers(window, 2.0)) << "move " << i << ": " << answering.said();
  }
  EXPECT_TRUE(answering.answers(window, 2.0)) << answering.said();

  // A change shows within ten seconds of its key (screenshots included;
  // on a quiet machine, longer as the machine is slower now), and the window
  // answers right after.
  const auto after_key = [&](const std::string& key, const std::string& shot_name, auto shows) {
    ASSERT_TRUE(xdo({"key", "--clearmodifiers", key}));
    const auto pressed = Clock::now();
    const double limit = gt::patient_now(10);
    const gt::Picture p = gt::picture_until([&] { return shot(shot_name); }, [&](const gt::Picture& q) {
      return shows(q) || std::chrono::duration<double>(Clock::now() - pressed).count() > limit;
    }, int(limit) + 1);
    const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    EXPECT_TRUE(shows(p)) << key << ": nothing changed on the screen within " << limit << " s";
    EXPECT_LE(seconds, limit) << key;
    std::printf("[ %zu points ] %s shows after %.2f s\n", points, key.c_str(), seconds);
    EXPECT_TRUE(answering.answers(window, 2.0)) << "after " << key << ": " << answering.said();
  };
  const std::string tag = "freeform_" + std::to_string(points);
  after_key("Delete", tag + "_deleted.png", [&](const gt::Picture& p) {
    return gt::count_pixels(p, slide, shape_colour) < 5000 && gt::count_pixels(p, navigator, shape_colour) < 300;
  });
  after_key("ctrl+z", tag + "_back.png", [&](const gt::Picture& p) {
    return gt::count_pixels(p, slide, shape_colour) > 120000 && gt::count_pixels(p, navigator, shape_colour) > 3000;
  });
}

INSTANTIATE_TEST_SUITE_P(Points, FreeformXvfb,
                         ::testing::Values(std::size_t(50'000), std::size_t(200'000), std::size_t(1'000'000)),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
