// The real program signed in to the fake Talvo service under an Xvfb of its
// own: a cloud document whose save the service refuses as outdated is kept
// as a copy, through the cloud library's workers; the assistant's side panel
// sends a question and the scripted tool calls of the answer edit the open
// document. Screenshots go to build/test/artefacts/vantrel_cloud/.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/stand_in_browser.hpp"
#include "shared/talvo-konto-ui/panel.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "vantrel/app/tests/env.hpp"
#include "vantrel/app/title_row.hpp"
#include "vantrel/cloud/tests/scripted_answer.hpp"
#include "vantrel/doc/docx.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kCloudArtefacts = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_cloud";

bool eventually(const std::function<bool()>& done, int seconds) {
  const auto deadline = gui::testing::deadline_in(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return done();
}

class ShellCloudWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "python3", "curl"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    ASSERT_TRUE(x.start("1600x1000x24"));
    fs::create_directories(kCloudArtefacts);
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
    }
  }

  // A stored sign-in for the fake service, as an earlier sign-in leaves it.
  void sign_in() {
    const fs::path konto = home / "talvo";
    fs::create_directories(konto);
    talvo_konto::FileSecretStore store(konto);
    talvo_konto::StoredSignIn record{"u1", "ana@firma.example", "Ana Beispiel", "A1", "R1",
                                     talvo_konto::unix_now() + 36000};
    ASSERT_TRUE(store.save(fake.base(), record));
    ASSERT_TRUE(talvo_konto::write_known_accounts(konto, fake.base(),
                                                  talvo_konto::KnownAccount{"u1", "ana@firma.example", "Ana Beispiel"}));
  }

  void start(std::vector<std::string> args, const std::string& language) {
    std::vector<std::string> env = gui::testing::display_env(x);
    std::erase_if(env, [](const std::string& s) {
      return s.rfind("HOME=", 0) == 0 || s.rfind("XDG_CONFIG_HOME=", 0) == 0 || s.rfind("TALVO_", 0) == 0 ||
             s.rfind("QUENLOFT_", 0) == 0 || s.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0;
    });
    env.push_back("HOME=" + home.path().string());
    env.push_back("TALVO_KONTO_DIR=" + (home / "talvo").string());
    env.push_back("TALVO_SERVER=" + fake.base());
    env.push_back("TALVO_SPRACHE=" + language);
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
    if (stand_in_browser) env = browser.on_path(std::move(env));
    args.insert(args.begin(), VANTREL_PROGRAM);
    pid = gui::testing::spawn(args, env);
    ASSERT_GT(pid, 0);
  }

  std::string wait_for_window(const std::string& title) {
    window = gui::testing::wait_for_window_titled(x.display, title, 90);
    if (!window.empty()) run({"xdotool", "windowfocus", "--sync", window});
    return window;
  }

  std::string run(std::vector<std::string> argv) {
    auto r = gui::testing::on_display(x.display, std::move(argv), std::chrono::seconds(60));
    return r ? r->out : std::string();
  }
  void keys(const std::string& combo) { run({"xdotool", "key", "--clearmodifiers", combo}); }
  void type(const std::string& text) { run({"xdotool", "type", "--delay", "60", text}); }

  // The window's picture, kept under the artefacts folder.
  fs::path shot(const std::string& name) {
    const fs::path tmp = home / ("shot-" + name);
    run({"import", "-window", window.empty() ? "root" : window, tmp.string()});
    gui::testing::keep_artefact(tmp, kCloudArtefacts, name);
    return kCloudArtefacts / name;
  }

  int requests_to(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : fake.requests())
      if (r.method == method && r.path == path) ++n;
    return n;
  }

  gui::testing::Xvfb x;
  test::TempDir home;
  talvo_konto::test::FakeTalvo fake;
  talvo_konto::test::StandInBrowser browser;
  bool stand_in_browser = false;  // the program's browser signs in at once
  pid_t pid = -1;
  std::string window;
};

TEST_F(ShellCloudWindow, RefusedSaveIsKeptAsACopy) {
  fake.answer("GET", "/api/dateien/geteilt", 200,
              R"({"dateien":[{"id":"s1","name":"Plan.docx","recht":"bearbeiten","besitzer":{"name":"Ada Lind"},)"
              R"("geaendert_am":"2026-12-01T09:30:00Z","version":2}]})");
  fake.answer("GET", "/api/dateien", 200, R"({"dateien":[{"id":"f1","name":"Bericht.docx","version":4}]})");
  fake.answer("PUT", "/api/dateien/f1/inhalt", 412, R"({"error":"Neuere Fassung"})");
  fake.answer("POST", "/api/dateien", 201,
              R"({"datei":{"id":"c1","name":"Bericht (Copy).docx","version":1,"geaendert_am":"2026-12-18T01:00:00Z"}})");
  sign_in();

  vantrel_doc::Document doc = vantrel_doc::Document::from_plain_text("Erster Absatz");
  doc.title = "Bericht";
  auto bytes = vantrel_doc::write_docx(doc);
  ASSERT_TRUE(bytes);
  test::write_text(home / "Bericht.docx", *bytes);

  start({(home / "Bericht.docx").string(), "--talvo", "f1:4"}, "en");
  ASSERT_FALSE(wait_for_window(".*Vantrel").empty()) << "no window";
  // A signed-in window that runs its frames asks whether the assistant is there.
  EXPECT_TRUE(eventually([&] { return requests_to("GET", "/api/quenloft/ki") > 0; }, 90));
  shot("signed_in.png");

  type("Neu ");
  keys("ctrl+s");
  auto posted = [&] { return requests_to("POST", "/api/dateien") > 0; };
  for (int i = 0; i < 3 && !eventually(posted, 30); ++i) keys("ctrl+s");
  ASSERT_TRUE(posted()) << "no copy was uploaded";
  shot("saved_as_copy.png");

  const auto requests = fake.requests();
  const talvo_konto::test::RecordedRequest* put = nullptr;
  const talvo_konto::test::RecordedRequest* post = nullptr;
  for (const auto& r : requests) {
    if (r.method == "PUT") put = &r;
    if (r.method == "POST" && r.path == "/api/dateien") post = &r;
  }
  ASSERT_NE(put, nullptr);
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(put->path, "/api/dateien/f1/inhalt");
  EXPECT_EQ(put->header("If-Match"), "\"v4\"");
  EXPECT_EQ(put->header("Authorization"), "Bearer A1");
  EXPECT_TRUE(put->header("User-Agent").starts_with("Vantrel/1.0.0")) << put->header("User-Agent");
  EXPECT_TRUE(post->query.starts_with("app=vantrel&name=")) << post->query;
  EXPECT_TRUE(post->query.ends_with("%20%28Copy%29.docx")) << post->query;
  EXPECT_EQ(post->body, put->body);
  auto saved = vantrel_doc::read_docx(post->body);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_NE(saved->plain_text().find("Neu"), std::string::npos) << saved->plain_text();

  // Open from Talvo, through the command search: both lists are asked for.
  keys("ctrl+f");
  type("Open from Talvo");
  keys("Return");
  auto listed = [&] {
    int seen = 0;
    for (const auto& r : fake.requests()) {
      if (r.method == "GET" && r.path == "/api/dateien" && r.query == "app=vantrel") seen |= 1;
      if (r.method == "GET" && r.path == "/api/dateien/geteilt" && r.query == "app=vantrel") seen |= 2;
    }
    return seen == 3;
  };
  EXPECT_TRUE(eventually(listed, 60));
  // The lists travel back through curl and the next frames: the picture
  // once the window has answered and holds still.
  ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  EXPECT_TRUE(gui::testing::screen_at_rest(x.display, g.x, g.y, g.w, g.h)) << "the window does not hold still";
  shot("open_from_talvo.png");
}

// A file list the service answers with a server error: "Aus Talvo öffnen"
// says in the window, in red where the list would be, why the list could not
// be read, instead of an empty cloud.
TEST_F(ShellCloudWindow, AListThatFailedSaysWhyInTheWindow) {
  fake.answer("GET", "/api/dateien/geteilt", 200, R"({"dateien":[]})");
  fake.answer("GET", "/api/dateien", 500, "");
  fake.answer("GET", "/api/quenloft/ki", 200, R"({"an":false})");
  sign_in();
  start({}, "de");
  ASSERT_FALSE(wait_for_window(".*Vantrel").empty()) << "no window";
  EXPECT_TRUE(eventually([&] { return requests_to("GET", "/api/quenloft/ki") > 0; }, 90)) << "not signed in";
  ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  const gui::testing::Area middle{g.w / 2 - 230, g.h / 2 - 220, g.w / 2 + 230, g.h / 2 + 220};
  const auto red = [&](const gui::testing::Picture& p) {
    return gui::testing::count_pixels(p, middle, [](int r, int gr, int b) { return r > 150 && gr < 100 && b < 100; });
  };
  const long before = red(gui::testing::read_picture(shot("before_open_from_talvo.png")));
  keys("ctrl+f");
  type("aus talvo");
  keys("Return");
  EXPECT_TRUE(eventually([&] { return requests_to("GET", "/api/dateien") > 0; }, 60)) << "no list was asked for";
  long seen = 0;
  EXPECT_TRUE(eventually([&] { return (seen = red(gui::testing::read_picture(shot("list_failed.png")))) > before + 40; }, 60))
      << "no reason in the window (" << seen << " red pixels, " << before << " before)";
}

// A sign-in whose ticket the service refuses: the browser's page says that
// Vantrel completes the sign-in, not that it succeeded, and the window says
// why it failed in the account pop-up, which opens by itself.
TEST_F(ShellCloudWindow, ARefusedSignInSaysWhyInTheWindow) {
  talvo_konto::test::refuse_tickets(fake);
  stand_in_browser = true;
  start({}, "de");
  ASSERT_FALSE(wait_for_window(".*Vantrel").empty()) << "no window";
  ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  const auto click = [&](int wx, int wy) {
    run({"xdotool", "mousemove", "--window", window, std::to_string(wx), std::to_string(wy), "click", "1"});
    gui::testing::wait_until_answering(x.display, std::stoul(window));
  };
  // The account button ends 10 points left of the window buttons; its
  // pop-up hangs from its right edge, "Mit Talvo anmelden" its first row.
  const int button_right = g.w - int(talvo_konto_ui::kWindowButtonsWidth) - 10;
  click(button_right - 15, int(kTitleRowHeight / 2));
  shot("sign_in_popup.png");
  click(button_right - 150, 134);
  ASSERT_TRUE(eventually([&] { return browser.page().has_value(); }, 90)) << "the browser's page got no answer";
  const std::string page = *browser.page();
  EXPECT_NE(page.find("<title>Anmeldung wird abgeschlossen</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("Die Anmeldung wird in Vantrel abgeschlossen."), std::string::npos) << page;
  EXPECT_EQ(page.find("verbunden"), std::string::npos) << page;
  EXPECT_TRUE(eventually([&] { return requests_to("POST", "/auth/v1/app-anmeldung/einloesen") > 0; }, 90));

  // The notice's red in the pop-up below the button.
  const gui::testing::Area popup{button_right - 300, 30, button_right, 280};
  const auto red = [&](const gui::testing::Picture& p) {
    return gui::testing::count_pixels(p, popup, [](int r, int gr, int b) { return r > 150 && gr < 100 && b < 100; });
  };
  long seen = 0;
  EXPECT_TRUE(eventually([&] { return (seen = red(gui::testing::read_picture(shot("sign_in_refused.png")))) > 20; }, 60))
      << "no notice in the window (" << seen << " red pixels)";
}

json scripted_answer() { return vantrel_cloud::testing::scripted_answer("Ich schreibe den Bericht."); }

TEST_F(ShellCloudWindow, AssistantPanelEditsTheOpenDocument) {
  fake.answer("GET", "/api/dateien/geteilt", 200, R"({"dateien":[]})");
  fake.answer("GET", "/api/dateien", 200, R"({"dateien":[]})");
  fake.answer("GET", "/api/quenloft/ki", 200, R"({"an":true})");
  fake.route("POST", "/api/quenloft/ki",
             json::array({{{"status", 200}, {"body", scripted_answer().dump()}},
                          {{"status", 200}, {"body", R"({"text":"Fertig: Bericht mit Tabelle und Fußzeile."})"}}}));
  sign_in();

  vantrel_doc::Document doc;
  doc.title = "Bericht";
  auto bytes = vantrel_doc::write_docx(doc);
  ASSERT_TRUE(bytes);
  const fs::path file = home / "Bericht.docx";
  test::write_text(file, *bytes);

  start({file.string()}, "en");
  ASSERT_FALSE(wait_for_window("Bericht.docx - Vantrel").empty()) << "no window";
  ASSERT_TRUE(eventually([&] { return requests_to("GET", "/api/quenloft/ki") > 0; }, 90))
      << "the signed-in window asks whether the assistant is there";

  // The side panel, opened with the title row's "Talvo AI" toggle, fills
  // the right edge with its own colour.
  int width = 0, height = 0;
  auto panel_shown = [&] {
    const fs::path png = shot("assistant_panel.png");
    auto size = run({"xdotool", "getwindowgeometry", "--shell", window});
    const auto w = size.find("WIDTH="), h = size.find("HEIGHT=");
    if (w == std::string::npos || h == std::string::npos) return false;
    width = std::atoi(size.c_str() + w + 6);
    height = std::atoi(size.c_str() + h + 7);
    const std::string colour = gui::testing::pixel(png, width - 4, height * 3 / 5);
    return colour.find("251,251,252") != std::string::npos || colour.find("46,47,52") != std::string::npos;
  };
  EXPECT_FALSE(panel_shown());
  // The toggle ends 6 points left of the share button, which stands left of
  // the account button at the end of the account area.
  const float right = float(width) - talvo_konto_ui::kWindowButtonsWidth;
  const float share_left = right - 10 - talvo_konto_ui::account_button_size(26).x - 6 - 2 - 28;
  const int toggle_x = int(share_left - 6 - 30), toggle_y = int(kTitleRowHeight / 2);
  for (int i = 0; i < 4 && !panel_shown(); ++i) {
    // The toggle shows from the frame after the availability answer.
    run({"xdotool", "mousemove", "--window", window, std::to_string(toggle_x), std::to_string(toggle_y), "click", "1"});
    eventually(panel_shown, 10);
  }
  ASSERT_TRUE(panel_shown()) << "the assistant's panel did not open";

  // The question field has the keys: the question goes out on Enter.
  type("Schreib einen Quartalsbericht");
  keys("Return");
  ASSERT_TRUE(eventually([&] { return requests_to("POST", "/api/quenloft/ki") >= 2; }, 120))
      << "one round with the question, one with the tool results";
  eventually([&] { return false; }, 2);  // the last answer reaches the panel
  shot("assistant_answered.png");

  const auto requests = fake.requests();
  std::vector<json> rounds;
  for (const auto& r : requests)
    if (r.method == "POST" && r.path == "/api/quenloft/ki") rounds.push_back(json::parse(r.body));
  ASSERT_GE(rounds.size(), 2u);
  EXPECT_EQ(rounds[0]["app"], "vantrel");
  EXPECT_NE(rounds[0].dump().find("Schreib einen Quartalsbericht"), std::string::npos);
  EXPECT_NE(rounds[0]["kontext"].get<std::string>().find("Programm: Vantrel (Textverarbeitung)."), std::string::npos);
  // The refused command went back as an error and nothing was shared.
  EXPECT_NE(rounds[1].dump().find("Den Befehl file.share kann Talvo AI nicht ausf"), std::string::npos)
      << rounds[1].dump();
  EXPECT_NE(rounds[1]["kontext"].get<std::string>().find("] Quartalsbericht"), std::string::npos)
      << rounds[1]["kontext"];
  for (const auto& r : requests) EXPECT_FALSE(r.path.starts_with("/api/dateien") && r.method != "GET") << r.path;
  EXPECT_TRUE(run({"xdotool", "search", "--name", "Share"}).empty()) << "a share window opened";

  // Saved in place, the document reads back with what the assistant wrote.
  auto written = [&] {
    auto d = vantrel_doc::read_docx(test::read_text(file));
    return d && d->plain_text().find("Quartalsbericht") != std::string::npos;
  };
  for (int i = 0; i < 4 && !written(); ++i) {
    keys("ctrl+s");
    eventually(written, 15);
  }
  ASSERT_TRUE(written()) << "the document was not saved";
  fs::copy_file(file, kCloudArtefacts / "assistant_window.docx", fs::copy_options::overwrite_existing);

  // The panel in the dark look, through the command search.
  auto dark = [&] {
    const fs::path png = shot("assistant_dark.png");
    return gui::testing::pixel(png, width - 4, height * 3 / 5).find("46,47,52") != std::string::npos;
  };
  for (int i = 0; i < 3 && !dark(); ++i) {
    keys("ctrl+f");
    type("Dark Appearance");
    keys("Return");
    eventually(dark, 10);
  }
  EXPECT_TRUE(dark()) << "the panel keeps the window's look";

  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) GTEST_SKIP() << "python3-docx";
  const fs::path report = home / "docx.txt";
  const std::string check = "/usr/bin/python3 " + std::string(QUENLOFT_SOURCE_DIR) +
                            "/vantrel/cloud/tests/data/check_docx.py " + file.string() + " > " + report.string() +
                            " 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << test::read_text(report);
  if (std::system("command -v pandoc > /dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc";
  const fs::path md = home / "out.md";
  ASSERT_EQ(std::system(("pandoc -f docx -t markdown " + file.string() + " -o " + md.string()).c_str()), 0);
  const std::string text = test::read_text(md);
  EXPECT_NE(text.find("# Quartalsbericht"), std::string::npos) << text;
  EXPECT_NE(text.find("## Zahlen"), std::string::npos) << text;
  EXPECT_NE(text.find("**wichtig**"), std::string::npos) << text;
  EXPECT_NE(text.find("Februar"), std::string::npos) << text;
}

}  // namespace
}  // namespace vantrel_app
