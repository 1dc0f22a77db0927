// The calendar of the real program on a real X server with a window
// manager, driven with xdotool as a person would: an occurrence of the
// weekly "Lauftreff" moved to a later start keeps its hour (the end moves
// along), the repeating-event question says before the change that "Alle
// Termine der Serie" loses the changes made to single events, and a range
// drawn from 10:02 to 11:30 becomes an event that starts in the pressed
// slot; the invite field's suggestions take the room of their entries.
// Screenshots: calendar_series_*.png, calendar_drawn_*.png,
// calendar_invite_*.png.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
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

// Pixels that differ between two screenshots in a rectangle.
long changed(Session& s, const fs::path& a, const fs::path& b, int x, int y, int w, int h) {
  const std::string crop = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
  auto out = s.run({"sh", "-c",
                    "convert '" + a.string() + "' -crop " + crop + " +repage /tmp/.ca$$.png && convert '" + b.string() +
                        "' -crop " + crop + " +repage /tmp/.cb$$.png && compare -metric AE /tmp/.ca$$.png /tmp/.cb$$.png "
                        "null: 2>&1; rm -f /tmp/.ca$$.png /tmp/.cb$$.png"});
  return out ? std::atol(out->c_str()) : -1;
}

TEST(OrbiskCalendarOnXvfb, AMovedStartKeepsTheLengthAndADrawnRangeStartsWhereItWasPressed) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "compare", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-calendar");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "calendar_series_start.png")) << "the inbox never showed";
  const pid_t program = started.program();

  // The work week, scrolled to half an hour before the working day: 08:00
  // at y 164, 48 px an hour; five columns from x 286.
  s.click(100, 20);
  s.run({"xdotool", "key", "ctrl+2"});
  const auto y_of = [](double hour) { return int(164 + (hour - 8) * 48); };
  const float column = (1440.f - 232 - 64) / 5;
  const auto x_of = [&](int day) { return int(286 + column * (float(day) + 0.5f)); };
  const auto dimmed = [&](const fs::path& p) { return s.count(p, 10, 300, 150, 100, "#152641") < 1000; };
  const int tuesday = int(286 + column) + 10, width = int(column) - 20;
  auto week = s.shot_until("calendar_series_week.png", [&](const fs::path& p) {
    return !dimmed(p) && s.count(p, tuesday, y_of(18.25), width, 10, "#EAE4F3") > 800;  // Tuesday's Lauftreff
  });
  ASSERT_TRUE(week) << "no Lauftreff on Tuesday from 18:00";

  // Its start typed as 18:30: the end follows to 19:30.
  s.click(x_of(1), y_of(18.4));
  ASSERT_TRUE(s.shot_until("calendar_series_editor.png", dimmed)) << "the editor did not open";
  s.click(576, 253);  // the start time
  s.run({"xdotool", "key", "ctrl+a"});
  s.type("18:30");
  s.click(484, 639);  // Speichern
  // The question, with the note under its choices: a line of text as wide
  // as the card where the cancel button would stand without it.
  auto question = s.shot_until("calendar_series_question.png", [&](const fs::path& p) {
    return s.ink_box(p, 525, 452, 380, 34).w > 250;
  }, 30);
  EXPECT_TRUE(question) << "the question does not say that single changes are lost";
  s.click(620, 369);  // Nur diesen Termin
  auto moved = s.shot_until("calendar_series_moved.png", [&](const fs::path& p) {
    return !dimmed(p) && s.count(p, tuesday, y_of(19.25), width, 10, "#EAE4F3") > 800;
  }, 60);
  EXPECT_TRUE(moved) << "the Lauftreff does not reach into 19:00 - 19:30";
  if (moved) { EXPECT_LT(s.count(*moved, tuesday, y_of(18.1), width, 10, "#EAE4F3"), 100) << "it starts at 18:30"; }

  // A range drawn on Monday from 10:02 to 11:30, the move right after the
  // press as a quick hand makes it, and the last move with the release, as
  // a busy machine delivers them: the program is held while the hand moves
  // on and lets go.
  const fs::path before = s.shot("calendar_drawn_before.png");
  const std::string mx = std::to_string(x_of(0));
  s.run({"xdotool", "mousemove", mx, std::to_string(y_of(10 + 2 / 60.0)), "mousedown", "1", "mousemove", mx,
         std::to_string(y_of(10.6))});
  s.taken(500);
  ASSERT_TRUE(in_one_batch(program, [&] {
    return s.run({"xdotool", "mousemove", mx, std::to_string(y_of(11.5)), "mouseup", "1"}).has_value();
  }));
  ASSERT_TRUE(s.shot_until("calendar_drawn_editor.png", dimmed)) << "no new event";
  s.type("Baustellenrunde");
  s.run({"xdotool", "key", "ctrl+Return"});
  auto drawn = s.shot_until("calendar_drawn_event.png", [&](const fs::path& p) {
    return !dimmed(p) && changed(s, before, p, x_of(0) - 80, y_of(11.1), 160, 10) > 800;
  }, 60);
  ASSERT_TRUE(drawn) << "the new event is not in the grid";
  EXPECT_GT(changed(s, before, *drawn, x_of(0) - 80, y_of(10.1), 160, 10), 800) << "it starts in the 10:00 slot";

  // A new event's invite field with one suggestion: the list is one entry
  // tall, the calendar row under it and the save button stay in sight.
  s.run({"xdotool", "mousemove", mx, std::to_string(y_of(15.2))});
  s.taken(300);
  s.run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  ASSERT_TRUE(s.shot_until("calendar_invite_editor.png", dimmed)) << "no new event";
  ASSERT_TRUE(screen_at_rest(x.display, 0, 0, 1600, 1000)) << "the editor's card still moves";
  s.click(737, 394);  // the invite field
  s.type("sab");
  auto offered = s.shot_until("calendar_invite_suggestion.png", [&](const fs::path& p) {
    return s.ink_box(p, 510, 424, 200, 24).w > 100;  // Sabine Wendt's entry
  }, 60);
  ASSERT_TRUE(offered) << "no suggestion for \"sab\"";
  EXPECT_GT(s.ink_box(*offered, 485, 473, 80, 22).w, 40) << "the list covers the calendar row";
  EXPECT_GT(s.count(*offered, 445, 612, 80, 24, "#152641"), 1200) << "the list covers the save button";
  s.run({"xdotool", "key", "Escape"});

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
}

// At the smallest window (980 x 600) the calendar's top bar shows every
// control apart: Today, back and forward, and the whole view switch left of
// the window buttons; and an important message's header in the narrow
// reading pane puts its badge and date under the sender, not on the
// avatar. Then the English title of the week. Screenshots: small_*.png.
TEST(OrbiskCalendarOnXvfb, AtTheSmallestWindowTheTopBarAndTheHeaderKeepEveryControlApart) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-small");
  const pid_t wm = spawn({"openbox", "--sm-disable"}, s.env);
  ASSERT_GT(wm, 0);
  ASSERT_TRUE(wait_for_window_manager(x.display)) << "openbox did not start";
  const pid_t program = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(program, 0);
  std::optional<std::string> window = s.wait_for_window("Orbisk");
  ASSERT_TRUE(window) << "no window";
  auto small = s.shot_until("small_inbox.png", [&](const fs::path& p) {
    const auto g = s.geometry(*window);
    if (g.contains("X") && g.at("X") == 0 && g.at("Y") == 0 && g.at("WIDTH") == 980 && g.at("HEIGHT") == 600 &&
        s.count(p, 240, 200, 340, 380, "#FFFDF9") > 40000)
      return true;
    s.run({"xdotool", "windowmove", *window, "0", "0"});  // ignored until the window is mapped
    s.run({"xdotool", "windowsize", *window, "980", "600"});
    return false;
  });
  ASSERT_TRUE(small) << "no inbox at 980 x 600";

  // Sabine Wendt's offer, marked important, today.
  s.click(420, 282);
  const auto box_of = [&](const fs::path& p, int x0, int y0, int w, int h, const char* colour) {
    Session::Box b;
    auto out = s.mask(p, x0, y0, w, h, colour, "%@");
    if (out && std::sscanf(out->c_str(), "%dx%d+%d+%d", &b.w, &b.h, &b.x, &b.y) == 4 && b.w > 0) b.x += x0, b.y += y0;
    return b;
  };
  auto header = s.shot_until("small_header.png", [&](const fs::path& p) {
    return box_of(p, 630, 330, 345, 270, "#F6E9E4").w > 30;  // the badge
  }, 60);
  EXPECT_TRUE(header) << "no important message open";
  if (header) {
    const Session::Box badge = box_of(*header, 630, 330, 345, 270, "#F6E9E4");
    const Session::Box sender = s.ink_box(*header, 690, badge.y - 60, 100, 30);
    EXPECT_GT(sender.w, 40) << "the sender's name above the badge";
    const Session::Box avatar = box_of(*header, 640, badge.y - 70, 50, 70, "#E5E8ED");
    EXPECT_TRUE(avatar.w == 0 || avatar.y + avatar.h <= badge.y) << "the badge lies on the avatar";
  }

  // The calendar's top bar.
  s.click(100, 20);
  s.run({"xdotool", "key", "ctrl+2"});
  auto bar = s.shot_until("small_calendar.png", [&](const fs::path& p) {
    return s.count(p, 300, 200, 500, 300, "#E5DFD2") > 1000;  // the grid's lines
  }, 60);
  ASSERT_TRUE(bar) << "no calendar";
  ASSERT_TRUE(screen_at_rest(x.display, 0, 0, 1600, 1000));
  const fs::path p = s.shot("small_calendar.png");
  const Session::Box track = box_of(p, 580, 8, 400, 40, "#EEEAE0");
  EXPECT_GE(track.w, 190) << "the whole view switch";
  EXPECT_LE(track.x + track.w, 980 - 138) << "the view switch reaches under the window buttons";
  EXPECT_GE(s.ink_box(p, 500, 15, 80, 27).w, 36) << "back and forward";
  EXPECT_GE(s.ink_box(p, 250, 15, 250, 27).w, 200) << "the title and Today";
  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);

  // In English the week's range begins with its month ("December 28 –
  // January 3, 2027"), not with the day as in German: the title's first
  // letter has the upright stem of a capital, which no digit has.
  std::erase_if(s.env, [](const std::string& v) {
    for (const char* d : {"LANG=", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "TALVO_SPRACHE="})
      if (v.starts_with(d)) return true;
    return false;
  });
  s.env.push_back("LANG=en_US.UTF-8");
  const pid_t english = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(english, 0);
  window = s.wait_for_window("Orbisk");
  ASSERT_TRUE(window);
  ASSERT_TRUE(s.shot_until("small_english_inbox.png", [&](const fs::path& shot) {
    const auto g = s.geometry(*window);
    if (g.contains("X") && g.at("X") == 0 && g.at("Y") == 0 && s.count(shot, 240, 200, 340, 380, "#FFFDF9") > 40000)
      return true;
    s.run({"xdotool", "windowmove", *window, "0", "0"});
    return false;
  })) << "no inbox in English";
  s.click(100, 20);
  s.run({"xdotool", "key", "ctrl+2"});
  auto en = s.shot_until("small_english_calendar.png", [&](const fs::path& shot) {
    return s.count(shot, 300, 200, 500, 300, "#E5DFD2") > 1000;
  }, 60);
  ASSERT_TRUE(en) << "no calendar in English";
  ASSERT_TRUE(screen_at_rest(x.display, 0, 0, 1600, 1000));
  const fs::path ep = s.shot("small_english_calendar.png");
  const Session::Box title = s.ink_box(ep, 240, 10, 300, 36);
  ASSERT_GT(title.w, 100) << "no title";
  // The dark share of the first three columns: about four fifths for a
  // stem, half for a "2" (its hook and its foot).
  auto stem = s.run({"convert", ep.string(), "-crop",
                     "3x" + std::to_string(title.h) + "+" + std::to_string(title.x) + "+" + std::to_string(title.y),
                     "+repage", "-colorspace", "Gray", "-threshold", "45%", "-negate", "-format", "%[fx:mean]", "info:"});
  ASSERT_TRUE(stem);
  EXPECT_GT(std::atof(stem->c_str()), 0.65) << "the title begins with a digit, not the month";

  kill(english, SIGTERM);
  EXPECT_EQ(wait_for(english, 60), 0);
  kill(wm, SIGTERM);
  wait_for(wm, 10);
}

// At 1024 x 700 on a larger screen, the top bar's double clicks: one on
// the maximise button maximises the window once, and it stays so. Stepping
// week by week, the controls stay where they are whatever the title's
// width, so quick clicks on "Weiter" (0.7 s apart, or a double click) each
// take a step and never meet the bare bar, and the window keeps its size.
// Screenshots: double_*.png.
TEST(OrbiskCalendarOnXvfb, DoubleClicksOnTheTopBarMaximiseOnceAndQuickClicksOnWeiterEachStep) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-double");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "double_start.png")) << "the inbox never showed";
  const std::string window = s.window;
  // As a hand makes it: the pointer at rest, then two presses `ms` apart.
  const auto double_click_at = [&](int x, int y, int ms) {
    s.run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    s.taken(150);
    return s.run({"xdotool", "click", "--repeat", "2", "--delay", std::to_string(ms), "1"}).has_value();
  };
  const auto sized = [&] {
    auto g = s.geometry(window);
    return g["X"] == 0 && g["Y"] == 0 && g["WIDTH"] == 1024 && g["HEIGHT"] == 700;
  };
  s.run({"xdotool", "windowsize", window, "1024", "700"});
  s.click(100, 20);
  s.run({"xdotool", "key", "ctrl+2"});
  ASSERT_TRUE(s.shot_until("double_calendar.png", [&](const fs::path& p) {
    if (!sized()) {
      s.run({"xdotool", "windowmove", window, "0", "0"});
      s.run({"xdotool", "windowsize", window, "1024", "700"});
      return false;
    }
    return s.count(p, 300, 200, 500, 300, "#E5DFD2") > 1000;  // the grid's lines
  })) << "no calendar at 1024 x 700";

  // The maximise button, left of close at the window's right edge, with a
  // slow double click, whose second press meets the maximised window; then
  // restore, at the maximised window's edge.
  ASSERT_TRUE(double_click_at(1024 - 46 - 23, 16, 300));
  const auto maximised = [&] {
    auto g = s.geometry(window);
    return g["WIDTH"] == 1600 && g["HEIGHT"] == 1000;
  };
  EXPECT_TRUE(s.shot_until("double_maximised.png", [&](const fs::path&) { return maximised(); }, 60))
      << "the double click on the maximise button left the window at its size";
  s.taken(1000);
  EXPECT_TRUE(maximised()) << "the double click on the maximise button toggled twice";
  if (maximised()) s.click(1600 - 46 - 23, 16);
  ASSERT_TRUE(s.shot_until("double_restored.png", [&](const fs::path&) { return sized(); }, 60));

  // The bar's controls from the left: the title, Today (framed), back and
  // forward (filled while the pointer is over them).
  constexpr int kBarY0 = 13, kBarY1 = 44, kMiddle = 28;
  const auto box_of = [&](const fs::path& p, int x0, int w, const char* colour) {
    Session::Box b;
    auto out = s.mask(p, x0, kBarY0, w, kBarY1 - kBarY0, colour, "%@");
    if (out && std::sscanf(out->c_str(), "%dx%d+%d+%d", &b.w, &b.h, &b.x, &b.y) == 4 && b.w > 0) b.x += x0;
    return b;
  };
  // The view switch's track, at the bar's right end, has the arrows' hover
  // fill: the arrows are looked for left of it.
  int track = 1024;
  const auto today = [&] {
    s.taken(300);
    const fs::path p = s.shot("double_bar.png");
    const Session::Box t = box_of(p, 232, 408, "#EAE5DA");
    const Session::Box view_switch = box_of(p, t.x + t.w, 1024 - 138 - t.x - t.w, "#EEEAE0");
    if (view_switch.w > 100) track = view_switch.x;
    return t;
  };
  // The box of the arrow button whose left part lies at `x`, hovered.
  const auto hovered_button = [&](int x) {
    s.run({"xdotool", "mousemove", std::to_string(x), std::to_string(kMiddle)});
    Session::Box b;
    s.shot_until("double_hover.png", [&](const fs::path& p) {
      b = box_of(p, x - 8, std::max(track - 1 - (x - 8), 1), "#EEEAE0");
      return b.w > 20;
    }, 30);
    return b;
  };
  const auto forward_right = [&](const Session::Box& t) {
    const Session::Box back = hovered_button(t.x + t.w + 6 + 6);
    const Session::Box forward = hovered_button(back.x + back.w + 2 + 6);
    return forward.w > 20 ? forward.x + forward.w : -1;
  };

  // Eight weeks forward: the titles differ in width, the controls stay put.
  const Session::Box at_start = today();
  ASSERT_GT(at_start.w, 30) << "no Today button in the bar";
  const int forward_x = forward_right(at_start) - 4;
  ASSERT_GT(forward_x, 0) << "no forward button";
  const int back_x = at_start.x + at_start.w + 6 + 6;
  for (int week = 0; week < 8; ++week) {
    s.click(forward_x, kMiddle);
    EXPECT_EQ(today().x, at_start.x) << "the controls moved with the title after step " << week + 1;
  }

  // Two quick clicks on "Weiter", 0.7 s apart and as a double click, go two
  // weeks (one step back is not where they started, two are) and leave the
  // window's size alone.
  const int title_w = at_start.x - 4 - 232;
  for (int ms : {700, 80}) {
    const std::string at = std::to_string(ms) + "ms";
    s.taken(300);
    const fs::path start = s.shot("double_" + at + "_start.png");
    ASSERT_TRUE(double_click_at(forward_x, kMiddle, ms));
    s.taken(1000);
    EXPECT_TRUE(sized()) << "the clicks on Weiter changed the window, " << at;
    s.click(back_x, kMiddle);
    const fs::path one_back = s.shot("double_" + at + "_one_back.png");
    EXPECT_GT(changed(s, start, one_back, 232, kBarY0, title_w, kBarY1 - kBarY0), 50)
        << "two clicks " << at << " apart went one week";
    s.click(back_x, kMiddle);
    const fs::path two_back = s.shot("double_" + at + "_two_back.png");
    EXPECT_LT(changed(s, start, two_back, 232, kBarY0, title_w, kBarY1 - kBarY0), 10)
        << "two clicks " << at << " apart went more than two weeks";
  }
  s.shot("double_weiter.png");

}

}  // namespace
