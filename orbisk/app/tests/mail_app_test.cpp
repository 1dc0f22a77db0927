#include "orbisk/app/mail_app.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <future>

#include "orbisk/app/prefs.hpp"
#include "orbisk/app/tests/harness.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/worker.hpp"
#include "shared/gui/headless.hpp"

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
    if (r.opened) { EXPECT_EQ(passed[0], r.link); }  // unchanged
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


// Starts of the program as MailApp::create makes them, each in a private
// home, under the language variables a test gives.
struct Starts {
  testing::TempDir home;
  std::unique_ptr<gui::Context> ctx;
  Starts() {
    for (const char* dir : {"config", "data", "konto"}) std::filesystem::create_directories(home.path / dir);
    setenv("HOME", home.path.c_str(), 1);
    setenv("APPDATA", (home.path / "config").c_str(), 1);
    setenv("LOCALAPPDATA", (home.path / "data").c_str(), 1);
    setenv("TALVO_KONTO_DIR", (home.path / "konto").c_str(), 1);
    gui::Options o;
    o.headless = true;
    ctx = std::move(*gui::Context::create(o));
  }
  // LANG and, when given, TALVO_SPRACHE; no other language variable.
  std::unique_ptr<MailApp> start(bool demo, const char* lang, const char* talvo_sprache = nullptr) {
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "TALVO_SPRACHE"}) unsetenv(v);
    setenv("LANG", lang, 1);
    if (talvo_sprache) setenv("TALVO_SPRACHE", talvo_sprache, 1);
    auto app = MailApp::create(*ctx, demo, MailUi{});
    ctx->run_once(*app, false);
    return app;
  }
  std::string file() const { return testing::read_all(*mail_data_dir() / "ui.json"); }
};

// The language follows TALVO_SPRACHE and the system at every start, though
// the first start writes one down, until the user picks one.
TEST(OrbiskMailApp, TheLanguageFollowsTheEnvironmentUntilTheUserPicksOne) {
  Starts s;
  auto app = s.start(false, "de_DE.UTF-8");
  EXPECT_EQ(app->client().lang(), Lang::De);
  app->on_exit();
  app.reset();
  ASSERT_NE(s.file().find("\"lang\": \"De\""), std::string::npos) << s.file();
  app = s.start(false, "en_US.UTF-8");
  EXPECT_EQ(app->client().lang(), Lang::En) << "a written language is no choice";
  app.reset();
  app = s.start(false, "en_US.UTF-8", "pl");
  EXPECT_EQ(app->client().lang(), Lang::Pl) << "TALVO_SPRACHE before the system";
  // Picked on the sign-in card or in the settings: kept whatever the
  // environment says.
  app->client().prefs.lang = Lang::Tr;
  app->client().prefs.lang_chosen = true;
  app.reset();
  app = s.start(false, "en_US.UTF-8", "de");
  EXPECT_EQ(app->client().lang(), Lang::Tr);
}

// The demo keeps no preferences but a language the user picked, and its
// service writes the history under an answer in the interface's language.
TEST(OrbiskMailApp, TheDemoSpeaksTheUsersLanguageAndKeepsAPickedOne) {
  Starts s;
  auto app = s.start(true, "en_US.UTF-8");
  EXPECT_EQ(app->client().lang(), Lang::En);
  // An answer to Sabine Wendt's mail, sent through the program's workers.
  auto answered = std::make_shared<std::promise<std::string>>();
  auto quote = answered->get_future();
  app->client().pool->submit(orbisk_engine::Job([answered](orbisk_engine::MailBackend& b) {
    orbisk_engine::Draft d;
    d.id = "answer-of-the-test";
    d.mailbox_id = "p1";
    d.to = {orbisk_engine::demo_user_person()};
    d.text = "Thanks from the test";
    d.reference = orbisk_engine::Reference{"m3", orbisk_engine::ReferenceKind::Reply};
    std::string text;
    if (b.send(d, "client-of-the-test"))
      if (auto messages = b.thread_messages("p1", "t-wendt", "gesendet"))
        for (const auto& m : *messages)
          if (auto body = b.message_body(m.id); body && body->text.starts_with("Thanks from the test")) text = body->text;
    answered->set_value(text);
    return orbisk_engine::WorkerEvent(orbisk_engine::events::ContactsFound{});
  }));
  ASSERT_EQ(quote.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  const std::string text = quote.get();
  EXPECT_NE(text.find("Sabine Wendt wrote:\n> "), std::string::npos) << text;
  EXPECT_EQ(text.find(" schrieb:"), std::string::npos) << text;

  app->client().prefs.lang = Lang::Pl;
  app->client().prefs.lang_chosen = true;
  app->client().prefs.undo_send = 30;
  app.reset();
  app = s.start(true, "de_DE.UTF-8");
  EXPECT_EQ(app->client().lang(), Lang::Pl) << "the picked language is kept";
  EXPECT_NE(app->client().prefs.undo_send, 30u) << "nothing else is";
  app.reset();
  // A real start afterwards finds the demo's choice too.
  app = s.start(false, "de_DE.UTF-8");
  EXPECT_EQ(app->client().lang(), Lang::Pl);
}

}  // namespace
}  // namespace orbisk_app
