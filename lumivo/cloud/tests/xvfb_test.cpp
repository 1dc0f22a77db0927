// The real program on a real X server, signed in to the loopback fake
// service: the assistant's button shows, its side panel opens, and the
// fake's scripted answers add a slide with a table and a pie chart.
// Screenshots stay under build/test/artefacts/lumivo_cloud/.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "lumivo/model/file/native.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-konto/pkce.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/stand_in_browser.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

fs::path artefacts() {
  fs::path out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_cloud";
  fs::create_directories(out);
  return out;
}

class LumivoCloudXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "python3"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1400x860x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-cloud-xvfb-"));
    fs::create_directories(dir.path() / "home");
    fs::create_directories(dir.path() / "konto");
  }
  void TearDown() override {
    gui::testing::kill_all(spawned);
  }
  std::vector<std::string> env() const {
    std::vector<std::string> e = gui::testing::display_env_without(
        x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_", "DBUS_SESSION_BUS_ADDRESS=", "QUENLOFT_KEINE_UPDATES=",
            "LOCALAPPDATA="});
    e.push_back("HOME=" + (dir.path() / "home").string());
    e.push_back("TALVO_SPRACHE=de");
    e.push_back("TALVO_KONTO_DIR=" + (dir.path() / "konto").string());
    e.push_back("TALVO_SERVER=" + fake.base());
    e.push_back("QUENLOFT_KEINE_UPDATES=");
    if (runtime) {
      std::erase_if(e, [](const std::string& v) { return v.starts_with("XDG_RUNTIME_DIR="); });
      e.push_back("XDG_RUNTIME_DIR=" + runtime->string());
    }
    return stand_in_browser ? browser.on_path(std::move(e)) : e;
  }
  platform::Result<platform::RunResult> tool(std::vector<std::string> argv) const {
    return gui::testing::on_display(x.display, std::move(argv));
  }
  std::string wait_for_window(const std::string& title) {
    if (std::string id = gui::testing::wait_for_window_titled(x.display, title); !id.empty()) return id;
    return {};
  }
  void click(const std::string& window, int wx, int wy) {
    ASSERT_TRUE(tool({"xdotool", "mousemove", "--window", window, std::to_string(wx), std::to_string(wy), "click", "1"}));
  }
  // Until the program has taken the input sent so far and drawn the frame
  // after it: its window answers a ping.
  void answering(const std::string& window) {
    ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  }
  // The screen once `window` has drawn what came before.
  void screenshot(const std::string& window, const std::string& name) {
    answering(window);
    const fs::path shot = artefacts() / name;
    fs::remove(shot);
    EXPECT_TRUE(tool({"import", "-window", "root", shot.string()})) << name;
  }
  // Screenshots of the screen, kept as `name`, until one `shows` what the
  // step claims; the last one.
  template <class Shows>
  Picture screenshot_until(const std::string& name, const Shows& shows) {
    return gui::testing::screen_until(x.display, dir.path() / "shot.png", artefacts(), name, shows);
  }
  // The window's place on the screen.
  Area window_area(const std::string& window) {
    auto r = tool({"xdotool", "getwindowgeometry", "--shell", window});
    const auto at = gui::testing::window_origin(x.display, window);
    if (!r || !at || r->out.find("WIDTH=") == std::string::npos) return {};
    const int x0 = int(at->first), y0 = int(at->second);
    return {x0, y0, x0 + std::stoi(r->out.substr(r->out.find("WIDTH=") + 6)),
            y0 + std::stoi(r->out.substr(r->out.find("HEIGHT=") + 7))};
  }
  // Starts the program and waits for its first window. Under a whole
  // suite's load a program now and then sits in its event loop with no
  // window on the test's server; it then gets one fresh start.
  std::string start_program(const std::vector<std::string>& args, const std::string& title) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const pid_t pid = spawn(args, env());
      if (pid <= 0) return {};
      spawned.push_back(pid);
      if (std::string id = gui::testing::wait_for_window_titled(x.display, title, attempt == 0 ? 90 : 150); !id.empty())
        return id;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    return {};
  }
  void keys(const std::string& window, const std::string& combo) {
    ASSERT_TRUE(tool({"xdotool", "key", "--window", window, combo}));
  }
  void type(const std::string& window, const std::string& text) {
    ASSERT_TRUE(tool({"xdotool", "type", "--window", window, "--delay", "60", text}));
  }
  // Polls until the fake has seen the request (a generous wait: the suite
  // runs on a loaded machine).
  bool wait_for_request(const std::string& method, const std::string& path, int count = 1) {
    for (int i = 0; i < 600 * gui::testing::patience(); ++i) {
      if (requests_to(method, path) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void sign_in() {
    talvo_konto::FileSecretStore store(dir.path() / "konto");
    ASSERT_TRUE(store.save(fake.base(), {"u1", "anna@firma.example", "Anna Berg", "TOKEN-1", "R-1",
                                         talvo_konto::unix_now() + 3600}));
    ASSERT_TRUE(talvo_konto::write_known_accounts(dir.path() / "konto", fake.base(),
                                                  talvo_konto::KnownAccount{"u1", "anna@firma.example", "Anna Berg"}));
  }
  std::string window_name(const std::string& window) {
    auto r = tool({"xdotool", "getwindowname", window});
    return r ? r->out : std::string();
  }
  // Ctrl+Shift+N (a new slide) pressed a few times while a dialog is open leaves
  // the document as it was: the title gets no "(bearbeitet)".
  void new_slide_keys_do_nothing(const std::string& window, const std::string& what) {
    // Each press taken, and a frame more in which a changed title would show.
    for (int i = 0; i < 3; ++i) {
      keys(window, "ctrl+shift+n");
      answering(window);
    }
    answering(window);
    EXPECT_EQ(window_name(window).find("bearbeitet"), std::string::npos) << what << ": " << window_name(window);
  }
  // The fake's answers to a signed-in window's first requests: the
  // account's configuration and whether the assistant is there.
  void account_answers(bool assistant) {
    fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
    fake.answer("GET", "/api/quenloft/ki", 200, assistant ? R"({"an":true})" : R"({"an":false})");
  }
  // A new deck of the Talvo design, saved as `stem`.lumivo in the test's folder.
  fs::path local_deck(const std::string& stem) {
    const fs::path file = dir.path() / (stem + ".lumivo");
    auto bytes = lumivo_model::save_native(lumivo_model::new_deck("Talvo", "Anna", "2026-01-01T09:00:00Z"));
    EXPECT_TRUE(bytes && platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                                                        bytes->size())));
    return file;
  }
  // The program with `file` open, once its signed-in window has asked
  // whether the assistant is there; empty when it did not come so far.
  std::string start_signed_in(const fs::path& file) {
    const std::string w = start_program({LUMIVO_PROGRAM, file.string()}, file.stem().string());
    if (w.empty() || !wait_for_request("GET", "/api/quenloft/ki")) return {};
    return w;
  }
  // The command palette runs the command its search for `words` finds first.
  void from_palette(const std::string& window, const std::string& words) {
    keys(window, "ctrl+shift+p");
    answering(window);
    type(window, words);
    answering(window);
    keys(window, "Return");
  }
  int requests_to(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : fake.requests())
      if (r.method == method && r.path == path) ++n;
    return n;
  }

  talvo_konto::test::FakeTalvo fake;
  talvo_konto::test::StandInBrowser browser;
  bool stand_in_browser = false;  // the program's browser signs in at once
  Xvfb x;
  platform::TempFolder dir;
  std::vector<pid_t> spawned;
  std::optional<fs::path> runtime;  // the program's XDG_RUNTIME_DIR, when the test gives one
};

// The request folders in a runtime folder, by name.
std::vector<std::string> request_folders(const fs::path& runtime) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(runtime, ec))
    if (e.path().filename().string().starts_with("talvo-konto-")) out.push_back(e.path().filename().string());
  return out;
}

TEST_F(LumivoCloudXvfb, AssistantAddsATableAndAPieChart) {
  account_answers(true);
  fake.route("POST", "/api/quenloft/ki",
             nlohmann::json::array(
                 {{{"status", 200},
                   {"body", R"({"text":"Ich lege die Folie an.","aufrufe":[
                      {"id":"c1","name":"add_slide","args":{"title":"Quartalsergebnis","layout":"Nur Titel"}},
                      {"id":"c2","name":"insert_table","args":{"slide":2,"rows":[["Quartal","Umsatz"],["Q1","12"],["Q2","15"]],"y":140}},
                      {"id":"c3","name":"insert_chart","args":{"slide":2,"type":"pie","title":"Anteile","categories":["Nord","Süd"],
                                                               "series":[{"name":"Umsatz","values":[60,40]}],"x":560,"y":140,"w":360,"h":300}}]})"}},
                  {{"status", 200}, {"body", R"({"text":"Fertig: eine Folie mit Tabelle und Kreisdiagramm."})"}}}));
  talvo_konto::FileSecretStore store(dir.path() / "konto");
  ASSERT_TRUE(store.save(fake.base(), {"u1", "anna@firma.example", "Anna Berg", "TOKEN-1", "R-1",
                                       talvo_konto::unix_now() + 3600}));
  ASSERT_TRUE(talvo_konto::write_known_accounts(dir.path() / "konto", fake.base(),
                                                talvo_konto::KnownAccount{"u1", "anna@firma.example", "Anna Berg"}));

  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Anna", "2026-01-01T09:00:00Z");
  deck.slides[0].shapes[0].text->set_text_keep_styles("Quartal");
  const fs::path file = dir.path() / "Quartal.lumivo";
  auto bytes = lumivo_model::save_native(deck);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));

  const std::string w = start_program({LUMIVO_PROGRAM, file.string()}, "Quartal");
  ASSERT_FALSE(w.empty()) << "no window";
  wait_for_request("GET", "/api/quenloft/ki");
  ASSERT_GE(requests_to("GET", "/api/quenloft/ki"), 1) << "the signed-in window asks whether the assistant is there";
  // Signed in: the account button at the title row's right end shows the
  // initials on the blue circle.
  const Area win = window_area(w);
  const Area title_end{win.x1 - (win.x1 - win.x0) / 4, win.y0, win.x1, win.y0 + 34};
  auto blue = [](int r, int, int b) { return b - r > 80; };
  auto signed_in = [&](const Picture& p) { return count_pixels(p, title_end, blue) > 20; };
  const Picture start = screenshot_until("01_signed_in.png", signed_in);
  EXPECT_TRUE(signed_in(start)) << "no initials on the account button";

  auto geometry = tool({"xdotool", "getwindowgeometry", "--shell", w});
  ASSERT_TRUE(geometry);
  const auto pos = geometry->out.find("WIDTH=");
  const int width = std::stoi(geometry->out.substr(pos + 6));
  // The assistant's button: left of the account button, both left of the
  // window buttons.
  const int button_x = width - int(talvo_konto_ui::kWindowButtonsWidth) - 8 - 22 - 96 + 24;
  click(w, button_x, 17);
  // The assistant's panel takes the inspector's place.
  const Area side{win.x1 - 340, win.y0 + 60, win.x1, win.y1 - 30};
  auto panel = [&](const Picture& p) { return count_changed(start, p, side) > 5000; };
  const Picture open = screenshot_until("02_panel_open.png", panel);
  EXPECT_TRUE(panel(open)) << "the assistant's panel did not open";
  // The first suggestion sends its text as the question.
  for (int i = 0; i < 3 && requests_to("POST", "/api/quenloft/ki") == 0; ++i) {
    click(w, width - 340 / 2, 200 + 40 * i);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }
  wait_for_request("POST", "/api/quenloft/ki", 2);
  // The new slide shows the pie in the design's first two accents (the
  // Talvo design's orange and blue) left of the panel, which took the answer.
  const Area canvas{win.x0 + 200, win.y0 + 80, win.x1 - 340, win.y1 - 40};
  auto pie = [&](const Picture& p) {
    return count_colour(p, canvas, {0xD9, 0x82, 0x2B}, 12) > 3000 && count_colour(p, canvas, {0x3B, 0x6E, 0x9C}, 12) > 2000 &&
           count_changed(open, p, side) > 500;
  };
  EXPECT_TRUE(pie(screenshot_until("03_after_answers.png", pie))) << "no pie chart or no answer";
  EXPECT_EQ(requests_to("POST", "/api/quenloft/ki"), 2) << "one round with the question, one with the three results";
}

// Ctrl+Alt+J opens the assistant's side panel in place of the inspector.
// Signed out, a sign-in whose ticket the service refuses: the browser's
// page says that Lumivo completes the sign-in, not that it succeeded, and
// the window says why it failed in the account pop-up, which opens by itself.
TEST_F(LumivoCloudXvfb, ARefusedSignInSaysWhyInTheWindow) {
  talvo_konto::test::refuse_tickets(fake);
  stand_in_browser = true;
  const std::string w = start_program({LUMIVO_PROGRAM, local_deck("Quartal").string()}, "Quartal");
  ASSERT_FALSE(w.empty()) << "no window";
  answering(w);
  const Area win = window_area(w);
  const int width = win.x1 - win.x0;
  // The account button ends 8 points left of the window buttons (22 points
  // and 4 more); its pop-up hangs from its right edge, "Mit Talvo anmelden"
  // its first row.
  const int button_right = width - int(talvo_konto_ui::kWindowButtonsWidth) - 8 + 4;
  click(w, button_right - 13, 17);
  screenshot(w, "sign_in_popup.png");
  click(w, button_right - 150, 132);
  ASSERT_TRUE(gui::testing::wait_until([&] { return browser.page().has_value(); }, 60))
      << "the browser's page got no answer";
  EXPECT_NE(browser.page()->find("<title>Anmeldung wird abgeschlossen</title>"), std::string::npos) << *browser.page();
  EXPECT_EQ(browser.page()->find("verbunden"), std::string::npos) << *browser.page();
  ASSERT_TRUE(wait_for_request("POST", "/auth/v1/app-anmeldung/einloesen"));

  // The notice's red in the pop-up below the button.
  const Area popup{win.x0 + button_right - 300, win.y0 + 30, win.x0 + button_right, win.y0 + 280};
  const auto red = [&](const Picture& p) {
    return count_pixels(p, popup, [](int r, int g, int b) { return r > 150 && g < 100 && b < 100; }) > 20;
  };
  EXPECT_TRUE(red(screenshot_until("sign_in_refused.png", red))) << "no notice in the window";
}

TEST_F(LumivoCloudXvfb, ShortcutOpensTheAssistantPanel) {
  account_answers(true);
  sign_in();
  const std::string w = start_signed_in(local_deck("Quartal"));
  ASSERT_FALSE(w.empty()) << "no window that asks whether the assistant is there";
  auto geometry = tool({"xdotool", "getwindowgeometry", "--shell", w});
  ASSERT_TRUE(geometry);
  const int width = std::stoi(geometry->out.substr(geometry->out.find("WIDTH=") + 6));
  const int height = std::stoi(geometry->out.substr(geometry->out.find("HEIGHT=") + 7));
  const auto at = gui::testing::window_origin(x.display, w);
  ASSERT_TRUE(at);
  // Right of the inspector's edge, inside the assistant's width, below its
  // question field.
  const int px = int(at->first) + width - 310, py = int(at->second) + height - 120;
  screenshot(w, "10_before_shortcut.png");
  const std::string before = gui::testing::pixel(artefacts() / "10_before_shortcut.png", px, py);
  std::string after = before;
  for (int i = 0; i < 3 && after == before; ++i) {
    keys(w, "ctrl+alt+j");
    const auto deadline = gui::testing::deadline_in(15);
    do {
      screenshot(w, "11_after_shortcut.png");
      after = gui::testing::pixel(artefacts() / "11_after_shortcut.png", px, py);
    } while (after == before && std::chrono::steady_clock::now() < deadline);
  }
  if (after != before) {
    // The panel's colour once it has come to rest.
    EXPECT_TRUE(gui::testing::screen_at_rest(x.display, int(at->first), int(at->second), width, height))
        << "the window does not hold still";
    screenshot(w, "11_after_shortcut.png");
    after = gui::testing::pixel(artefacts() / "11_after_shortcut.png", px, py);
  }
  EXPECT_NE(after, before) << "the panel opened over the slide area";
  EXPECT_EQ(after, "srgb(247,247,248)") << "the assistant panel's fill";
}

// Open from Talvo through the command palette, pick a file in the browser,
// share it, then save it back with the version check.
TEST_F(LumivoCloudXvfb, BrowserOpensAFileThatIsSharedAndSavedBack) {
  account_answers(false);
  fake.route("GET", "/api/dateien",
             nlohmann::json::array({{{"status", 200},
                                     {"body", R"({"dateien":[
                {"id":"f1","name":"Quartalsbericht.pptx","geaendert_am":"2026-11-02T09:15:00Z","version":3},
                {"id":"f2","name":"Kickoff Süd.pptx","geaendert_am":"2026-10-20T16:00:00Z","version":1}]})"}}}),
             "app=lumivo");
  fake.route("GET", "/api/dateien/geteilt",
             nlohmann::json::array({{{"status", 200},
                                     {"body", R"({"dateien":[{"id":"s1","name":"Messeplan.pptx","geaendert_am":"2026-11-01T08:00:00Z",
                "besitzer":{"name":"Ben Kraus"},"recht":"bearbeiten","version":2}]})"}}}),
             "app=lumivo");
  lumivo_model::Deck cloud_deck = lumivo_model::new_deck("Nacht", "Anna", "2026-01-01T09:00:00Z");
  cloud_deck.slides[0].shapes[0].text->set_text_keep_styles("Aus der Cloud");
  auto pptx = lumivo_pptx::export_pptx(cloud_deck);
  ASSERT_TRUE(pptx);
  fake.route("GET", "/api/dateien/f1/inhalt",
             nlohmann::json::array({{{"status", 200}, {"body_b64", talvo_konto::account_base64_encode(std::span<const std::uint8_t>(*pptx), talvo_konto::Base64Alphabet::Standard, true)}}}));
  fake.answer("GET", "/api/dateien/f1/freigaben", 200,
              R"({"datei":{"name":"Quartalsbericht.pptx"},"freigaben":[{"id":"p2","art":"person","name":"Clara O.","recht":"ansehen"}]})");
  fake.answer("GET", "/api/dateien/empfaenger", 200,
              R"({"raeume":[{"id":"r1","titel":"Vertrieb","art":"gruppe","andere":4}],"personen":[{"id":"p1","name":"Ben Kraus","email":"ben@firma.example"}]})");
  fake.route("PUT", "/api/dateien/f1/inhalt",
             nlohmann::json::array({{{"status", 200}, {"body", R"({"id":"f1","name":"Quartalsbericht.pptx","version":4})"}},
                                    {{"status", 412}, {"body", R"({"version":9})"}}}));
  sign_in();
  const std::string w = start_signed_in(local_deck("Lokal"));
  ASSERT_FALSE(w.empty()) << "no signed-in window";

  from_palette(w, "Aus Talvo");
  ASSERT_TRUE(wait_for_request("GET", "/api/dateien")) << "the browser lists the files";
  ASSERT_TRUE(wait_for_request("GET", "/api/dateien/geteilt"));
  new_slide_keys_do_nothing(w, "the open-from-Talvo dialog");
  // The browser's card (the account windows' panel grey) over the dimmed
  // window; later the downloaded deck in the Nacht design, the share card,
  // and the saved deck again.
  const Area win = window_area(w);
  const std::array<int, 3> card{247, 247, 248};
  auto modal = [&](const Picture& p) { return shows_modal(p, win, card); };
  auto nacht = [&](const Picture& p) { return !modal(p) && count_colour(p, win, {22, 27, 38}, 4) > 100000; };
  EXPECT_TRUE(modal(screenshot_until("04_browser.png", modal))) << "no browser";

  // The first own file, a little below the dialog's list heading.
  auto geometry = tool({"xdotool", "getwindowgeometry", "--shell", w});
  ASSERT_TRUE(geometry);
  const int width = std::stoi(geometry->out.substr(geometry->out.find("WIDTH=") + 6));
  const int height = std::stoi(geometry->out.substr(geometry->out.find("HEIGHT=") + 7));
  for (int y = height / 2 - 180; y < height / 2 - 60 && requests_to("GET", "/api/dateien/f1/inhalt") == 0; y += 12) {
    click(w, width / 2 - 100, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
  ASSERT_TRUE(wait_for_request("GET", "/api/dateien/f1/inhalt")) << "a click downloads the file";
  const std::string opened = wait_for_window("Quartalsbericht");
  ASSERT_FALSE(opened.empty()) << "the downloaded deck opens in the window";
  EXPECT_TRUE(nacht(screenshot_until("05_opened.png", nacht))) << "the downloaded deck is not shown";

  from_palette(w, "teilen");
  ASSERT_TRUE(wait_for_request("GET", "/api/dateien/empfaenger")) << "the share dialog loads";
  answering(w);
  // The card takes the size of what it loaded without further input: once
  // the screen holds still, a move of the pointer over the dimmed window
  // changes nothing of it (a blinking caret aside).
  const auto still = [&](const std::string& name) {
    Picture last = screenshot_until(name, modal);
    for (int i = 0; i < 40; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      Picture now = screenshot_until(name, modal);
      const bool same = count_changed(last, now, win) < 100;
      last = std::move(now);
      if (same) break;
    }
    return last;
  };
  const Picture loaded = still("06_share.png");
  ASSERT_TRUE(tool({"xdotool", "mousemove", "--window", w, "8", std::to_string(height - 8)}));
  answering(w);
  const Picture moved = still("06_share_nach_bewegung.png");
  EXPECT_LT(count_changed(loaded, moved, win), 300) << "the share card grew only when the pointer moved";
  new_slide_keys_do_nothing(w, "the share dialog");
  EXPECT_TRUE(modal(screenshot_until("06_share.png", modal))) << "no share dialog";
  keys(w, "Escape");
  answering(w);

  // Ctrl+S saves the cloud document where it lives, with its version.
  keys(w, "ctrl+s");
  ASSERT_TRUE(wait_for_request("PUT", "/api/dateien/f1/inhalt"));
  EXPECT_EQ(requests_to("POST", "/api/dateien"), 0) << "the file is updated, not copied";
  EXPECT_TRUE(nacht(screenshot_until("07_saved.png", nacht))) << "the deck is not shown after the save";

  // Someone saved version 9 meanwhile: the next save meets the conflict.
  keys(w, "ctrl+s");
  ASSERT_TRUE(wait_for_request("PUT", "/api/dateien/f1/inhalt", 2));
  std::vector<std::string> versions;
  for (const auto& r : fake.requests())
    if (r.method == "PUT") versions.push_back(r.header("If-Match"));
  EXPECT_EQ(versions, (std::vector<std::string>{"\"v3\"", "\"v4\""}));
  // The question about the newer version: a card over the dark slide.
  const Area middle{win.x0 + (win.x1 - win.x0) / 4, win.y0 + (win.y1 - win.y0) * 3 / 10,
                    win.x0 + (win.x1 - win.x0) * 7 / 10, win.y0 + (win.y1 - win.y0) * 8 / 10};
  auto asked = [&](const Picture& p) { return count_colour(p, middle, card, 3) > 15000; };
  EXPECT_TRUE(asked(screenshot_until("08_conflict.png", asked))) << "no question about the conflict";
}

// A finished upload is shown at once: the title row leaves "Wird in Talvo
// gesichert …" and the window's title its edited mark without any input
// after the command.
TEST_F(LumivoCloudXvfb, AFinishedCloudSaveShowsWithoutInput) {
  account_answers(false);
  fake.answer("POST", "/api/dateien", 200, R"({"id":"f9","name":"Lokal.pptx","version":1})", 3);
  sign_in();
  const std::string w = start_signed_in(local_deck("Lokal"));
  ASSERT_FALSE(w.empty()) << "no signed-in window";
  keys(w, "ctrl+shift+m");
  ASSERT_FALSE(wait_for_window("Lokal \\(bearbeitet\\)").empty()) << "a new slide edits the deck";

  from_palette(w, "In Talvo sichern");
  ASSERT_TRUE(wait_for_request("POST", "/api/dateien")) << "the deck is uploaded";
  // While the fake holds its answer: the title row says the save runs.
  const Area win = window_area(w);
  const Area row{win.x0 + (win.x1 - win.x0) / 3, win.y0, win.x1 - (win.x1 - win.x0) / 4, win.y0 + 30};
  screenshot(w, "20_cloud_save_running.png");
  const Picture running = gui::testing::read_picture(artefacts() / "20_cloud_save_running.png");
  ASSERT_FALSE(running.empty());
  // No key, click or move after the answer: the window redraws by itself.
  const auto deadline = gui::testing::deadline_in(60);
  while (window_name(w).find("bearbeitet") != std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(window_name(w).find("bearbeitet"), std::string::npos) << "the window's title keeps its edited mark";
  auto saved = [&](const Picture& p) { return count_changed(running, p, row) > 50; };
  EXPECT_TRUE(saved(screenshot_until("21_cloud_save_done.png", saved))) << "the title row keeps showing the save";
}

// A file list Talvo answers with an error: the browser keeps saying so
// after the toast has gone, and its button asks for the list again.
TEST_F(LumivoCloudXvfb, AFailedListIsAskedForAgainFromTheBrowser) {
  account_answers(false);
  fake.route("GET", "/api/dateien",
             nlohmann::json::array({{{"status", 500}, {"body", R"({"error":"Die Ablage antwortet nicht."})"}},
                                    {{"status", 200}, {"body", R"({"dateien":[{"id":"f1","name":"Quartal.pptx"}]})"}}}),
             "app=lumivo");
  fake.route("GET", "/api/dateien/geteilt", nlohmann::json::array({{{"status", 200}, {"body", R"({"dateien":[]})"}}}),
             "app=lumivo");
  sign_in();
  const std::string w = start_signed_in(local_deck("Lokal"));
  ASSERT_FALSE(w.empty()) << "no signed-in window";
  from_palette(w, "Aus Talvo");
  ASSERT_TRUE(wait_for_request("GET", "/api/dateien")) << "the browser asks for the list";
  const Area win = window_area(w);
  auto modal = [&](const Picture& p) { return shows_modal(p, win, {247, 247, 248}); };
  EXPECT_TRUE(modal(screenshot_until("22_list_failed.png", modal))) << "no browser";
  // The button lies below the two lines that say what failed, in the
  // list's upper part.
  auto geometry = tool({"xdotool", "getwindowgeometry", "--shell", w});
  ASSERT_TRUE(geometry);
  const int width = std::stoi(geometry->out.substr(geometry->out.find("WIDTH=") + 6));
  const int height = std::stoi(geometry->out.substr(geometry->out.find("HEIGHT=") + 7));
  for (int y = height / 2 - 180; y < height / 2 + 40 && requests_to("GET", "/api/dateien") < 2; y += 8) {
    click(w, width / 2 - 200, y);
    answering(w);
  }
  ASSERT_TRUE(wait_for_request("GET", "/api/dateien", 2)) << "no button asks for the list again";
  EXPECT_TRUE(wait_for_request("GET", "/api/dateien/geteilt")) << "the second list came";
  EXPECT_TRUE(modal(screenshot_until("23_list_again.png", modal)));
}

// The request folders in the runtime folder hold the bearer token and what
// a request sends (a copy of the deck): one a killed program left goes at
// the next start, and the upload's goes when the program ends during it.
TEST_F(LumivoCloudXvfb, RequestFoldersGoWhenTheProgramEndsDuringAnUpload) {
  runtime = dir.path() / "run";
  fs::create_directories(*runtime);
  fs::permissions(*runtime, fs::perms::owner_all);
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const fs::path left = *runtime / ("talvo-konto-" + std::to_string(gone) + "-0-Ab3xYz");
  fs::create_directories(left);
  ASSERT_TRUE(platform::replace_file(left / "request.conf", "header = \"Authorization: Bearer OLD\"\n"));

  account_answers(false);
  fake.answer("POST", "/api/dateien", 200, R"({"id":"f9","name":"Lokal.pptx","version":1})", 120);
  sign_in();
  const std::string w = start_signed_in(local_deck("Lokal"));
  ASSERT_FALSE(w.empty()) << "no signed-in window";
  const pid_t pid = spawned.back();
  const auto deadline = gui::testing::deadline_in(60);
  while (fs::exists(left) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(left)) << "the folder a killed program left stays";

  from_palette(w, "In Talvo sichern");
  ASSERT_TRUE(wait_for_request("POST", "/api/dateien")) << "the deck is uploaded";
  std::vector<std::string> ours = request_folders(*runtime);
  std::erase_if(ours, [&](const std::string& name) { return !name.starts_with("talvo-konto-" + std::to_string(pid) + "-"); });
  ASSERT_EQ(ours.size(), 1u) << "the upload's folder";
  EXPECT_TRUE(fs::exists(*runtime / ours[0] / "upload"));

  // The document is clean: Ctrl+W ends the program while the upload runs.
  keys(w, "ctrl+w");
  EXPECT_TRUE(gui::testing::wait_for(pid, 60)) << "the program did not end";
  std::erase(spawned, pid);
  EXPECT_EQ(request_folders(*runtime), std::vector<std::string>{}) << "a request folder stays after the end";
}

// A presentation without slides, downloaded from Talvo, opens with one
// slide: the inspector beside it draws and the program stays.
TEST_F(LumivoCloudXvfb, DownloadedDeckWithoutSlidesOpensWithOneSlide) {
  lumivo_model::Deck empty = lumivo_model::new_deck("Talvo", "Anna", "2026-01-01T09:00:00Z");
  empty.slides.clear();
  auto pptx = lumivo_pptx::export_pptx(empty);
  ASSERT_TRUE(pptx);
  ASSERT_EQ(std::string(pptx->begin(), pptx->end()).find("sldIdLst"), std::string::npos) << "no slide list";
  auto native = lumivo_model::save_native(empty);
  ASSERT_TRUE(native);
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"Leer.pptx", *pptx}, {"Ohne Folien.lumivo", *native}};
  sign_in();
  const fs::path file = local_deck("Lokal");

  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    account_answers(false);
    fake.route("GET", "/api/dateien",
               nlohmann::json::array({{{"status", 200},
                                       {"body", nlohmann::json({{"dateien", nlohmann::json::array({{{"id", "f1"},
                                                                    {"name", c.name},
                                                                    {"geaendert_am", "2026-11-02T09:15:00Z"},
                                                                    {"version", 1}}})}})
                                                    .dump()}}}),
               "app=lumivo");
    fake.route("GET", "/api/dateien/geteilt",
               nlohmann::json::array({{{"status", 200}, {"body", R"({"dateien":[]})"}}}), "app=lumivo");
    fake.route("GET", "/api/dateien/f1/inhalt",
               nlohmann::json::array({{{"status", 200},
                                       {"body_b64", talvo_konto::account_base64_encode(
                                                        std::span<const std::uint8_t>(c.bytes),
                                                        talvo_konto::Base64Alphabet::Standard, true)}}}));
    const std::string w = start_signed_in(file);
    ASSERT_FALSE(w.empty()) << "no signed-in window";
    const pid_t pid = spawned.back();
    from_palette(w, "Aus Talvo");
    ASSERT_TRUE(wait_for_request("GET", "/api/dateien")) << "the browser lists the files";
    auto geometry = tool({"xdotool", "getwindowgeometry", "--shell", w});
    ASSERT_TRUE(geometry);
    const int width = std::stoi(geometry->out.substr(geometry->out.find("WIDTH=") + 6));
    const int height = std::stoi(geometry->out.substr(geometry->out.find("HEIGHT=") + 7));
    for (int y = height / 2 - 180; y < height / 2 - 60 && requests_to("GET", "/api/dateien/f1/inhalt") == 0; y += 12) {
      click(w, width / 2 - 100, y);
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    ASSERT_TRUE(wait_for_request("GET", "/api/dateien/f1/inhalt")) << "a click downloads the file";
    const std::string stem = fs::path(c.name).stem().string();
    EXPECT_FALSE(wait_for_window(stem).empty()) << "the downloaded deck opens in the window";
    // Frames with the inspector drawn beside the new slide: the window
    // answers after them.
    EXPECT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(w))) << "the window does not answer";
    ASSERT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the program ended";
    const std::string shot_name = "09_empty_deck_" + std::to_string(++round) + ".png";
    screenshot(w, shot_name);
    // The window's middle shows the slide, not the grey area behind it.
    const auto at = gui::testing::window_origin(x.display, w);
    ASSERT_TRUE(at);
    const std::string middle =
        gui::testing::pixel(artefacts() / shot_name, int(at->first) + width / 2 - 140, int(at->second) + height / 2);
    EXPECT_NE(middle, "srgb(230,230,233)") << "no slide is drawn";
    EXPECT_FALSE(middle.empty());
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    spawned.pop_back();
  }
}

}  // namespace
