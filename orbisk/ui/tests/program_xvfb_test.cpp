// The real program on a real X server with a window manager (openbox, which
// carries out maximising), driven with xdotool as a person would: the demo
// inbox shows its unread dots, a click selects and opens a conversation
// (the selected-row fill), a drag on the top bar moves the window and a
// double click there maximises it; and the language over five starts, on
// the sign-in card and in the demo's settings. The screenshots are kept
// under build/test/artefacts/orbisk_ui.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "orbisk/ui/tests/program_session.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/stand_in_browser.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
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
                    "convert '" + a.string() + "' -crop " + crop + " +repage /tmp/.a$$.png && convert '" + b.string() +
                        "' -crop " + crop + " +repage /tmp/.b$$.png && compare -metric AE /tmp/.a$$.png /tmp/.b$$.png "
                        "null: 2>&1; rm -f /tmp/.a$$.png /tmp/.b$$.png"});
  return out ? std::atol(out->c_str()) : -1;
}

TEST(OrbiskProgramOnXvfb, ListSelectionAndTheTopBarMovesAndMaximises) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-program");
  const pid_t wm = spawn({"openbox", "--sm-disable"}, s.env);
  ASSERT_GT(wm, 0);
  ASSERT_TRUE(wait_for_window_manager(x.display)) << "openbox did not start";
  const pid_t program = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(program, 0);

  std::optional<std::string> window = s.wait_for_window("Orbisk");
  ASSERT_TRUE(window) << "no window";
  s.run({"xdotool", "windowmove", *window, "0", "0"});

  // The inbox: conversations with unread dots in the list column.
  auto inbox = s.shot_until("program_inbox.png", [&](const fs::path& p) {
    if (s.count(p, 232, 120, 380, 600, "#FFFDF9") > 50000 && s.count(p, 240, 120, 30, 600, "#2A5F9E") > 20) return true;
    s.run({"xdotool", "windowmove", *window, "0", "0"});  // ignored until the window is mapped
    return false;
  });
  ASSERT_TRUE(inbox) << "the inbox never showed";

  // A click on a conversation selects it (its fill) and opens it. The pinned
  // one: the rows below it move with the time of day ("Heute" or not).
  // Each step of the hand is taken (its window answers) before the next.
  auto answering = [&] { return wait_until_answering(x.display, std::stoul(*window)); };
  s.run({"xdotool", "mousemove", "--window", *window, "480", "175"});
  ASSERT_TRUE(answering());
  s.run({"xdotool", "click", "1"});
  auto selected = s.shot_until("program_selected.png", [&](const fs::path& p) {
    return s.count(p, 232, 100, 380, 700, "#DCE7F3") > 8000 && s.count(p, 640, 100, 780, 200, "#FFFDF9") > 10000;
  });
  EXPECT_TRUE(selected) << "no selected-row fill or open conversation";

  // A drag on an empty part of the top bar moves the window.
  auto before = s.geometry(*window);
  ASSERT_TRUE(before.contains("X"));
  s.run({"xdotool", "mousemove", std::to_string(before["X"] + 760), std::to_string(before["Y"] + 50)});
  ASSERT_TRUE(answering());
  s.run({"xdotool", "mousedown", "1"});
  ASSERT_TRUE(answering());
  for (int step = 1; step <= 6; ++step) {
    s.run({"xdotool", "mousemove", std::to_string(before["X"] + 760 + 20 * step),
           std::to_string(before["Y"] + 50 + 12 * step)});
    ASSERT_TRUE(answering());
  }
  s.run({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(answering());
  // The window manager moves the window; its place follows a moment after.
  auto after = s.geometry(*window);
  for (const auto until = deadline_in(30);
       !(after["X"] > before["X"] + 60 && after["Y"] > before["Y"] + 30) && std::chrono::steady_clock::now() < until;) {
    pause(100);
    after = s.geometry(*window);
  }
  EXPECT_GT(after["X"], before["X"] + 60) << "moved right";
  EXPECT_GT(after["Y"], before["Y"] + 30) << "moved down";
  s.shot("program_moved.png");

  // A double click there maximises the window.
  s.run({"xdotool", "mousemove", std::to_string(after["X"] + 760), std::to_string(after["Y"] + 50)});
  ASSERT_TRUE(answering());
  s.run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  std::map<std::string, int> maximised;
  for (const auto until = deadline_in(30); std::chrono::steady_clock::now() < until;) {
    maximised = s.geometry(*window);
    if (maximised["WIDTH"] >= 1590) break;
    pause(500);
  }
  EXPECT_GE(maximised["WIDTH"], 1590) << "the window fills the screen";
  EXPECT_TRUE(answering());  // its frame at the new size is drawn
  s.shot("program_maximised.png");

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
  kill(wm, SIGTERM);
  wait_for(wm, 10);
}

// A search with another conversation open, as the issue met it: the pinned
// conversation to the building authority open, Ctrl+F, "Stundenzettel",
// Enter, Backspace, all at full speed. No conversation goes to the trash:
// no "Unterhaltung gelöscht" toast, and with the search closed the list
// shows the inbox as before, the open conversation still in its folder.
TEST(OrbiskProgramOnXvfb, BackspaceAfterASearchDeletesNoConversationOutOfSight) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-program");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "search_inbox.png")) << "the inbox never showed";
  const pid_t program = started.program();

  // The pinned conversation, open and lit in the list; the pointer then
  // out of the list, so that no hover light differs between the pictures.
  s.click(480, 175);
  s.run({"xdotool", "mousemove", "1000", "600"});
  s.taken(400);
  auto before = s.shot_until("search_before.png", [&](const fs::path& p) {
    return s.count(p, 232, 100, 380, 200, "#DCE7F3") > 8000 && s.count(p, 640, 100, 780, 200, "#FFFDF9") > 10000;
  });
  ASSERT_TRUE(before) << "the conversation did not open";
  const Picture list_before = read_picture(*before);

  ASSERT_TRUE(keys_fast({"ctrl+f"}, s.env));
  ASSERT_TRUE(type_fast("Stundenzettel\n", s.env));
  ASSERT_TRUE(keys_fast({"BackSpace"}, s.env));
  s.taken(1000);
  // The hits are listed: the list changed.
  auto searched = s.shot_until("search_hits.png", [&](const fs::path& p) {
    return count_changed(list_before, read_picture(p), {232, 100, 612, 700}) > 5000;
  }, 60);
  ASSERT_TRUE(searched) << "no hits";
  // A deletion's toast would stand at the bottom, dark, for seconds.
  const Picture hits = read_picture(*searched);
  EXPECT_LT(count_colour(hits, {420, 780, 1240, 900}, {0x15, 0x26, 0x41}, 3), 500) << "a toast: something was deleted";

  // The search closed (its text emptied), the folder is back as it was.
  ASSERT_TRUE(keys_fast({"ctrl+f", "ctrl+a", "BackSpace"}, s.env));
  s.run({"xdotool", "mousemove", "1000", "600"});
  s.taken(1000);
  auto after = s.shot_until("search_after.png", [&](const fs::path& p) {
    return count_changed(list_before, read_picture(p), {232, 100, 612, 700}) < 5000;
  }, 60);
  ASSERT_TRUE(after) << "the inbox does not show as before the search";
  const Picture list_after = read_picture(*after);
  EXPECT_LT(count_changed(list_before, list_after, {232, 100, 612, 900}), 200) << "a conversation left the inbox";
  EXPECT_GT(count_colour(list_after, {232, 100, 612, 300}, {0xDC, 0xE7, 0xF3}, 3), 8000) << "the open one is still lit";

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
}

// The calendar of the real program, driven with xdotool: each view from
// the top bar's switch, an event drawn on empty time over another one (two
// blocks side by side), an own event with attendees in the editor, an
// invitation, and the now line. Screenshots: calendar_*.png.
TEST(OrbiskProgramOnXvfb, TheCalendarInEveryViewWithTheEditorAndAnInvitation) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "compare", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-program");
  const pid_t wm = spawn({"openbox", "--sm-disable"}, s.env);
  ASSERT_GT(wm, 0);
  ASSERT_TRUE(wait_for_window_manager(x.display)) << "openbox did not start";
  const pid_t program = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(program, 0);
  std::optional<std::string> window = s.wait_for_window("Orbisk");
  ASSERT_TRUE(window) << "no window";
  s.run({"xdotool", "windowmove", *window, "0", "0"});
  auto inbox = s.shot_until("calendar_start.png", [&](const fs::path& p) {
    if (s.count(p, 232, 120, 380, 600, "#FFFDF9") > 50000) return true;
    s.run({"xdotool", "windowmove", *window, "0", "0"});  // ignored until the window is mapped
    return false;
  });
  ASSERT_TRUE(inbox) << "the inbox never showed";
  auto geometry = s.geometry(*window);
  const int right = geometry["WIDTH"];
  ASSERT_GT(right, 1200);
  // Each step of the hand is taken (the window answers) before the next;
  // a dialog's fade in or out ends with the window at rest.
  auto answering = [&] { return wait_until_answering(x.display, std::stoul(*window)); };
  auto settled = [&] { return answering() && screen_at_rest(x.display, 0, 0, right, geometry["HEIGHT"]); };
  // The view switch, from the bar's right end; the page's columns.
  const auto view = [&](int from_right) {
    s.run({"xdotool", "mousemove", std::to_string(right - from_right), "33"});
    EXPECT_TRUE(answering());
    s.run({"xdotool", "click", "1"});
    EXPECT_TRUE(settled());
  };
  const int kDay = 455, kWeek = 301, kMonth = 239, kAgenda = 184;
  const int page_left = 232, hours_top = 56 + 54 + 30;  // today has one all-day event
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int weekday = (local.tm_wday + 6) % 7;
  const float column = float(right - page_left - 64) / 7;
  const auto column_x = [&](int i) { return std::to_string(int(float(page_left + 54) + column * (float(i) + 0.5f))); };
  const auto hour_y = [&](double h) { return std::to_string(int(hours_top + (h - 7.5) * 48)); };
  const auto click = [&](const std::string& px, const std::string& py) {
    s.run({"xdotool", "mousemove", px, py});
    EXPECT_TRUE(answering());
    s.run({"xdotool", "click", "1"});
    EXPECT_TRUE(settled());
  };

  // Ctrl+2: the calendar in the work week. A key a busy server lost before
  // the window had the focus is given again (it only switches to the
  // calendar, which a second press leaves as it is).
  std::optional<fs::path> work_week;
  for (int attempt = 0; attempt < 3 && !work_week; ++attempt) {
    click("100", "20");
    s.run({"xdotool", "key", "ctrl+2"});
    work_week = s.shot_until(
        "calendar_work_week.png",
        [&](const fs::path& p) {
          // The hour lines of the grid, and the mini month's amber today.
          return s.count(p, page_left + 60, hours_top + 20, 600, 500, "#E5DFD2") > 3000 &&
                 s.count(p, 20, 120, 200, 280, "#C8861A") > 100;  // in any of the six weeks
        },
        attempt == 2 ? 120 : 30);
  }
  ASSERT_TRUE(work_week) << "no calendar page";

  // The week; a range drawn from 12:15 up to 10:30 today overlaps the
  // visit at 10:00 and becomes an event.
  view(kWeek);
  s.run({"xdotool", "mousemove", column_x(weekday), hour_y(12.25)});
  ASSERT_TRUE(answering());
  s.run({"xdotool", "mousedown", "1"});
  ASSERT_TRUE(answering());
  for (double h = 12.0; h >= 10.5; h -= 0.25) {
    s.run({"xdotool", "mousemove", column_x(weekday), hour_y(h)});
    ASSERT_TRUE(answering());
  }
  s.run({"xdotool", "mouseup", "1"});
  ASSERT_TRUE(settled());
  s.run({"xdotool", "type", "--delay", "60", "Baustellenrunde"});
  ASSERT_TRUE(settled());
  s.shot("calendar_new_event.png");
  s.run({"xdotool", "key", "ctrl+Return"});
  ASSERT_TRUE(settled());
  auto week = s.shot("calendar_week_blocks.png");

  // An own event with attendees: Monday's Jour fixe at 08:00.
  click(column_x(0), hour_y(8.3));
  auto editor = s.shot_until("calendar_editor.png", [&](const fs::path& p) {
    return s.count(p, 10, 300, 150, 100, "#152641") < 1000;  // the dark column is dimmed
  });
  EXPECT_TRUE(editor) << "the editor did not open";
  s.run({"xdotool", "key", "Escape"});
  ASSERT_TRUE(settled());

  // An invitation: tomorrow's meeting at 14:00.
  std::string today_x, today_y;  // today's circle in the mini month, found on Sundays
  if (weekday == 6) {
    // Sunday: tomorrow is Monday of the next week, picked in the mini month
    // below today's amber circle, six columns to the left.
    auto p = s.shot("calendar_sunday.png");
    auto box = s.run({"convert", p.string(), "-crop", "232x400+0+150", "+repage", "-fill", "black", "+opaque",
                      "#C8861A", "-trim", "-format", "%w %h %X %Y", "info:"});
    ASSERT_TRUE(box);
    int bw = 0, bh = 0, bx = 0, by = 0;
    ASSERT_EQ(std::sscanf(box->c_str(), "%d %d %d %d", &bw, &bh, &bx, &by), 4);
    const float cell = (232.f - 28) / 7;
    today_x = std::to_string(bx + bw / 2), today_y = std::to_string(150 + by + bh / 2);
    click(std::to_string(int(float(bx) + float(bw) / 2 - 6 * cell)), std::to_string(150 + by + bh / 2 + 26));
  }
  click(column_x((weekday + 1) % 7), hour_y(14.75));
  auto invitation = s.shot_until("calendar_invitation.png", [&](const fs::path& p) {
    return s.count(p, 10, 300, 150, 100, "#152641") < 1000;
  });
  EXPECT_TRUE(invitation) << "the invitation did not open";
  s.run({"xdotool", "key", "Escape"});
  ASSERT_TRUE(settled());

  // The now line, scrolled into sight when it is outside the working day;
  // on a Sunday the week shown is the next one until today is picked again.
  if (!today_x.empty()) click(today_x, today_y);
  s.run({"xdotool", "mousemove", column_x(3), hour_y(12)});
  const auto line_seen = [&](const fs::path& p) {
    // The 1.5 px line is blended into two pixel rows at most heights; its
    // dot of radius 4 always has a solid core.
    // Down to the window's bottom: late in the evening the line sits just
    // above it.
    return s.count(p, page_left + 54, hours_top, right - page_left - 70, geometry["HEIGHT"] - hours_top, "#C8861A") > 20;
  };
  std::optional<fs::path> with_line;
  for (int i = 0; i < 40 && !with_line; ++i) {
    auto p = s.shot("calendar_week.png");
    if (line_seen(p)) with_line = p;
    else {
      s.run({"xdotool", "click", local.tm_hour < 8 ? "4" : "5"});
      pause(400);
    }
  }
  EXPECT_TRUE(with_line) << "no now line in the week";

  view(kDay);
  auto day = s.shot("calendar_day.png");
  view(kMonth);
  auto month = s.shot_until("calendar_month.png", [&](const fs::path& p) {
    return s.count(p, page_left, 80, right - page_left, 700, "#E5DFD2") > 5000;  // the cells' lines
  });
  EXPECT_TRUE(month);
  view(kAgenda);
  auto agenda = s.shot("calendar_agenda.png");
  // Each view looks different from the one before.
  const int w = right - page_left, h = 900;
  EXPECT_GT(changed(s, *work_week, week, page_left, 56, w, h), 20000);
  if (with_line) {
    EXPECT_GT(changed(s, *with_line, day, page_left, 56, w, h), 20000);
  }
  if (month) {
    EXPECT_GT(changed(s, day, *month, page_left, 56, w, h), 20000);
    EXPECT_GT(changed(s, *month, agenda, page_left, 56, w, h), 20000);
  }

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
  kill(wm, SIGTERM);
  wait_for(wm, 10);
}

// The language of the real program as a user meets it on the sign-in card:
// the system's at the first start, the system's again at the next start
// (though the first one wrote its language down), and the one picked on
// the card's switch from then on, whatever the system says; the demo
// speaks it too and keeps the one picked in its settings. The switch shows
// the language: the chosen name is in ink, the others grey.
TEST(OrbiskProgramOnXvfb, TheLanguageFollowsTheSystemUntilTheUserPicksOne) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-language");
  const std::vector<std::string> base = s.env;
  struct Box {
    int w = 0, h = 0, x = 0, y = 0;
  };
  // The box around the pixels near `colour` in a rectangle of a screenshot.
  const auto box_of = [&](const fs::path& p, int x0, int y0, int w, int h, const char* colour,
                          const char* fuzz) -> std::optional<Box> {
    auto out = s.run({"convert", p.string(), "-crop",
                      std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x0) + "+" + std::to_string(y0),
                      "+repage", "-fuzz", fuzz, "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque",
                      colour, "-format", "%@", "info:"});
    Box b;
    if (!out || std::sscanf(out->c_str(), "%dx%d+%d+%d", &b.w, &b.h, &b.x, &b.y) != 4 || b.w <= 1) return std::nullopt;
    b.x += x0, b.y += y0;
    return b;
  };
  // The language switch: its four names, of which the chosen one is in ink
  // and the others grey, in the order Deutsch, English, Türkçe, Polski.
  struct Seen {
    Box names;
    int chosen = 0;  // the middle of the inked name
    fs::path shot;
    int segment() const { return std::clamp((chosen - names.x) * 4 / names.w, 0, 3); }
  };
  // `area`: where the switch's track lies, alone of its colour.
  const auto read_switch = [&](const fs::path& p, Box area = {1000, 700, 300, 200}) -> std::optional<Seen> {
    auto track = box_of(p, area.x, area.y, area.w, area.h, "#EEEAE0", "0%");
    if (!track || track->w < 100) return std::nullopt;
    // The chosen segment hides the track where it lies: look a segment's
    // width past both ends.
    const int left = std::max(0, track->x - 90), top = track->y + 2, height = std::max(1, track->h - 4);
    const int width = track->x + track->w + 90 - left;
    auto ink = box_of(p, left, top, width, height, "#152641", "12%");
    auto grey = box_of(p, left, top, width, height, "#7B8697", "6%");
    if (!ink || !grey) return std::nullopt;
    Box names;
    names.x = std::min(ink->x, grey->x);
    names.w = std::max(ink->x + ink->w, grey->x + grey->w) - names.x;
    names.y = track->y, names.h = track->h;
    return Seen{names, ink->x + ink->w / 2, p};
  };
  // The switch once the screen has settled (the card fades in and rises):
  // two screenshots in a row that read alike and show the same texts.
  const auto settled = [&](const std::string& name, const std::function<bool()>& ready,
                           const std::function<std::optional<Seen>(const fs::path&)>& read,
                           int seconds = 120) -> std::optional<Seen> {
    std::optional<Seen> last, seen;
    const fs::path before = s.home / ("before-" + name);
    s.shot_until(name, [&](const fs::path& p) {
      auto now = ready() ? read(p) : std::nullopt;
      const bool same = now && last && now->segment() == last->segment() && now->names.x == last->names.x &&
                        changed(s, before, p, now->names.x - 60, now->names.y - 200, 360, 230) < 30;
      std::error_code ec;
      fs::copy_file(p, before, fs::copy_options::overwrite_existing, ec);
      last = now;
      if (same) seen = now;
      return same;
    }, seconds);
    return seen;
  };
  // A start under these language variables. With `demo`, the switch read is
  // the one of the settings page, opened from the sidebar's button.
  const auto run = [&](const std::string& name, const std::vector<std::string>& vars,
                       const std::function<void(const Seen&)>& then = {}, bool demo = false) -> std::optional<Seen> {
    s.env = base;
    std::erase_if(s.env, [](const std::string& v) {
      for (const char* d : {"LANG=", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "TALVO_SPRACHE="})
        if (v.starts_with(d)) return true;
      return false;
    });
    s.env.insert(s.env.end(), vars.begin(), vars.end());
    const pid_t program = demo ? spawn({kProgram, "--demo"}, s.env) : spawn({kProgram}, s.env);
    EXPECT_GT(program, 0);
    std::optional<Seen> seen;
    if (auto window = s.wait_for_window("Orbisk")) {
      s.run({"xdotool", "windowmove", *window, "0", "0"});
      if (demo) {
        const bool inbox = s.shot_until(name, [&](const fs::path& p) {
          if (s.count(p, 232, 120, 380, 600, "#FFFDF9") > 50000) return true;
          s.run({"xdotool", "windowmove", *window, "0", "0"});
          return false;
        }).has_value();
        EXPECT_TRUE(inbox) << name << ": no inbox";
        if (inbox) s.click(206, 871);  // the settings button
      }
      seen = settled(
          name,
          [&] {
            // Only once the window stands in the screen's corner.
            auto at = s.geometry(*window);
            if (at["X"] == 0 && at["Y"] == 0) return true;
            s.run({"xdotool", "windowmove", *window, "0", "0"});
            return false;
          },
          [&](const fs::path& p) { return demo ? read_switch(p, {420, 55, 480, 195}) : read_switch(p); });
      if (seen && then) then(*seen);
    }
    kill(program, SIGTERM);
    EXPECT_EQ(wait_for(program, 60), 0) << name;
    return seen;
  };
  // A click on a name of the switch, then the pointer out of the way.
  const auto pick = [&](const Seen& v, int index) {
    s.click(v.names.x + v.names.w * (2 * index + 1) / 8, v.names.y + v.names.h / 2);
    s.run({"xdotool", "mousemove", "5", "5"});
  };

  auto first = run("language_first_start.png", {"LANG=de_DE.UTF-8"});
  ASSERT_TRUE(first) << "no sign-in card";
  EXPECT_EQ(first->segment(), 0) << "German from the system";
  const fs::path prefs = s.home / "config" / "Orbisk" / "ui.json";
  std::ifstream written(prefs);
  std::stringstream file;
  file << written.rdbuf();
  EXPECT_NE(file.str().find("\"lang\": \"De\""), std::string::npos) << "the first start writes it down";

  std::optional<Seen> picked;
  auto second = run("language_system_english.png", {"LANG=en_US.UTF-8"}, [&](const Seen& v) {
    // Polski, the last name, picked on the card.
    pick(v, 3);
    picked = settled("language_picked_polish.png", [] { return true; }, [&](const fs::path& p) {
      auto now = read_switch(p);
      return now && now->segment() == 3 ? now : std::nullopt;
    }, 60);
  });
  ASSERT_TRUE(second);
  EXPECT_EQ(second->segment(), 1) << "English from the system at the next start";
  ASSERT_TRUE(picked && picked->segment() == 3) << "the switch did not move to Polski";

  auto third = run("language_kept_polish.png", {"LANG=en_US.UTF-8", "TALVO_SPRACHE=de"});
  ASSERT_TRUE(third);
  EXPECT_EQ(third->segment(), 3) << "the picked language stays";
  // And the card speaks it: its texts, above the switch, are those of the
  // picked card.
  const auto texts_changed = [&](const Seen& a, const Seen& b) {
    return changed(s, a.shot, b.shot, a.names.x, a.names.y - 200, 300, 190);
  };
  EXPECT_LT(texts_changed(*picked, *third), 200);
  EXPECT_GT(texts_changed(*second, *third), 500);

  // The demo keeps no preferences but speaks the picked language, and keeps
  // a language picked in its settings.
  std::optional<Seen> english;
  auto demo = run("language_demo_polish.png", {"LANG=de_DE.UTF-8"}, [&](const Seen& v) {
    pick(v, 1);
    english = settled("language_demo_picked_english.png", [] { return true; }, [&](const fs::path& p) {
      auto now = read_switch(p, {420, 55, 480, 195});
      return now && now->segment() == 1 ? now : std::nullopt;
    }, 60);
  }, true);
  ASSERT_TRUE(demo) << "no settings page in the demo";
  EXPECT_EQ(demo->segment(), 3) << "the demo speaks the picked language";
  ASSERT_TRUE(english && english->segment() == 1) << "the settings' switch did not move to English";
  auto again = run("language_demo_kept_english.png", {"LANG=de_DE.UTF-8"}, {}, true);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->segment(), 1) << "the demo remembers the language picked in its settings";
}

// The program of session `s` on the fake service, in German.
void on_service(Session& s, const talvo_konto::test::FakeTalvo& fake) {
  std::erase_if(s.env, [](const std::string& v) { return v.starts_with("TALVO_SERVER=") || v.starts_with("TALVO_SPRACHE="); });
  s.env.push_back("TALVO_SERVER=" + fake.base());
  s.env.push_back("TALVO_SPRACHE=de");
}

// Signed out, on the fake Talvo service: the sign-in card's address, then a
// sign-in whose ticket the service refuses. The browser's page says that
// Orbisk completes the sign-in, not that it succeeded, and the card says
// why it failed (its notice box).
TEST(OrbiskProgramOnXvfb, ARefusedSignInSaysWhyOnTheSignInCard) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "python3", "curl"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-sign-in");
  talvo_konto::test::FakeTalvo fake;
  talvo_konto::test::refuse_tickets(fake);
  talvo_konto::test::StandInBrowser browser;
  on_service(s, fake);
  s.env = browser.on_path(s.env);
  Started started;
  const pid_t program = spawn({kProgram}, s.env);
  ASSERT_GT(program, 0);
  started.pids.push_back(program);
  std::optional<std::string> window = s.wait_for_window("Orbisk");
  ASSERT_TRUE(window) << "no window";
  auto card = s.shot_until("sign_in_card.png", [&](const fs::path& p) {
    auto at = s.geometry(*window);
    if (at["X"] == 0 && at["Y"] == 0) return s.count(p, 400, 200, 800, 600, "#FFFDF9") > 50000;
    s.run({"xdotool", "windowmove", *window, "0", "0"});
    return false;
  });
  ASSERT_TRUE(card) << "no sign-in card";
  // The address field has the keys.
  s.run({"xdotool", "mousemove", "700", "500"});
  s.taken(300);
  ASSERT_TRUE(type_fast("anna@firma.example", s.env));
  ASSERT_TRUE(keys_fast({"Return"}, s.env));

  for (const auto until = deadline_in(90); !browser.page() && std::chrono::steady_clock::now() < until;) pause(200);
  ASSERT_TRUE(browser.page()) << "the browser's page got no answer";
  EXPECT_NE(browser.page()->find("<title>Anmeldung wird abgeschlossen</title>"), std::string::npos) << *browser.page();
  EXPECT_NE(browser.page()->find("Die Anmeldung wird in Orbisk abgeschlossen."), std::string::npos) << *browser.page();
  EXPECT_EQ(browser.page()->find("verbunden"), std::string::npos) << *browser.page();

  // The card's notice box, its warm fill under the red words.
  EXPECT_TRUE(s.shot_until("sign_in_refused.png", [&](const fs::path& p) {
    return s.count(p, 400, 200, 800, 700, "#F6E9E4") > 2000;
  }, 90)) << "no notice on the card";
  int redeemed = 0;
  for (const auto& r : fake.requests()) redeemed += r.path == "/auth/v1/app-anmeldung/einloesen";
  EXPECT_EQ(redeemed, 1);
}

// The program of session `s` signed in as Anna Berg on the fake service.
void signed_in_on(Session& s, const talvo_konto::test::FakeTalvo& fake) {
  const fs::path konto = s.home / "config";
  const talvo_konto::StoredSignIn record{"u1", "anna@firma.example", "Anna Berg", "TOKEN-1", "R-1",
                                         talvo_konto::unix_now() + 36000};
  ASSERT_TRUE(talvo_konto::FileSecretStore(konto).save(fake.base(), record));
  ASSERT_TRUE(talvo_konto::write_known_accounts(konto, fake.base(),
                                                talvo_konto::KnownAccount{record.user_id, record.email, record.name}));
  on_service(s, fake);
}

// No calendars and no events: the calendar the program loads at its start
// is empty rather than missing, which would put an error toast over the
// pane's lower edge.
void serve_no_calendar(talvo_konto::test::FakeTalvo& fake) {
  fake.answer("GET", "/api/kalender", 200, R"({"kalender":[]})");
  fake.answer("GET", "/api/kalender/termine", 200, R"({"termine":[]})");
}

// A mail service of the test's own, signed in: one conversation of one
// mail, "Protokoll der Nacht" unless another `subject` is given, whose body
// is `body` ({"text": ...} or with "html"); the program of session `s` goes
// to it.
void serve_one_mail(Session& s, talvo_konto::test::FakeTalvo& fake, const nlohmann::json& body,
                    const std::string& subject = "Protokoll der Nacht") {
  using nlohmann::json;
  const json sender = {{"name", "Ben Ott"}, {"adresse", "ben@firma.example"}};
  fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
  fake.answer("GET", "/api/mail/start", 200,
              json{{"ich", {{"id", "u1"}, {"name", "Anna Berg"}, {"email", "anna@firma.example"}}},
                   {"postfaecher", json::array({{{"id", "m1"},
                                                 {"adresse", "anna@firma.example"},
                                                 {"ordner", json::array({{{"rolle", "eingang"}, {"name", "Posteingang"},
                                                                          {"gesamt", 1}}})}}})}}
                  .dump());
  fake.answer("GET", "/api/mail/postfaecher/m1/faeden", 200,
              json{{"faeden", json::array({{{"id", "c1"}, {"betreff", subject}, {"vorschau", "Zeile 0"},
                                             {"am", "2026-12-30T09:00:00Z"}, {"von", sender}}})}}
                  .dump());
  fake.answer("GET", "/api/mail/postfaecher/m1/faeden/c1", 200,
              json{{"nachrichten", json::array({{{"id", "n1"}, {"faden_id", "c1"}, {"postfach_id", "m1"},
                                                 {"rolle", "eingang"}, {"betreff", subject},
                                                 {"vorschau", "Zeile 0"}, {"am", "2026-12-30T09:00:00Z"},
                                                 {"von", sender}, {"gelesen", true}}})}}
                  .dump());
  fake.answer("GET", "/api/mail/nachrichten/n1/inhalt", 200, body.dump());
  serve_no_calendar(fake);
  signed_in_on(s, fake);
}

// The program on the service of serve_one_mail, its window at the top left
// with the conversation in the list; none when it did not get there.
std::optional<std::string> start_on_one_mail(Session& s, Started& started, const std::string& shot) {
  const pid_t program = spawn({kProgram}, s.env);
  if (program <= 0) return std::nullopt;
  started.pids.push_back(program);
  std::optional<std::string> window = s.wait_for_window("Orbisk");
  if (!window) return std::nullopt;
  const bool listed = s.shot_until(shot, [&](const fs::path& p) {
    auto at = s.geometry(*window);
    if (at["X"] != 0 || at["Y"] != 0) {
      s.run({"xdotool", "windowmove", *window, "0", "0"});
      return false;
    }
    return s.ink_box(p, 240, 140, 360, 70).w > 100;  // the sender's and subject's ink
  }).has_value();
  if (!listed) return std::nullopt;
  s.taken(500);
  return window;
}

// Waits until the program asked for the mail's body.
bool body_asked(talvo_konto::test::FakeTalvo& fake) {
  for (const auto until = deadline_in(90); std::chrono::steady_clock::now() < until;) {
    for (const auto& r : fake.requests())
      if (r.path == "/api/mail/nachrichten/n1/inhalt") return true;
    pause(100);
  }
  return false;
}

// Signed in against a mail service of the test's own: a conversation whose
// mail holds 6.7 MB of text (a log without a blank line). While it is opened,
// its body read and shown, the window answers as it answers at rest,
// measured in the same run (gui::testing::Answering); then the body shows.
TEST(OrbiskProgramOnXvfb, AMailOfMegabytesLeavesTheWindowAnswering) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "python3", "curl"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-big-mail");
  talvo_konto::test::FakeTalvo fake;
  std::string text;
  for (int i = 0; text.size() < 6'700'000; ++i) text += "Zeile " + std::to_string(i) + " des Protokolls der Nacht\n";
  ASSERT_NO_FATAL_FAILURE(serve_one_mail(s, fake, {{"text", text}}));
  Started started;
  std::optional<std::string> window = start_on_one_mail(s, started, "big_mail_list.png");
  ASSERT_TRUE(window) << "no conversation in the list";

  PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(*window)));
  s.run({"xdotool", "mousemove", "420", "175", "click", "1"});
  ASSERT_TRUE(body_asked(fake));
  // The body travels, is read and shown within these seconds.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
       std::chrono::steady_clock::now() < until;) {
    ASSERT_TRUE(answering.answers(std::stoul(*window), 2.0)) << answering.said();
    pause(200);
  }
  EXPECT_TRUE(s.shot_until("big_mail_open.png", [&](const fs::path& p) {
    return s.ink_box(p, 640, 250, 900, 600).h > 400;  // lines of the body, down the pane
  }, 60)) << "the body does not show";
}

// A mail of 2 MB (10,000 paragraphs, the last one marked in magenta), opened
// and clicked into: Page Down moves it on, Ctrl+End shows its last
// paragraph, Home its start again. The scroll bar's grip lies clear of the
// window's resize border, wide enough to take; dragged by hand it scrolls
// the mail and leaves the window's size alone. Screenshots: keys_mail_*.png.
TEST(OrbiskProgramOnXvfb, TheKeysAndTheScrollBarReachTheEndOfAMailOfTwoMegabytes) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox", "python3", "curl"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-keys-mail");
  talvo_konto::test::FakeTalvo fake;
  std::string html;
  for (int i = 0; i < 10'000; ++i)
    html += "<p>Absatz " + std::to_string(i) + " des Protokolls: Messwerte der Nacht, Pumpe " + std::to_string(i % 7) +
            " lief ohne Störung, Druck im Rahmen, Temperatur im Rahmen, Durchfluss wie erwartet, Füllstand wie am Vortag, Ventile geprüft, nichts zu tun.</p>\n";
  html += "<p><span style=\"background-color:#ff00ff\">Ende des Protokolls</span></p>";
  ASSERT_GT(html.size(), 2'000'000u);
  ASSERT_NO_FATAL_FAILURE(serve_one_mail(s, fake, {{"html", html}}));
  Started started;
  ASSERT_TRUE(start_window_manager(s, x, started)) << "openbox did not start";
  std::optional<std::string> window = start_on_one_mail(s, started, "keys_mail_list.png");
  ASSERT_TRUE(window) << "no conversation in the list";
  const auto g = s.geometry(*window);
  const int right = g.at("WIDTH"), bottom = g.at("HEIGHT");
  const Area pane{660, 100, right - 30, bottom - 10};
  const auto marked = [&](const fs::path& p) { return s.count(p, 660, 100, right - 690, bottom - 110, "#FF00FF"); };

  s.click(420, 175);
  ASSERT_TRUE(body_asked(fake));
  s.run({"xdotool", "mousemove", "1000", "500"});
  auto top = s.shot_until("keys_mail_top.png", [&](const fs::path& p) {
    return s.ink_box(p, 660, 400, right - 720, 350).h > 300;  // paragraphs down the card
  }, 90);
  ASSERT_TRUE(top) << "the body does not show";
  EXPECT_EQ(marked(*top), 0) << "the end shows at the start";
  const Picture at_top = read_picture(*top);

  s.click(1000, 500);  // into the body
  ASSERT_TRUE(keys_fast({"Next"}, s.env));
  auto paged = s.shot_until("keys_mail_paged.png", [&](const fs::path& p) {
    return count_changed(at_top, read_picture(p), pane) > 5000;
  }, 60);
  EXPECT_TRUE(paged) << "Page Down did not move the mail";

  ASSERT_TRUE(keys_fast({"ctrl+End"}, s.env));
  auto end = s.shot_until("keys_mail_end.png", [&](const fs::path& p) { return marked(p) > 300; }, 60);
  ASSERT_TRUE(end) << "Ctrl+End does not show the last paragraph";

  ASSERT_TRUE(keys_fast({"Home"}, s.env));
  auto home = s.shot_until("keys_mail_home.png", [&](const fs::path& p) {
    return marked(p) == 0 && count_changed(at_top, read_picture(p), pane) < 2000;
  }, 60);
  EXPECT_TRUE(home) << "Home does not show the start again";

  // The grip: inside the window, past its resize border, wider than a line.
  auto grip = s.mask(*end, right - 60, 100, 60, bottom - 100, "#BFC2C6", "%@");
  int gw = 0, gh = 0, gx = 0, gy = 0;
  ASSERT_TRUE(grip && std::sscanf(grip->c_str(), "%dx%d+%d+%d", &gw, &gh, &gx, &gy) == 4 && gw > 0) << "no scroll bar";
  gx += right - 60;
  gy += 100;
  EXPECT_LE(gx + gw, right - 6) << "the grip lies in the window's resize border";
  EXPECT_GE(gw, 6) << "the grip is too thin to take";

  // Dragged up by hand from the end: the mail moves, the window keeps its size.
  const Picture at_end = read_picture(*end);
  ASSERT_TRUE(keys_fast({"ctrl+End"}, s.env));
  s.shot_until("keys_mail_end_again.png", [&](const fs::path& p) { return marked(p) > 300; }, 60);
  const std::string grip_x = std::to_string(gx + gw / 2);
  s.run({"xdotool", "mousemove", grip_x, std::to_string(gy + gh / 2)});
  s.taken(200);
  s.run({"xdotool", "mousedown", "1"});
  s.taken(200);
  s.run({"xdotool", "mousemove", grip_x, std::to_string(gy + gh / 2 - 200)});
  s.taken(200);
  s.run({"xdotool", "mouseup", "1"});
  s.run({"xdotool", "mousemove", "1000", "500"});
  auto dragged = s.shot_until("keys_mail_dragged.png", [&](const fs::path& p) {
    return marked(p) == 0 && count_changed(at_end, read_picture(p), pane) > 5000;
  }, 60);
  EXPECT_TRUE(dragged) << "dragging the grip did not move the mail";
  EXPECT_EQ(s.geometry(*window)["WIDTH"], right) << "the drag resized the window";
}

// A mail of more short paragraphs than the reader holds (a log pasted into a
// mail, each line apart): clicked into and taken to its end with Ctrl+End,
// the reading pane says below the last paragraph it shows that the message
// is cut, in the notice's warm fill, with body text right above it.
TEST(OrbiskProgramOnXvfb, AMailTooLongToHoldSaysSoBelowItsLastParagraph) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox", "python3", "curl"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-cut-mail");
  talvo_konto::test::FakeTalvo fake;
  std::string text;
  for (int i = 0; i < 20'500; ++i) text += "Absatz " + std::to_string(i) + "\n\n";
  ASSERT_NO_FATAL_FAILURE(serve_one_mail(s, fake, {{"text", text}}));
  Started started;
  ASSERT_TRUE(start_window_manager(s, x, started)) << "openbox did not start";
  std::optional<std::string> window = start_on_one_mail(s, started, "cut_mail_list.png");
  ASSERT_TRUE(window) << "no conversation in the list";

  const auto g = s.geometry(*window);
  const int right = g.at("WIDTH"), bottom = g.at("HEIGHT");
  // The reading pane, right of the list, and a box's size in a screenshot.
  const int px = 640, py = 100, pw = right - px, ph = bottom - py;
  const auto box_of = [&](const fs::path& p, const std::string& colour) {
    Session::Box b;
    auto out = s.mask(p, px, py, pw, ph, colour, "%@");
    if (!out || std::sscanf(out->c_str(), "%dx%d+%d+%d", &b.w, &b.h, &b.x, &b.y) != 4) return Session::Box{};
    b.x += px, b.y += py;
    return b;
  };

  s.click(420, 175);
  ASSERT_TRUE(body_asked(fake));
  auto open = s.shot_until("cut_mail_open.png", [&](const fs::path& p) {
    return s.ink_box(p, 660, 400, right - 720, 350).h > 300;  // paragraphs down the card
  }, 60);
  ASSERT_TRUE(open) << "the body does not show";
  // The message's card, the control for the notice's width.
  const Session::Box card = box_of(*open, "#FFFDF9");
  ASSERT_GT(card.w, 300) << "no message card";
  s.click(1000, 500);  // into the body
  ASSERT_TRUE(keys_fast({"ctrl+End"}, s.env));
  s.run({"xdotool", "mousemove", "1000", "500"});
  const std::string fill = "#F8EFDE";  // the notice's; nothing else in this pane has it
  auto end = s.shot_until("cut_mail_end.png", [&](const fs::path& p) { return s.count(p, px, py, pw, ph, fill) > 5000; },
                          60);
  ASSERT_TRUE(end) << "no notice at the end of the body";
  const Session::Box notice = box_of(*end, fill);
  EXPECT_GT(notice.w, card.w * 3 / 4) << "the notice spans the body's width";
  EXPECT_GE(notice.x, card.x) << "the notice lies in the card";
  EXPECT_LE(notice.x + notice.w, card.x + card.w) << "the notice lies in the card";
  EXPECT_GT(s.ink_box(*end, notice.x, notice.y - 60, notice.w, 56).h, 8) << "no paragraph right above the notice";
}

// The account's configuration and the start data of Anna's mailbox: the
// inbox and the drafts folder, which holds `drafts` mails.
void serve_start_with_drafts(talvo_konto::test::FakeTalvo& fake, int drafts) {
  using nlohmann::json;
  fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
  fake.answer("GET", "/api/mail/start", 200,
              json{{"ich", {{"id", "u1"}, {"name", "Anna Berg"}, {"email", "anna@firma.example"}}},
                   {"postfaecher", json::array({{{"id", "m1"},
                                                 {"adresse", "anna@firma.example"},
                                                 {"ordner", json::array({{{"rolle", "eingang"}, {"name", "Posteingang"}},
                                                                         {{"rolle", "entwuerfe"}, {"name", "Entwürfe"},
                                                                          {"gesamt", drafts}}})}}})}}
                  .dump());
  serve_no_calendar(fake);
}

// The service's side of the drafts test: the start data with an inbox and
// the drafts folder, which holds one draft "d1" whose copy on the service is
// `served` (the service's draft form, which carries no "id"); saves of it
// answered with `put_status`, and when taken, the service's copy from then on.
void serve_drafts(talvo_konto::test::FakeTalvo& fake, const nlohmann::json& served, int put_status) {
  using nlohmann::json;
  serve_start_with_drafts(fake, 1);
  fake.route("GET", "/api/mail/postfaecher/m1/faeden",
             json::array({{{"status", 200}, {"body", json{{"faeden", json::array()}}.dump()}}}), "ordner=eingang");
  fake.route("GET", "/api/mail/postfaecher/m1/faeden",
             json::array({{{"status", 200},
                           {"body", json{{"faeden", json::array({{{"id", "c1"}, {"betreff", "Angebot Dach"},
                                                                  {"vorschau", "Alt"}, {"entwurf_id", "d1"},
                                                                  {"am", "2026-12-30T09:00:00Z"}}})}}
                                        .dump()}}}),
             "ordner=entwuerfe");
  // The service keeps what a save it takes brings, and gives that back.
  fake.route("GET", "/api/mail/entwuerfe/d1", json::array({{{"status", 200}, {"body", served.dump()}, {"kept", true}}}));
  fake.route("PUT", "/api/mail/entwuerfe/d1",
             json::array({put_status == 200 ? json{{"status", 200}, {"body", "{}"}, {"keep", true}}
                                            : json{{"status", put_status},
                                                   {"body", R"({"error":"Talvo ist gerade nicht verfügbar."})"}}}));
}

// The texts of the saves of d1 the service got so far, in order.
std::vector<std::string> saved_texts(talvo_konto::test::FakeTalvo& fake) {
  std::vector<std::string> out;
  for (const auto& r : fake.requests())
    if (r.method == "PUT" && r.path == "/api/mail/entwuerfe/d1")
      out.push_back(nlohmann::json::parse(r.body, nullptr, false).value("text", std::string("(no text)")));
  return out;
}

// A draft written while the service cannot take it: its saves fail, the card
// is closed, the service comes back (its copy still the older one), the draft
// is opened again from "Entwürfe" and written on; every typed word is on the
// service afterwards. Screenshots: drafts_*.png.
TEST(OrbiskProgramOnXvfb, ADraftWrittenWhileItsSavesFailKeepsEveryWord) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox", "python3", "curl"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-drafts");
  talvo_konto::test::FakeTalvo fake;
  const nlohmann::json older = {{"postfach_id", "m1"}, {"von", "anna@firma.example"},
                                {"an", nlohmann::json::array({{{"adresse", "ben@firma.example"}}})},
                                {"betreff", "Angebot Dach"}, {"text", "Alt"}};
  serve_drafts(fake, older, 503);
  ASSERT_NO_FATAL_FAILURE(signed_in_on(s, fake));
  Started started;
  ASSERT_TRUE(start_window_manager(s, x, started)) << "openbox did not start";
  const pid_t program = spawn({kProgram}, s.env);
  ASSERT_GT(program, 0);
  started.pids.push_back(program);
  std::optional<std::string> window = s.wait_for_window("Orbisk");
  ASSERT_TRUE(window) << "no window";
  ASSERT_TRUE(s.shot_until("drafts_start.png", [&](const fs::path& p) {
    auto at = s.geometry(*window);
    if (at["X"] != 0 || at["Y"] != 0) {
      s.run({"xdotool", "windowmove", *window, "0", "0"});
      return false;
    }
    return s.ink_box(p, 20, 250, 180, 60).w > 60;  // the mailbox's folders in the sidebar
  }, 120)) << "no folders in the sidebar";

  // "Entwürfe", the draft in its list, its card.
  const auto open_draft = [&](const std::string& shot) {
    s.click(80, 262);
    s.shot_until(shot + "_list.png", [&](const fs::path& p) { return s.ink_box(p, 240, 140, 360, 70).w > 100; }, 60);
    s.click(420, 175);
    return s.shot_until(shot + ".png", [&](const fs::path& p) {
      return s.count(p, 640, 100, 800, 700, "#FFFDF9") > 300000;  // the card
    }, 60);
  };
  const auto saves_reach = [&](std::size_t n) {
    return wait_until([&] { return saved_texts(fake).size() >= n; }, 60);
  };
  const auto write = [&](const std::string& words) {
    s.click(1000, 600);  // into the body, below its text
    s.run({"xdotool", "key", "ctrl+End"});
    s.type(words);
  };
  ASSERT_TRUE(open_draft("drafts_first")) << "the draft's card does not show";
  write(" eins zwei");
  ASSERT_TRUE(saves_reach(1)) << "the draft was never saved";
  s.click(1383, 99);  // closed, keeping the draft
  ASSERT_TRUE(saves_reach(2)) << "closing did not save the draft";
  s.shot("drafts_closed.png");

  // The service answers again; its copy is still the older one.
  fake.reset();
  serve_drafts(fake, older, 200);
  ASSERT_TRUE(open_draft("drafts_again")) << "the draft's card does not show again";
  write(" drei");
  // Every word typed, in the last save the service got.
  std::vector<std::string> texts;
  const bool all = wait_until([&] {
    texts = saved_texts(fake);
    return !texts.empty() && texts.back().find("drei") != std::string::npos;
  }, 60);
  s.shot("drafts_saved.png");
  ASSERT_TRUE(all) << "no save with the last word";
  EXPECT_EQ(texts.back(), "Alt eins zwei drei");
}

// The service's side of a new mail: the start data with the inbox and the
// drafts folder, both empty; every save of a draft answered with `put`.
void serve_new_mail(talvo_konto::test::FakeTalvo& fake, const nlohmann::json& put) {
  using nlohmann::json;
  serve_start_with_drafts(fake, 0);
  fake.answer("GET", "/api/mail/postfaecher/m1/faeden", 200, json{{"faeden", json::array()}}.dump());
  fake.route("PUT", "/api/mail/entwuerfe/*", json::array({put}));
}

// The drafts the service took so far (their saves answered 200), as
// "subject: text".
std::vector<std::string> drafts_taken(talvo_konto::test::FakeTalvo& fake) {
  std::vector<std::string> out;
  for (const auto& r : fake.requests()) {
    if (r.method != "PUT" || !r.path.starts_with("/api/mail/entwuerfe/")) continue;
    const auto d = nlohmann::json::parse(r.body, nullptr, false);
    out.push_back(d.value("betreff", std::string()) + ": " + d.value("text", std::string()));
  }
  return out;
}

// The window of the program `pid` (titled "Orbisk"), within two minutes.
std::optional<std::string> window_of(Session& s, pid_t pid) {
  for (const auto until = deadline_in(120); std::chrono::steady_clock::now() < until;) {
    auto found = s.run({"xdotool", "search", "--all", "--pid", std::to_string(pid), "--name", "^Orbisk$"});
    if (found && !found->empty()) return found->substr(0, found->find('\n'));
    pause(500);
  }
  return std::nullopt;
}

// The program `pid` signed in, its window in the screen's corner and in
// front, the mailbox's folders in its sidebar (the picture kept as `shot`).
std::optional<std::string> start_signed_in(Session& s, Started& started, const std::string& shot) {
  const pid_t program = spawn({kProgram}, s.env);
  if (program <= 0) return std::nullopt;
  started.pids.push_back(program);
  std::optional<std::string> window = window_of(s, program);
  if (!window) return std::nullopt;
  s.window = *window;
  const bool shown = s.shot_until(shot, [&](const fs::path& p) {
    auto at = s.geometry(*window);
    if (at["X"] != 0 || at["Y"] != 0) {
      s.run({"xdotool", "windowmove", *window, "0", "0"});
      return false;
    }
    return s.ink_box(p, 20, 250, 180, 60).w > 60;  // the folders
  }, 120).has_value();
  return shown ? window : std::nullopt;
}

// The window `w` in front, taking the keys.
void to_front(Session& s, const std::string& w) {
  s.run({"xdotool", "windowactivate", "--sync", w});
  s.window = w;
  s.taken(300);
}

// "Neue E-Mail" in the window in front, then a recipient, a subject and a
// body typed as a person does (Tab from field to field); true once the card
// shows (the picture kept as `shot`).
bool write_new_mail(Session& s, const std::string& subject, const std::string& text, const std::string& shot) {
  s.click(86, 159);
  if (!s.shot_until(shot, [&](const fs::path& p) { return s.count(p, 640, 100, 800, 700, "#FFFDF9") > 300000; }, 60))
    return false;
  s.type("ben@firma.example\t\t" + subject + "\t" + text);
  return true;
}

// Closes the program of window `w` as a person does (Alt+F4, which openbox
// turns into the window's close request); its exit code, none when it did
// not end.
std::optional<int> close_program(Session& s, const std::string& w, pid_t program) {
  to_front(s, w);
  s.run({"xdotool", "key", "alt+F4"});
  return wait_for(program, 90);
}

// The local draft files of the session's user.
std::vector<fs::path> local_draft_files(Session& s) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(s.home / "config" / "Orbisk" / "drafts", ec))
    if (e.path().extension() == ".json") out.push_back(e.path());
  return out;
}

// A new mail written while the service does not answer (its saves are held
// 40 s, then answered with an error): the card is closed, then the program,
// whose exit stops waiting after its limit; the service answers again, the
// program starts, and the mail reaches the service. Screenshots:
// hang_*.png.
TEST(OrbiskProgramOnXvfb, AMailWrittenWhileTheServiceHangsReachesItAfterTheNextStart) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox", "python3", "curl"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-hang");
  talvo_konto::test::FakeTalvo fake;
  serve_new_mail(fake, {{"status", 503}, {"delay", 40}, {"body", R"({"error":"Talvo antwortet nicht."})"}});
  ASSERT_NO_FATAL_FAILURE(signed_in_on(s, fake));
  Started started;
  ASSERT_TRUE(start_window_manager(s, x, started)) << "openbox did not start";
  auto window = start_signed_in(s, started, "hang_start.png");
  ASSERT_TRUE(window) << "no folders in the sidebar";
  const pid_t program = started.pids.back();
  ASSERT_TRUE(write_new_mail(s, "Angebot Dach", "Guten Tag, das Angebot folgt.", "hang_card.png"))
      << "no card";
  // Its save reaches the service, which holds it.
  ASSERT_TRUE(wait_until([&] { return !drafts_taken(fake).empty(); }, 60)) << "the draft was never saved";
  s.click(1383, 99);  // closed, keeping the draft
  auto closed = s.shot("hang_closed.png");
  EXPECT_LT(s.count(closed, 640, 100, 800, 700, "#FFFDF9"), 300000) << "the card is still open";
  EXPECT_EQ(close_program(s, *window, program), 0) << "the program did not end";

  // The service answers again and takes what it is given.
  fake.reset();
  serve_new_mail(fake, {{"status", 200}, {"body", "{}"}});
  ASSERT_FALSE(local_draft_files(s).empty()) << "no local draft kept";
  ASSERT_TRUE(start_signed_in(s, started, "hang_restart.png")) << "no folders after the restart";
  std::vector<std::string> taken;
  EXPECT_TRUE(wait_until([&] {
    taken = drafts_taken(fake);
    return !taken.empty();
  }, 60)) << "the mail never reached the service";
  EXPECT_EQ(taken, std::vector<std::string>{"Angebot Dach: Guten Tag, das Angebot folgt."});
  EXPECT_TRUE(wait_until([&] { return local_draft_files(s).empty(); }, 60)) << "the local copy stays";
}

// Two Orbisk processes of one user, the service stopped: a mail written and
// its card closed in each; both programs closed; the service back (at a new
// address), the program starts once more, and both mails reach the
// service. Screenshots: two_*.png.
TEST(OrbiskProgramOnXvfb, TwoProcessesWithTheServiceStoppedKeepBothMails) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox", "python3", "curl"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-two");
  std::optional<talvo_konto::test::FakeTalvo> service;
  service.emplace();
  serve_new_mail(*service, {{"status", 200}, {"body", "{}"}});
  ASSERT_NO_FATAL_FAILURE(signed_in_on(s, *service));
  Started started;
  ASSERT_TRUE(start_window_manager(s, x, started)) << "openbox did not start";
  auto first = start_signed_in(s, started, "two_first.png");
  ASSERT_TRUE(first) << "the first program shows no folders";
  const pid_t first_pid = started.pids.back();
  auto second = start_signed_in(s, started, "two_second.png");
  ASSERT_TRUE(second) << "the second program shows no folders";
  const pid_t second_pid = started.pids.back();
  ASSERT_NE(*first, *second);

  service.reset();  // stopped
  to_front(s, *second);
  ASSERT_TRUE(write_new_mail(s, "Zweites Fenster", "Text aus dem zweiten Fenster.", "two_second_card.png"));
  s.click(1383, 99);
  to_front(s, *first);
  ASSERT_TRUE(write_new_mail(s, "Erstes Fenster", "Text aus dem ersten Fenster.", "two_first_card.png"));
  s.click(1383, 99);
  s.shot("two_closed.png");
  EXPECT_EQ(close_program(s, *first, first_pid), 0) << "the first program did not end";
  EXPECT_EQ(close_program(s, *second, second_pid), 0) << "the second program did not end";

  talvo_konto::test::FakeTalvo back;
  serve_new_mail(back, {{"status", 200}, {"body", "{}"}});
  ASSERT_NO_FATAL_FAILURE(signed_in_on(s, back));
  ASSERT_TRUE(start_signed_in(s, started, "two_restart.png")) << "no folders after the restart";
  std::vector<std::string> taken;
  EXPECT_TRUE(wait_until([&] {
    taken = drafts_taken(back);
    return taken.size() >= 2;
  }, 60)) << "not both mails reached the service";
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<std::string>{"Erstes Fenster: Text aus dem ersten Fenster.",
                                             "Zweites Fenster: Text aus dem zweiten Fenster."}));
  EXPECT_TRUE(wait_until([&] { return local_draft_files(s).empty(); }, 60)) << "the local copies stay";
}

// A mail whose subject has 686 characters, in a window of 1024 x 700: the
// subject takes three rows at most, and the message card with its text
// shows below it. Screenshot: long_subject.png.
TEST(OrbiskProgramOnXvfb, AVeryLongSubjectLeavesTheMessageInSight) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox", "python3", "curl"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-long-subject");
  talvo_konto::test::FakeTalvo fake;
  std::string subject;
  for (int i = 1; subject.size() < 686; ++i) subject += "Punkt " + std::to_string(i) + " der Tagesordnung, ";
  subject.resize(686);
  ASSERT_NO_FATAL_FAILURE(serve_one_mail(s, fake, {{"text", "Guten Morgen,\n\nhier ist das Protokoll.\n\nBen"}}, subject));
  Started started;
  ASSERT_TRUE(start_window_manager(s, x, started)) << "openbox did not start";
  std::optional<std::string> window = start_on_one_mail(s, started, "long_subject_list.png");
  ASSERT_TRUE(window) << "no conversation in the list";
  s.run({"xdotool", "windowsize", *window, "1024", "700"});
  ASSERT_TRUE(wait_until([&] { return s.geometry(*window)["WIDTH"] == 1024; }, 30)) << "the window kept its size";
  s.click(420, 175);
  ASSERT_TRUE(body_asked(fake));
  // The card's fill below the header, and the body's words on it.
  auto open = s.shot_until("long_subject.png", [&](const fs::path& p) {
    return s.count(p, 560, 100, 440, 580, "#FFFDF9") > 60000;
  }, 60);
  ASSERT_TRUE(open) << "the message card is out of sight";
  auto card = s.mask(*open, 560, 100, 440, 580, "#FFFDF9", "%@");
  int cw = 0, ch = 0, cx = 0, cy = 0;
  ASSERT_TRUE(card && std::sscanf(card->c_str(), "%dx%d+%d+%d", &cw, &ch, &cx, &cy) == 4) << card.value_or("");
  EXPECT_LT(100 + cy, 330) << "the subject takes most of the pane";
  EXPECT_GT(s.ink_box(*open, 560 + cx + 20, 100 + cy + 60, cw - 40, 580 - cy - 60).h, 30) << "no text in the card";
}

}  // namespace
