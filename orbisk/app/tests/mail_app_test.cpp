#include "orbisk/app/mail_app.hpp"

#include <gtest/gtest.h>

namespace orbisk_app {
namespace {

TEST(OrbiskMailApp, OnlyWebAndMailLinksAreOpened) {
  struct Row {
    const char* link;
    bool opened;
  };
  const Row rows[] = {
      {"https://talvo.example/a", true},
      {"HTTPS://TALVO.EXAMPLE/", true},
      {"http://x", true},
      {"MailTo:anna@x.de", true},
      {"file:///etc/passwd", false},
      {"/home/anna/rechnung.pdf", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
  };
  for (const auto& r : rows) {
    std::vector<std::string> passed;
    EXPECT_EQ(open_with_system(r.link, [&](const std::string& l) { passed.push_back(l); }), r.opened) << r.link;
    EXPECT_EQ(passed.size(), r.opened ? 1u : 0u) << r.link;
    if (r.opened) EXPECT_EQ(passed[0], r.link);  // unchanged
  }
}

TEST(OrbiskMailApp, TheWindowIcon) {
  const gui::IconData icon = mail_icon();
  EXPECT_EQ(icon.width, 256);
  EXPECT_EQ(icon.height, 256);
  ASSERT_EQ(icon.rgba.size(), 256u * 256 * 4);
  EXPECT_EQ(icon.rgba[3], 0);                             // the corner is clear
  EXPECT_EQ(icon.rgba[(128u * 256 + 20) * 4 + 3], 255);  // the tile is opaque
}

}  // namespace
}  // namespace orbisk_app
