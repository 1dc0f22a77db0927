// The real program on an X server of its own, signed in against the fake
// Talvo service: the account pop-up, the file browser and the assistant's
// side panel, driven with xdotool, and closing with changes that cannot go
// up. The screenshots stay under
// build/test/artefacts/tabrix_cloud/ for a person to look at.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/stand_in_browser.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace tabrix_cloud {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

fs::path artefacts() { return fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_cloud"; }

class TabrixCloudProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "compare"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    ASSERT_TRUE(x.start());
    std::string pattern = (fs::temp_directory_path() / "tabrix-cloud-xvfb-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    for (const char* d : {"appdata/Tabrix", "home", "konto"}) fs::create_directories(dir / d);
    std::ofstream(dir / "appdata" / "Tabrix" / "darstellung.json") << R"({"erscheinungsbild":"hell","sprache":"de"})";
    const talvo_konto::StoredSignIn record{"u1", "anna.berg@firma.example", "Anna Berg", "TOKEN-1", "R-1",
                                           talvo_konto::unix_now() + 3600};
    ASSERT_TRUE(talvo_konto::FileSecretStore(dir / "konto").save(fake.base(), record));
    ASSERT_TRUE(talvo_konto::write_known_accounts(dir / "konto", fake.base(),
                                                  talvo_konto::KnownAccount{record.user_id, record.email, record.name}));
    fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
    fake.answer("GET", "/api/quenloft/ki", 200, R"({"an":true})");
    fake.route("GET", "/api/dateien",
               Json::array({Json{{"status", 200},
                                 {"body", R"({"dateien":[{"id":"f1","name":"Budget 2027.xlsx","geaendert_am":"2026-11-10T09:30:00Z","version":3},)"
                                          R"({"id":"f2","name":"Reisekosten.xlsx","geaendert_am":"2026-12-01T16:05:00Z","version":1}]})"}}}),
               "app=tabrix");
    fake.route("GET", "/api/dateien/geteilt",
               Json::array({Json{{"status", 200},
                                 {"body", R"({"dateien":[{"id":"s1","name":"Planung.xlsx","version":4,"geaendert_am":"2026-12-12T08:00:00Z",)"
                                          R"("besitzer":{"name":"Ben Ott"},"recht":"ansehen"}]})"}}}),
               "app=tabrix");
  }
  void TearDown() override {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  std::vector<std::string> environment() {
    std::vector<std::string> env = gui::testing::display_env(x);
    env.push_back("APPDATA=" + (dir / "appdata").string());
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
    env.push_back("TALVO_SERVER=" + fake.base());
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    return env;
  }

  bool xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto r = gui::testing::on_display(x.display, args);
    return r && r->exit_code == 0;
  }
  bool click(int px, int py) {
    return xdo({"mousemove", std::to_string(px), std::to_string(py)}) && xdo({"mousedown", "1"}) &&
           xdo({"mouseup", "1"});
  }

  fs::path grab() {
    const fs::path file = dir / ("screen-" + std::to_string(++shots) + ".png");
    auto r = gui::testing::on_display(x.display, {"import", "-window", "root", file.string()}, std::chrono::seconds(60));
    return r && r->exit_code == 0 ? file : fs::path{};
  }
  // Pictures that differ in fewer pixels than a blinking caret covers count
  // as the same screen.
  static bool same(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    auto r = platform::run_program({"compare", "-metric", "AE", a.string(), b.string(), "null:"});
    if (!r || (r->exit_code != 0 && r->exit_code != 1)) return false;
    return std::strtod(r->err.c_str(), nullptr) < 60;
  }
  // After an action: waits (up to 90 s on a loaded machine) until the screen
  // differs from `before`, then until two pictures in a row agree, and
  // answers the last one. Where a change may already have happened (a
  // toggle that appears once the service answered), a shorter wait.
  fs::path after_change(const fs::path& before, int seconds = 90) {
    const auto deadline = gui::testing::deadline_in(seconds);
    fs::path now = grab();
    while (Clock::now() < deadline && (now.empty() || same(before, now))) now = grab();
    const auto settled = gui::testing::deadline_in(60);
    for (int i = 0; i < 40 && Clock::now() < settled; ++i) {
      fs::path next = grab();
      if (same(now, next)) return next;
      now = next;
    }
    return now;
  }
  // after_change for an action that must show something new.
  fs::path changed(const fs::path& before) {
    fs::path now = after_change(before);
    EXPECT_FALSE(same(before, now)) << "the screen did not change";
    return now;
  }
  void keep(const fs::path& picture, const std::string& name) {
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(gui::testing::keep_artefact(picture, artefacts(), name));
  }
  // Until the fake has been asked for `path` (with `query`).
  bool requested(const std::string& path, const std::string& query) {
    const auto deadline = gui::testing::deadline_in(90);
    while (Clock::now() < deadline) {
      for (const auto& r : fake.requests())
        if (r.path == path && r.query == query) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  // Whether the square of 17 pixels around (px, py) holds a clearly blue
  // pixel, as the accent circle behind the initials is.
  static bool accent_near(const fs::path& png, int px, int py) {
    if (png.empty()) return false;
    auto r = platform::run_program({"convert", png.string(), "-crop",
                                    "17x17+" + std::to_string(px - 8) + "+" + std::to_string(py - 8), "+repage",
                                    "-format", "%c", "histogram:info:-"});
    if (!r || r->exit_code != 0) return false;
    for (std::size_t at = r->out.find('#'); at != std::string::npos; at = r->out.find('#', at + 1)) {
      if (at + 7 > r->out.size()) break;
      const unsigned long rgb = std::strtoul(r->out.substr(at + 1, 6).c_str(), nullptr, 16);
      const int red = int(rgb >> 16) & 255, blue = int(rgb) & 255;
      if (blue - red > 80) return true;
    }
    return false;
  }
  struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Geometry geometry() {
    Geometry g;
    auto r = gui::testing::on_display(x.display, {"xdotool", "getwindowgeometry", "--shell", window});
    std::stringstream in(r ? r->out : "");
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const int v = std::atoi(line.c_str() + eq + 1);
      const std::string k = line.substr(0, eq);
      if (k == "X") g.x = v;
      if (k == "Y") g.y = v;
      if (k == "WIDTH") g.w = v;
      if (k == "HEIGHT") g.h = v;
    }
    return g;
  }

  // Ctrl+S puts a new document into Talvo, a change goes up and is
  // refused, and the window is closed: after the refusal, or once while
  // the change waits.
  void close_while_refused(bool after_the_failure);

  gui::testing::Xvfb x;
  talvo_konto::test::FakeTalvo fake;
  fs::path dir;
  pid_t pid = -1;
  std::string window;
  int shots = 0;
};

TEST_F(TabrixCloudProgram, PopupBrowserAndSidePanel) {
  pid = gui::testing::spawn({TABRIX_PROGRAM, "--beispiel"}, environment());
  ASSERT_GT(pid, 0);
  window = gui::testing::wait_for_window_titled(x.display, "Ohne Titel", 90);
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry();

  // The account button and the assistant's toggle end the title row's
  // toolbar, left of the three window buttons.
  const int row_y = g.y + 29;
  const int account_x = g.x + g.w - 161, ai_x = g.x + g.w - 217;

  // Signed in from the stored account: the button shows the initials on
  // the accent circle.
  const auto deadline = gui::testing::deadline_in(90);
  fs::path start = grab();
  while (Clock::now() < deadline && !accent_near(start, account_x, row_y)) start = grab();
  ASSERT_TRUE(accent_near(start, account_x, row_y)) << "no initials on the account button";
  start = after_change(start, 10);
  keep(start, "titelzeile.png");

  ASSERT_TRUE(click(ai_x, row_y));
  const fs::path panel = changed(start);
  keep(panel, "ki-seitenleiste.png");

  ASSERT_TRUE(click(account_x, row_y));
  const fs::path popup = changed(panel);
  keep(popup, "konto-popup.png");

  // "Aus Talvo öffnen …", the pop-up's first command.
  ASSERT_TRUE(click(g.x + g.w - 354, g.y + 136));
  ASSERT_TRUE(requested("/api/dateien", "app=tabrix"));
  const fs::path browser = changed(popup);
  keep(browser, "talvo-browser.png");
}

// Signed out, a sign-in whose ticket the service refuses: the browser's
// page says that Tabrix completes the sign-in, not that it succeeded, and
// the window says why it failed in the account pop-up, which opens by
// itself once the user has left it for the browser.
TEST_F(TabrixCloudProgram, ARefusedSignInSaysWhyInTheWindow) {
  fs::remove_all(dir / "konto");
  fs::create_directories(dir / "konto");
  talvo_konto::test::refuse_tickets(fake);
  talvo_konto::test::StandInBrowser browser;
  pid = gui::testing::spawn({TABRIX_PROGRAM}, browser.on_path(environment()));
  ASSERT_GT(pid, 0);
  window = gui::testing::wait_for_window_titled(x.display, "Ohne Titel", 90);
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry();
  const int row_y = g.y + 29, account_x = g.x + g.w - 161;
  const fs::path start = after_change(grab(), 10);

  // The pop-up's "Anmelden", then a click beside the pop-up closes it.
  ASSERT_TRUE(click(account_x, row_y));
  const fs::path popup = changed(start);
  keep(popup, "anmelden-popup.png");
  ASSERT_TRUE(click(g.x + g.w - 298, g.y + 97));
  ASSERT_TRUE(click(g.x + 300, g.y + 400));
  ASSERT_TRUE(gui::testing::wait_until([&] { return browser.page().has_value(); }, 90))
      << "the browser's page got no answer";
  EXPECT_NE(browser.page()->find("<title>Anmeldung wird abgeschlossen</title>"), std::string::npos) << *browser.page();
  EXPECT_EQ(browser.page()->find("verbunden"), std::string::npos) << *browser.page();
  ASSERT_TRUE(requested("/auth/v1/app-anmeldung/einloesen", ""));

  // The notice's red in the pop-up below the button.
  const gui::testing::Area area{g.x + g.w - 448, g.y + 42, g.x + g.w - 148, g.y + 300};
  const auto red = [&](const fs::path& png) {
    return gui::testing::count_pixels(gui::testing::read_picture(png), area,
                                      [](int r, int gr, int b) { return r > 150 && gr < 100 && b < 100; });
  };
  fs::path refused = grab();
  for (const auto until = gui::testing::deadline_in(60); red(refused) <= 20 && Clock::now() < until;) refused = grab();
  keep(refused, "anmeldung-abgelehnt.png");
  EXPECT_GT(red(refused), 20) << "no notice in the window";
}

// An answer of megabytes from the assistant (5.4 MB of text): while it
// arrives and shows, the window answers as it answers at rest, measured in
// the same run (gui::testing::Answering); then the panel shows it.
TEST_F(TabrixCloudProgram, AnAnswerOfMegabytesLeavesTheWindowAnswering) {
  std::string text;
  for (int i = 0; text.size() < 5'400'000; ++i) text += "Zeile " + std::to_string(i) + " einer sehr langen Antwort\n";
  fake.route("POST", "/api/quenloft/ki", Json::array({Json{{"status", 200}, {"body", Json{{"text", text}}.dump()}}}));
  pid = gui::testing::spawn({TABRIX_PROGRAM}, environment());
  ASSERT_GT(pid, 0);
  window = gui::testing::wait_for_window_titled(x.display, "Ohne Titel", 90);
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry();
  const int row_y = g.y + 29, account_x = g.x + g.w - 161, ai_x = g.x + g.w - 217;
  fs::path start = grab();
  for (const auto until = gui::testing::deadline_in(90); Clock::now() < until && !accent_near(start, account_x, row_y);)
    start = grab();
  ASSERT_TRUE(requested("/api/quenloft/ki", ""));
  start = after_change(start, 10);
  ASSERT_TRUE(click(ai_x, row_y));
  changed(start);  // the panel opened

  gui::testing::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  gui::testing::Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(window)));
  ASSERT_TRUE(xdo({"type", "--delay", "1", "Fasse zusammen"}));
  ASSERT_TRUE(xdo({"key", "Return"}));
  const auto asked = [&] {
    for (const auto& r : fake.requests())
      if (r.method == "POST" && r.path == "/api/quenloft/ki") return true;
    return false;
  };
  ASSERT_TRUE(gui::testing::wait_until(asked, 90)) << "the question never went out";
  // While the answer travels, is read and shown, and in the frames after:
  // the window answers each time it is asked.
  const gui::testing::Area side{g.x + g.w * 2 / 3, g.y + 120, g.x + g.w - 20, g.y + g.h - 120};
  const auto ink = [&](const fs::path& png) { return gui::testing::count_ink(gui::testing::read_picture(png), side); };
  const long asked_ink = ink(grab());
  fs::path answered = grab();
  for (const auto until = gui::testing::deadline_in(60); ink(answered) <= asked_ink + 2000 && Clock::now() < until;) {
    ASSERT_TRUE(answering.answers(std::stoul(window), 2.0)) << answering.said();
    answered = grab();
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(answering.answers(std::stoul(window), 2.0)) << answering.said();
  keep(answered, "ki-lange-antwort.png");
  EXPECT_GT(ink(answered), asked_ink + 2000) << "the answer's lines show";
}

// "Teilen …" on a workbook that is not in Talvo yet: the program uploads it
// first and opens the share window once the service answered.
TEST_F(TabrixCloudProgram, ShareAfterTheFirstSave) {
  fake.route("POST", "/api/dateien",
             Json::array({Json{{"status", 200}, {"body", R"({"id":"n1","name":"Ohne Titel.xlsx","version":1})"}}}));
  fake.answer("GET", "/api/dateien/n1/freigaben", 200,
              R"({"datei":{"name":"Ohne Titel.xlsx"},"freigaben":[{"id":"p7","art":"person","name":"Ben Ott","email":"ben@firma.example","recht":"ansehen"}]})");
  fake.answer("GET", "/api/dateien/empfaenger", 200,
              R"({"personen":[{"id":"p1","name":"Ada Lind","email":"ada@firma.example"}],"raeume":[]})");
  pid = gui::testing::spawn({TABRIX_PROGRAM, "--beispiel"}, environment());
  ASSERT_GT(pid, 0);
  window = gui::testing::wait_for_window_titled(x.display, "Ohne Titel", 90);
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry();
  const int row_y = g.y + 29, account_x = g.x + g.w - 161;
  const auto deadline = gui::testing::deadline_in(90);
  fs::path start = grab();
  while (Clock::now() < deadline && !accent_near(start, account_x, row_y)) start = grab();
  ASSERT_TRUE(accent_near(start, account_x, row_y)) << "no initials on the account button";
  start = after_change(start, 10);

  ASSERT_TRUE(click(account_x, row_y));
  const fs::path popup = changed(start);
  // "Teilen …", the pop-up's third row.
  ASSERT_TRUE(click(g.x + g.w - 354, g.y + 190));
  ASSERT_TRUE(requested("/api/dateien", "app=tabrix&name=Ohne%20Titel.xlsx"));
  ASSERT_TRUE(requested("/api/dateien/n1/freigaben", ""));
  keep(changed(popup), "teilen-nach-sichern.png");
}

// A document in Talvo whose changes cannot go up (the service refuses the
// upload): closing the window asks to keep a copy, discard or cancel, and
// "Discard" ends the program, instead of each close starting one more upload.
void TabrixCloudProgram::close_while_refused(bool after_the_failure) {
  fake.route("POST", "/api/dateien",
             Json::array({Json{{"status", 200}, {"body", R"({"id":"n1","name":"Ohne Titel.xlsx","version":1})"}}}));
  fake.route("PUT", "/api/dateien/n1/inhalt", Json::array({Json{{"status", 500}, {"body", R"({"error":"Speicher voll"})"}}}));
  const fs::path calls = dir / "dialog-calls.txt";
  const fs::path stub = dir / "zenity";
  std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << calls.string() << "\"\necho Verwerfen\nexit 1\n";
  fs::permissions(stub, fs::perms::owner_all);
  std::vector<std::string> env = environment();
  env.push_back("QUENLOFT_DIALOGS=" + stub.string());
  pid = gui::testing::spawn({TABRIX_PROGRAM}, env);
  ASSERT_GT(pid, 0);
  window = gui::testing::wait_for_window_titled(x.display, "Ohne Titel", 90);
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry();
  // Signed in (the initials show): Ctrl+S puts the new document into Talvo.
  const auto deadline = gui::testing::deadline_in(90);
  fs::path start = grab();
  while (Clock::now() < deadline && !accent_near(start, g.x + g.w - 161, g.y + 29)) start = grab();
  ASSERT_TRUE(click(g.x + g.w / 2, g.y + g.h / 2));
  ASSERT_TRUE(xdo({"key", "ctrl+s"}));
  ASSERT_TRUE(requested("/api/dateien", "app=tabrix&name=Ohne%20Titel.xlsx"));
  // A change, saved automatically after a few seconds, is refused.
  ASSERT_TRUE(xdo({"type", "--delay", "1", "42"}));
  ASSERT_TRUE(xdo({"key", "Return"}));
  std::optional<int> code;
  if (after_the_failure) {
    ASSERT_TRUE(requested("/api/dateien/n1/inhalt", ""));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    for (int attempt = 0; attempt < 4 && !code; ++attempt) {
      ASSERT_TRUE(xdo({"key", "ctrl+w"}));
      code = gui::testing::wait_for(pid, 15);
    }
  } else {
    // One close while the change waits: the upload it starts fails, and
    // the question follows without another close.
    ASSERT_TRUE(xdo({"key", "ctrl+w"}));
    code = gui::testing::wait_for(pid, 60);
  }
  ASSERT_TRUE(code.has_value()) << "the window could not be closed";
  pid = -1;
  EXPECT_EQ(*code, 0);
  std::ifstream in(calls);
  const std::string asked((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(asked.find("--extra-button=Verwerfen"), std::string::npos) << asked;
  EXPECT_NE(asked.find("--ok-label=Kopie sichern …"), std::string::npos) << asked;
}

TEST_F(TabrixCloudProgram, ClosingAfterARefusedUploadAsksTheUser) { close_while_refused(true); }
TEST_F(TabrixCloudProgram, ACloseWaitingForARefusedUploadAsksTheUser) { close_while_refused(false); }

// The assistant asks for automatic column widths ("spaltenbreite": 0) on a
// workbook of another program: the program fits each column to its text,
// tells the assistant so, and the saved file has the widths.
TEST_F(TabrixCloudProgram, TheAssistantsAutomaticWidthFitsTheColumns) {
  const fs::path file = dir / "spalten.xlsx";
  auto made = platform::run_program(
      {"/usr/bin/python3", "-c",
       "import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
       "ws['A1'] = 'Ein recht langer Text, der nicht in die Spalte passt'\nws['B1'] = 'x'\nwb.save(sys.argv[1])\n",
       file.string()});
  if (!made || made->exit_code != 0) GTEST_SKIP() << "python3-openpyxl is missing";
  const Json call = {{"aufrufe", Json::array({Json{{"id", "c1"},
                                                   {"name", "formatieren"},
                                                   {"args", {{"bereich", "A1:B1"}, {"spaltenbreite", 0}}}}})}};
  fake.route("POST", "/api/quenloft/ki",
             Json::array({Json{{"status", 200}, {"body", call.dump()}},
                          Json{{"status", 200}, {"body", R"({"text":"Die Spalten passen jetzt."})"}}}));
  pid = gui::testing::spawn({TABRIX_PROGRAM, file.string()}, environment());
  ASSERT_GT(pid, 0);
  window = gui::testing::wait_for_window_titled(x.display, "spalten.xlsx", 90);
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry();
  const int row_y = g.y + 29, account_x = g.x + g.w - 161, ai_x = g.x + g.w - 217;
  const auto deadline = gui::testing::deadline_in(90);
  fs::path start = grab();
  while (Clock::now() < deadline && !accent_near(start, account_x, row_y)) start = grab();
  ASSERT_TRUE(accent_near(start, account_x, row_y)) << "no initials on the account button";
  ASSERT_TRUE(requested("/api/quenloft/ki", ""));
  start = after_change(start, 10);

  // The toggle opens the panel with its question field focused.
  ASSERT_TRUE(click(ai_x, row_y));
  const fs::path panel = changed(start);
  ASSERT_TRUE(xdo({"type", "--delay", "1", "Spalten anpassen"}));
  ASSERT_TRUE(xdo({"key", "Return"}));

  // The second round carries the tool's answer.
  std::string reply;
  for (auto until = gui::testing::deadline_in(90); Clock::now() < until && reply.empty();) {
    int rounds = 0;
    for (const auto& r : fake.requests())
      if (r.method == "POST" && r.path == "/api/quenloft/ki" && ++rounds == 2) reply = r.body;
    if (reply.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_FALSE(reply.empty()) << "the program never answered the tool call";
  EXPECT_NE(reply.find("A1:B1 formatiert."), std::string::npos) << reply;
  // Column A grew: the grid's column letters moved.
  keep(changed(panel), "ki-spaltenbreite.png");

  const auto before = fs::last_write_time(file);
  ASSERT_TRUE(click(g.x + g.w / 3, g.y + g.h / 2));
  ASSERT_TRUE(xdo({"key", "ctrl+s"}));
  for (auto until = gui::testing::deadline_in(60); Clock::now() < until && fs::last_write_time(file) == before;)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_NE(fs::last_write_time(file), before) << "not saved";
  ASSERT_TRUE(gui::testing::wait_for_file(file, 30));
  auto widths = platform::run_program(
      {"/usr/bin/python3", "-c",
       "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
       "d = ws.column_dimensions\nprint(d['A'].width if 'A' in d else 0, d['B'].width if 'B' in d else 0)\n",
       file.string()});
  ASSERT_TRUE(widths && widths->exit_code == 0);
  double a = 0, b = 0;
  std::stringstream(widths->out) >> a >> b;
  EXPECT_GT(a, 30) << "column A is not as wide as its text: " << widths->out;
  EXPECT_GT(b, 0) << "column B has no fitted width";
  EXPECT_LT(b, 8) << "column B holds one letter";
}

// The settings window, reached through the command search, previews each
// appearance: light, dark, and the system's as half of each.
TEST_F(TabrixCloudProgram, SettingsPreviewTheAppearances) {
  pid = gui::testing::spawn({TABRIX_PROGRAM, "--beispiel"}, environment());
  ASSERT_GT(pid, 0);
  window = gui::testing::wait_for_window_titled(x.display, "Ohne Titel", 90);
  ASSERT_FALSE(window.empty());
  const Geometry g = geometry();
  const fs::path start = after_change(fs::path{});
  ASSERT_TRUE(click(g.x + 580, g.y + 19));  // the command search
  const fs::path focused = changed(start);
  ASSERT_TRUE(xdo({"type", "--delay", "60", "einstellungen"}));
  const fs::path typed = changed(focused);
  ASSERT_TRUE(xdo({"key", "Return"}));
  keep(changed(typed), "einstellungen.png");
}

TEST_F(TabrixCloudProgram, TheNameKeepsWholeLettersInANarrowTitleRow) {
  pid = gui::testing::spawn({TABRIX_PROGRAM, "--beispiel"}, environment());
  ASSERT_GT(pid, 0);
  window = gui::testing::wait_for_window_titled(x.display, "Ohne Titel", 90);
  ASSERT_FALSE(window.empty());
  // An edit: the name gets its "Bearbeitet" marker.
  ASSERT_TRUE(xdo({"windowactivate", "--sync", window}) || xdo({"windowfocus", window}));
  const fs::path before = grab();
  ASSERT_TRUE(xdo({"type", "--delay", "60", "7"}));
  ASSERT_TRUE(xdo({"key", "Return"}));
  const fs::path edited = changed(before);
  keep(edited, "titel-bearbeitet.png");

  // Narrow: the marker goes, then the name ends in "…" between the controls.
  ASSERT_TRUE(xdo({"windowsize", window, "1020", "640"}));
  const fs::path narrow = changed(edited);
  keep(narrow, "titel-schmal.png");
  ASSERT_TRUE(xdo({"windowsize", window, "900", "640"}));
  keep(changed(narrow), "titel-sehr-schmal.png");
}

}  // namespace
}  // namespace tabrix_cloud
