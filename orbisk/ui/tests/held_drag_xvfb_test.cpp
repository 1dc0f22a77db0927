// Drags whose events waited behind a slow frame, as a busy machine delivers
// them: the real program on the demo under Xvfb and openbox is held
// (SIGSTOP) while the hand presses, moves and lets go, then runs again and
// finds the whole drag waiting. The window's right edge dragged so stops
// where it was let go and no longer follows the pointer; a conversation
// dragged so onto "Archiv" lands there. Screenshots: held_*.png.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "orbisk/ui/tests/program_session.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;
using namespace orbisk_ui::test;

std::string str(int v) { return std::to_string(v); }

TEST(OrbiskHeldDragOnXvfb, TheWindowEdgeStopsWhereItWasLetGo) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-held-edge");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "held_edge_start.png")) << "the inbox never showed";
  const pid_t program = started.program();
  const auto before = s.geometry(s.window);
  ASSERT_GT(before.at("WIDTH"), 900);
  const int right = before.at("X") + before.at("WIDTH"), mid = before.at("Y") + before.at("HEIGHT") / 2;

  // Pressed 2 px inside the right edge, dragged 200 px in and let go, all
  // while the program is held.
  s.run({"xdotool", "mousemove", str(right - 2), str(mid)});
  s.taken(300);
  ASSERT_TRUE(in_one_batch(program, [&] {
    return s.run({"xdotool", "mousedown", "1", "mousemove", str(right - 102), str(mid), "mousemove", str(right - 202),
                  str(mid), "mouseup", "1"})
        .has_value();
  }));
  const int dragged = before.at("WIDTH") - 200;
  ASSERT_TRUE(wait_until([&] { return std::abs(s.geometry(s.window)["WIDTH"] - dragged) <= 4; }, 30))
      << "the window is " << s.geometry(s.window)["WIDTH"] << " wide, not " << dragged;
  s.taken(300);

  // The pointer goes on without a button, and clicks there: a resize that
  // went on after the release would follow it and end at the click.
  s.run({"xdotool", "mousemove", str(right - 302), str(mid)});
  s.taken(300);
  s.run({"xdotool", "click", "1"});
  s.taken(500);
  ASSERT_TRUE(wait_until_answering(x.display, std::stoul(s.window)));
  s.shot("held_edge_after.png");
  EXPECT_NEAR(s.geometry(s.window)["WIDTH"], dragged, 4) << "the window went on resizing after the release";

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
}

TEST(OrbiskHeldDragOnXvfb, AConversationDroppedOnAFolderLandsThere) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-held-drop");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "held_drop_start.png")) << "the inbox never showed";
  const pid_t program = started.program();
  const Area list{232, 100, 612, 880};
  const auto shows_list = [&](const std::string& name) {
    return s.shot_until(name, [&](const fs::path& p) { return s.ink_box(p, 240, 140, 360, 70).w > 100; }, 60);
  };

  // "Archiv" as it is, then back to the inbox.
  s.click(63, 358);
  s.run({"xdotool", "mousemove", "1000", "600"});
  s.taken(400);
  auto archive = shows_list("held_drop_archive_before.png");
  ASSERT_TRUE(archive) << "the archive shows no list";
  const Picture archive_before = read_picture(*archive);
  s.click(80, 230);
  s.run({"xdotool", "mousemove", "1000", "600"});
  s.taken(400);
  auto inbox = s.shot_until("held_drop_inbox.png", [&](const fs::path& p) {
    return count_changed(archive_before, read_picture(p), list) > 5000;
  }, 60);
  ASSERT_TRUE(inbox) << "the inbox did not come back";
  const Picture inbox_before = read_picture(*inbox);

  // Peter Albers' conversation pressed, dragged onto "Archiv" and let go
  // while the program is held.
  s.run({"xdotool", "mousemove", "438", "472"});
  s.taken(300);
  ASSERT_TRUE(in_one_batch(program, [&] {
    return s.run({"xdotool", "mousedown", "1", "mousemove", "400", "440", "mousemove", "200", "380", "mousemove", "63",
                  "358", "mouseup", "1"})
        .has_value();
  }));
  s.run({"xdotool", "mousemove", "1000", "600"});
  s.taken(400);
  auto left = s.shot_until("held_drop_inbox_after.png", [&](const fs::path& p) {
    return count_changed(inbox_before, read_picture(p), {232, 440, 612, 880}) > 5000;
  }, 60);
  EXPECT_TRUE(left) << "the conversation is still in the inbox";

  // In "Archiv" now.
  s.click(63, 358);
  s.run({"xdotool", "mousemove", "1000", "600"});
  s.taken(400);
  auto landed = s.shot_until("held_drop_archive_after.png", [&](const fs::path& p) {
    return count_changed(archive_before, read_picture(p), list) > 5000;
  }, 60);
  EXPECT_TRUE(landed) << "the archive shows what it showed before the drop";

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
}

}  // namespace
