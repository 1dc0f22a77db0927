// Runs the reading pane in Orbisk's real shell on a real X server (Xvfb,
// Mesa's software GL) with the demo service and keeps the screenshots under
// build/test/artefacts/orbisk_html for a person to look at: quotes and a
// table, earlier messages shown, an invitation with attachments, pictures
// blocked and allowed.

#include <gtest/gtest.h>

#include "shared/gui/tests/xvfb_support.hpp"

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

}  // namespace
