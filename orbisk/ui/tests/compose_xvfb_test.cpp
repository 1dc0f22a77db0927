// The compose window and the settings page of the real program on a real X
// server with a window manager, driven with xdotool as a person would: a
// new mail with two recipients, a styled body, an attachment picked through
// the file dialog (a stand-in dialog program answers with a test file) and
// the no-subject notice, also wrapping in a narrow window; then the settings
// page's six tabs, the connect-mailbox dialog and the rules editor. And a
// subject and body typed as "Grüße 😀" keep the emoji (a small program with
// the real compose window reports what arrived). Screenshots are kept under
// build/test/artefacts/orbisk_ui.

#include <gtest/gtest.h>

#include <cstdio>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "orbisk/ui/font_data.hpp"
#include "orbisk/ui/tests/program_session.hpp"
#include "shared/gui/tests/mixed_line.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_outside_checks.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

using namespace orbisk_ui::test;

bool tools_missing(std::string& which) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) {
      which = tool;
      return true;
    }
  return false;
}

TEST(OrbiskComposeOnXvfb, ComposeWindowAndSettingsOfTheRealProgram) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  // The file dialog: a stand-in that picks one file.
  const fs::path file = s.home / "Angebot Dach 2026.pdf";
  std::ofstream(file, std::ios::binary) << std::string(1'500'000, 'x');
  const fs::path dialog = s.home / "zenity";
  std::ofstream(dialog) << "#!/bin/sh\necho '" << file.string() << "'\n";
  fs::permissions(dialog, fs::perms::owner_all);
  s.env.push_back("QUENLOFT_DIALOGS=" + dialog.string());

  const pid_t wm = spawn({"openbox", "--sm-disable"}, s.env);
  ASSERT_GT(wm, 0);
  ASSERT_TRUE(wait_for_window_manager(x.display)) << "openbox did not start";
  const pid_t program = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(program, 0);
  std::optional<std::string> window = s.wait_for_window("Orbisk");
  ASSERT_TRUE(window) << "no window";
  s.run({"xdotool", "windowmove", *window, "0", "0"});
  ASSERT_TRUE(s.shot_until("compose_inbox.png", [&](const fs::path& p) {
    if (s.count(p, 232, 120, 380, 600, "#FFFDF9") > 50000) return true;
    s.run({"xdotool", "windowmove", *window, "0", "0"});  // ignored until the window is mapped
    return false;
  }, 120)) << "the inbox never showed";

  // A new mail: two recipients as chips, a styled body, an attachment.
  s.click(86, 159);
  s.type("anna@beispiel.de, ");
  s.type("Bernd Maier <B.Maier@Example.ORG>");
  s.click(1000, 420);
  s.type("**Fett** und _kursiv_ und __unterstrichen__ und ~~durch~~");
  s.run({"xdotool", "key", "Return"});
  s.type("> zitiert mit **Sternen**");
  s.run({"xdotool", "key", "Return"});
  s.type("## Eine Zwischenzeile");
  s.run({"xdotool", "key", "Return"});
  s.type("datei_name_v2.pdf bleibt, wie es ist.");
  s.click(900, 244);  // Anhängen
  pause(1500);
  s.click(700, 843);  // Senden without a subject: the notice
  auto compose = s.shot_until("compose_window.png", [&](const fs::path& p) {
    return s.count(p, 700, 150, 700, 50, "#DCE7F3") > 1500 && s.count(p, 620, 180, 800, 120, "#F8EFDE") > 8000;
  });
  EXPECT_TRUE(compose) << "chips and the no-subject notice";
  const long one_row = compose ? s.height_of(*compose, 620, 120, 800, 600, "#F8EFDE") : 40;

  // Narrow, the notice wraps: its box grows taller.
  s.run({"xdotool", "windowsize", *window, "980", "900"});
  auto narrow = s.shot_until("compose_notice_wrapping.png", [&](const fs::path& p) {
    return s.height_of(p, 620, 120, 800, 600, "#F8EFDE") > one_row + 6;
  });
  EXPECT_TRUE(narrow) << "the notice wraps onto further lines";
  s.run({"xdotool", "windowsize", *window, "1440", "900"});
  s.taken(1500);

  // Closed keeping the draft, then the settings page, tab by tab.
  s.click(1383, 99);  // the card's close button
  s.click(206, 871);  // the settings button
  const char* tabs[] = {"general", "signature", "rules", "categories", "absence", "account"};
  for (int i = 0; i < 6; ++i) {
    const int y = 211 + int(35.8 * i);
    s.click(420, y);
    auto tab = s.shot_until(std::string("settings_") + tabs[i] + ".png", [&](const fs::path& p) {
      return s.count(p, 360, y - 14, 160, 28, "#E5EAEE") > 1500;
    });
    EXPECT_TRUE(tab) << tabs[i];
  }

  // The connect dialog: an address, its provider found, a password.
  s.click(623, 477);
  s.click(792, 522);
  s.type(" Jan.Berger@GMX.de ");
  s.click(700, 205);  // out of the field: the provider is looked up
  s.click(792, 560);
  s.type("geheim123");
  auto connect = s.shot_until("settings_connect_dialog.png", [&](const fs::path& p) {
    return s.count(p, 555, 575, 200, 50, "#152641") > 1500;  // "Verbinden" enabled
  });
  EXPECT_TRUE(connect) << "the connect button is enabled";

  // Cancelled, the dialog forgets the password and the page takes its
  // usual height again. Then the rules editor: a new rule with a condition.
  s.click(704, 601);
  s.click(420, 283);
  s.click(598, 298);  // Neue Regel
  s.click(608, 409);  // Bedingung
  s.click(646, 447);  // Absender enthält
  auto rules = s.shot_until("settings_rules_editor.png", [&](const fs::path& p) {
    return s.count(p, 540, 280, 510, 260, "#FFFFFF") > 20000;  // the open rule's white card
  });
  EXPECT_TRUE(rules) << "the open rule's editor";

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
  kill(wm, SIGTERM);
  wait_for(wm, 10);
}

// A mail body with a pasted line of a Hebrew and an Arabic word shows each
// in its reading order, the Arabic letters joined: the line's ink, column
// by column, matches it as HarfBuzz shapes its runs (in the mail face, the
// right-to-left ones in the face the text falls back to), and not as the
// letters lay reversed.
TEST(OrbiskComposeOnXvfb, PastedRightToLeftWordsShowInTheirOwnOrder) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  if (!on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  // The mail face, as a file for the reference glyphs.
  const fs::path latin = s.home / "hanken-latin.ttf";
  for (const orbisk_ui::EmbeddedFont& f : orbisk_ui::embedded_fonts())
    if (f.name == "hanken-latin") std::ofstream(latin, std::ios::binary).write(reinterpret_cast<const char*>(f.bytes.data()),
                                                                               std::streamsize(f.bytes.size()));
  ASSERT_TRUE(fs::exists(latin));
  const pid_t wm = spawn({"openbox", "--sm-disable"}, s.env);
  ASSERT_GT(wm, 0);
  ASSERT_TRUE(wait_for_window_manager(x.display)) << "openbox did not start";
  const pid_t program = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(program, 0);
  std::optional<std::string> window = s.wait_for_window("Orbisk");
  ASSERT_TRUE(window) << "no window";
  s.run({"xdotool", "windowmove", *window, "0", "0"});
  ASSERT_TRUE(s.shot_until("compose_rtl_inbox.png", [&](const fs::path& p) {
    if (s.count(p, 232, 120, 380, 600, "#FFFDF9") > 50000) return true;
    s.run({"xdotool", "windowmove", *window, "0", "0"});  // ignored until the window is mapped
    return false;
  }, 120)) << "the inbox never showed";
  s.click(86, 159);   // a new mail
  s.click(1000, 420);  // its body
  const Picture before = read_picture(s.shot("compose_rtl_empty.png"));
  ASSERT_FALSE(before.empty());
  const fs::path text = s.home / "line.txt";
  std::ofstream(text, std::ios::binary) << mixed_line::kText;
  ASSERT_TRUE(s.run({"xclip", "-selection", "clipboard", "-i", text.string()}));
  s.run({"xdotool", "key", "--clearmodifiers", "ctrl+v"});
  // The pasted line: where the body changed, in its darkest colour.
  std::vector<float> seen;
  auto pasted = [&](const fs::path& file) {
    const Picture p = read_picture(file);
    if (p.empty() || p.width != before.width || p.height != before.height) return false;
    int x0 = p.width, y0 = p.height, x1 = 0, y1 = 0;
    std::array<int, 3> darkest{255, 255, 255};
    for (int y = 240; y < 800; ++y)  // the compose card's body
      for (int px = 640; px < 1410; ++px) {
        const auto a = p.at(px, y), b = before.at(px, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60) continue;
        x0 = std::min(x0, px), y0 = std::min(y0, y), x1 = std::max(x1, px + 1), y1 = std::max(y1, y + 1);
        if (a[0] + a[1] + a[2] < darkest[0] + darkest[1] + darkest[2]) darkest = a;
      }
    if (x1 - x0 < 200) return false;
    seen = mixed_line::line_ink([&](int px, int py) { return p.at(px, py); }, x0 - 3, y0 - 3, x1 + 3, y1 + 3, darkest);
    return seen.size() > 200;
  };
  EXPECT_TRUE(s.shot_until("compose_rtl_pasted.png", pasted)) << "the pasted line never showed";
  const auto want = mixed_line::shape(latin.c_str(), true, true, mixed_line::kFace);
  const auto reversed_glyphs = mixed_line::as_it_was(latin.c_str(), mixed_line::kFace);
  const double right = mixed_line::right_to_left_match(seen, want);
  const double reversed = mixed_line::right_to_left_match(seen, reversed_glyphs);
  std::printf("the line's right-to-left words against HarfBuzz: %.3f as shaped, %.3f reversed\n", right, reversed);
  EXPECT_GT(right, 0.7) << "as shaped: " << right << ", reversed: " << reversed;
  EXPECT_GT(right, reversed + 0.3) << "as shaped: " << right << ", reversed: " << reversed;
  kill(program, SIGKILL);
  wait_for(program, 60);
  kill(wm, SIGTERM);
  wait_for(wm, 10);
}

TEST(OrbiskComposeOnXvfb, SubjectAndBodyKeepTheEmoji) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1280x800x24"));
  Session s(x, "orbisk-compose");
  const fs::path state = s.home / "state.txt";
  const pid_t demo = spawn({ORBISK_COMPOSE_DEMO, state.string()}, s.env);
  ASSERT_GT(demo, 0);
  for (int i = 0; i < 300 && !fs::exists(state.string() + ".ready"); ++i) pause(100);
  ASSERT_TRUE(fs::exists(state.string() + ".ready")) << "the subject never took the focus";
  // Line `line` of the state file (0 the subject, 1 the body).
  const auto line_of = [&](int line) {
    std::ifstream in(state, std::ios::binary);
    std::string text;
    for (int i = 0; i <= line && std::getline(in, text); ++i) {
    }
    return text;
  };
  // xdotool maps a character the keyboard lacks to a spare key for a moment
  // and a loaded machine may look the key up after the map is gone, losing
  // it: each piece is waited for, and typed once more only when nothing of
  // it arrived.
  const auto type_greeting = [&](int line) {
    std::string want;
    for (const auto& [piece, delay] : std::vector<std::pair<std::string, int>>{
             {"Gr", 40}, {"\xC3\xBC", 1500}, {"\xC3\x9F", 1500}, {"e ", 40}, {"\xF0\x9F\x98\x80", 3000}}) {
      const std::string before = want;
      want += piece;
      for (int attempt = 0; attempt < 2 && line_of(line) != want; ++attempt) {
        if (line_of(line) == before) s.type(piece, delay);
        for (int i = 0; i < 100 && line_of(line) != want; ++i) pause(100);
      }
    }
  };
  // A key held while its map lasts must not repeat.
  s.run({"xset", "r", "off"});
  type_greeting(0);
  s.click(900, 420);  // the body
  type_greeting(1);
  auto rc = wait_for(demo, 120);
  ASSERT_TRUE(rc) << "the demo did not finish";
  std::ifstream in(state, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\nGr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\n");
  EXPECT_EQ(*rc, 0);
}


// A new mail typed at one millisecond per key, To, subject and body joined
// by Tab (two after the address): every character lands in its field, in
// order, five times out of five (a fresh compose window each time). The real compose window reports
// its fields in a state file.
TEST(OrbiskComposeOnXvfb, ToSubjectAndBodyTypedAtFullSpeedThroughTab) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1280x800x24"));
  Session s(x, "orbisk-compose");
  static const char* words[] = {"der", "plan", "fuer", "das", "dach", "steht", "morgen", "fest", "und", "kostet",
                                "weniger", "als", "gedacht"};
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path state = s.home / ("tab-" + std::to_string(round) + ".txt");
    const pid_t demo = spawn({ORBISK_COMPOSE_DEMO, state.string(), "--tab"}, s.env);
    ASSERT_GT(demo, 0);
    for (int i = 0; i < 600 && !fs::exists(state.string() + ".ready"); ++i) pause(100);
    ASSERT_TRUE(fs::exists(state.string() + ".ready")) << "To never took the focus";
    const std::string to = "anna.berger" + std::to_string(round) + "@beispiel.de";
    std::string subject = "Angebot " + std::to_string(round) + ":";
    for (int w = 0; w < 8; ++w) subject += std::string(" ") + words[(round + w * 3) % 13];
    std::vector<std::string> lines;
    for (int l = 0; l < 5; ++l) {
      std::string line = "Zeile " + std::to_string(l) + ",";
      for (int w = 0; w < 7; ++w) line += std::string(" ") + words[(round * 2 + l * 5 + w) % 13];
      lines.push_back(line + ".");
    }
    lines.push_back("Ende.");
    std::string body;
    for (const auto& l : lines) body += (body.empty() ? "" : "\n") + l;
    // The first Tab makes the address a chip and stays in To.
    const std::string typed = to + "\t\t" + subject + "\t" + body;
    EXPECT_GE(typed.size(), 300u);
    ASSERT_TRUE(type_fast(typed, s.env));
    auto rc = wait_for(demo, 120);
    std::ifstream in(state, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string want_body = body;
    std::replace(want_body.begin(), want_body.end(), '\n', '|');
    EXPECT_EQ(text.str(), to + " \n" + subject + "\n" + want_body + "\n");
    ASSERT_TRUE(rc) << "the demo did not finish";
    EXPECT_EQ(*rc, 0);
  }
}
// The fields of a new mail typed through Tab and Shift+Tab, with the arrows
// between: 30 ms a key, all at once, and held back behind a stopped
// program, each in a fresh compose window. Every key acts on what the keys
// before it left, so every pace gives the same fields.
TEST(OrbiskComposeOnXvfb, FieldsTypedThroughTabAreTheSameAtAnyPace) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1280x800x24"));
  Session s(x, "orbisk-compose");
  // The first Tab makes the address a chip and stays in To; Tab into a
  // field puts the caret at its end.
  static const struct {
    const char* keys;
    const char* fields;  // To, subject, body
  } scripts[] = {
      {"anna@beispiel.de\t\tBetreff eins\tText im Koerper\nzweite Zeile Ende.",
       "anna@beispiel.de \nBetreff eins\nText im Koerper|zweite Zeile Ende.\n"},
      {"bernd@beispiel.de\t\tAngebot{Left}{Left}X\tDach{shift+Tab}Y\tZ{Home}W{End} Ende.",
       "bernd@beispiel.de \nAngebXotY\nWDachZ Ende.\n"},
  };
  const auto& paces = kKeyPaces;
  for (std::size_t i = 0; i < std::size(scripts); ++i) {
    std::vector<std::string> fields;
    for (std::size_t p = 0; p < std::size(paces); ++p) {
      SCOPED_TRACE(std::string(scripts[i].keys) + ", " + paces[p].name);
      const fs::path state = s.home / ("tempo-" + std::to_string(i) + "-" + std::to_string(p) + ".txt");
      const pid_t demo = spawn({ORBISK_COMPOSE_DEMO, state.string(), "--tab"}, s.env);
      ASSERT_GT(demo, 0);
      for (int t = 0; t < 600 && !fs::exists(state.string() + ".ready"); ++t) pause(100);
      ASSERT_TRUE(fs::exists(state.string() + ".ready")) << "To never took the focus";
      ASSERT_TRUE(send_keys(script_keys(scripts[i].keys), paces[p], demo, s.env));
      const auto rc = wait_for(demo, 120);
      std::ifstream in(state, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      fields.push_back(text.str());
      ASSERT_TRUE(rc) << "the demo did not finish";
      EXPECT_EQ(*rc, 0) << "the body never ended in \"Ende.\": " << fields.back();
    }
    EXPECT_EQ(fields[0], scripts[i].fields) << scripts[i].keys;
    for (std::size_t p = 1; p < fields.size(); ++p)
      EXPECT_EQ(fields[p], fields[0]) << scripts[i].keys << ", " << paces[p].name;
  }
}

// The keys of a user in the compose card of the real program: R, Shift+R
// and F on an open conversation open the answer or the forward without
// typing their letter into it; "kat", Tab, Tab and a subject in a new mail
// take the suggested contact as a chip and type the subject into the
// subject row (the first Tab keeps the typing in To); Escape closes the
// card's "…" menu. Screenshots: compose_keys_*.png.
TEST(OrbiskComposeOnXvfb, ShortcutKeysTabOnASuggestionAndEscapeInTheMenu) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "compose_keys_inbox.png")) << "the inbox never showed";
  const pid_t program = started.program();

  // The card (its navy send button) and its rows: To, the subject and the
  // body's first line.
  const auto card_open = [&](const fs::path& p) { return s.count(p, 655, 825, 90, 30, "#152641") > 1200; };
  const int to_x = 714, to_y = 158, to_w = 680, to_h = 26;
  const int subject_x = 724, subject_y = 197, subject_w = 560, subject_h = 20;
  const int body_x = 650, body_y = 262, body_w = 300, body_h = 30;
  // A caret is a line one or two pixels wide; a letter is wider.
  const auto nothing_typed = [&](const fs::path& p, int x0, int y0, int w, int h) {
    const Session::Box b = s.ink_box(p, x0, y0, w, h);
    return b.w >= 0 && b.w <= 2;
  };
  struct Case {
    const char* key;
    const char* shot;
    bool forward;
  };
  for (const Case& k : {Case{"r", "compose_keys_reply.png", false}, Case{"shift+r", "compose_keys_reply_all.png", false},
                        Case{"f", "compose_keys_forward.png", true}}) {
    SCOPED_TRACE(k.key);
    s.click(480, 175);  // the pinned conversation
    s.run({"xdotool", "key", k.key});
    auto opened = s.shot_until(k.shot, card_open, 60);
    ASSERT_TRUE(opened) << "no compose card";
    pause(1200);  // the letter, where it leaked, arrives with the card's first frames
    const fs::path p = s.shot(k.shot);
    if (k.forward)
      EXPECT_TRUE(nothing_typed(p, to_x, to_y, to_w, to_h)) << "the forward's To field holds the key's letter";
    else
      EXPECT_TRUE(nothing_typed(p, body_x, body_y, body_w, body_h)) << "the reply's body holds the key's letter";
    EXPECT_GT(s.count(p, body_x, body_y, body_w, body_h, "#8B95A7"), 20) << "the body's hint shows: it is empty";
    s.click(1383, 99);  // closed, keeping the draft
  }

  // A new mail: a contact found for "kat", taken with Tab; the second Tab
  // goes on to the subject.
  s.click(86, 159);
  ASSERT_TRUE(s.shot_until("compose_keys_new.png", card_open, 60)) << "no new mail";
  s.type("kat");
  auto offered = s.shot_until("compose_keys_suggestion.png", [&](const fs::path& p) {
    return s.ink_box(p, 760, 196, 300, 20).w > 40;  // the suggestion's name over the subject row
  }, 60);
  ASSERT_TRUE(offered) << "no suggestion for \"kat\"";
  s.run({"xdotool", "key", "Tab"});
  s.taken(600);
  s.run({"xdotool", "key", "Tab"});
  s.taken(600);
  s.type("Angebot");
  auto typed = s.shot_until("compose_keys_subject.png", [&](const fs::path& p) {
    return s.ink_box(p, subject_x, subject_y, subject_w, subject_h).w > 40;
  }, 30);
  EXPECT_TRUE(typed) << "the subject row never showed the typed subject";
  if (typed) {
    EXPECT_GT(s.count(*typed, to_x, to_y, to_w, to_h, "#DCE7F3"), 500) << "the suggestion became a chip";
    EXPECT_GT(s.count(*typed, body_x, body_y, body_w, body_h, "#8B95A7"), 20) << "nothing went into the body";
  }

  // The "…" menu, closed with Escape.
  const int menu_x = 980, menu_y = 267, menu_w = 250, menu_h = 53;
  s.click(988, 244);
  auto menu = s.shot_until("compose_keys_menu.png", [&](const fs::path& p) {
    return s.ink_box(p, menu_x, menu_y, menu_w, menu_h).w > 100;
  }, 30);
  ASSERT_TRUE(menu) << "the menu did not open";
  s.run({"xdotool", "mousemove", "1100", "650"});
  s.taken(400);
  s.run({"xdotool", "key", "Escape"});
  auto closed = s.shot_until("compose_keys_menu_closed.png", [&](const fs::path& p) {
    return nothing_typed(p, menu_x, menu_y, menu_w, menu_h);
  }, 20);
  EXPECT_TRUE(closed) << "Escape did not close the menu";
  s.shot("compose_keys_end.png");

  kill(program, SIGKILL);
  wait_for(program, 60);
}

// The real program on its demo mailbox with a new mail's card open (its
// navy send button shows); screenshots `name`_inbox.png and _new.png.
bool open_new_mail(Session& s, Xvfb& x, Started& started, const std::string& name) {
  if (!start_demo(s, x, started, name + "_inbox.png")) return false;
  s.click(86, 159);
  return s.shot_until(name + "_new.png", [&](const fs::path& p) {
    return s.count(p, 655, 825, 90, 30, "#152641") > 1200;
  }, 60).has_value();
}

// Another program's text of two megabytes, sent in pieces, pasted into a
// new mail's body in the real program: every byte arrives, the keys typed
// right after Ctrl+V land behind it, and the window answers while the
// pieces come.
TEST(OrbiskComposeOnXvfb, TwoMegabytesInPiecesArriveWholeWhileTheWindowAnswers) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  if (!on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  Started started;
  ASSERT_TRUE(open_new_mail(s, x, started, "compose_pieces")) << "no new mail";
  s.click(700, 275);  // the body
  check_paste_in_pieces(x.display, s.window);
  s.shot("compose_pieces_pasted.png");
  kill(started.program(), SIGKILL);
  wait_for(started.program(), 60);
}

// The text the clipboard holds once it is no longer `before`; empty when
// it stays so.
std::string clipboard_after(Session& s, const std::string& before) {
  for (const auto until = deadline_in(30); std::chrono::steady_clock::now() < until;) {
    const std::string now = s.run({"xclip", "-selection", "clipboard", "-o"}).value_or("");
    if (now != before) return now;
    pause(200);
  }
  return {};
}

// The compose card's Send button: a navy fill 60 to 140 px wide (a toast
// is wider, text is no fill) above and below its label, 28 rows from top to
// bottom at least, inside `area`.
std::optional<Area> send_button(const Picture& p, Area area) {
  std::optional<Area> box;
  int rows = 0;
  for (int y = area.y0; y < std::min(area.y1, p.height); ++y) {
    int run = 0, best = 0, end = 0;
    for (int x = area.x0; x < std::min(area.x1, p.width); ++x) {
      const auto c = p.at(x, y);
      if (std::abs(c[0] - 0x15) <= 3 && std::abs(c[1] - 0x26) <= 3 && std::abs(c[2] - 0x41) <= 3) {
        if (++run > best) best = run, end = x + 1;
      } else {
        run = 0;
      }
    }
    if (best < 60 || best > 140) continue;
    if (!box) box = Area{end - best, y, end, y + 1};
    box->y1 = y + 1;
    ++rows;
  }
  if (!box || rows < 16 || box->y1 - box->y0 < 28) return std::nullopt;
  return box;
}


// The issue's way to the wrong body: the demo's draft to the building
// authority opened from the drafts, a line added, sent with Ctrl+Enter and
// its undo time let pass; then Ctrl+N, Tab, Tab, "Dritter Text C", Ctrl+A,
// Ctrl+V and Ctrl+Z four times, all at full speed. The new mail's body is
// read back through the clipboard (an "X" typed after the undos, then
// Ctrl+A, Ctrl+C): only the "X", nothing of the mail sent before.
TEST(OrbiskComposeOnXvfb, UndoInANewMailNeverBringsBackTheMailSentBefore) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  if (!on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "compose_start.png")) << "the inbox never showed";

  // The drafts folder: one row, the rest of the list empty.
  s.click(71, 294);
  ASSERT_TRUE(s.shot_until("compose_undo_drafts.png", [&](const fs::path& p) {
    return s.count(p, 240, 250, 360, 450, "#FFFDF9") > 150000;
  }, 60)) << "no drafts folder";
  s.click(438, 173);
  const auto card_open = [&](const fs::path& p) { return s.count(p, 655, 825, 90, 30, "#152641") > 1200; };
  ASSERT_TRUE(s.shot_until("compose_undo_draft.png", card_open, 60)) << "the draft did not open";
  // The end of the body's second paragraph, a few more words, and away.
  s.click(1380, 319);
  ASSERT_TRUE(type_fast(" Freitag.", s.env));
  s.taken(400);
  ASSERT_TRUE(keys_fast({"ctrl+Return"}, s.env));
  // Sent once its undo time has passed: the drafts folder is empty then.
  ASSERT_TRUE(s.shot_until("compose_undo_sent.png", [&](const fs::path& p) {
    return s.count(p, 240, 120, 360, 100, "#DCE7F3") == 0 && s.count(p, 240, 110, 360, 120, "#D5CDBB") > 50;
  }, 120)) << "the draft was not sent";

  const fs::path pasted = s.home / "pasted.txt";
  std::ofstream(pasted, std::ios::binary) << "eingefuegt";
  ASSERT_TRUE(s.run({"xclip", "-selection", "clipboard", "-i", pasted.string()}));
  ASSERT_TRUE(keys_fast({"ctrl+n"}, s.env));
  ASSERT_TRUE(s.shot_until("compose_undo_new.png", card_open, 60)) << "no new mail";
  ASSERT_TRUE(type_fast("\t\tDritter Text C", s.env));
  ASSERT_TRUE(keys_fast({"ctrl+a", "ctrl+v", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z"}, s.env));
  s.taken(400);
  s.shot("compose_undo_after.png");
  ASSERT_TRUE(type_fast("X", s.env));
  ASSERT_TRUE(keys_fast({"ctrl+a", "ctrl+c"}, s.env));
  const std::string body = clipboard_after(s, "eingefuegt");
  EXPECT_EQ(body, "X") << "the new mail's body after the undos";
  EXPECT_EQ(body.find("Sehr geehrte"), std::string::npos);
}

// 120 To and 250 Cc recipients, pasted as columns of addresses, and twelve
// attachments, in windows of 1024 x 700 and 980 x 600: the recipients'
// and the attachments' chips scroll in rows of their own and the send row
// is in the card, in sight once the card is scrolled where the window is
// too low for it; there a click on Send sends (the card closes).
TEST(OrbiskComposeOnXvfb, SendStaysInReachWithLongRecipientListsAndTwelveAttachments) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  if (!on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  // The file dialog: a stand-in that picks twelve files at once.
  std::string chosen;
  for (int i = 1; i <= 12; ++i) {
    const fs::path file = s.home / ("Angebot Dach " + std::to_string(i) + ".docx");
    std::ofstream(file, std::ios::binary) << std::string(40'000 + 1000 * i, 'x');
    chosen += file.string() + "\n";
  }
  const fs::path dialog = s.home / "zenity";
  std::ofstream(dialog) << "#!/bin/sh\nprintf '%s' '" << chosen << "'\n";
  fs::permissions(dialog, fs::perms::owner_all);
  s.env.push_back("QUENLOFT_DIALOGS=" + dialog.string());
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "compose_long_start.png")) << "the inbox never showed";
  const auto paste_addresses = [&](const std::string& name, int count) {
    const fs::path list = s.home / (name + ".txt");
    std::ofstream out(list, std::ios::binary);
    for (int i = 1; i <= count; ++i) out << name << i << "@beispiel.de\n";
    out.close();
    return s.run({"xclip", "-selection", "clipboard", "-i", list.string()}).has_value() &&
           keys_fast({"ctrl+v"}, s.env);
  };

  // A new mail: the To column, the subject, the Cc column, the files.
  s.click(86, 159);
  ASSERT_TRUE(paste_addresses("an", 120));
  s.taken(400);
  ASSERT_TRUE(type_fast("\tAngebot", s.env));
  s.taken(400);
  s.click(1330, 292);  // Cc/Bcc, at the subject row's end
  s.click(760, 292);   // the Cc field, below the To row's three rows of chips
  ASSERT_TRUE(paste_addresses("cc", 250));
  s.taken(400);
  s.click(893, 485);  // Anhängen
  ASSERT_TRUE(s.shot_until("compose_long_attached.png", [&](const fs::path& p) {
    return s.count(p, 640, 250, 780, 650, "#F4F1EA") > 20000 &&  // the attachments' chips
           s.count(p, 700, 150, 700, 400, "#DCE7F3") > 30000;    // the recipients'
  }, 120)) << "the recipients or the files are not there";
  s.taken(1000);

  const std::string window = s.window;
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1024, 700}, Size{980, 600}}) {
    const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h);
    SCOPED_TRACE(name);
    s.run({"xdotool", "windowsize", window, std::to_string(size.w), std::to_string(size.h)});
    const Area pane{int(size.w * 0.5), 60, size.w, size.h};
    std::optional<Area> send;
    auto shown = s.shot_until("compose_long_" + name + ".png", [&](const fs::path& p) {
      auto g = s.geometry(window);
      if (g["WIDTH"] != size.w || g["HEIGHT"] != size.h) {
        s.run({"xdotool", "windowsize", window, std::to_string(size.w), std::to_string(size.h)});
        return false;
      }
      send = send_button(read_picture(p), pane);
      if (send && send->y1 - send->y0 >= 28) return true;
      // Lower than the window: the wheel over the card's title scrolls it.
      s.run({"xdotool", "mousemove", std::to_string(pane.x0 + 120), "100", "click", "--repeat", "4", "5"});
      s.taken(300);
      return false;
    }, 120);
    ASSERT_TRUE(shown && send) << "Send is not in sight in the " << name << " window";
    EXPECT_LE(send->y1, size.h);
    EXPECT_GE(send->y1 - send->y0, 28) << "the whole button shows";
    if (size.h != 600) continue;
    s.click((send->x0 + send->x1) / 2, (send->y0 + send->y1) / 2);
    // Sent, the card is gone from the reading pane (its toasts count down,
    // so the screen is not waited on to rest).
    EXPECT_TRUE(s.shot_until("compose_long_sent.png", [&](const fs::path& p) {
      return !send_button(read_picture(p), pane);
    }, 60)) << "the click on Send did not send";
  }
}

// Keys typed at the end of a body of 900 KB (pasted): the window answers
// the frames after them as it answered at rest with the same body, measured
// in the same run (gui::testing::Answering); a typed letter costs its line.
TEST(OrbiskComposeOnXvfb, TypingAtTheEndOfALongBodyLeavesTheWindowAnswering) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  if (!on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "compose_long_body_start.png")) << "the inbox never showed";
  const fs::path body = s.home / "body.txt";
  {
    std::ofstream out(body, std::ios::binary);
    std::size_t bytes = 0;
    for (int i = 0; bytes < 900'000; ++i) {
      const std::string line = "Zeile " + std::to_string(i) + " eines langen Berichts über die Baustelle\n";
      out << line;
      bytes += line.size();
    }
  }
  ASSERT_TRUE(s.run({"xclip", "-selection", "clipboard", "-i", body.string()}));
  const auto card_open = [&](const fs::path& p) { return s.count(p, 655, 825, 90, 30, "#152641") > 1200; };
  ASSERT_TRUE(keys_fast({"ctrl+n"}, s.env));
  ASSERT_TRUE(s.shot_until("compose_long_body_new.png", card_open, 60)) << "no new mail";
  ASSERT_TRUE(type_fast("\t\t", s.env));
  ASSERT_TRUE(keys_fast({"ctrl+v"}, s.env));
  s.taken(2000);
  ASSERT_TRUE(wait_until_answering(x.display, std::stoul(s.window)));

  PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(s.window)));
  ASSERT_TRUE(keys_fast({"ctrl+End"}, s.env));
  // A key every 50 ms, as a hand types: each comes in a frame of its own.
  ASSERT_TRUE(s.run({"xdotool", "type", "--delay", "50", "Mit freundlichen Gruessen"}));
  // The first answer may come before the frame that takes the keys; the
  // ones after it wait for those frames.
  // The frames of a typed letter take a few hundredths of a second, each a
  // fraction of the floor; laid out whole, the text took seconds.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(answering.answers(std::stoul(s.window), 0.5)) << answering.said();
  s.shot("compose_long_body_typed.png");
}

// Ctrl+V in the body while the clipboard offers HTML only, as a browser's
// copy of a page may: the HTML's text arrives, read back through the
// clipboard, its list as lines with "- ".
TEST(OrbiskComposeOnXvfb, AClipboardOfHtmlOnlyPastesItsText) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  if (!on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "compose_start.png")) << "the inbox never showed";
  s.click(86, 159);   // a new mail
  s.click(1000, 420);  // its body
  PiecewiseClipboard owner(x.display,
                           "<meta charset=\"utf-8\"><p>Guten Tag,</p><ul><li>Dach</li><li>D\xC3\xA4mmung</li></ul>",
                           16u << 10, "text/html");
  ASSERT_TRUE(owner.owns()) << "the clipboard never offered the page";
  ASSERT_TRUE(keys_fast({"ctrl+v"}, s.env));
  s.taken(400);
  s.shot("compose_html_pasted.png");
  ASSERT_TRUE(keys_fast({"ctrl+a", "ctrl+c"}, s.env));
  EXPECT_EQ(clipboard_after(s, ""), "Guten Tag,\n\n- Dach\n- D\xC3\xA4mmung");
}

// The program held while the hand types into a new mail's subject, clicks
// its body and types on: each key lands in the field that had the caret when
// it was typed. The fields are read back through the clipboard.
TEST(OrbiskComposeOnXvfb, KeysHeldBackWithAClickLandInTheFieldsTheyWereTypedIn) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  if (!on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  Started started;
  ASSERT_TRUE(open_new_mail(s, x, started, "compose_order")) << "no compose card";
  const pid_t program = started.program();
  s.click(900, 207);  // the subject row

  ASSERT_TRUE(in_one_batch(program, [&] {
    return s.run({"xdotool", "type", "--delay", "1", "Abc"}) && s.run({"xdotool", "mousemove", "800", "275"}) &&
           s.run({"xdotool", "click", "1"}) && s.run({"xdotool", "type", "--delay", "1", "Def"});
  }));
  s.taken(600);
  s.shot("compose_order_typed.png");

  // A field's whole text, copied.
  const auto field_text = [&](int fx, int fy) -> std::string {
    s.click(fx, fy);
    s.run({"xdotool", "key", "ctrl+a"});
    s.taken(300);
    s.run({"xdotool", "key", "ctrl+c"});
    s.taken(300);
    return s.run({"xclip", "-o", "-selection", "clipboard"}).value_or("(nothing copied)");
  };
  EXPECT_EQ(field_text(900, 207), "Abc") << "the subject: typed before the click";
  EXPECT_EQ(field_text(800, 275), "Def") << "the body: typed after it";

  kill(program, SIGKILL);
  wait_for(program, 60);
}

// On a German keyboard: Alt+D and Alt+0 add nothing to a new mail's
// subject, AltGr+Q types "@".
TEST(OrbiskComposeOnXvfb, AltChordsTypeNothingWhileAltGrTypes) {
  std::string missing;
  if (tools_missing(missing)) GTEST_SKIP() << missing << " is not installed";
  for (const char* tool : {"xclip", "setxkbmap"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-compose");
  Started started;
  ASSERT_TRUE(open_new_mail(s, x, started, "compose_alt")) << "no compose card";
  const pid_t program = started.program();
  ASSERT_TRUE(s.run({"setxkbmap", "de"}));
  s.click(900, 207);  // the subject row
  ASSERT_TRUE(s.run({"xdotool", "key", "--delay", "60", "a", "alt+d", "alt+0", "ISO_Level3_Shift+q", "b"}));
  s.taken(400);
  s.run({"xdotool", "key", "ctrl+a"});
  s.taken(300);
  s.run({"xdotool", "key", "ctrl+c"});
  s.taken(300);
  EXPECT_EQ(s.run({"xclip", "-o", "-selection", "clipboard"}).value_or("(nothing copied)"), "a@b");
  kill(program, SIGKILL);
  wait_for(program, 60);
}

}  // namespace
