// The real program on an X server of its own, signed in against the fake
// Talvo service: the account pop-up, the file browser and the assistant's
// side panel, driven with xdotool. The screenshots stay under
// build/test/artefacts/tabrix_cloud/ for a person to look at.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"

namespace tabrix_cloud {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

fs::path artefacts() {
  auto out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_cloud";
  fs::create_directories(out);
  return out;
}

std::optional<std::string> run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<std::pair<std::string, std::string>> extra;
  for (const auto& e : env) {
    auto eq = e.find('=');
    extra.emplace_back(e.substr(0, eq), e.substr(eq + 1));
  }
  platform::RunOptions o;
  o.time_limit = std::chrono::seconds(60);
  o.extra_env = extra;
  auto r = platform::run_program(argv, o);
  if (!r || r->exit_code != 0) return std::nullopt;
  return r->out;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class TabrixCloudProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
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
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  std::vector<std::string> environment() {
    std::vector<std::string> env = gui::testing::display_env(x);
    env.push_back("APPDATA=" + (dir / "appdata").string());
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
    env.push_back("TALVO_SERVER=" + fake.base());
    env.push_back("DBUS_SESSION_BUS_ADDRESS=");
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    return env;
  }

  std::optional<std::string> window_with_title(const std::string& title, int seconds, const std::vector<std::string>& env) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
      if (auto out = run({"xdotool", "search", "--name", "^" + title + "$"}, env); out && !out->empty())
        return out->substr(0, out->find('\n'));
      pause(5);
    }
    return std::nullopt;
  }

  bool click(int px, int py, const std::vector<std::string>& env) {
    if (!run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)}, env)) return false;
    pause(250);
    if (!run({"xdotool", "mousedown", "1"}, env)) return false;
    pause(250);
    return run({"xdotool", "mouseup", "1"}, env).has_value();
  }

  void shot(const std::string& name, const std::vector<std::string>& env) {
    const fs::path file = dir / name;
    ASSERT_TRUE(run({"import", "-window", "root", file.string()}, env).has_value());
    std::error_code ec;
    fs::copy_file(file, artefacts() / (name + ".tmp"), fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(artefacts() / (name + ".tmp"), artefacts() / name, ec);
  }

  gui::testing::Xvfb x;
  talvo_konto::test::FakeTalvo fake;
  fs::path dir;
};

TEST_F(TabrixCloudProgram, PopupBrowserAndSidePanel) {
  auto env = environment();
  const pid_t pid = gui::testing::spawn({TABRIX_PROGRAM, "--beispiel"}, env);
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{pid};
  auto window = window_with_title("Ohne Titel", 90, env);
  ASSERT_TRUE(window.has_value());
  pause(2500);
  std::stringstream geo(run({"xdotool", "getwindowgeometry", "--shell", *window}, env).value_or(""));
  int wx = 0, wy = 0, ww = 0;
  for (std::string line; std::getline(geo, line);) {
    if (line.starts_with("X=")) wx = std::atoi(line.c_str() + 2);
    if (line.starts_with("Y=")) wy = std::atoi(line.c_str() + 2);
    if (line.starts_with("WIDTH=")) ww = std::atoi(line.c_str() + 6);
  }
  // The account button and the assistant's toggle end the title row's
  // toolbar, left of the three window buttons.
  const int row_y = wy + 29;
  const int account_x = wx + ww - 161, ai_x = wx + ww - 217;
  ASSERT_TRUE(click(ai_x, row_y, env));
  pause(1500);
  shot("ki-seitenleiste.png", env);
  ASSERT_TRUE(click(account_x, row_y, env));
  pause(1200);
  shot("konto-popup.png", env);
  // "Aus Talvo öffnen …", the pop-up's first command.
  ASSERT_TRUE(click(wx + ww - 354, wy + 136, env));
  pause(2000);
  shot("talvo-browser.png", env);
  bool listed = false;
  for (const auto& r : fake.requests()) listed = listed || (r.path == "/api/dateien" && r.query == "app=tabrix");
  EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace tabrix_cloud
