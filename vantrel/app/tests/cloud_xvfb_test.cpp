// The real program signed in to the fake Talvo service under an Xvfb of its
// own: a cloud document whose save the service refuses as outdated is kept
// as a copy, through the cloud library's workers. Screenshots go to
// build/test/artefacts/vantrel_cloud/.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "vantrel/app/tests/env.hpp"
#include "vantrel/doc/docx.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kCloudArtefacts = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_cloud";

std::string run_out(const std::vector<std::string>& argv, const std::string& display) {
  platform::RunOptions o;
  o.extra_env = {{"DISPLAY", display}};
  o.time_limit = std::chrono::seconds(60);
  auto r = platform::run_program(argv, o);
  return r ? r->out : std::string();
}

bool eventually(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

TEST(ShellCloudWindow, RefusedSaveIsKeptAsACopy) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "python3", "curl"})
    if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
  gui::testing::Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  fs::create_directories(kCloudArtefacts);
  test::TempDir home;

  talvo_konto::test::FakeTalvo fake;
  fake.answer("GET", "/api/dateien/geteilt", 200,
              R"({"dateien":[{"id":"s1","name":"Plan.docx","recht":"bearbeiten","besitzer":{"name":"Ada Lind"},)"
              R"("geaendert_am":"2026-12-01T09:30:00Z","version":2}]})");
  fake.answer("GET", "/api/dateien", 200, R"({"dateien":[{"id":"f1","name":"Bericht.docx","version":4}]})");
  fake.answer("PUT", "/api/dateien/f1/inhalt", 412, R"({"error":"Neuere Fassung"})");
  fake.answer("POST", "/api/dateien", 201,
              R"({"datei":{"id":"c1","name":"Bericht (Copy).docx","version":1,"geaendert_am":"2026-12-18T01:00:00Z"}})");

  // A stored sign-in for the fake service, as an earlier sign-in leaves it.
  const fs::path konto = home / "talvo";
  fs::create_directories(konto);
  talvo_konto::FileSecretStore store(konto);
  talvo_konto::StoredSignIn record{"u1", "ana@firma.example", "Ana Beispiel", "A1", "R1",
                                   talvo_konto::unix_now() + 36000};
  ASSERT_TRUE(store.save(fake.base(), record));
  ASSERT_TRUE(talvo_konto::write_known_accounts(konto, fake.base(),
                                                talvo_konto::KnownAccount{"u1", "ana@firma.example", "Ana Beispiel"}));

  vantrel_doc::Document doc = vantrel_doc::Document::from_plain_text("Erster Absatz");
  doc.title = "Bericht";
  auto bytes = vantrel_doc::write_docx(doc);
  ASSERT_TRUE(bytes);
  test::write_text(home / "Bericht.docx", *bytes);

  std::vector<std::string> env = gui::testing::display_env(x);
  std::erase_if(env, [](const std::string& s) {
    return s.rfind("HOME=", 0) == 0 || s.rfind("XDG_CONFIG_HOME=", 0) == 0 || s.rfind("TALVO_", 0) == 0 ||
           s.rfind("QUENLOFT_", 0) == 0 || s.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0;
  });
  env.push_back("HOME=" + home.path().string());
  env.push_back("TALVO_KONTO_DIR=" + konto.string());
  env.push_back("TALVO_SERVER=" + fake.base());
  env.push_back("TALVO_SPRACHE=en");
  env.push_back("QUENLOFT_KEINE_UPDATES=1");
  pid_t pid = gui::testing::spawn({VANTREL_PROGRAM, (home / "Bericht.docx").string(), "--talvo", "f1:4"}, env);
  ASSERT_GT(pid, 0);
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
    }
  } stop{pid};

  std::string id;
  ASSERT_TRUE(eventually(
      [&] {
        id = run_out({"xdotool", "search", "--name", "Vantrel$"}, x.display);
        return !id.empty();
      },
      120));
  id = id.substr(0, id.find('\n'));
  run_out({"xdotool", "windowfocus", "--sync", id}, x.display);
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the silent sign-in
  run_out({"import", "-window", "root", (kCloudArtefacts / "signed_in.png").string()}, x.display);

  run_out({"xdotool", "type", "--delay", "60", "Neu "}, x.display);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  run_out({"xdotool", "key", "--clearmodifiers", "ctrl+s"}, x.display);
  auto posted = [&] {
    for (const auto& r : fake.requests())
      if (r.method == "POST" && r.path == "/api/dateien") return true;
    return false;
  };
  ASSERT_TRUE(eventually(posted, 60)) << "no copy was uploaded";
  std::this_thread::sleep_for(std::chrono::seconds(2));
  run_out({"import", "-window", "root", (kCloudArtefacts / "saved_as_copy.png").string()}, x.display);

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
  run_out({"xdotool", "key", "--clearmodifiers", "ctrl+f"}, x.display);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  run_out({"xdotool", "type", "--delay", "60", "Open from Talvo"}, x.display);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  run_out({"xdotool", "key", "--clearmodifiers", "Return"}, x.display);
  auto listed = [&] {
    int seen = 0;
    for (const auto& r : fake.requests()) {
      if (r.method == "GET" && r.path == "/api/dateien" && r.query == "app=vantrel") seen |= 1;
      if (r.method == "GET" && r.path == "/api/dateien/geteilt" && r.query == "app=vantrel") seen |= 2;
    }
    return seen == 3;
  };
  EXPECT_TRUE(eventually(listed, 60));
  // The answers still travel back through curl and the next frame.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  run_out({"import", "-window", "root", (kCloudArtefacts / "open_from_talvo.png").string()}, x.display);
}

}  // namespace
}  // namespace vantrel_app
